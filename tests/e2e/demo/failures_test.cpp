// What a user of daderud-vis sees when a run does not end with a drawing: the launch dialog
// cancelled, an add-on that fails, a Visio that cannot start; and the command line's own
// errors, each with its exit status and a message that says what is wrong.

#include <gtest/gtest.h>

#include "tests/e2e/demo/demo_machine.h"
#include "tests/support/schema_db.h"

namespace demo_test {
namespace {

class DemoFailuresTest : public DemoMachine, public testing::Test {};

// The arguments of a run, for the failure messages.
std::string CommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        line += a + " ";
    }
    return line;
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(DemoFailuresTest, CancellingTheLaunchDialogStartsNoVisio) {
    MakeDemo();
    daderud_test::RunScript(ProjectFile(),
                            u"UPDATE VisOptions SET Value = 'TRUE' WHERE Property = "
                            u"'m_show_launch';");
    daderud_test::WriteFileBytes(Folder() / "cancel.txt", "cancel\n");
    const daderud_test::ProgramRun run =
        Vis({"equipment", "--dialog-script", (Folder() / "cancel.txt").string()});
    EXPECT_EQ(3, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find("the launch dialog was cancelled")) << run.err;
    EXPECT_EQ(0, Log().Starts());
    EXPECT_NE(std::string::npos, run.err.find("Couldn't find Visio window")) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: none saved")) << run.out;
    EXPECT_TRUE(RunningChildren().empty());
}

TEST_F(DemoFailuresTest, AnAddonThatFailsLeadsToTheExcelQuestion) {
    MakeDemo();
    // Process 99 is not in the projects database: the component prepares the request, and the
    // add-on cannot draw it.
    const daderud_test::ProgramRun run =
        Vis({"block", "--process", "99", "--answer", "yes", "--answer", "no"});
    EXPECT_EQ(5, run.status) << run.out << run.err;
    // The add-on's own words reach the user, with the log that keeps them.
    EXPECT_NE(std::string::npos, run.err.find("the add-on's run failed")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("Daderud 38.0 BlockDiagrams: the projects database"))
        << run.err;
    EXPECT_NE(std::string::npos, run.err.find((Folder() / "servers.log").string())) << run.err;
    EXPECT_EQ(1, Occurrences(run.err, kExcelQuestion)) << run.err;
    EXPECT_EQ(1, AddonRuns("Daderud 38.0 BlockDiagrams", "-> exit 1"));
    EXPECT_NE(std::string::npos, run.out.find("Block diagram: none saved")) << run.out;
    EXPECT_NE(std::string::npos, daderud_test::ReadFileBytes(Folder() / "servers.log")
                                     .find("Daderud 38.0 BlockDiagrams: the projects database"))
        << "the add-on says why on its standard error";
}

TEST_F(DemoFailuresTest, AVisioThatCannotStartIsToldOnceAfterFourTries) {
    MakeDemo();
    const daderud_test::ProgramRun run = Vis({"equipment"}, {{"DADERUD_VISIO_FAIL_START", "1"}});
    EXPECT_EQ(4, run.status) << run.out << run.err;
    EXPECT_EQ(1, Occurrences(run.err, kNoVisio)) << run.err;
    EXPECT_EQ(4, Log().Count("start fails"));
    EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: none saved")) << run.out;
    EXPECT_TRUE(RunningChildren().empty());
}

// The command line's own errors, before the component is called.
TEST_F(DemoFailuresTest, CommandLineErrorsSayWhatIsWrong) {
    daderud_test::WriteFileBytes(Folder() / "bad-script.txt", "frobnicate everything\n");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"equipment"}, 1, "no project"},
        {{"equipment", "--project", (Folder() / "missing.prj").string(), "--home",
          Folder().string()},
         1,
         "does not exist"},
        {{"block"}, 2, "name one process"},
        {{"block", "--process", "1", "--step", "2"}, 2, "excludes"},
        {{"block", "--process", "one"}, 2, "one"},
        // Identifiers the component's 32-bit long cannot hold are refused before it is called.
        {{"block", "--process", "2147483648"}, 2, "--process 2147483648 is not an identifier"},
        {{"block", "--step", "-2147483649"}, 2, "--step -2147483649 is not an identifier"},
        {{"block", "--process", "99999999999999999999"}, 2, "99999999999999999999 is not"},
        {{"block", "--process", "1", "--unit-procedure", "4294967297"}, 2, "--unit-procedure"},
        {{"equipment", "--answer", "maybe"}, 2, "maybe"},
        {{"preferences", "--dialog-script", (Folder() / "none.txt").string()}, 2, "none.txt"},
        {{"preferences", "--dialog-script", (Folder() / "bad-script.txt").string()},
         2,
         "bad-script.txt:1"},
        {{"draw"}, 2, "there is no command 'draw'"},
        {{}, 2, "A subcommand is required"},
    };
    for (const auto& c : cases) {
        const daderud_test::ProgramRun run = Vis(c.args);
        const std::string line = CommandLine(c.args);
        EXPECT_EQ(c.status, run.status) << line << run.out << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.says)) << line << run.err;
    }
    EXPECT_EQ(0, Log().Starts());
}

