// The preferences entry worked on the console from a dialog script, as on a machine without a
// display: the options sheet across its pages, a stream options dialog and its colour dialog,
// and what reaches the layout database; a script that goes wrong writes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/preferences/preferences_fixture.h"
#include "tests/support/console_user.h"

namespace preferences_test {
namespace {

using ::testing::HasSubstr;

class ConsolePreferencesTest : public PreferencesTest {
protected:
    daderud_test::ConsoleUser console;
};

TEST_F(ConsolePreferencesTest, AScriptEditsEveryPageAndOkStoresWhatItChose) {
    MakeLayout({{u"m_show_dialog", u"FALSE"}, {u"MyNote", u"hello"}}, {3});
    console.Script(
        "# Page Layout\n"
        "check \"Check this box\"        # the launch dialog before Visio starts\n"
        "type \"Line to Line\" 0.5\n"
        "tab Streams\n"
        "uncheck \"Show output\"\n"
        "press 1028                    # Options... of the utility streams\n"
        "choose Pattern Dash\n"
        "type Weight 1.5\n"
        "press Color...\n"
        "color #00FF80\n"
        "ok\n"
        "ok\n"
        "tab Equipment\n"
        "check \"Show capacity\"\n"
        "choose \"Place label\" \"right of\"\n"
        "press OK\n");
    Run();
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt) << console.Printed();
    EXPECT_EQ(TableRows().size(), 120u);
    EXPECT_EQ(Stored("MyNote"), "hello");
    EXPECT_EQ(Stored("m_show_dialog"), "FALSE");
    EXPECT_EQ(Stored("m_show_launch"), "TRUE");
    EXPECT_EQ(Stored("m_alg_ll"), "0.500000");
    EXPECT_EQ(Stored("m_show_streams_1"), "FALSE");
    EXPECT_EQ(Stored("m_streams_m_line_pattern_3"), "2");
    EXPECT_EQ(Stored("m_streams_m_line_weight_3"), "1.500000");
    EXPECT_EQ(Stored("m_streams_m_line_color_3"), std::to_string(RGB(0, 255, 128)));
    EXPECT_EQ(Stored("m_show_capacity"), "TRUE");
    EXPECT_EQ(Stored("m_label_pos"), "3");
    // The sheet shows the stored options: "Show this dialog each time" is clear.
    EXPECT_THAT(console.Printed(),
                HasSubstr("    1050  check   [ ] Show this dialog each time equipment diagram is "
                          "generated\n"));
}

TEST_F(ConsolePreferencesTest, AScriptThatGoesWrongOrRunsOutWritesNothing) {
    const char* scripts[] = {
        "check \"Check this box\"\ntab Streams\npress Options\nok\n",
        "check \"Check this box\"\ntab Streams\npress 1025\ncolor #FFFFFF\nok\nok\n",
        "check \"Check this box\"\ntab Streams\npress 1025\npress Color...\ncolor #FFFFFF\n",
    };
    const char* problems[] = {
        "script:3: \"Options\" names 4 buttons (1025, 1026, 1027, 1028); name one by its id; "
        "\"Daderud Equipment Diagrams for MS Visio\" is cancelled.",
        "script:4: \"color\" is a command of the colour dialog, not of \"Options for Input "
        "streams\"; \"Options for Input streams\" is cancelled.",
        "The dialog script script has ended while \"Color\" is open; it is cancelled.",
    };
    MakeLayout({{u"m_show_dialog", u"FALSE"}, {u"MyNote", u"hello"}});
    const std::string before = daderud_test::ReadFileBytes(LayoutFile());
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        daderud_test::ConsoleUser user;
        user.Script(scripts[i]);
        Run();
        EXPECT_EQ(user.Ui().DialogScriptProblem(), problems[i]) << scripts[i];
        EXPECT_THAT(user.Printed(), HasSubstr("\"Daderud Equipment Diagrams for MS Visio\" "
                                              "closed: Cancel.\n"))
            << scripts[i];
        EXPECT_EQ(daderud_test::ReadFileBytes(LayoutFile()), before) << scripts[i];
    }
}

}  // namespace
}  // namespace preferences_test
