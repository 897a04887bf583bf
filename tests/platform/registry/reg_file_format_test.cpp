// The registry editor's file format, read and written by the file store, and the files it
// cannot read.

#include "tests/platform/registry/reg_test_support.h"

namespace {

using namespace reg_test;
namespace fs = std::filesystem;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

TEST_F(FileStoreTest, ReadsAFileAsTheRegistryEditorWritesIt) {
    fs::create_directories(m_folder);
    WriteFileBytes(
        HiveFile(),
        RegeditFile({
            kHeader,
            u"",
            u"[HKEY_CURRENT_USER\\Software\\Verovevu]",
            u"",
            u"[HKEY_CURRENT_USER\\Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio]",
            u"@=\"the default\"",
            u"\"mwhome\"=\"C:\\\\Daderud\\\\\"",
            u"\"say \\\"hi\\\"\"=\"a \\\"quoted\\\" text\"",
            u"\"count\"=dword:0000000a",
            u"\"Path\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\",
            u"  00,25,00,5c,00,73,00,79,00,73,00,74,00,65,00,6d,00,33,00,32,00,00,00",
            u"\"List\"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,00,00",
            u"\"Big\"=hex(b):10,00,00,00,00,00,00,80",
            u"\"Bytes\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\",
            u"  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\",
            u"  2f,30,31,32,33,34,35,36,37,38,39,3a,3b",
            u"\"Greeting\"=\"Grüße \U0001F600\"",
            u"",
        }));

    std::vector<BYTE> bytes;
    for (int i = 0; i < 60; ++i) {
        bytes.push_back(static_cast<BYTE>(i));
    }
    const std::vector<std::pair<std::u16string, Value>> expected = {
        {u"", Sz(u"the default")},
        {u"mwhome", Sz(u"C:\\Daderud\\")},
        {u"say \"hi\"", Sz(u"a \"quoted\" text")},
        {u"count", Dword(10)},
        {u"Path", Value{REG_EXPAND_SZ, Utf16Bytes(u"%SystemRoot%\\system32")}},
        {u"List", Value{REG_MULTI_SZ, Utf16Bytes(std::u16string(u"one\0two\0\0", 9), false)}},
        {u"Big", Value{REG_QWORD, {0x10, 0, 0, 0, 0, 0, 0, 0x80}}},
        {u"Bytes", Value{REG_BINARY, bytes}},
        {u"Greeting", Sz(u"Grüße \U0001F600")},
    };
    Key key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio",
                            0, KEY_READ, key.out()),
              ERROR_SUCCESS)
        << GetRegistryErrorText();
    std::vector<std::pair<std::u16string, Value>> listed;
    for (DWORD i = 0;; ++i) {
        char16_t name[64];
        DWORD chars = 64;
        Value v;
        v.data.resize(256);
        DWORD size = 256;
        const LONG status =
            RegEnumValueW(key.get(), i, name, &chars, nullptr, &v.type, v.data.data(), &size);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(status, ERROR_SUCCESS);
        v.data.resize(size);
        listed.emplace_back(std::u16string(name, chars), v);
    }
    EXPECT_EQ(listed, expected);
}

TEST_F(FileStoreTest, WritesTheRegistryEditorsFormat) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Verovevu", key), ERROR_SUCCESS);
    std::vector<BYTE> bytes;
    for (int i = 0; i < 30; ++i) {
        bytes.push_back(static_cast<BYTE>(i));
    }
    ASSERT_EQ(Set(key.get(), u"text", Sz(u"C:\\x \"q\"")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"n", Dword(10)), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), nullptr, Sz(u"d")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"bin", Value{REG_BINARY, bytes}), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"note", Sz(u"a\nb")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"q", Value{REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}}), ERROR_SUCCESS);
    Key sub;
    ASSERT_EQ(Create(key.get(), u"Sub", sub), ERROR_SUCCESS);

    const std::string expected = RegeditFile({
        kHeader,
        u"",
        u"[HKEY_CURRENT_USER]",
        u"",
        u"[HKEY_CURRENT_USER\\Software]",
        u"",
        u"[HKEY_CURRENT_USER\\Software\\Verovevu]",
        u"\"text\"=\"C:\\\\x \\\"q\\\"\"",
        u"\"n\"=dword:0000000a",
        u"@=\"d\"",
        u"\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\",
        u"  17,18,19,1a,1b,1c,1d",
        u"\"note\"=hex(1):61,00,0a,00,62,00,00,00",
        u"\"q\"=hex(b):01,00,00,00,00,00,00,00",
        u"",
        u"[HKEY_CURRENT_USER\\Software\\Verovevu\\Sub]",
        u"",
    });
    EXPECT_EQ(ReadFileBytes(HiveFile()), expected);

    // Later changes show in the file as well.
    ASSERT_EQ(RegDeleteValueW(key.get(), u"text"), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"n", Dword(0xFFFF)), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"bin", Value{REG_BINARY, {}}), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key.get(), u"note"), ERROR_SUCCESS);
    ASSERT_EQ(Set(sub.get(), u"s", Sz(u"")), ERROR_SUCCESS);
    EXPECT_EQ(ReadFileBytes(HiveFile()), RegeditFile({
                                             kHeader,
                                             u"",
                                             u"[HKEY_CURRENT_USER]",
                                             u"",
                                             u"[HKEY_CURRENT_USER\\Software]",
                                             u"",
                                             u"[HKEY_CURRENT_USER\\Software\\Verovevu]",
                                             u"\"n\"=dword:0000ffff",
                                             u"@=\"d\"",
                                             u"\"bin\"=hex:",
                                             u"\"q\"=hex(b):01,00,00,00,00,00,00,00",
                                             u"",
                                             u"[HKEY_CURRENT_USER\\Software\\Verovevu\\Sub]",
                                             u"\"s\"=\"\"",
                                             u"",
                                         }));
}

