// Block diagrams drawn into a Visio stand-in served in this process, saved, and judged from the
// file by the drawing checker: texts longer than a box grows the box or wrap inside it, the
// arrow from the end of one row of steps to the start of the next runs along the channel
// between the rows and through no box, and no arrow runs over the emissions or the utilities.

#include <gtest/gtest.h>

#include <numeric>

#include "platform/win/path_map.h"
#include "standins/addons/drawing/block_drawing.h"
#include "tests/drawing_check/drawing_check.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using drawing_check::Defect;

// Twelve steps, three rows of them: long names and versions, every step with an input, a
// utility and what it hands on, every other step releasing six components to air.
ProcessBlocks LongProcess() {
    ProcessBlocks process;
    process.id = 7;
    process.name = "Active ingredient C";
    process.project = "Riverside fine chemicals";
    for (int i = 1; i <= 12; ++i) {
        ProcessStepBlock s;
        s.stepId = 700 + i;
        s.order = i;
        s.name = i % 3 == 0 ? "Dissolve the crude starting material in warm toluene"
                            : "Heat to reaction temperature";
        s.version = "v" + std::to_string(i);
        s.equipment = "R-" + std::to_string(100 + i);
        s.hours = 1.5 * i;
        s.input = i % 2 == 0 ? "Toluene from the solvent farm, dried" : "Water";
        s.output = "Reaction mass " + std::to_string(i);
        s.utility = "Steam at 6 bar";
        if (i % 2 == 1) {
            for (const char* c :
                 {"Toluene", "Methanol", "Water", "Nitrogen", "Acetic acid", "Hydrogen chloride"}) {
                s.emissions.push_back({c, 0.25 * i});
            }
        }
        process.steps.push_back(s);
    }
    return process;
}

StepBlocks LongStep() {
    StepBlocks step;
    step.id = 102;
    step.name = "Condensation reaction";
    step.version = "v3";
    long id = 0;
    for (int u = 1; u <= 3; ++u) {
        UnitProcedureBlock up;
        up.id = u;
        up.label = "UP" + std::to_string(u);
        up.name = u == 2 ? "Crystallisation, filtration and washing of the wet cake" : "Reaction";
        for (int k = 1; k <= 3; ++k) {
            up.operations.push_back(
                {++id, k, k == 2 ? "Charge the reactor with the starting material" : "Heat",
                 "Transfer", "R-101", 15.0 * k});
        }
        step.procedures.push_back(up);
    }
    return step;
}

class BlockDrawingTest : public daderud_test::VisioModelTest {
protected:
    // Draws into a new drawing, saves it and reads it back as the checker reads it.
    template <typename Draw>
    drawing_check::CheckedPage DrawnAndRead(const Draw& draw) {
        Start();
        CVisioDocuments documents;
        EXPECT_EQ(S_OK, m_app.Documents(documents));
        CVisioDocument document;
        EXPECT_EQ(S_OK, documents.Add(CComBSTR(u""), document));
        draw(document);
        const std::filesystem::path file = Folder("drawings") / "Block_Diagram.vsd";
        EXPECT_EQ(S_OK, document.SaveAs(CComBSTR(WindowsPathOf(file).str())));
        EXPECT_EQ(S_OK, document.Close());
        std::vector<drawing_check::CheckedPage> pages;
        std::string why;
        EXPECT_TRUE(drawing_check::ReadCheckedDrawing(file.string(), pages, why)) << why;
        return pages.empty() ? drawing_check::CheckedPage{} : pages.front();
    }

    static void ExpectNoDefect(const drawing_check::CheckedPage& page) {
        const drawing_check::PageReport report = drawing_check::CheckPage(page);
        EXPECT_EQ(0, std::accumulate(report.counts.begin(), report.counts.end(), 0))
            << drawing_check::DefectTable({report}) << drawing_check::FindingList({page}, {report});
    }

    static const drawing_check::CheckedShape* Named(const drawing_check::CheckedPage& page,
                                                    const std::string& name) {
        for (const drawing_check::CheckedShape& s : page.shapes) {
            if (s.name == name) {
                return &s;
            }
        }
        return nullptr;
    }
};

TEST_F(BlockDrawingTest, AProcessOfThreeRowsCanBeHandedOnAsDrawn) {
    const ProcessBlocks process = LongProcess();
    const drawing_check::CheckedPage page = DrawnAndRead([&](const CVisioDocument& d) {
        DrawProcessBlocks(d, process, "", BlockReports{1, 1, 1});
    });
    ExpectNoDefect(page);
    // The arrows from the end of a row turn twice into the channel and back: six points.
    for (const char* name : {"Flow.705", "Flow.710"}) {
        SCOPED_TRACE(name);
        const drawing_check::CheckedShape* flow = Named(page, name);
        ASSERT_NE(nullptr, flow);
        EXPECT_EQ(6u, flow->Route().size());
        EXPECT_NE(0, flow->beginShape);
        EXPECT_NE(0, flow->endShape);
    }
    EXPECT_EQ(2u, Named(page, "Flow.701")->Route().size()) << "within a row, straight";
    // The long step texts made every step taller than the usual 1.1 in, all alike.
    const drawing_check::Bounds first = drawing_check::BoundsOf(Named(page, "Step.701")->Outline());
    const drawing_check::Bounds third = drawing_check::BoundsOf(Named(page, "Step.703")->Outline());
    EXPECT_GT(third.top - third.bottom, 1.1);
    EXPECT_DOUBLE_EQ(first.top - first.bottom, third.top - third.bottom);
}

TEST_F(BlockDrawingTest, AStepOfThreeLanesCanBeHandedOnAsDrawn) {
    const StepBlocks step = LongStep();
    const drawing_check::CheckedPage page =
        DrawnAndRead([&](const CVisioDocument& d) { DrawStepBlocks(d, step, ""); });
    ExpectNoDefect(page);
    // From the end of a lane to the start of the next, through the gap between the lanes.
    const drawing_check::CheckedShape* wrap = Named(page, "Sequence.4");
    ASSERT_NE(nullptr, wrap);
    EXPECT_EQ(4u, wrap->Route().size());
}

}  // namespace
