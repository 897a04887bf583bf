// The console's command language as text: how a line splits into words (quotes, escapes,
// comments), which commands are well formed, and how a dialog script is read and checked when
// it is set.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ui/console_ui.h"
#include "tests/support/temp_dir.h"

namespace ui_test {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> Words(const ConsoleCommand& c) {
    std::vector<std::string> words{c.name};
    for (const CommandWord& w : c.args) {
        words.push_back(w.text);
    }
    return words;
}

TEST(ConsoleCommandLine, SplitsIntoWordsWithQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;  // empty: no command
        std::string rest;                // Rest(1)
    };
    const Case cases[] = {
        {"check 1026", {"check", "1026"}, ""},
        {"  CHECK\t1026  on ", {"check", "1026", "on"}, "on"},
        {"type \"Font Size\" 12", {"type", "Font Size", "12"}, "12"},
        {"type 1040   a   b  ", {"type", "1040", "a", "b"}, "a   b"},
        {"type 1040 \"  padded \"", {"type", "1040", "  padded "}, "  padded "},
        {"type 1040 \"\"", {"type", "1040", ""}, ""},
        {R"(type 1040 "say \"hi\" \\ there")",
         {"type", "1040", R"(say "hi" \ there)"},
         R"(say "hi" \ there)"},
        {"# a comment", {}, ""},
        {"#comment without a blank", {}, ""},
        {"   ", {}, ""},
        {"", {}, ""},
        {"check 1026 # ticks it", {"check", "1026"}, ""},
        {"color #FF8000", {"color", "#FF8000"}, ""},
        {"check Stream#1", {"check", "Stream#1"}, ""},
        {"type 1040 \"# not a comment\"", {"type", "1040", "# not a comment"}, "# not a comment"},
        {"check \"Show Name\" off #", {"check", "Show Name", "off"}, "off"},
    };
    for (const Case& c : cases) {
        const ParsedLine parsed = ParseCommandLine(c.line);
        EXPECT_EQ(parsed.error, "") << c.line;
        if (c.words.empty()) {
            EXPECT_FALSE(parsed.command) << c.line;
            continue;
        }
        ASSERT_TRUE(parsed.command) << c.line;
        EXPECT_EQ(Words(*parsed.command), c.words) << c.line;
        EXPECT_EQ(parsed.command->Rest(1), c.rest) << c.line;
    }
    const ParsedLine open = ParseCommandLine("type 1040 \"never closed");
    EXPECT_FALSE(open.command);
    EXPECT_EQ(open.error, "The quote opened at column 11 is not closed");
}

TEST(ConsoleCommandLine, IllFormedCommandsAreNamed) {
    struct Case {
        const char* line;
        const char* error;  // empty: well formed
    };
    const Case cases[] = {
        {"frobnicate 1", "\"frobnicate\" is not a command (help lists them)"},
        {"check", "Write it as: check CONTROL [on|off]"},
        {"type 1040", "Write it as: type CONTROL TEXT"},
        {"choose 1036", "Write it as: choose CONTROL ENTRY|NUMBER"},
        {"tab", "Write it as: tab NAME|NUMBER"},
        {"list all", "list takes no words after it"},
        {"ok now", "ok takes no words after it"},
        {"key space", "\"space\" is not a key: escape, enter or f1"},
        {"key enter 1026", "Only f1 takes a control after it"},
        {"key", "Write it as: key escape|enter|f1 [CONTROL]"},
        {"color 300 0 0", "\"300\" is not a colour part: each of R G B is 0 to 255"},
        {"color #12345",
         "\"#12345\" is not a colour: write #RRGGBB (for example #FF8000) or R G B"},
        {"color #12345G",
         "\"#12345G\" is not a colour: write #RRGGBB (for example #FF8000) or R G B"},
        {"color 1 2", "Write it as: color R G B | color #RRGGBB | color custom N"},
        {"color custom 17", "\"17\" is not a custom colour: 1 to 16"},
        {"custom 0 #000000", "\"0\" is not a custom colour: 1 to 16"},
        {"custom 3 1 2", "Write it as: custom N R G B | custom N #RRGGBB"},
        {"CHECK 1026", ""},
        {"key F1 \"Show Name\"", ""},
        {"color 0 128 255", ""},
        {"color custom 16", ""},
        {"custom 1 #a0B0c0", ""},
        {"press \"Options...\"", ""},
    };
    for (const Case& c : cases) {
        const ParsedLine parsed = ParseCommandLine(c.line);
        ASSERT_TRUE(parsed.command) << c.line;
        EXPECT_EQ(ValidateCommand(*parsed.command), c.error) << c.line;
    }
}

TEST(ConsoleCommandLine, ColoursAreWrittenRedGreenBlue) {
    std::string error;
    const ParsedLine hex = ParseCommandLine("color #FF8001");
    EXPECT_EQ(ParseColorWords(hex.command->args, &error), RGB(255, 128, 1));
    const ParsedLine parts = ParseCommandLine("color 255 128 1");
    EXPECT_EQ(ParseColorWords(parts.command->args, &error), RGB(255, 128, 1));
    EXPECT_EQ(FormatColor(RGB(255, 128, 1)), "#FF8001");
}

class DialogScriptTest : public ::testing::Test {
protected:
    std::FILE* m_in = std::tmpfile();
    std::FILE* m_out = std::tmpfile();
    ConsoleUi m_console{m_in, m_out, false};
    ~DialogScriptTest() override {
        std::fclose(m_in);
        std::fclose(m_out);
    }
};

TEST_F(DialogScriptTest, AnIllFormedLineIsRefusedWithItsLineAndKeepsTheScriptBefore) {
    std::istringstream good("# set up\n\ncheck 1026\nok\n");
    EXPECT_EQ(m_console.SetDialogScript(good, "good.txt"), std::nullopt);
    // Nothing played yet: both commands are left, from line 3 on.
    EXPECT_EQ(m_console.DialogScriptProblem(),
              "The dialog script good.txt has 2 commands that no dialog took, from line 3 on.");

    std::istringstream bad("check 1026\n\n  chekc 1027\nok\n");
    EXPECT_EQ(m_console.SetDialogScript(bad, "bad.txt"),
              "bad.txt:3: \"chekc\" is not a command (help lists them).");
    std::istringstream quote("type 1040 \"12\n");
    EXPECT_EQ(m_console.SetDialogScript(quote, "quote.txt"),
              "quote.txt:1: The quote opened at column 11 is not closed.");
    // The script set before is still the one in use.
    EXPECT_THAT(*m_console.DialogScriptProblem(), HasSubstr("good.txt has 2 commands"));
}

TEST_F(DialogScriptTest, AScriptIsReadFromItsFile) {
    daderud_test::TempDir dir;
    const auto file = dir.path() / "setup.txt";
    std::ofstream(file) << "check 1026\r\nok\r\n";
    EXPECT_EQ(m_console.SetDialogScript(file), std::nullopt);
    EXPECT_THAT(*m_console.DialogScriptProblem(), HasSubstr("2 commands that no dialog took"));

    const auto missing = dir.path() / "missing.txt";
    EXPECT_EQ(
        m_console.SetDialogScript(missing),
        "The dialog script " + missing.string() + " cannot be read: No such file or directory.");
}

}  // namespace
}  // namespace ui_test
