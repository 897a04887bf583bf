// daderud-reg's export and import, and programs writing at once, run as real processes
// against a fresh registry folder.

#include <latch>
#include <thread>

#include "tests/platform/registry/reg_tool_support.h"

namespace {

using namespace reg_test;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

TEST_F(DaderudRegTest, ExportAndImportCarryAKeyToAnotherRegistry) {
    {
        Key key;
        Key sub;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Verovevu\\Daderud", key), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"note", Sz(u"line one\r\nline two")), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"n", Dword(7)), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), nullptr, Sz(u"\U0001F600")), ERROR_SUCCESS);
        ASSERT_EQ(Create(key.get(), u"Sub", sub), ERROR_SUCCESS);
        ASSERT_EQ(Set(sub.get(), u"bin", Value{REG_BINARY, std::vector<BYTE>(100, 0x5A)}),
                  ERROR_SUCCESS);
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Other", key), ERROR_SUCCESS);
    }
    const fs::path file = m_dir / "export.reg";
    const ToolRun exported = Run({"export", "HKCU\\software\\verovevu", file.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string bytes = ReadFileBytes(file);
    ASSERT_EQ(bytes.substr(0, 10), std::string("\xFF\xFEW\0i\0n\0d\0", 10));

    const fs::path otherFolder = m_dir / "other";
    {
        ScopedSetting other("DADERUD_REGISTRY_DIR", otherFolder.string());
        const ToolRun imported = Run({"import", file.string()});
        ASSERT_EQ(imported.status, 0) << imported.err;
    }
    const auto keyOf = [](FileRegistry& store, const char16_t* path) {
        RegKeyNode copy;
        store.Read(RegHive::CurrentUser, [&](const RegTree& tree) -> LONG {
            if (const RegKeyNode* node = tree.Find(path)) {
                copy = *node;
            }
            return ERROR_SUCCESS;
        });
        return copy;
    };
    FileRegistry other(otherFolder);
    const RegKeyNode original = keyOf(m_store, u"Software\\Verovevu");
    EXPECT_FALSE(original.SubKeys().empty());
    EXPECT_TRUE(keyOf(other, u"Software\\Verovevu") == original);
    EXPECT_TRUE(keyOf(other, u"Software\\Other").Name().empty());  // not exported
}

TEST_F(DaderudRegTest, ImportOfAnUnreadableFileChangesNothing) {
    const fs::path file = m_dir / "bad.reg";
    WriteFileBytes(file, RegeditFile({u"Windows Registry Editor Version 5.00", u"",
                                      u"[HKEY_CURRENT_USER\\Software\\Imported]", u"\"a\"=\"1\"",
                                      u"\"b\"=dword:xyz"}));
    const ToolRun run = Run({"import", file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(file.string() + ", line 5:"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(HiveFile("HKEY_CURRENT_USER")));
}

// A file that cannot be imported is named in a message and changes nothing: a folder, a missing
// file, and a file whose second hive's own file cannot be read (the first hive is not changed
// either).
TEST_F(DaderudRegTest, AnImportIsKeptWholeOrNotAtAll) {
    fs::create_directories(m_folder);
    const std::string damaged = RegeditFile({u"Windows Registry Editor Version 5.00", u"",
                                             u"[HKEY_LOCAL_MACHINE\\S]", u"\"p\"=dword:xyz"});
    WriteFileBytes(HiveFile("HKEY_LOCAL_MACHINE"), damaged);
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Before", key), ERROR_SUCCESS);
    const std::string user = ReadFileBytes(HiveFile("HKEY_CURRENT_USER"));
    const fs::path both = m_dir / "both.reg";
    WriteFileBytes(both,
                   RegeditFile({u"Windows Registry Editor Version 5.00", u"",
                                u"[HKEY_CURRENT_USER\\Software\\Imported]", u"\"a\"=\"1\"", u"",
                                u"[HKEY_LOCAL_MACHINE\\Software\\Imported]", u"\"b\"=\"2\"", u""}));
    fs::create_directories(m_dir / "folder.reg");
    std::u16string deep = u"[HKEY_CURRENT_USER";
    for (int i = 0; i < 513; ++i) {
        deep += u"\\k";
    }
    const fs::path deepFile = m_dir / "deep.reg";
    WriteFileBytes(deepFile,
                   RegeditFile({u"Windows Registry Editor Version 5.00", u"", deep + u"]"}));
    const struct {
        std::string file;
        std::string says;
    } cases[] = {
        {(m_dir / "folder.reg").string(), "it is a folder"},
        {(m_dir / "none.reg").string(), "cannot open the file " + (m_dir / "none.reg").string()},
        {both.string(), HiveFile("HKEY_LOCAL_MACHINE").string() + ", line 4:"},
        {deepFile.string(), "line 3: invalid key path: the key would be more than 512 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = Run({"import", c.file});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(HiveFile("HKEY_CURRENT_USER")), user);
        EXPECT_EQ(ReadFileBytes(HiveFile("HKEY_LOCAL_MACHINE")), damaged);
    }
    fs::remove(HiveFile("HKEY_LOCAL_MACHINE"));
    const ToolRun run = Run({"import", both.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Imported", u"a"), Sz(u"1"));
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, u"Software\\Imported", u"b"), Sz(u"2"));
}

// Two programs add different values to one key at the same time, many times each; every value
// must be there afterwards.
TEST_F(DaderudRegTest, TwoProcessesWritingOneKeyAtOnceLoseNothing) {
    constexpr int kEach = 40;
    std::latch start(2);
    std::atomic<int> failures{0};
    const auto writer = [&](const std::string& prefix) {
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
            const std::string name = prefix + std::to_string(i);
            const ToolRun run = RunReg({"add", "HKCU\\Software\\Verovevu\\Race", "/v", name, "/d",
                                        "value of " + name, "/f"},
                                       m_dir.path());
            if (run.status != 0) {
                ++failures;
            }
        }
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < kEach; ++i) {
            const std::u16string name = CString::FromUtf8(prefix + std::to_string(i)).str();
            EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Verovevu\\Race", name.c_str()),
                      Sz(u"value of " + name));
        }
    }
}

// Imports of two hives and adds to one of them, from processes at once: none waits for ever on
// another's locks and no value is lost.
TEST_F(DaderudRegTest, ImportsAndAddsAtOnceLoseNothing) {
    constexpr int kEach = 15;
    for (int i = 0; i < kEach; ++i) {
        const std::u16string n = CString::FromUtf8(std::to_string(i)).str();
        WriteFileBytes(
            m_dir / ("import" + std::to_string(i) + ".reg"),
            RegeditFile({u"Windows Registry Editor Version 5.00", u"",
                         u"[HKEY_CURRENT_USER\\Software\\Both]", u"\"i" + n + u"\"=\"" + n + u"\"",
                         u"", u"[HKEY_LOCAL_MACHINE\\Software\\Both]",
                         u"\"i" + n + u"\"=\"" + n + u"\"", u""}));
    }
    std::latch start(2);
    std::atomic<int> failures{0};
    std::thread importer([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
            const std::string file = (m_dir / ("import" + std::to_string(i) + ".reg")).string();
            failures += RunReg({"import", file}, m_dir.path()).status != 0 ? 1 : 0;
        }
    });
    std::thread adder([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
            const std::string n = std::to_string(i);
            failures +=
                RunReg({"add", "HKLM\\Software\\Both", "/v", "a" + n, "/d", n, "/f"}, m_dir.path())
                            .status != 0
                    ? 1
                    : 0;
        }
    });
    importer.join();
    adder.join();
    EXPECT_EQ(failures, 0);
    for (int i = 0; i < kEach; ++i) {
        const std::u16string n = CString::FromUtf8(std::to_string(i)).str();
        EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Both", (u"i" + n).c_str()), Sz(n));
        EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, u"Software\\Both", (u"i" + n).c_str()), Sz(n));
        EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, u"Software\\Both", (u"a" + n).c_str()), Sz(n));
    }
    EXPECT_FALSE(fs::exists(m_store.JournalFile()));
}

}  // namespace
