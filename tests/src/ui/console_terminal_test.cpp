// The component's dialogs on the console of a real process: on a terminal of its own, where a
// person types the commands and the answers (and mistypes some), and without one, where the
// dialog script and the answers of its command line play them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_session.h"

namespace ui_options_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ConsoleTerminalTest : public ::testing::Test {
protected:
    // The program's settings: the console, no display, a registry folder of the test's own.
    std::vector<std::pair<std::string, std::optional<std::string>>> Environment() const {
        return {{"DADERUD_UI", "console"},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"DADERUD_ANSWER", std::nullopt},
                {"DADERUD_REGISTRY_DIR", (m_dir / "registry").string()}};
    }

    daderud_test::TempDir m_dir;
};

TEST_F(ConsoleTerminalTest, APersonWorksTheDialogsAndAnswersTheQuestionOnTheTerminal) {
    daderud_test::TerminalSession t(DADERUD_CONSOLE_CHILD, {"console-dialog-child"}, Environment());
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    EXPECT_THAT(t.Output(), HasSubstr("   21000  check   [ ] Check this box if you are "));
    EXPECT_THAT(t.Output(), HasSubstr("(help lists them); ok or cancel closes it.\n"));

    // Mistakes are answered and the prompt comes again.
    t.Type("check nosuch");
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    t.Type("chekc 21000");
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    t.Type("help");
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    EXPECT_THAT(t.Output(), HasSubstr("No control is labelled \"nosuch\" (list shows the "
                                      "controls).\n"));
    EXPECT_THAT(t.Output(), HasSubstr("\"chekc\" is not a command (help lists them).\n"));
    EXPECT_THAT(t.Output(), HasSubstr("  check CONTROL [on|off]"));
    EXPECT_THAT(t.Output(), Not(HasSubstr("custom N R G B")));

    t.Type("check 21000");
    ASSERT_TRUE(t.ReadUntil("[x] Check this box")) << t.Output();
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    t.Type("ok");
    ASSERT_TRUE(t.ReadUntil("launch 1 reset 1\n")) << t.Output();

    ASSERT_TRUE(t.ReadUntil("--- Daderud ---\nRestart Visio now?\n[Yes/No] ")) << t.Output();
    t.Type("maybe");
    ASSERT_TRUE(t.ReadUntil("[Yes/No] ")) << t.Output();
    t.Type("y");
    ASSERT_TRUE(t.ReadUntil("answer 6\n")) << t.Output();

    ASSERT_TRUE(t.ReadUntil("Options for Utility streams> ")) << t.Output();
    t.Type("choose Pattern 4");
    ASSERT_TRUE(t.ReadUntil("Options for Utility streams> ")) << t.Output();
    t.Type("press Color...");
    ASSERT_TRUE(t.ReadUntil("  colour  #000000  (started from #000000)\n")) << t.Output();
    ASSERT_TRUE(t.ReadUntil("Color> ")) << t.Output();
    t.Type("check 1026");  // not a command of the colour dialog
    ASSERT_TRUE(t.ReadUntil("\"check\" is a command of dialogs, not of \"Color\".\nColor> "))
        << t.Output();
    t.Type("color 1 2 3");
    ASSERT_TRUE(t.ReadUntil("Color> ")) << t.Output();
    t.Type("ok");
    ASSERT_TRUE(t.ReadUntil("    1051  text    shows #010203\n")) << t.Output();
    ASSERT_TRUE(t.ReadUntil("Options for Utility streams> ")) << t.Output();
    t.Type("ok");
    ASSERT_TRUE(t.ReadUntil("options 1 colour #010203 pattern 4\n")) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0) << t.Output();
}

