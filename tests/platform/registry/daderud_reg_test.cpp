// daderud-reg's commands on values and keys, run as the real program against a fresh registry
// folder.

#include "tests/platform/registry/reg_tool_support.h"

namespace {

using namespace reg_test;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

TEST_F(DaderudRegTest, AddsEveryTypeAndQueriesItAsRegShowsIt) {
    const struct {
        const char* type;
        const char* data;
        const char* shown;
        Value stored;
    } cases[] = {
        {"REG_SZ", "C:\\Daderud\\", "C:\\Daderud\\", Sz(u"C:\\Daderud\\")},
        {"REG_SZ", "Grüße \xF0\x9F\x98\x80", "Grüße \xF0\x9F\x98\x80", Sz(u"Grüße \U0001F600")},
        {"REG_EXPAND_SZ", "%SystemRoot%", "%SystemRoot%",
         Value{REG_EXPAND_SZ, Utf16Bytes(u"%SystemRoot%")}},
        {"REG_MULTI_SZ", "one\\0two", "one\\0two",
         Value{REG_MULTI_SZ, Utf16Bytes(std::u16string(u"one\0two\0", 8))}},
        {"REG_DWORD", "10", "0xa", Dword(10)},
        {"REG_DWORD", "0xFFFFFFFF", "0xffffffff", Dword(0xFFFFFFFF)},
        {"REG_QWORD", "0x100000000", "0x100000000", Value{REG_QWORD, {0, 0, 0, 0, 1, 0, 0, 0}}},
        {"REG_BINARY", "00aFff", "00AFFF", Value{REG_BINARY, {0x00, 0xAF, 0xFF}}},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "value" + std::to_string(i++);
        SCOPED_TRACE(name);
        const ToolRun add =
            Run({"add", "HKCU\\Software\\Tool", "/v", name, "/t", c.type, "/d", c.data, "/f"});
        ASSERT_EQ(add.status, 0) << add.err;
        const ToolRun query = Run({"query", "HKCU\\Software\\Tool", "/v", name});
        ASSERT_EQ(query.status, 0) << query.err;
        EXPECT_EQ(query.out, "\nHKEY_CURRENT_USER\\Software\\Tool\n    " + name + "    " + c.type +
                                 "    " + c.shown + "\n\n");
        const std::u16string wide = CString::FromUtf8(name).str();
        EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Tool", wide.c_str()), c.stored);
    }
}

TEST_F(DaderudRegTest, QueryListsValuesAndSubKeys) {
    Key key;
    Key sub;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Software\\Shape", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), nullptr, Sz(u"d")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"n", Dword(10)), ERROR_SUCCESS);
    ASSERT_EQ(Create(key.get(), u"Sub", sub), ERROR_SUCCESS);
    ASSERT_EQ(Set(sub.get(), u"s", Sz(u"x")), ERROR_SUCCESS);

    const ToolRun flat = Run({"query", "hklm\\software\\shape"});
    ASSERT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(flat.out,
              "\nHKEY_LOCAL_MACHINE\\software\\shape\n"
              "    (Default)    REG_SZ    d\n"
              "    n    REG_DWORD    0xa\n"
              "\nHKEY_LOCAL_MACHINE\\software\\shape\\Sub\n\n");
    const ToolRun deep = Run({"query", "HKEY_LOCAL_MACHINE\\Software\\Shape", "/s"});
    ASSERT_EQ(deep.status, 0) << deep.err;
    EXPECT_EQ(deep.out,
              "\nHKEY_LOCAL_MACHINE\\Software\\Shape\n"
              "    (Default)    REG_SZ    d\n"
              "    n    REG_DWORD    0xa\n"
              "\nHKEY_LOCAL_MACHINE\\Software\\Shape\\Sub\n"
              "    s    REG_SZ    x\n\n");
}

TEST_F(DaderudRegTest, FailuresExitWithOneAndSayWhy) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Here", key), ERROR_SUCCESS);
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"query", "HKCU\\Software\\Nowhere"},
         "HKEY_CURRENT_USER\\Software\\Nowhere was not found"},
        {{"query", "HKCU\\Software\\Here", "/v", "missing"}, "the value missing was not found"},
        {{"add", "HKCU\\Software\\Here", "/v", "n", "/t", "REG_DWORD", "/d", "-1"},
         "is not a valid REG_DWORD"},
        {{"add", "HKCU\\Software\\Here", "/v", "n", "/t", "REG_DWORD", "/d", "4294967296"},
         "is not a valid REG_DWORD"},
        {{"add", "HKCU\\Software\\Here", "/v", "b", "/t", "REG_BINARY", "/d", "abc"},
         "is not binary data"},
        {{"add", "HKCU\\Software\\Here", "/v", "x", "/t", "REG_TEXT", "/d", "1"},
         "unknown value type"},
        {{"add", "HKXX\\Software", "/v", "x", "/d", "1"}, "invalid key name"},
        {{"add", "HKCU\\Software\\Here", "/v"}, "needs a value"},
        {{"delete", "HKCU\\Software\\Here", "/v", "missing", "/f"}, "was not found"},
        {{"delete", "HKCU", "/f"}, "a root key cannot be deleted"},
        {{"rename", "HKCU\\Software"}, "unknown command"},
        {{"export", "HKCU\\Software\\Here"}, "needs a KEY and a FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_FALSE(Read(HKEY_CURRENT_USER, u"Software\\Here", u"n"));
}

