// daderud-visio.exe as a Windows local server: /RegServer and /UnregServer write and remove its
// keys in the prefix's registry; a client's CoCreateInstance by ProgID makes the system start it
// in a process of its own, which draws, saves a drawing that reads back and ends on Quit; its
// window is a user32 window of class "VISIOA" that other processes find, maximise and raise, and
// whose close ends the server as Quit does; what it says goes to the server log.

#include <gtest/gtest.h>
#include <process.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"
#include "platform/com/com_runtime.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "platform/win/window.h"
#include "src/visio/visio_unknown.h"
#include "standins/visio/drawing/vsdx.h"
#include "tests/support/temp_dir.h"
#include "tests/support/visio_model_fixture.h"
#include "tests/windows/com_test_support.h"
#include "tests/windows/visio_test_winapi.h"

namespace {

using daderud_test::Text;

constexpr char16_t kClassKey[] = u"CLSID\\{00021A20-0000-0000-C000-000000000046}";
constexpr char16_t kAppPaths[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\visio.exe";

const std::u16string& Program() {
    static const std::u16string path = daderud_test::WindowsPath(DADERUD_VISIO_PROGRAM);
    return path;
}

long RunVisio(const std::u16string& arguments) {
    return daderud_test::RunProgram(Program(), u"\"" + Program() + u"\" " + arguments);
}

// A string value of a key, or nothing when the key or the value is not there.
std::optional<std::u16string> ReadText(HKEY root, const std::u16string& subKey,
                                       const char16_t* name = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    char16_t buffer[1024] = {};
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    const LONG error =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS || type != REG_SZ) {
        return std::nullopt;
    }
    return std::u16string(buffer);
}

std::string Utf8(const std::u16string& text) {
    return CString(text).ToUtf8();
}

std::pair<HRESULT, CComVariant> Call(IDispatch* object, const char16_t* name,
                                     std::vector<CComVariant> args = {},
                                     WORD flags = DISPATCH_METHOD) {
    CComVariant result;
    const HRESULT hr = object->Invoke(name, flags, args.data(), static_cast<UINT>(args.size()),
                                      result.Receive(), nullptr);
    return {hr, result};
}

CComVariant Get(IDispatch* object, const char16_t* name, std::vector<CComVariant> args = {}) {
    auto [hr, result] = Call(object, name, std::move(args), DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, hr) << Utf8(name);
    return result;
}

TEST(VisioRegistration, RegServerWritesTheThreeEntriesAndUnregServerRemovesThem) {
    const std::u16string folder = Program().substr(0, Program().rfind(u'\\') + 1);
    // The switches in the forms the program takes: "/" or "-", any case.
    const struct {
        const char16_t* add;
        const char16_t* remove;
    } forms[] = {{u"/RegServer", u"/UnregServer"}, {u"-regserver", u"-UNREGSERVER"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(Utf8(form.add));
        ASSERT_EQ(0, RunVisio(form.add));
        EXPECT_EQ(u"{00021A20-0000-0000-C000-000000000046}",
                  ReadText(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID").value_or(u"none"));
        EXPECT_EQ(u"\"" + Program() + u"\" /Automation",
                  ReadText(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\LocalServer32")
                      .value_or(u"none"));
        EXPECT_EQ(
            u"Visio.Application",
            ReadText(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\ProgID").value_or(u"none"));
        EXPECT_EQ(Program(), ReadText(HKEY_LOCAL_MACHINE, kAppPaths).value_or(u"none"));
        EXPECT_EQ(folder, ReadText(HKEY_LOCAL_MACHINE, kAppPaths, u"Path").value_or(u"none"));
        CLSID clsid{};
        EXPECT_EQ(S_OK, CLSIDFromProgID(kVisioProgId, &clsid));
        EXPECT_TRUE(clsid == CLSID_VisioApplication);

        ASSERT_EQ(0, RunVisio(form.remove));
        for (const auto& [root, key] :
             {std::pair{HKEY_CLASSES_ROOT, std::u16string(u"Visio.Application")},
              std::pair{HKEY_CLASSES_ROOT, std::u16string(kClassKey)},
              std::pair{HKEY_LOCAL_MACHINE, std::u16string(kAppPaths)}}) {
            HKEY opened = nullptr;
            EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened))
                << Utf8(key);
        }
        EXPECT_TRUE(FAILED(CLSIDFromProgID(kVisioProgId, &clsid)));
    }
    // Removing what is not there is no error; an unknown switch writes nothing.
    EXPECT_EQ(0, RunVisio(u"/UnregServer"));
    EXPECT_EQ(2, RunVisio(u"/Register"));
    EXPECT_FALSE(ReadText(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID").has_value());
}

// The type library that carries IVApplication between processes is the machine's own: written
// into its data folder, registered and removed there, while the program's folder, which other
// machines may run the program from, is left as it was.
TEST(VisioRegistration, TheTypeLibraryIsKeptInTheMachinesDataNotBesideTheProgram) {
    const std::filesystem::path programFolder =
        std::filesystem::path(std::wstring(Program().begin(), Program().end())).parent_path();
    const auto listing = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(programFolder)) {
            files.push_back(entry.path().filename());
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<std::filesystem::path> before = listing();
    const std::u16string libraryKey =
        u"TypeLib\\{4F3C8E52-9B1D-4A7E-8C25-6D0B7A1E3F90}\\1.0\\0\\win64";
    const wchar_t* data = _wgetenv(L"ProgramData");
    ASSERT_NE(nullptr, data);
    const std::u16string machineData(data, data + std::wcslen(data));

    // Registered twice, as a setup run again registers: the same file, which stays.
    for (int registration = 0; registration < 2; ++registration) {
        ASSERT_EQ(0, RunVisio(u"/RegServer"));
        const std::u16string library = ReadText(HKEY_CLASSES_ROOT, libraryKey).value_or(u"none");
        EXPECT_EQ(machineData + u"\\Daderud\\daderud-visio.tlb", library);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::wstring(library.begin(), library.end())));
    }
    EXPECT_EQ(before, listing());

    const std::u16string library = ReadText(HKEY_CLASSES_ROOT, libraryKey).value_or(u"none");
    ASSERT_EQ(0, RunVisio(u"/UnregServer"));
    EXPECT_FALSE(ReadText(HKEY_CLASSES_ROOT, libraryKey).has_value());
    EXPECT_FALSE(std::filesystem::exists(std::wstring(library.begin(), library.end())));
    EXPECT_EQ(before, listing());
}

// A client of the stand-in: registered by its own /RegServer, started by the system.
class VisioServerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, RunVisio(u"/RegServer"));
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }

    void TearDown() override {
        CoUninitialize();
        RunVisio(u"/UnregServer");
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Office\\16.0\\Visio");
    }

    // Starts the server through its ProgID, and watches its process from then on.
    void Start() {
        CLSID clsid{};
        ASSERT_EQ(S_OK, CLSIDFromProgID(kVisioProgId, &clsid));
        ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                         reinterpret_cast<void**>(&m_app)));
        const CComVariant id = Get(m_app.get(), u"ProcessID");
        ASSERT_EQ(VT_I4, id.vt);
        ASSERT_NE(_getpid(), id.lVal) << "a process of its own";
        m_server.emplace(static_cast<std::uint32_t>(id.lVal));
        ASSERT_TRUE(m_server->Opened());
        EXPECT_FALSE(m_server->Ends(0));
    }

