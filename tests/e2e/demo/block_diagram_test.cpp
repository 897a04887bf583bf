// Block diagrams of the demo through daderud-vis: a process's diagram generated and then opened
// again, a step's captioned from its step database or from a unit procedure, each drawing read
// back by the stand-in and by vsd2xhtml with what the databases hold.

#include <gtest/gtest.h>

#include "tests/e2e/demo/demo_machine.h"
#include "tests/support/registry_values.h"
#include "tests/support/schema_db.h"

namespace demo_test {
namespace {

class DemoBlockDiagramTest : public DemoMachine, public testing::Test {
protected:
    void SetUp() override {
        MakeDemo();
        // Visio's add-ons path put right once, so that the block diagrams run without asking.
        const daderud_test::ProgramRun run = Vis({"equipment", "--answer", "yes"});
        ASSERT_EQ(0, run.status) << run.err;
    }

    int ShapesNamed(const drawing::DrawingPage& page, const std::string& prefix) const {
        int n = 0;
        for (const drawing::DrawingShape& s : page.shapes) {
            n += s.name.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DemoBlockDiagramTest, AProcessDiagramIsGeneratedThenOpenedAgain) {
    const std::filesystem::path projects = Project() / "Projects.mdb";
    const std::string where = " FROM ProcessStep WHERE ProcessID = 1";
    const long steps = Count(projects, "SELECT COUNT(*)" + where);
    const long inputs = Count(projects, "SELECT COUNT(*)" + where + " AND InputMaterial <> ''");
    const long utilities = Count(projects, "SELECT COUNT(*)" + where + " AND Utility <> ''");
    const long emitting =
        Count(projects, "SELECT COUNT(DISTINCT StepID) FROM StepEmission WHERE ProcessID = 1");
    ASSERT_GT(steps, 4);
    ASSERT_GT(emitting, 1);

    daderud_test::ProgramRun run = Vis({"block", "--process", "1"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const std::filesystem::path file = Project() / "Process_1_Block_Diagram.vsd";
    EXPECT_NE(std::string::npos, run.out.find("Block diagram: " + file.string())) << run.out;
    EXPECT_NE(std::string::npos,
              run.out.find("SVG preview: " + (Project() / "Process_1_Block_Diagram.svg").string()));
    EXPECT_EQ(1, AddonRuns("Daderud 38.0 BlockDiagrams", "-> exit 0"));

    const drawing::Drawing d = ReadDrawing(file);
    ASSERT_EQ(1u, d.pages.size());
    const drawing::DrawingPage& page = d.pages[0];
    EXPECT_EQ("Active ingredient A", page.name);  // a process has no caption: its name
    EXPECT_EQ(steps, ShapesNamed(page, "Step."));
    EXPECT_EQ(inputs, ShapesNamed(page, "Input."));
    // The demo's projects database has the utilities report on (ReportID 106).
    EXPECT_EQ(utilities, ShapesNamed(page, "Utility."));
    EXPECT_EQ(steps - 1, ShapesNamed(page, "Flow."));
    // ... and the vapour emissions report (ReportID 109): what each step releases to air.
    EXPECT_EQ(emitting, ShapesNamed(page, "Emissions."));
    EXPECT_EQ(emitting, ShapesNamed(page, "Vent."));
    const drawing::DrawingShape* vent = ShapeNamed(page, "Emissions.102");
    ASSERT_NE(nullptr, vent);
    for (const auto& row :
         Query(projects, "SELECT Component, Mass FROM StepEmission WHERE StepID = 102")) {
        EXPECT_NE(std::string::npos, vent->text.find(row[0] + " " + row[1] + " kg")) << vent->text;
    }
    daderud_test::DrawingView view;
    if (View(file, view)) {
        ASSERT_EQ(1u, view.pages.size());
        EXPECT_EQ(steps + inputs + utilities + emitting, view.pages[0].boxes);
        EXPECT_EQ(steps - 1 + inputs + utilities + emitting, view.pages[0].lines);
        // The caption, every block, and the materials handed on (the streams report is on).
        EXPECT_EQ(1 + steps + inputs + utilities + emitting + (steps - 1),
                  static_cast<long>(view.pages[0].texts.size()));
    }

    // Opening again: the saved drawing opens in Visio and no add-on runs.
    run = Vis({"block", "--process", "1", "--open"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Block diagram opened: " + file.string()));
    EXPECT_EQ(1, AddonRuns("Daderud 38.0 BlockDiagrams", "-> exit 0"));
    const std::vector<std::string> opens = Log().Texts("call Documents.Open call");
    ASSERT_EQ(1u, opens.size());
    EXPECT_NE(std::string::npos, opens[0].find("Process_1_Block_Diagram.vsd")) << opens[0];
    EXPECT_EQ("-> 0x00000000", opens[0].substr(opens[0].size() - 13)) << opens[0];
    EXPECT_EQ(std::string::npos, run.err.find("---")) << "no message expected: " << run.err;
}

// With the vapour emissions report off (version 0), the process diagram shows none.
TEST_F(DemoBlockDiagramTest, TheEmissionsReportOffLeavesTheEmissionsOut) {
    const std::optional<CString> password = daderud_test::ReadTextValue(
        HKEY_LOCAL_MACHINE, u"Software\\Verovevu\\Daderud\\38.0\\DADERUD",
        u"ProjectsDatabasePassword");
    ASSERT_TRUE(password.has_value());
    daderud_test::RunScript(Project() / "Projects.mdb",
                            u"UPDATE ReportOptions SET VersionID = 0 WHERE ReportID = 109;",
                            *password);
    const daderud_test::ProgramRun run = Vis({"block", "--process", "1"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ(u"0", daderud_test::ReadParameter(u"User.VaporEmissions.Prompt").value_or(u"-"));
    const drawing::Drawing d = ReadDrawing(Project() / "Process_1_Block_Diagram.vsd");
    ASSERT_EQ(1u, d.pages.size());
    EXPECT_EQ(0, ShapesNamed(d.pages[0], "Emissions."));
    EXPECT_EQ(0, ShapesNamed(d.pages[0], "Vent."));
    EXPECT_LT(0, ShapesNamed(d.pages[0], "Utility."));
}

TEST_F(DemoBlockDiagramTest, AStepDiagramIsCaptionedFromItsStepOrItsUnitProcedure) {
    const std::filesystem::path stepDb = Project() / "ZEDIZU_102.mdb";
    const long procedures =
        Count(stepDb, "SELECT COUNT(*) FROM TextRecipe WHERE Type = 'Unit Procedure'");
    const long operations = Count(stepDb, "SELECT COUNT(*) FROM Operation");
    const auto step = Query(stepDb, "SELECT StepName, StepVersionName FROM Step");
    ASSERT_EQ(1u, step.size());
    const std::string caption = step[0][0] + " (" + step[0][1] + ")";

    daderud_test::ProgramRun run = Vis({"block", "--step", "102"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const std::filesystem::path file = Project() / "Step_102_Block_Diagram.vsd";
    drawing::Drawing d = ReadDrawing(file);
    ASSERT_EQ(1u, d.pages.size());
    EXPECT_EQ(caption, d.pages[0].name);
    EXPECT_EQ(procedures, ShapesNamed(d.pages[0], "UnitProcedure."));
    EXPECT_EQ(operations, ShapesNamed(d.pages[0], "Operation."));
    EXPECT_EQ(operations - 1, ShapesNamed(d.pages[0], "Sequence."));
    daderud_test::DrawingView view;
    if (View(file, view)) {
        EXPECT_EQ(procedures + operations, view.pages[0].boxes);
        EXPECT_EQ(operations - 1, view.pages[0].lines);
        EXPECT_EQ(1 + procedures + operations, static_cast<long>(view.pages[0].texts.size()));
    }

    // Another type takes its caption from a unit procedure: its label and name.
    const auto up =
        Query(stepDb, "SELECT ID, Label, UnitProcedureName FROM TextRecipe LIMIT 1 OFFSET 1");
    ASSERT_EQ(1u, up.size());
    run = Vis({"block", "--step", "102", "--type", "1", "--unit-procedure", up[0][0]});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    d = ReadDrawing(file);
    ASSERT_EQ(1u, d.pages.size());
    EXPECT_EQ(up[0][1] + " " + up[0][2], d.pages[0].name);
    EXPECT_NE(nullptr, ShapeNamed(d.pages[0], "Page caption"));
}

}  // namespace
}  // namespace demo_test
