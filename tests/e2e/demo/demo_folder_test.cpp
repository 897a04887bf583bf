// `daderud-vis demo DIR` made again: it refuses a folder that holds anything it did not make,
// changing nothing there; it makes an earlier demo anew, drawings of its actions included; and
// it quits the Visio that an earlier demo left running, as `daderud-vis visio stop` does, which
// waits for the action that uses Visio to end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "platform/com/com_wire.h"
#include "src/visio/visio_unknown.h"
#include "standins/daderud/action_lock.h"
#include "tests/e2e/demo/demo_machine.h"

namespace demo_test {
namespace {

namespace fs = std::filesystem;

class DemoFolderTest : public DemoMachine, public testing::Test {
protected:
    bool Runs(pid_t pid) const {
        const std::vector<pid_t> running = RunningChildren();
        return std::find(running.begin(), running.end(), pid) != running.end();
    }
    // The process of the running stand-in, from its bus name; -1 when none runs.
    pid_t Visio() { return ProcessOf(com_internal::ActiveBusName(CLSID_VisioApplication)); }
};

TEST_F(DemoFolderTest, AFolderHoldingWhatTheDemoDidNotMakeIsRefusedAndKept) {
    const struct {
        const char* name;
        const char* file;  // made in the folder before the demo is asked for
        bool earlierDemo;  // the folder holds an earlier demo
    } cases[] = {
        {"a folder of the user's", "notes.txt", false},
        {"a drawing of the user's in the demo's working folder", "project/work/old.vsd", true},
        {"a file of the user's in the installation", "install/bin/tool", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = Folder() / c.name;
        if (c.earlierDemo) {
            ASSERT_EQ(0, Vis({"demo", folder.string()}).status);
        }
        fs::create_directories((folder / c.file).parent_path());
        daderud_test::WriteFileBytes(folder / c.file, "the user's");
        const auto before = fs::last_write_time(folder / c.file);

        const daderud_test::ProgramRun run = Vis({"demo", folder.string()});
        EXPECT_EQ(1, run.status);
        EXPECT_NE(std::string::npos,
                  run.err.find("holds what the demo did not make (" + std::string(c.file) + ")"))
            << run.err;
        EXPECT_EQ("the user's", daderud_test::ReadFileBytes(folder / c.file));
        EXPECT_EQ(before, fs::last_write_time(folder / c.file));
    }
    // A file where the folder should be.
    daderud_test::WriteFileBytes(Folder() / "plain", "x");
    const daderud_test::ProgramRun file = Vis({"demo", (Folder() / "plain").string()});
    EXPECT_EQ(1, file.status);
    EXPECT_NE(std::string::npos, file.err.find("is not a folder")) << file.err;
    EXPECT_EQ("x", daderud_test::ReadFileBytes(Folder() / "plain"));
}

TEST_F(DemoFolderTest, AnEarlierDemoIsMadeAnewWithTheDrawingsOfItsActions) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    ASSERT_EQ(0, Vis({"block", "--process", "1"}).status);
    ASSERT_TRUE(fs::is_regular_file(EquipmentDrawing()));
    const pid_t old = Visio();
    ASSERT_GT(old, 0);

    const daderud_test::ProgramRun again = Vis({"demo", Demo().string()});
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_NE(std::string::npos,
              again.out.find("Visio (process " + std::to_string(old) + ") has quit."))
        << again.out;
    EXPECT_FALSE(Runs(old));
    EXPECT_FALSE(fs::exists(EquipmentDrawing()));
    EXPECT_FALSE(fs::exists(Project() / "Process_1_Block_Diagram.vsd"));

    // The next diagram starts the stand-in anew and asks to restart it, as a first run does.
    const daderud_test::ProgramRun first = Vis({"equipment", "--answer", "yes"});
    EXPECT_EQ(0, first.status) << first.err;
    EXPECT_NE(std::string::npos, first.err.find(kRestartQuestion)) << first.err;
    EXPECT_TRUE(fs::is_regular_file(EquipmentDrawing()));
}

TEST_F(DemoFolderTest, VisioStopQuitsTheVisioThatTheActionsLeftRunning) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const pid_t visio = Visio();
    ASSERT_GT(visio, 0);
    ASSERT_TRUE(Runs(visio));
    const int quits = Log().Count("exit 0");  // the restart after the add-ons path was put right

    const daderud_test::ProgramRun stop = Vis({"visio", "stop"});
    EXPECT_EQ(0, stop.status) << stop.err;
    EXPECT_EQ("Visio (process " + std::to_string(visio) + ") has quit.\n", stop.out);
    EXPECT_FALSE(Runs(visio));
    EXPECT_EQ(quits + 1, Log().Count("exit 0")) << "the stand-in ended through Quit";
    EXPECT_EQ("No Visio is running.\n", Vis({"visio", "stop"}).out);
}

TEST_F(DemoFolderTest, VisioStopWaitsForTheActionThatUsesVisio) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const pid_t visio = Visio();
    ASSERT_GT(visio, 0);

    std::string error;
    std::optional<ActionLock> action = ActionLock::Acquire("equipment", nullptr, error);
    ASSERT_TRUE(action) << error;
    daderud_test::ChildProcess stop = Start(DADERUD_VIS_PATH, {"daderud-vis", "visio", "stop"});
    EXPECT_EQ("Another action is using Visio (" + std::to_string(getpid()) +
                  " equipment); waiting for it to end.",
              ReadLine(stop));
    EXPECT_TRUE(Runs(visio)) << "not quit while the action runs";
    action.reset();
    EXPECT_EQ("Visio (process " + std::to_string(visio) + ") has quit.", ReadLine(stop));
    EXPECT_EQ(0, WaitExit(stop));
    EXPECT_FALSE(Runs(visio));
}

}  // namespace
}  // namespace demo_test