    // The server is gone: its process ended of itself, and its running object with it.
    void ExpectEnded() {
        ASSERT_TRUE(m_server->Ends(30000));
        EXPECT_EQ(0u, m_server->ExitCode());
        IUnknown* running = nullptr;
        EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_VisioApplication, nullptr, &running));
        EXPECT_EQ(nullptr, FindWindowW(u"VISIOA", nullptr));
    }

    daderud_test::TempDir m_dir;
    CComPtr<IDispatch> m_app;
    std::optional<daderud_test::ProcessWatch> m_server;
};

TEST_F(VisioServerTest, AClientDrawsSavesAndQuits) {
    Start();
    CComVariant documents = Get(m_app.get(), u"Documents");
    auto [added, document] = Call(documents.pdispVal, u"Add", {CComVariant(u"")});
    ASSERT_EQ(S_OK, added);
    CComVariant pages = Get(document.pdispVal, u"Pages");
    CComVariant page = Get(pages.pdispVal, u"Item", {CComVariant(std::int16_t{1})});
    auto [drawn, shape] =
        Call(page.pdispVal, u"DrawRectangle",
             {CComVariant(1.0), CComVariant(1.0), CComVariant(3.0), CComVariant(2.0)});
    ASSERT_EQ(S_OK, drawn);
    const std::u16string text = u"R\u00e9acteur \u6c34";
    EXPECT_EQ(
        S_OK,
        Call(shape.pdispVal, u"Text", {CComVariant(text.c_str())}, DISPATCH_PROPERTYPUT).first);
    const std::filesystem::path file = m_dir.path() / "Plant.vsdx";
    const std::u16string windowsFile(file.native().begin(), file.native().end());
    EXPECT_EQ(S_OK, Call(document.pdispVal, u"SaveAs", {CComVariant(windowsFile.c_str())}).first);
    EXPECT_EQ(windowsFile, Text(Get(document.pdispVal, u"FullName")));

    drawing::Drawing read;
    const drawing::FileResult loaded = drawing::LoadVsdx(CString(windowsFile).ToUtf8(), read);
    ASSERT_TRUE(loaded) << loaded.message;
    ASSERT_EQ(1u, read.pages.size());
    ASSERT_EQ(1u, read.pages[0].shapes.size());
    EXPECT_EQ(Utf8(text), read.pages[0].shapes[0].text);

    shape.Clear();
    page.Clear();
    pages.Clear();
    document.Clear();
    documents.Clear();
    EXPECT_EQ(S_OK, Call(m_app.get(), u"Quit").first);
    m_app.Release();
    ExpectEnded();
}

