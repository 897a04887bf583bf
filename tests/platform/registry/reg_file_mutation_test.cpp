// Damaged registry files, made by cutting and corrupting a file the writer made: the reader
// either reads what is left or names the file and the line it stopped at; it never reads past
// the bytes it was given (the sanitizer build watches that), and a file it read back writes out
// and reads again to the same tree.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"

namespace {

std::vector<BYTE> Text(std::u16string_view text, bool terminate = true) {
    return RegTextToBytes(text, terminate);
}

RegTree SampleHive() {
    RegTree tree;
    bool created = false;
    RegKeyNode& visio = tree.Create(u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio", created);
    visio.SetValue(u"mwhome", REG_SZ, Text(u"C:\\Prog\\"));
    visio.SetValue(u"", REG_SZ, Text(u"default \"quoted\""));
    visio.SetValue(u"Two lines", REG_SZ, Text(u"first\r\nsecond"));
    visio.SetValue(u"Gr\u00fc\u00dfe", REG_SZ, Text(u"\u6c34 \U0001F600"));
    visio.SetValue(u"Count", REG_DWORD, {0x0a, 0, 0, 0});
    visio.SetValue(u"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
    visio.SetValue(u"Path", REG_EXPAND_SZ, Text(u"%ProgramFiles%\\Daderud"));
    visio.SetValue(u"List", REG_MULTI_SZ, Text(std::u16string(u"a\0bc\0\0", 6), false));
    std::vector<BYTE> blob(90);
    for (std::size_t i = 0; i < blob.size(); ++i) {
        blob[i] = static_cast<BYTE>(i * 7);
    }
    visio.SetValue(u"Blob", REG_BINARY, blob);
    tree.Create(u"Software\\Empty\\Key", created);
    return tree;
}

std::string Written(const RegTree& tree) {
    std::string bytes;
    std::string error;
    EXPECT_TRUE(FormatRegFile(RegHive::CurrentUser, tree, u"", bytes, error)) << error;
    return bytes;
}

// Reads bytes; when they read, checks that what they hold writes out and reads back the same.
void ReadDamaged(const std::string& bytes, const std::string& what) {
    std::vector<RegFileSection> sections;
    RegFileError error;
    if (!ParseRegFile(bytes, "HKEY_CURRENT_USER.reg", sections, error)) {
        EXPECT_EQ("HKEY_CURRENT_USER.reg", error.file) << what;
        EXPECT_GE(error.line, 1) << what;
        EXPECT_FALSE(error.message.empty()) << what;
        EXPECT_NE(std::string::npos, error.Text().find("HKEY_CURRENT_USER.reg")) << what;
        return;
    }
    RegTree tree;
    ApplyRegSections(tree, RegHive::CurrentUser, sections);
    std::string again;
    std::string formatError;
    if (!FormatRegFile(RegHive::CurrentUser, tree, u"", again, formatError)) {
        return;  // names the format cannot hold are refused, not written wrongly
    }
    std::vector<RegFileSection> reread;
    ASSERT_TRUE(ParseRegFile(again, "again.reg", reread, error)) << what << ": " << error.Text();
    RegTree second;
    ApplyRegSections(second, RegHive::CurrentUser, reread);
    EXPECT_TRUE(tree == second) << what;
}

TEST(DamagedRegistryFile, EveryCutIsReadOrRejectedWithItsLine) {
    const std::string whole = Written(SampleHive());
    ASSERT_GT(whole.size(), 200u);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        ReadDamaged(whole.substr(0, n), "cut at " + std::to_string(n));
    }
}

TEST(DamagedRegistryFile, RandomCorruptionIsReadOrRejectedWithItsLine) {
    const std::string whole = Written(SampleHive());
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::size_t> at(0, whole.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = whole;
        const int edits = 1 + round % 4;
        for (int e = 0; e < edits; ++e) {
            const std::size_t p = at(rng) % bytes.size();
            switch (rng() % 3) {
                case 0:
                    bytes[p] = static_cast<char>(byte(rng));
                    break;
                case 1:
                    bytes.erase(p, 1 + rng() % 3);
                    break;
                default:
                    bytes.insert(p, 1, static_cast<char>(byte(rng)));
                    break;
            }
            if (bytes.empty()) {
                break;
            }
        }
        ReadDamaged(bytes, "round " + std::to_string(round));
    }
}

TEST(DamagedRegistryFile, AnIntactFileReadsBackExactly) {
    const RegTree tree = SampleHive();
    std::vector<RegFileSection> sections;
    RegFileError error;
    ASSERT_TRUE(ParseRegFile(Written(tree), "HKEY_CURRENT_USER.reg", sections, error))
        << error.Text();
    RegTree back;
    ApplyRegSections(back, RegHive::CurrentUser, sections);
    EXPECT_TRUE(tree == back);
}

}  // namespace
