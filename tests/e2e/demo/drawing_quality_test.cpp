// The demo's drawings as a colleague would get them: every page of the equipment diagram and of
// each process's and a step's block diagram, read from the saved file by the drawing checker,
// has none of the defects that keep a drawing from being handed on as drawn; its lines cross at
// most as often as in dot's own layout of the same graph.

#include <gtest/gtest.h>

#include "tests/drawing_check/dot_baseline.h"
#include "tests/e2e/demo/demo_machine.h"
#include "tests/support/temp_dir.h"

namespace demo_test {
namespace {

class DemoDrawingQualityTest : public DemoMachine, public testing::Test {
protected:
    // Every page of a saved drawing; what keeps it from being handed on, its table and its
    // findings go with a failure.
    void ExpectHandedOnAsDrawn(const std::filesystem::path& file) {
        daderud_test::TempDir scratch;
        std::string problems;
        std::string why;
        ASSERT_TRUE(drawing_check::HandOnProblems(file.string(), "dot", scratch.path().string(),
                                                  problems, why))
            << why;
        EXPECT_TRUE(problems.empty()) << file.filename().string() << "\n" << problems;
    }
};

TEST_F(DemoDrawingQualityTest, TheEquipmentDiagramCanBeHandedOnAsDrawn) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    ExpectHandedOnAsDrawn(EquipmentDrawing());
}

TEST_F(DemoDrawingQualityTest, TheBlockDiagramsCanBeHandedOnAsDrawn) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const auto processes = Query(Project() / "Projects.mdb", "SELECT ProcessID FROM Process");
    ASSERT_FALSE(processes.empty());
    for (const auto& process : processes) {
        const daderud_test::ProgramRun run = Vis({"block", "--process", process[0]});
        ASSERT_EQ(0, run.status) << run.out << run.err;
        ExpectHandedOnAsDrawn(Project() / ("Process_" + process[0] + "_Block_Diagram.vsd"));
    }
    const daderud_test::ProgramRun run = Vis({"block", "--step", "102"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    ExpectHandedOnAsDrawn(Project() / "Step_102_Block_Diagram.vsd");
}

}  // namespace
}  // namespace demo_test