TEST_F(VisioServerTest, ItsWindowIsFoundAndRaisedAndItsCloseEndsTheServer) {
    Start();
    CComVariant documents = Get(m_app.get(), u"Documents");
    auto [added, document] = Call(documents.pdispVal, u"Add", {CComVariant(u"")});
    ASSERT_EQ(S_OK, added);

    // Another process's window, seen through the system; its title names the active drawing.
    const HWND window = FindWindowW(u"VISIOA", nullptr);
    ASSERT_NE(nullptr, window);
    char16_t title[128] = {};
    GetWindowTextW(window, title, 128);
    EXPECT_EQ(Text(Get(document.pdispVal, u"Name")) + u" - Visio", std::u16string(title));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(SetWindowTextW(window, u"not ours")) << "only its own process names it";
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_TRUE(BringWindowToTop(window));
    EXPECT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(window, FindWindowW(u"visioa", nullptr));

    // A saved drawing renames it.
    const std::filesystem::path file = m_dir.path() / "Renamed.vsdx";
    const std::u16string windowsFile(file.native().begin(), file.native().end());
    ASSERT_EQ(S_OK, Call(document.pdispVal, u"SaveAs", {CComVariant(windowsFile.c_str())}).first);
    EXPECT_EQ(window, FindWindowW(u"VISIOA", u"Renamed.vsdx - Visio"));

    // The user closes it while this client still holds its objects: the server ends as on Quit,
    // and the objects held answer that it is gone.
    ASSERT_TRUE(daderud_test::PostClose(TopLevelWindowId(window)));
    ExpectEnded();
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(document.pdispVal, u"Name", {}, DISPATCH_PROPERTYGET).first);
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(m_app.get(), u"Version", {}, DISPATCH_PROPERTYGET).first);
}