// The exit status tells how an action went, and a failure says why on standard error.
TEST_F(DemoFailuresTest, TheExitStatusTellsHowTheActionWent) {
    MakeDemo();
    daderud_test::WriteFileBytes(Folder() / "cancel.txt", "cancel\n");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;  // on standard error, or on standard output when done
    } cases[] = {
        // No to restarting Visio after the add-ons path was put right: the user stopped it.
        {{"equipment", "--answer", "no"}, 3, "Visio was not restarted"},
        {{"equipment", "--answer", "yes"}, 0, "Equipment diagram: /"},
        // The component says it cannot open a drawing never saved.
        {{"block", "--process", "2", "--open"}, 6, "could not be opened"},
        {{"block", "--process", "2"}, 0, "Block diagram: /"},
        {{"block", "--process", "2", "--open"}, 0, "Block diagram opened: /"},
        // A process the project does not hold: the add-on fails and says so.
        {{"block", "--process", "-1", "--answer", "no"}, 5, "holds no process -1"},
        {{"preferences", "--dialog-script", (Folder() / "cancel.txt").string()}, 0, ""},
    };
    for (const auto& c : cases) {
        const daderud_test::ProgramRun run = Vis(c.args);
        const std::string line = CommandLine(c.args);
        EXPECT_EQ(c.status, run.status) << line << run.out << run.err;
        const std::string& told = c.status == 0 ? run.out : run.err;
        EXPECT_NE(std::string::npos, told.find(c.says)) << line << told;
    }
}

// The demo made again comes back as it was: the same model, the saved drawings gone.
TEST_F(DemoFailuresTest, TheDemoMadeAgainIsTheSameDemo) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"block", "--step", "101", "--answer", "yes"}).status);
    ASSERT_TRUE(std::filesystem::exists(Project() / "Step_101_Block_Diagram.vsd"));
    MakeDemo();
    EXPECT_FALSE(std::filesystem::exists(Project() / "Step_101_Block_Diagram.vsd"));
    EXPECT_EQ(30, Count(ProjectFile(), "SELECT COUNT(*) FROM Equipment"));
    EXPECT_EQ(60, Count(ProjectFile(), "SELECT COUNT(*) FROM Stream"));
    EXPECT_EQ(3, Count(ProjectFile(), "SELECT COUNT(DISTINCT ProcessID) FROM ProjectStep"));
    EXPECT_EQ(18, Count(ProjectFile(), "SELECT COUNT(*) FROM ProjectStep"));
    for (long kind = 0; kind < 4; ++kind) {
        EXPECT_LT(0, Count(ProjectFile(), "SELECT COUNT(*) FROM Stream WHERE StreamKind = " +
                                              std::to_string(kind)));
    }
    EXPECT_EQ(3, Count(Project() / "Projects.mdb",
                       "SELECT COUNT(*) FROM ReportOptions WHERE ReportID IN (105, 106, 109)"));
    int stepDatabases = 0;
    for (const auto& e : std::filesystem::directory_iterator(Project())) {
        stepDatabases += e.path().filename().string().rfind("ZEDIZU_", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(18, stepDatabases);
    // The projects database is behind the password the demo kept, readable by its owner alone.
    EXPECT_EQ(std::filesystem::perms::none,
              std::filesystem::status(Project() / "Projects.mdb").permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all));
    EXPECT_EQ(1, Count(Project() / "Projects.mdb",
                       "SELECT COUNT(*) FROM sqlite_master WHERE name = '__daderud_security'"));
    const std::string settings =
        daderud_test::ReadFileBytes(Folder() / "config" / "daderud" / "daderud-vis.conf");
    EXPECT_NE(std::string::npos, settings.find("project=" + ProjectFile().string())) << settings;
}

}  // namespace
}  // namespace demo_test