TEST_F(ConsoleTerminalTest, WhenTheTerminalsInputClosesEverythingGetsTheChoiceThatChangesNothing) {
    daderud_test::TerminalSession t(DADERUD_CONSOLE_CHILD, {"console-dialog-child"}, Environment());
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    t.Type("check 21000");
    ASSERT_TRUE(t.ReadUntil("Launch Visio> ")) << t.Output();
    t.Type("\x04");  // the end of input, as Ctrl-D at the start of a line gives it
    EXPECT_EQ(t.WaitExit(), 0) << t.Output();
    EXPECT_THAT(t.Output(), HasSubstr("The terminal's input has closed while \"Launch Visio\" is "
                                      "open; it is cancelled.\n"));
    EXPECT_THAT(t.Output(), HasSubstr("launch 2 reset 0\n"));
    EXPECT_THAT(t.Output(), HasSubstr("answer 7\n"));
    EXPECT_THAT(t.Output(), HasSubstr("options 2 colour #000000 pattern 1\n"));
}

TEST_F(ConsoleTerminalTest, WithoutATerminalTheScriptAndTheAnswersPlayTheDialogs) {
    const auto script = m_dir / "setup.txt";
    std::ofstream(script) << "# the launch dialog\n"
                             "check 21000\n"
                             "ok\n"
                             "# the stream options dialog\n"
                             "press Color...\n"
                             "color #FF8000\n"
                             "ok\n"
                             "ok\n";
    daderud_test::ProgramOptions options;
    options.environment = Environment();
    const auto run = daderud_test::RunProgram(DADERUD_CONSOLE_CHILD,
                                              {"--script", script.string(), "--answer", "yes"},
                                              m_dir.path(), options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "launch 1 reset 1\nanswer 6\noptions 1 colour #FF8000 pattern 1\n");
    EXPECT_THAT(run.err, HasSubstr("> check 21000\n   21000  check   [x] Check this box"));
    EXPECT_THAT(run.err, HasSubstr("Restart Visio now?\n[Yes/No] Yes\n"));
    EXPECT_THAT(run.err, HasSubstr("\"Options for Utility streams\" closed: OK.\n"));
}

TEST_F(ConsoleTerminalTest, WithoutATerminalOrAScriptEveryDialogIsCancelled) {
    daderud_test::ProgramOptions options;
    options.environment = Environment();
    const auto run = daderud_test::RunProgram(DADERUD_CONSOLE_CHILD, {}, m_dir.path(), options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "launch 2 reset 0\nanswer 7\noptions 2 colour #000000 pattern 1\n");
    EXPECT_THAT(run.err, HasSubstr("--- Launch Visio ---\nThere is no terminal to show this "
                                   "dialog on and no dialog script to play it: it is "
                                   "cancelled.\n"));
    EXPECT_THAT(run.err, HasSubstr("Restart Visio now?\n[Yes/No] No (no terminal)\n"));
}

TEST_F(ConsoleTerminalTest, ABadScriptOrAnswerIsRefusedBeforeAnyDialogShows) {
    const auto script = m_dir / "bad.txt";
    std::ofstream(script) << "check 21000\npress\n";
    daderud_test::ProgramOptions options;
    options.environment = Environment();
    const auto bad = daderud_test::RunProgram(DADERUD_CONSOLE_CHILD, {"--script", script.string()},
                                              m_dir.path(), options);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, script.string() + ":2: Write it as: press OK|Cancel|Help|Apply|BUTTON.\n");
    const auto answer = daderud_test::RunProgram(DADERUD_CONSOLE_CHILD, {"--answer", "perhaps"},
                                                 m_dir.path(), options);
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.err, "\"perhaps\" is not an answer: yes, no, ok or cancel.\n");
}

TEST_F(ConsoleTerminalTest, CommandsThatNoDialogTookAreReported) {
    const auto script = m_dir / "long.txt";
    std::ofstream(script) << "ok\ncancel\ncancel\nok\nok\n";
    daderud_test::ProgramOptions options;
    options.environment = Environment();
    const auto run = daderud_test::RunProgram(DADERUD_CONSOLE_CHILD, {"--script", script.string()},
                                              m_dir.path(), options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("launch 1 reset 0\nanswer 7\noptions 2 "));
    EXPECT_THAT(run.out, HasSubstr("problem: The dialog script " + script.string() +
                                   " has 3 commands that no dialog took, from line 3 on.\n"));
}

}  // namespace
}  // namespace ui_options_test