// A Visio killed while it serves a call leaves no class object behind: the next activation
// starts a new Visio, as the system does after a server's death.
TEST_F(VisioServerTest, TheActivationAfterAKilledVisioStartsANewOne) {
    std::optional<ScopedSetting> crash;
    crash.emplace("DADERUD_VISIO_CRASH_IN", "Application.Documents");
    ASSERT_NO_FATAL_FAILURE(Start());
    const CComVariant killed = Get(m_app.get(), u"ProcessID");
    EXPECT_TRUE(FAILED(Call(m_app.get(), u"Documents", {}, DISPATCH_PROPERTYGET).first));
    ASSERT_TRUE(m_server->Ends(30000));
    EXPECT_NE(0u, m_server->ExitCode());
    m_app.Release();
    crash.reset();

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_NE(killed.lVal, Get(m_app.get(), u"ProcessID").lVal);
    EXPECT_EQ(VT_DISPATCH, Get(m_app.get(), u"Documents").vt);
    EXPECT_EQ(S_OK, Call(m_app.get(), u"Quit").first);
    m_app.Release();
    ExpectEnded();
}

TEST_F(VisioServerTest, ItRunsTrustedAddonsAndWhatTheySayGoesToTheServerLog) {
    // An add-ons path with a trusted add-on and one that anyone may write: the stand-in lists
    // the first, and says why it leaves out the second where its user finds what servers say.
    const std::filesystem::path addons = m_dir.path() / "Add-ons";
    std::filesystem::create_directories(addons);
    const std::u16string echo = daderud_test::WindowsPath(DADERUD_ARGUMENT_ECHO);
    const std::filesystem::path echoPath(std::wstring(echo.begin(), echo.end()));
    std::filesystem::copy_file(echoPath, addons / "Daderud 38.0 EquipmentDiagrams.exe");
    std::filesystem::copy_file(echoPath, addons / "Planted.exe");
    const std::filesystem::path plantedPath = addons / "Planted.exe";
    const std::u16string planted(plantedPath.native().begin(), plantedPath.native().end());
    ASSERT_EQ(0u, daderud_test::GrantRights(planted, "S-1-1-0", daderud_test::kWriteRights));
    const std::u16string path(addons.native().begin(), addons.native().end());
    HKEY key = nullptr;
    ASSERT_EQ(
        ERROR_SUCCESS,
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Office\\16.0\\Visio\\Application",
                        0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"AddonsPath", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(path.c_str()),
                                            static_cast<DWORD>((path.size() + 1) * 2)));
    RegCloseKey(key);
    const std::filesystem::path log = m_dir.path() / "servers.log";
    ScopedSetting logSetting("DADERUD_COM_SERVER_LOG",
                             Utf8(std::u16string(log.native().begin(), log.native().end())));

    // The add-on writes what it was given here, and says on its standard error how much.
    const std::filesystem::path given = m_dir.path() / "given.txt";
    ScopedSetting givenSetting("DADERUD_TEST_ECHO_OUT",
                               Utf8(std::u16string(given.native().begin(), given.native().end())));

    Start();
    CComVariant listed = Get(m_app.get(), u"Addons");
    EXPECT_EQ(1, Get(listed.pdispVal, u"Count").iVal);
    CComVariant first = Get(listed.pdispVal, u"Item", {CComVariant(std::int16_t{1})});
    EXPECT_EQ(u"Daderud 38.0 EquipmentDiagrams", Text(Get(first.pdispVal, u"Name")));

    // Run as a process of its own while the server serves on; its argument arrives whole.
    const std::u16string argument = u"/p=\"C:\\Proc\u00e9d\u00e9s\\\" \"two words\"\\";
    EXPECT_EQ(S_OK, Call(first.pdispVal, u"Run", {CComVariant(argument.c_str())}).first);
    const std::string pid = std::to_string(Get(m_app.get(), u"ProcessID").lVal);
    EXPECT_EQ((std::vector<std::string>{Utf8(argument), "/visio=" + pid}),
              daderud_test::ReadAddonArguments(given));
    first.Clear();
    listed.Clear();
    EXPECT_EQ(S_OK, Call(m_app.get(), u"Quit").first);
    m_app.Release();
    ExpectEnded();

    const std::string said = daderud_test::ReadFileBytes(log);
    EXPECT_NE(std::string::npos, said.find("argument_echo: 2 arguments")) << said;
    EXPECT_NE(std::string::npos, said.find("daderud-visio: the add-on " + Utf8(planted) +
                                           " is not run: " + Utf8(planted) +
                                           " may be written by others than its owner (Everyone)"))
        << said;
}

}  // namespace