TEST_F(FileStoreTest, TextsThatTheQuotedFormCannotHoldAreWrittenInHexAndComeBack) {
    {
        Key key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Texts", key), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"lines", Sz(u"one\r\ntwo")), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"empty", Sz(u"")), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"greeting", Sz(u"Grüße, Ελλάδα \U0001F600")), ERROR_SUCCESS);
    }
    const std::u16string text = FileText(HiveFile());
    EXPECT_NE(text.find(u"\"lines\"=hex(1):6f,00,6e,00,65,00,0d,00,0a,00,74,00,77,00,6f,00,"
                        u"00,00\r\n"),
              std::u16string::npos);
    EXPECT_NE(text.find(u"\"empty\"=\"\"\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"greeting\"=\"Grüße, Ελλάδα \U0001F600\"\r\n"), std::u16string::npos);

    // A store that has never seen these values reads them from the file alone.
    FileRegistry fresh(m_folder);
    ScopedRegistryOverride use(fresh);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Texts", u"lines"), Sz(u"one\r\ntwo"));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Texts", u"empty"), Sz(u""));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Texts", u"greeting"),
              Sz(u"Grüße, Ελλάδα \U0001F600"));
}

// The store keeps what it last read; a file changed behind its back, even to the same size, is
// read again.
TEST_F(FileStoreTest, AcceptsWhatAPersonWouldTypeIntoSuchAFile) {
    // LF line ends, blanks, a comment, short root names and the editor's deletions.
    const std::u16string text = std::u16string(kHeader) +
                                u"\n\n; settings for the test\n"
                                u"[HKCU\\Software\\Typed]\n"
                                u"  \"a\" = \"1\"  \n"
                                u"\"b\"=DWORD:1F\n"
                                u"\"c\"=hex:01, 02,\\\n"
                                u"      03\n"
                                u"\"gone\"=\"x\"\n"
                                u"[HKEY_CURRENT_USER\\Software\\Typed\\Removed]\n"
                                u"[-HKEY_CURRENT_USER\\Software\\Typed\\Removed]\n"
                                u"[HKEY_CURRENT_USER\\Software\\Typed]\n"
                                u"\"gone\"=-\n";
    fs::create_directories(m_folder);
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    WriteFileBytes(HiveFile(), bytes);

    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Typed", u"a"), Sz(u"1"));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Typed", u"b"), Dword(0x1F));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Typed", u"c"), (Value{REG_BINARY, {1, 2, 3}}));
    EXPECT_FALSE(Read(HKEY_CURRENT_USER, u"Software\\Typed", u"gone"));
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Typed\\Removed", 0, KEY_READ, key.out()),
              ERROR_FILE_NOT_FOUND);
}

struct UnreadableCase {
    const char* label;
    std::string bytes;
    int line;
    const char* says;
};

std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// "\k\k...\k" with that many names.
std::u16string DeepPath(int levels) {
    std::u16string path;
    for (int i = 0; i < levels; ++i) {
        path += u"\\k";
    }
    return path;
}