TEST_F(DaderudRegTest, AnUnreadableHiveIsNamedWithItsLine) {
    fs::create_directories(m_folder);
    const std::string bytes = RegeditFile({u"Windows Registry Editor Version 5.00", u"",
                                           u"[HKEY_CURRENT_USER\\S]", u"\"p\"=\"C:\\temp\""});
    WriteFileBytes(HiveFile("HKEY_CURRENT_USER"), bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "HKCU\\S"},
          std::vector<std::string>{"add", "HKCU\\S", "/v", "v", "/d", "x", "/f"}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(HiveFile("HKEY_CURRENT_USER").string() + ", line 4:"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(ReadFileBytes(HiveFile("HKEY_CURRENT_USER")), bytes);
}

TEST_F(DaderudRegTest, OverwritingOrDeletingAsksUnlessForced) {
    ASSERT_EQ(Run({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "first"}).status, 0);
    // No terminal and no answer setting: the question is answered No.
    const ToolRun refused = Run({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "second"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Value v exists, overwrite?"), std::string::npos) << refused.err;
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"), Sz(u"first"));
    EXPECT_EQ(Run({"delete", "HKCU\\Software\\Ask"}).status, 1);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"), Sz(u"first"));
    {
        ScopedSetting yes("DADERUD_ANSWER", "yes");
        EXPECT_EQ(Run({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "second"}).status, 0);
    }
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"), Sz(u"second"));

    ASSERT_EQ(Run({"add", "HKCU\\Software\\Ask", "/ve", "/d", "default"}).status, 0);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Ask", nullptr), Sz(u"default"));
    EXPECT_EQ(Run({"delete", "HKCU\\Software\\Ask", "/ve", "/f"}).status, 0);
    EXPECT_FALSE(Read(HKEY_CURRENT_USER, u"Software\\Ask", nullptr));
    EXPECT_EQ(Run({"delete", "HKCU\\Software\\Ask", "/v", "v", "/f"}).status, 0);
    EXPECT_FALSE(Read(HKEY_CURRENT_USER, u"Software\\Ask", u"v"));
    EXPECT_EQ(Run({"add", "HKCU\\Software\\Ask\\Deeper", "/v", "w", "/d", "x"}).status, 0);
    EXPECT_EQ(Run({"delete", "HKCU\\Software\\Ask", "/f"}).status, 0);
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Ask", 0, KEY_READ, key.out()),
              ERROR_FILE_NOT_FOUND);
}

// Keys deeper than Windows allows are refused with a short message and nothing is written, at
// any depth asked for; the deepest allowed key is stored and shown.
TEST_F(DaderudRegTest, KeysDeeperThan512LevelsAreRefused) {
    const auto deep = [](int levels) {
        std::string key = "HKCU";
        for (int i = 0; i < levels; ++i) {
            key += "\\k";
        }
        return key;
    };
    for (const int levels : {513, 30000}) {
        SCOPED_TRACE(levels);
        const ToolRun run = Run({"add", deep(levels), "/v", "v", "/d", "x", "/f"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("more than 512 levels deep"), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 400u);
    }
    EXPECT_FALSE(fs::exists(HiveFile("HKEY_CURRENT_USER")));
    const ToolRun add = Run({"add", deep(512), "/v", "v", "/d", "x", "/f"});
    ASSERT_EQ(add.status, 0) << add.err;
    const ToolRun query = Run({"query", deep(512), "/v", "v"});
    ASSERT_EQ(query.status, 0) << query.err;
    EXPECT_NE(query.out.find("    v    REG_SZ    x\n"), std::string::npos);
}

}  // namespace

namespace {

using namespace reg_test;

TEST_F(DaderudRegTest, HelpAfterACommandTellsWhatItDoesAsRegDoes) {
    const struct {
        std::vector<std::string> args;
        const char* starts;
    } cases[] = {
        {{"query", "/?"}, "daderud-reg query KEY"},
        {{"QUERY", "HKCU\\Software", "-?"}, "daderud-reg query KEY"},
        {{"add", "HKCU\\Software", "/v", "x", "/?"}, "daderud-reg add KEY"},
        {{"delete", "--help"}, "daderud-reg delete KEY"},
        {{"export", "/?"}, "daderud-reg export KEY FILE"},
        {{"import", "/?"}, "daderud-reg import FILE"},
        {{"--help"}, "Usage: daderud-reg query"},
        {{"/?"}, "Usage: daderud-reg query"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    // Help changes nothing, even after a command that would.
    EXPECT_EQ(Run({"add", "HKCU\\Software\\Helped", "/f", "/?"}).status, 0);
    HKEY helped = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Helped", 0, KEY_READ, &helped),
              ERROR_FILE_NOT_FOUND);
    // A wrong command line is named by the program.
    const ToolRun wrong = Run({"--bogus"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err.rfind("daderud-reg: ERROR: unknown command \"--bogus\"", 0), 0u)
        << wrong.err;
}

}  // namespace
