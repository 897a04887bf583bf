// Actions started at the same time on projects of their own: each waits for the one before it
// to end, so each saves its own drawing under its own project.

#include <gtest/gtest.h>

#include "tests/e2e/demo/demo_machine.h"

namespace demo_test {
namespace {

namespace fs = std::filesystem;

class ConcurrentActionsTest : public DemoMachine, public testing::TestWithParam<int> {};

TEST_P(ConcurrentActionsTest, EveryActionSavesItsOwnProjectsDrawing) {
    MakeDemo();
    // The first run puts the add-ons path right and restarts Visio; the others find it ready.
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const int n = GetParam();
    std::vector<fs::path> projects;
    for (int i = 0; i < n; ++i) {
        const fs::path copy = Folder() / ("project-" + std::to_string(i));
        fs::copy(Project(), copy, fs::copy_options::recursive);
        fs::remove(copy / "work" / EquipmentDrawing().filename());
        projects.push_back(copy);
    }
    // The last of them waits for all the others: each run may take the time of them all (an
    // action of the sanitizer build on a loaded machine takes seconds).
    const std::chrono::milliseconds timeLimit = std::chrono::seconds(60 + 10 * n);
    std::vector<std::unique_ptr<daderud_test::StartedProgram>> runs;
    for (const fs::path& project : projects) {
        runs.push_back(StartVis(
            {"equipment", "--project", (project / "Riverside.prj").string(), "--projects-db",
             (project / "Projects.mdb").string(), "--home", (Demo() / "install").string()},
            {}, timeLimit));
    }
    for (int i = 0; i < n; ++i) {
        const daderud_test::ProgramRun run = runs[static_cast<std::size_t>(i)]->Wait();
        const fs::path drawing =
            projects[static_cast<std::size_t>(i)] / "work" / EquipmentDrawing().filename();
        EXPECT_EQ(0, run.status) << i << run.out << run.err;
        EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: " + drawing.string()))
            << i << run.out;
        EXPECT_TRUE(fs::is_regular_file(drawing)) << drawing;
    }
    EXPECT_EQ(n + 1, AddonRuns("Daderud 38.0 EquipmentDiagrams", "-> exit 0"));
}

INSTANTIATE_TEST_SUITE_P(Rounds, ConcurrentActionsTest, testing::Values(2, 8, 32));

}  // namespace
}  // namespace demo_test
