// Actions against a Visio or an add-on that stopped answering: each call has a deadline, so the
// action ends with a message that says what did not answer, and leaves no process behind;
// Ctrl-C ends a waiting action at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "platform/com/com_wire.h"
#include "src/visio/visio_unknown.h"
#include "tests/e2e/demo/demo_machine.h"

namespace demo_test {
namespace {

class DemoDeadlinesTest : public DemoMachine, public testing::Test {
protected:
    // The running stand-in's process, found through the name it owns on the bus.
    pid_t Visio() { return ProcessOf(com_internal::ActiveBusName(CLSID_VisioApplication)); }
};

TEST_F(DemoDeadlinesTest, AStoppedVisioEndsTheActionAtItsDeadlines) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const pid_t visio = Visio();
    ASSERT_GT(visio, 0);
    ASSERT_EQ(0, ::kill(visio, SIGSTOP));

    const daderud_test::ProgramRun run =
        Vis({"equipment"}, {{"DADERUD_COM_CALL_TIMEOUT_MS", "200"}});
    EXPECT_EQ(4, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find("got no answer within 200 ms")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(kNoVisio)) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: none saved")) << run.out;

    // With the default deadlines the action would wait long; Ctrl-C ends it at once.
    std::unique_ptr<daderud_test::StartedProgram> waiting = StartVis({"equipment"});
    ASSERT_EQ(0, ::kill(waiting->Pid(), SIGINT));
    const daderud_test::ProgramRun interrupted = waiting->Wait();
    EXPECT_FALSE(interrupted.timedOut);
    EXPECT_NE(0, interrupted.status);

    ASSERT_EQ(0, ::kill(visio, SIGKILL));
    EXPECT_TRUE(WaitFor([&] { return RunningChildren().empty(); }));
}

TEST_F(DemoDeadlinesTest, AStoppedAddonIsEndedAtTheDeadlineOfItsRun) {
    // An equipment add-on that stops itself as soon as it runs.
    const std::filesystem::path stopping = Folder() / "stopping-addon";
    daderud_test::WriteFileBytes(stopping, "#!/bin/sh\nkill -STOP $$\n");
    ::chmod(stopping.c_str(), 0755);
    const daderud_test::ProgramRun demo =
        Vis({"demo", Demo().string()}, {{"DADERUD_EQUIPMENT_ADDON", stopping.string()}});
    ASSERT_EQ(0, demo.status) << demo.err;

    const daderud_test::ProgramRun run = Vis({"equipment", "--answer", "yes", "--answer", "no"},
                                             {{"DADERUD_COM_CALL_TIMEOUT_MS", "Run=1000"}});
    EXPECT_EQ(5, run.status) << run.out << run.err;
    // Whichever deadline passed first, the host's wait for Run or the stand-in's for the
    // add-on, says so.
    EXPECT_TRUE(run.err.find("Run got no answer within 1000 ms") != std::string::npos ||
                run.err.find("did not end in time") != std::string::npos)
        << run.err;
    EXPECT_NE(std::string::npos, run.err.find(kExcelQuestion)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("the add-on's run failed")) << run.err;
    // Visio was told to quit; it ends the add-on when its run's time is up, and goes.
    EXPECT_TRUE(WaitFor([&] { return RunningChildren().empty(); }));
    EXPECT_EQ(1, AddonRuns("Daderud 38.0 EquipmentDiagrams", "-> did not end in time, ended"));
}

}  // namespace
}  // namespace demo_test