std::vector<UnreadableCase> UnreadableCases() {
    const std::u16string start =
        std::u16string(kHeader) + u"\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n";
    const std::string valid = Utf16File(start + u"\"a\"=\"1\"\r\n");
    return {
        {"an older header", RegeditFile({u"REGEDIT4", u"", u"[HKEY_CURRENT_USER\\Software]"}), 1,
         "the first line is not \"Windows Registry Editor Version 5.00\""},
        {"8-bit text", "Windows Registry Editor Version 5.00\r\n\r\n", 1, "not UTF-16LE"},
        {"a byte-order mark alone", "\xFF\xFE", 1, "the first line is not"},
        {"cut in a line", Utf16File(start + u"\"a\"=\"1\"\r\n\"b\"=\"tw"), 5,
         "ends in the middle of a line"},
        {"cut in a continued value", Utf16File(start + u"\"b\"=hex:01,02,\\\r\n"), 4,
         "ends inside a continued value"},
        {"cut in a character", valid + "\x41", 5, "ends in the middle of a character"},
        {"an unknown escape", Utf16File(start + u"\"p\"=\"C:\\temp\"\r\n"), 4,
         "the escape \"\\t\" is not allowed"},
        {"an unknown escape in a name", Utf16File(start + u"\"\\x\"=\"1\"\r\n"), 4,
         "the escape \"\\x\" is not allowed"},
        {"a key 513 levels deep",
         Utf16File(start + u"[HKEY_CURRENT_USER" + DeepPath(513) + u"]\r\n"), 4,
         "more than 512 levels deep"},
        {"a key name of 256 characters",
         Utf16File(start + u"[HKEY_CURRENT_USER\\" + std::u16string(256, u'n') + u"]\r\n"), 4,
         "longer than 255 characters"},
        {"a lone surrogate", Utf16File(start + u"\"x\"=\"" + char16_t(0xDC00) + u"\"\r\n"), 4,
         "lone surrogate"},
        {"an open quote", Utf16File(start + u"\"x\"=\"open\r\n"), 4, "no closing"},
        {"a value before any key", Utf16File(std::u16string(kHeader) + u"\r\n\"a\"=\"b\"\r\n"), 2,
         "before the first"},
        {"a bad dword", Utf16File(start + u"\"n\"=dword:12345678a\r\n"), 4, "dword"},
        {"a bad hex byte", Utf16File(start + u"\"h\"=hex:01,zz\r\n"), 4,
         "\"zz\" is not a hex byte"},
        {"an unknown root", Utf16File(start + u"[HKEY_USERS\\x]\r\n"), 4, "unknown root key"},
        {"another hive's key", Utf16File(start + u"[HKEY_LOCAL_MACHINE\\x]\r\n"), 4,
         "belongs to HKEY_LOCAL_MACHINE"},
        {"a stray line", Utf16File(start + u"a=b\r\n"), 4, "expected a [key] line"},
    };
}

TEST_F(FileStoreTest, AnUnreadableFileIsReportedWithItsLineAndNeverReplaced) {
    for (const UnreadableCase& c : UnreadableCases()) {
        SCOPED_TRACE(c.label);
        fs::create_directories(m_folder);
        WriteFileBytes(HiveFile(), c.bytes);
        const std::string where = HiveFile().string() + ", line " + std::to_string(c.line) + ":";

        Key key;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.out()),
                  ERROR_BADDB);
        EXPECT_NE(GetRegistryErrorText().find(where), std::string::npos) << GetRegistryErrorText();
        EXPECT_NE(GetRegistryErrorText().find(c.says), std::string::npos) << GetRegistryErrorText();

        EXPECT_EQ(Create(HKEY_CURRENT_USER, u"Software\\New", key), ERROR_BADDB);
        EXPECT_EQ(Set(HKEY_CURRENT_USER, u"v", Sz(u"x")), ERROR_BADDB);
        EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software"), ERROR_BADDB);
        EXPECT_EQ(ReadFileBytes(HiveFile()), c.bytes);
        EXPECT_FALSE(fs::exists(m_folder / "HKEY_CURRENT_USER.reg.new"));

        // The other hives are not affected.
        EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"Software\\Fine", key), ERROR_SUCCESS);
    }
}

// Every escape either editor writes in a quoted text, in value names and in data, read from
// a hive file: Windows' editor writes \\ and \", Wine's also \n and \r; \0 is a zero.
TEST_F(FileStoreTest, ReadsTheEscapesOfBothEditors) {
    const struct {
        const char16_t* line;  // as it stands in the file
        const char16_t* name;
        std::u16string text;
    } cases[] = {
        {u"\"back\"=\"C:\\\\Daderud\\\\\"", u"back", u"C:\\Daderud\\"},
        {u"\"quote\"=\"say \\\"hi\\\"\"", u"quote", u"say \"hi\""},
        {u"\"lines\"=\"a\\nb\\r\\nc\"", u"lines", u"a\nb\r\nc"},
        {u"\"cr\"=\"a\\rb\"", u"cr", u"a\rb"},
        {u"\"zero\"=\"a\\0b\"", u"zero", std::u16string(u"a\0b", 3)},
        {u"\"all\"=\"\\\\n\\\\\\n\\\"\"", u"all", u"\\n\\\n\""},
        {u"\"say \\\"hi\\\" \\\\ there\"=\"x\"", u"say \"hi\" \\ there", u"x"},
    };
    std::vector<std::u16string> lines = {kHeader, u"", u"[HKEY_CURRENT_USER\\Software\\Escapes]"};
    for (const auto& c : cases) {
        lines.push_back(c.line);
    }
    fs::create_directories(m_folder);
    WriteFileBytes(HiveFile(), RegeditFile(lines));
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.line).ToUtf8());
        EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Escapes", c.name), Sz(c.text))
            << GetRegistryErrorText();
    }
}

// A file of no bytes (left by a crash or a person) is an empty hive that takes writes; a file
// with bytes that cannot be read stays an error (above).
TEST_F(FileStoreTest, AFileOfNoBytesIsAnEmptyHive) {
    fs::create_directories(m_folder);
    WriteFileBytes(HiveFile(), "");
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.out()),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\After", key), ERROR_SUCCESS)
        << GetRegistryErrorText();
    ASSERT_EQ(Set(key.get(), u"v", Sz(u"kept")), ERROR_SUCCESS);
    FileRegistry fresh(m_folder);
    ScopedRegistryOverride use(fresh);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\After", u"v"), Sz(u"kept"));
}

}  // namespace
