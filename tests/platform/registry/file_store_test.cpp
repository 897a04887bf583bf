// The file store: files changed behind its back, names it cannot store, writes that fail part
// way, writers at once, and the registry folder.

#include <thread>

#include "tests/platform/registry/reg_test_support.h"

namespace {

using namespace reg_test;
namespace fs = std::filesystem;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

TEST_F(FileStoreTest, AFileChangedByAnyoneElseIsReadAgain) {
    const auto file = [](const char16_t* value) {
        return RegeditFile({kHeader, u"", u"[HKEY_CURRENT_USER\\Software\\Seen]",
                            std::u16string(u"\"v\"=\"") + value + u"\"", u""});
    };
    fs::create_directories(m_folder);
    WriteFileBytes(HiveFile(), file(u"one"));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Seen", u"v"), Sz(u"one"));
    WriteFileBytes(HiveFile(), file(u"two"));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Seen", u"v"), Sz(u"two"));
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Seen", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"w", Sz(u"mine")), ERROR_SUCCESS);
    WriteFileBytes(HiveFile(), file(u"six"));  // in place, over the file the store wrote
    ASSERT_EQ(Set(key.get(), u"x", Sz(u"later")), ERROR_SUCCESS);
    EXPECT_EQ(Get(key.get(), u"v"), Sz(u"six"));
    EXPECT_FALSE(Get(key.get(), u"w"));  // the hand-written file replaced it
    EXPECT_EQ(Get(key.get(), u"x"), Sz(u"later"));
    fs::remove(HiveFile());
    EXPECT_FALSE(Get(key.get(), u"v"));
}

TEST_F(FileStoreTest, NamesTheFileCannotHoldAreRefusedAndTheFileKept) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Names", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"kept", Sz(u"k")), ERROR_SUCCESS);
    const std::string before = ReadFileBytes(HiveFile());

    EXPECT_EQ(Set(key.get(), u"two\nlines", Sz(u"x")), ERROR_INVALID_PARAMETER);
    EXPECT_NE(GetRegistryErrorText().find("line break"), std::string::npos);
    Key bad;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, u"Software\\two\r\nlines", bad), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadFileBytes(HiveFile()), before);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Names", u"kept"), Sz(u"k"));
}

// Fail each step of a write in turn: the value stored before stays, the file stays byte for
// byte, nothing is left beside it; once no step fails, the write goes through.
TEST_F(FileStoreTest, AWriteThatFailsAtAnyStepLeavesTheStoredValuesIntact) {
    const struct {
        const char* label;
        std::function<LONG(HKEY)> write;
    } writes[] = {
        {"set a new value", [](HKEY k) { return Set(k, u"new", Sz(u"n")); }},
        {"overwrite a value", [](HKEY k) { return Set(k, u"old", Sz(u"changed")); }},
        {"delete a value", [](HKEY k) { return RegDeleteValueW(k, u"old"); }},
        {"create a key",
         [](HKEY k) {
             Key sub;
             return Create(k, u"Sub", sub);
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.label);
        fs::remove_all(m_folder);
        Key key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Faults", key), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"old", Sz(u"o")), ERROR_SUCCESS);
        const std::string before = ReadFileBytes(HiveFile());
        int failures = 0;
        for (int n = 1;; ++n) {
            m_store.FailNthWriteStep(n);
            const LONG status = w.write(key.get());
            m_store.FailNthWriteStep(0);
            if (status == ERROR_SUCCESS) {
                break;
            }
            ++failures;
            EXPECT_EQ(status, ERROR_CANTWRITE) << "step " << n;
            EXPECT_NE(GetRegistryErrorText().find(HiveFile().string()), std::string::npos);
            EXPECT_EQ(ReadFileBytes(HiveFile()), before) << "step " << n;
            EXPECT_FALSE(fs::exists(m_folder / "HKEY_CURRENT_USER.reg.new")) << "step " << n;
            EXPECT_EQ(Get(key.get(), u"old"), Sz(u"o")) << "step " << n;
            ASSERT_LT(n, 100);
        }
        EXPECT_GT(failures, 0);
        EXPECT_NE(ReadFileBytes(HiveFile()), before);
    }
}

TEST_F(FileStoreTest, ThreadsWritingOneKeyAtOnceLoseNothing) {
    constexpr int kEach = 25;
    const auto writer = [](char16_t prefix) {
        for (int i = 0; i < kEach; ++i) {
            Key key;
            const std::u16string name = prefix + CString::FromUtf8(std::to_string(i)).str();
            if (Create(HKEY_CURRENT_USER, u"Software\\Race", key) != ERROR_SUCCESS ||
                Set(key.get(), name.c_str(), Sz(name)) != ERROR_SUCCESS) {
                ADD_FAILURE() << "a write failed";
            }
        }
    };
    std::thread a(writer, u'a');
    std::thread b(writer, u'b');
    a.join();
    b.join();
    for (char16_t prefix : {u'a', u'b'}) {
        for (int i = 0; i < kEach; ++i) {
            const std::u16string name = prefix + CString::FromUtf8(std::to_string(i)).str();
            EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Race", name.c_str()), Sz(name));
        }
    }
}

TEST_F(FileStoreTest, AMissingFileIsAnEmptyHiveAndReadingCreatesNothing) {
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.out()),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, key.out()), ERROR_SUCCESS);
    char16_t name[8];
    DWORD chars = 8;
    EXPECT_EQ(RegEnumKeyExW(key.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    EXPECT_FALSE(fs::exists(m_folder));

    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software", key), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(HiveFile()));
    EXPECT_FALSE(fs::exists(m_folder / "HKEY_LOCAL_MACHINE.reg"));
}

}  // namespace

// The folder comes from the settings at the time of each call.
TEST(RegistryFolder, ComesFromTheSettings) {
    const struct {
        const char* label;
        std::optional<std::string> dir, xdg, home;
        std::string expected;
    } cases[] = {
        {"own setting", "/srv/reg", "/cfg", "/home/u", "/srv/reg"},
        {"XDG folder", std::nullopt, "/cfg", "/home/u", "/cfg/daderud/registry"},
        {"relative XDG folder", std::nullopt, "cfg", "/home/u", "/home/u/.config/daderud/registry"},
        {"home", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/daderud/registry"},
    };
    for (const auto& c : cases) {
        ScopedSetting dir("DADERUD_REGISTRY_DIR", c.dir);
        ScopedSetting xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedSetting home("HOME", c.home);
        EXPECT_EQ(DefaultRegistryFolder(), fs::path(c.expected)) << c.label;
    }
}

TEST(RegistryFolder, TheDefaultStoreWritesWhereTheSettingSays) {
    daderud_test::TempDir first;
    daderud_test::TempDir second;
    {
        ScopedSetting dir("DADERUD_REGISTRY_DIR", first.path().string());
        Key key;
        ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Software\\First", key), ERROR_SUCCESS);
    }
    {
        ScopedSetting dir("DADERUD_REGISTRY_DIR", second.path().string());
        Key key;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\First", 0, KEY_READ, key.out()),
                  ERROR_FILE_NOT_FOUND);
    }
    EXPECT_TRUE(fs::exists(first / "HKEY_LOCAL_MACHINE.reg"));
    EXPECT_FALSE(fs::exists(second / "HKEY_LOCAL_MACHINE.reg"));
}
