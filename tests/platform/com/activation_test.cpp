// CoCreateInstance: the server named in the registry, started as a real process.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/afx/settings.h"
#include "tests/platform/com/com_runtime_fixture.h"

namespace {

using namespace com_test;
namespace fs = std::filesystem;

using ActivationTest = ComRuntimeTest;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ActivationTest, StartsTheProgramOfAPathWithQuotesAndSpacesWithItsArguments) {
    // C:\Program Files\Test Server (x86)\com test server.exe, through the drive table.
    const fs::path drive = m_bus.Folder() / "c";
    const fs::path folder = drive / "Program Files" / "Test Server (x86)";
    fs::create_directories(folder);
    fs::create_symlink(DADERUD_COM_TEST_SERVER, folder / "com test server.exe");
    ScopedSetting driveC("DADERUD_DRIVE_C", drive.string());
    const std::string argsFile = (m_bus.Folder() / "args.txt").string();
    RegisterServer(uR"("C:\Program Files\Test Server (x86)\com test server.exe" )" +
                   std::u16string(CString::FromUtf8("--args-file=" + argsFile).GetString()) +
                   uR"( "two words" say\"hi\" C:\trailing\ /Automation)");

    CComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_ITestApp,
                                     reinterpret_cast<void**>(&app)));
    ASSERT_TRUE(app);
    const LONG pid = LongOf(app.get(), u"Pid");
    EXPECT_GT(pid, 0);
    EXPECT_NE(::getpid(), pid);
    // The arguments as the Windows rules split them, the Windows paths in them untouched,
    // and -Embedding last.
    const std::vector<std::string> expected = {
        "--args-file=" + argsFile, "two words",   "say\"hi\"",
        "C:\\trailing\\",          "/Automation", "-Embedding"};
    EXPECT_EQ(expected, Lines(argsFile));

    // A second instance comes from the running server: no second program.
    CComPtr<IDispatch> again;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&again)));
    EXPECT_EQ(pid, LongOf(again.get(), u"Pid"));
    EXPECT_EQ(1u, m_bus.RunningChildren().size());

    // The server keeps running when its client is done with it.
    app.Release();
    again.Release();
    CoUninitialize();
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    CComPtr<IDispatch> later = Attach();
    ASSERT_TRUE(later);
    EXPECT_EQ(pid, LongOf(later.get(), u"Pid"));
}

// Windows finds the program whatever the letter case the registry gives its names in.
TEST_F(ActivationTest, StartsTheProgramWhateverTheCaseOfItsNames) {
    const fs::path drive = m_bus.Folder() / "c";
    fs::create_directories(drive / "Office" / "Root");
    fs::create_symlink(DADERUD_COM_TEST_SERVER, drive / "Office" / "Root" / "visio.exe");
    ScopedSetting driveC("DADERUD_DRIVE_C", drive.string());
    RegisterServer(uR"("C:\OFFICE\root\VISIO.EXE" /Automation)");

    CComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_ITestApp,
                                     reinterpret_cast<void**>(&app)));
    EXPECT_GT(LongOf(app.get(), u"Pid"), 0);
}

TEST_F(ActivationTest, AClassWithoutAProgramIsNotRegistered) {
    const struct {
        const char* what;
        std::function<void()> setUp;
    } cases[] = {
        {"no key", [] {}},
        {"key without a default value",
         [] {
             HKEY key = nullptr;
             RegCreateKeyExW(HKEY_CLASSES_ROOT, ServerKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, nullptr);
             RegCloseKey(key);
         }},
        {"empty value", [] { RegisterServer(u""); }},
        {"blank program", [] { RegisterServer(u" -x"); }},
        {"a number",
         [] {
             HKEY key = nullptr;
             RegCreateKeyExW(HKEY_CLASSES_ROOT, ServerKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, nullptr);
             const DWORD n = 1;
             RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
             RegCloseKey(key);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID");
        c.setUp();
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(REGDB_E_CLASSNOTREG,
                  CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_IDispatch, &object));
        EXPECT_EQ(nullptr, object);
    }
    EXPECT_TRUE(m_bus.RunningChildren().empty());
}

TEST_F(ActivationTest, AProgramThatFailsLeavesNothingRunning) {
    // A short bound, so that the server that never registers is given up soon; the other
    // cases fail on their own, long before it.
    ScopedSetting timeout("DADERUD_COM_ACTIVATION_TIMEOUT_MS", "300");
    const struct {
        const char* what;
        std::u16string command;
    } cases[] = {
        {"exits at once", ServerCommand("--exit-at-once")},
        {"never registers", ServerCommand("--never-register")},
        {"missing program", u"\"Z:" + std::u16string(u"/no/such/server.exe") + u"\""},
        {"not a program", u"Z:/etc/hostname"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterServer(c.command);
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE,
                  CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_IDispatch, &object));
        EXPECT_EQ(nullptr, object);
        EXPECT_TRUE(m_bus.RunningChildren().empty()) << "a started server is left running";
    }
}

TEST_F(ActivationTest, ArgumentsTheRuntimeRefuses) {
    RegisterServer(ServerCommand());
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_POINTER,
              CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_IDispatch, nullptr));
    // Aggregation is refused before anything is started.
    IUnknown* anyOuter = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              CoCreateInstance(CLSID_TestServer, anyOuter, CLSCTX_ALL, IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    // There are no servers in the process.
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_IDispatch, &object));
    EXPECT_TRUE(m_bus.RunningChildren().empty());

    CoUninitialize();
    EXPECT_EQ(CO_E_NOTINITIALIZED,
              CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_IDispatch, &object));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(CO_E_NOTINITIALIZED, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr)) << "a second initialisation counts";
    CoUninitialize();
}

TEST_F(ActivationTest, AnInterfaceTheObjectLacks) {
    RegisterServer(ServerCommand());
    constexpr IID IID_Missing = MakeGuid("0BADF00D-0000-0000-0000-000000000000");
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE,
              CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_Missing, &object));
    EXPECT_EQ(nullptr, object);
}

}  // namespace
