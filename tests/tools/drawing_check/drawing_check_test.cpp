// The drawing checker on drawings made by hand: a clean page has no defect; each page made to
// show one defect shows it once and nothing else; routes are read from their Geometry rows
// whatever rows they are written in; boxes that hold others are no obstacle; texts are measured
// in the fonts they name; and files it cannot read are refused with the reason.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "tests/drawing_check/drawing_check.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/drawing_check/hand_made.h"

namespace drawing_check_test {
namespace {

using drawing_check::CheckedPage;
using drawing_check::Defect;
using drawing_check::PageReport;

std::vector<CheckedPage> Read(const HandMadeDrawing& d) {
    std::vector<CheckedPage> pages;
    std::string why;
    EXPECT_TRUE(drawing_check::ReadCheckedDrawingBytes(d.Bytes(), pages, why)) << why;
    return pages;
}

PageReport CheckFirst(const HandMadeDrawing& d) {
    const std::vector<CheckedPage> pages = Read(d);
    if (pages.empty()) {
        ADD_FAILURE() << "no page";
        return {};
    }
    return drawing_check::CheckPage(pages.front());
}

std::string Listed(const HandMadeDrawing& d) {
    const std::vector<CheckedPage> pages = Read(d);
    std::vector<PageReport> reports;
    for (const CheckedPage& page : pages) {
        reports.push_back(drawing_check::CheckPage(page));
    }
    return drawing_check::FindingList(pages, reports);
}

int Total(const PageReport& r) {
    return std::accumulate(r.counts.begin(), r.counts.end(), 0);
}

// Two items and a stream between them, its name on a background, its composition label tied to
// it beside it: what a good page looks like.
HandMadeDrawing CleanPage() {
    HandMadeDrawing d;
    d.Page("Clean", 11, 8.5)
        .Box(1, "Equipment.1", {1, 3}, {2, 4}, "R-101")
        .Box(2, "Equipment.2", {6, 3}, {7, 4}, "T-101")
        .Line(3, "", {{2, 3.5}, {6, 3.5}}, 1, 2, "S1 Charge")
        .Box(4, "Composition.1", {3, 3.7}, {5, 4.4}, "S1 Charge\nWater 10 kg")
        .Callout(4, 3);
    return d;
}

TEST(DrawingCheckTest, ACleanPageHasNoDefect) {
    const PageReport report = CheckFirst(CleanPage());
    EXPECT_EQ(0, Total(report)) << Listed(CleanPage());
    EXPECT_EQ("Clean", report.name);
}

struct DefectCase {
    const char* what;
    Defect defect;
    std::function<void(HandMadeDrawing&)> add;  // onto the clean page
};

// Each onto the clean page, in the space it leaves free (its right half, from x = 7.5).
const std::vector<DefectCase>& DefectCases() {
    static const std::vector<DefectCase> cases = {
        {"two texts on each other", Defect::TextOnText,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {8, 6}, {10, 6.5}, "Header of the page", {}, false)
                 .Box(11, "", {8.5, 6}, {10.5, 6.5}, "Another header", {}, false);
         }},
        {"an item's tag below it on another item", Defect::TextOnBox,
         [](HandMadeDrawing& d) {
             TextOptions below;
             below.block = true;
             below.blockX = 0;
             below.blockY = -0.4;
             below.blockWidth = 1;
             below.blockHeight = 0.3;
             d.Box(10, "Equipment.10", {8, 6}, {9, 7}, "P-101", below)
                 .Box(11, "Equipment.11", {8, 5.2}, {9, 5.8});
         }},
        {"a stream through a third item", Defect::LineThroughBox,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {8, 6}, {8.5, 6.5})
                 .Box(11, "", {9, 6}, {9.5, 6.5})
                 .Box(12, "", {10, 6}, {10.5, 6.5})
                 .Line(13, "", {{8.5, 6.25}, {10, 6.25}}, 10, 12);
         }},
        {"a stream from the middle of its item", Defect::LineThroughOwnEnd,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {8, 6}, {8.5, 6.5})
                 .Box(11, "", {10, 6}, {10.5, 6.5})
                 .Line(12, "", {{8.25, 6.25}, {10, 6.25}}, 10, 11);
         }},
        {"two streams crossing", Defect::LineCrossing,
         [](HandMadeDrawing& d) {
             d.Line(10, "", {{8, 5}, {10, 7}}, 0, 0, "", {}, true)
                 .Line(11, "", {{8, 7}, {10, 5}}, 0, 0, "", {}, true);
         }},
        {"a composition label 3 cm from its stream", Defect::LabelFarFromLine,
         [](HandMadeDrawing& d) {
             d.Line(10, "", {{8, 5}, {10.5, 5}}, 0, 0, "", {}, true)
                 .Box(11, "Composition.10", {8.5, 6.3}, {10, 6.8}, "S10 Water")
                 .Callout(11, 10);
         }},
        {"a stream's name longer than the stream", Defect::LabelLongerThanLine,
         [](HandMadeDrawing& d) {
             TextOptions wide;
             wide.block = true;
             wide.blockX = -1;
             wide.blockY = -0.1;
             wide.blockWidth = 2.5;
             wide.blockHeight = 0.2;
             d.Line(10, "", {{9, 6}, {9.3, 6}}, 0, 0, "S10 Recycled mother liquor", wide);
         }},
        {"a dotted leader through an item", Defect::LeaderThroughBox,
         [](HandMadeDrawing& d) {
             d.Line(10, "", {{8, 5}, {10.5, 5}}, 0, 0, "", {}, true)
                 .Box(11, "Composition.10", {8.5, 5.6}, {10, 5.9}, "S10 Water")
                 .Box(12, "Equipment.12", {9, 5.2}, {9.5, 5.5})
                 .Line(13, "Leader.10", {{9.25, 5.6}, {9.25, 5}}, 0, 0, "", {}, false, 3);
         }},
        {"an item past the page's edge", Defect::OffPage,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {10.5, 6}, {11.5, 7});
         }},
        {"two streams on top of each other", Defect::LinesOnTop,
         [](HandMadeDrawing& d) {
             d.Line(10, "", {{8, 6}, {10, 6}}, 0, 0, "", {}, true)
                 .Line(11, "", {{8.5, 6}, {10.5, 6}}, 0, 0, "", {}, true);
         }},
        {"a word wider than its box", Defect::TextCut,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {8, 6}, {8.6, 6.5}, "Crystallizer");
         }},
        {"a text taller than its box", Defect::TextCut,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {8, 6}, {9.5, 6.3}, "R-102\n4000 L\nGlass");
         }},
        {"a stream through an item's tag", Defect::LineThroughText,
         [](HandMadeDrawing& d) {
             d.Box(10, "", {8, 6}, {10, 6.5}, "Vent header", {}, false)
                 .Line(11, "", {{9, 5}, {9, 7}}, 0, 0, "", {}, true);
         }},
        {"a stream's name without a background", Defect::LineThroughText,
         [](HandMadeDrawing& d) {
             TextOptions bare;
             bare.background = false;
             d.Line(10, "", {{8, 6}, {10.5, 6}}, 0, 0, "S10", bare);
         }},
        {"a text that names no font", Defect::TextWithoutFont,
         [](HandMadeDrawing& d) {
             TextOptions unnamed;
             unnamed.font.clear();
             d.Box(10, "", {8, 6}, {10, 6.5}, "Note", unnamed, false);
         }},
    };
    return cases;
}

TEST(DrawingCheckTest, EachDefectMadeByHandIsFoundOnceAndNothingElse) {
    for (const DefectCase& c : DefectCases()) {
        SCOPED_TRACE(c.what);
        HandMadeDrawing d = CleanPage();
        c.add(d);
        const PageReport report = CheckFirst(d);
        EXPECT_EQ(1, report.Count(c.defect)) << Listed(d);
        EXPECT_EQ(1, Total(report)) << Listed(d);
    }
}

// The defects of several cases on one page add up, and the findings name their shapes.
TEST(DrawingCheckTest, DefectsOfOnePageAddUpAndNameTheirShapes) {
    HandMadeDrawing d = CleanPage();
    DefectCases()[2].add(d);  // a stream through a third item
    d.Line(20, "", {{8, 1}, {10, 3}}, 0, 0, "", {}, true)
        .Line(21, "", {{8, 3}, {10, 1}}, 0, 0, "", {}, true)
        .Line(22, "", {{8, 2.5}, {10.5, 2.5}}, 0, 0, "", {}, true);
    const PageReport report = CheckFirst(d);
    EXPECT_EQ(1, report.Count(Defect::LineThroughBox));
    // Three lines, each crossing the two others.
    EXPECT_EQ(3, report.Count(Defect::LineCrossing)) << Listed(d);
    EXPECT_EQ(4, Total(report)) << Listed(d);
    EXPECT_NE(std::string::npos,
              Listed(d).find("a line through a box that is not one of its ends: 13, 11"));
}

// A stream routed around an item is judged along its route, whichever rows write the route;
// the straight way between its ends would run through the item.
TEST(DrawingCheckTest, RoutesAreFollowedAsTheirGeometryRowsWriteThem) {
    const std::vector<Point> around = {{2, 3.5}, {2.5, 3.5}, {2.5, 5},
                                       {5.5, 5}, {5.5, 3.5}, {6, 3.5}};
    const std::vector<Point> straight = {{2, 3.5}, {6, 3.5}};
    for (int rows = 0; rows < 3; ++rows) {
        for (const auto& [route, through] : {std::pair{around, 0}, std::pair{straight, 1}}) {
            SCOPED_TRACE(std::to_string(rows) + (through ? " straight" : " around"));
            HandMadeDrawing d;
            d.Page("Routes", 11, 8.5)
                .Box(1, "", {1, 3}, {2, 4})
                .Box(2, "", {6, 3}, {7, 4})
                .Box(3, "", {3.5, 3}, {4.5, 4});
            if (rows == 0) {
                d.Line(4, "", route, 1, 2);
            } else if (rows == 1) {
                d.PolylineLine(4, route, 1, 2);
            } else {
                d.NurbsLine(4, route, 1, 2);
            }
            const PageReport report = CheckFirst(d);
            EXPECT_EQ(through, report.Count(Defect::LineThroughBox)) << Listed(d);
            EXPECT_EQ(through, Total(report)) << Listed(d);
        }
    }
}

// Lanes hold their operations: an arrow from an operation of one lane to one of the next runs
// through both lanes, and an operation's text stands in its lane, without a defect; an arrow
// through a lane that holds neither end is one.
TEST(DrawingCheckTest, BoxesThatHoldOthersAreNoObstacleToWhatTheyHold) {
    HandMadeDrawing d;
    d.Page("Lanes", 11, 8.5)
        .Box(1, "Lane.1", {0.5, 5}, {10, 7}, "", {}, true)
        .Box(2, "Lane.2", {0.5, 2.5}, {10, 4.5}, "", {}, true)
        .Box(3, "Operation.1", {1, 5.5}, {3, 6.5}, "Charge")
        .Box(4, "Operation.2", {4, 3}, {6, 4}, "Heat")
        .Line(5, "", {{3, 6}, {5, 6}, {5, 4}}, 3, 4)
        .Box(6, "Lane.3", {0.5, 0.2}, {10, 2.2})
        .Line(7, "", {{6, 3.5}, {7, 3.5}, {7, 1}, {8, 1}}, 4, 0);
    const PageReport report = CheckFirst(d);
    EXPECT_EQ(1, report.Count(Defect::LineThroughBox)) << Listed(d);
    EXPECT_EQ(1, Total(report)) << Listed(d);
}

// A text is measured in the font it names: Calibri (measured in Carlito) is narrower than
// Arial, so a word that fits its box in Calibri is cut in Arial; wrapping breaks a word only
// where no space is left.
TEST(DrawingCheckTest, TextsAreMeasuredInTheFontsTheyName) {
    double calibri = 0;
    double arial = 0;
    std::string why;
    ASSERT_TRUE(drawing_check::TextWidth("Calibri", "Crystallizer", 10.0 / 72, calibri, why))
        << why;
    ASSERT_TRUE(drawing_check::TextWidth("Arial", "Crystallizer", 10.0 / 72, arial, why)) << why;
    EXPECT_GT(arial, calibri * 1.04);
    EXPECT_LT(arial, calibri * 1.25);
    // A box between the two widths, margins of 4 pt each side.
    const double width = (calibri + arial) / 2 + 8.0 / 72;
    for (const auto& [font, cut] : {std::pair{"Calibri", 0}, std::pair{"Arial", 1}}) {
        SCOPED_TRACE(font);
        TextOptions t;
        t.font = font;
        HandMadeDrawing d;
        d.Page("Fonts", 11, 8.5).Box(1, "", {1, 1}, {1 + width, 2}, "Crystallizer", t);
        EXPECT_EQ(cut, CheckFirst(d).Count(Defect::TextCut)) << Listed(d);
    }

    drawing_check::Wrapped wrapped;
    ASSERT_TRUE(drawing_check::WrapText("Calibri", "S1 Charge SM-1\nWater", 10.0 / 72, calibri,
                                        wrapped, why))
        << why;
    EXPECT_EQ((std::vector<std::string>{"S1 Charge", "SM-1", "Water"}), wrapped.lines);
    EXPECT_FALSE(wrapped.brokenWords);
    ASSERT_TRUE(
        drawing_check::WrapText("Calibri", "Crystallizer", 10.0 / 72, calibri * 0.6, wrapped, why));
    EXPECT_TRUE(wrapped.brokenWords);
    // A cut never falls inside a character.
    drawing_check::Wrapped degrees;
    ASSERT_TRUE(
        drawing_check::WrapText("Calibri", "\u00b0C\u00b0", 10.0 / 72, 0.1 / 72, degrees, why));
    EXPECT_EQ((std::vector<std::string>{"\u00b0", "C", "\u00b0"}), degrees.lines);
    EXPECT_EQ("Crystallizer", wrapped.lines.at(wrapped.lines.size() - 2) + wrapped.lines.back());
}

// Where a text stands: in a line's text block, turned with the line; in a box, centred.
TEST(DrawingCheckTest, TextsStandInTheirTextBlocks) {
    HandMadeDrawing d;
    d.Page("Texts", 11, 8.5)
        .Box(1, "", {1, 1}, {3, 2}, "R-101")
        .Line(2, "", {{5, 1}, {5, 5}}, 0, 0, "S1 Charge SM-1");
    const std::vector<CheckedPage> pages = Read(d);
    ASSERT_EQ(1u, pages.size());
    const auto bounds = [&](int id) {
        return drawing_check::BoundsOf(pages[0].Find(id)->text->extent);
    };
    const drawing_check::Bounds box = bounds(1);
    EXPECT_NEAR(2, (box.left + box.right) / 2, 1e-9);
    EXPECT_NEAR(1.5, (box.bottom + box.top) / 2, 1e-9);
    EXPECT_NEAR(1.2 * 10 / 72, box.top - box.bottom, 1e-9);
    // The vertical line's text runs up it: taller than wide.
    const drawing_check::Bounds line = bounds(2);
    EXPECT_NEAR(5, (line.left + line.right) / 2, 1e-9);
    EXPECT_NEAR(3, (line.bottom + line.top) / 2, 1e-9);
    EXPECT_GT(line.top - line.bottom, line.right - line.left);
}

TEST(DrawingCheckTest, FilesItCannotReadAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    HandMadeDrawing master;
    master.Page("P", 11, 8.5).MasterShape(1);
    HandMadeDrawing row;
    row.Page("P", 11, 8.5).RowOfKind(1, "SplineStart");
    const Case cases[] = {
        {"not a package", "plain text", ""},
        {"a master's instance", master.Bytes(), "master"},
        {"a row it does not follow", row.Bytes(), "SplineStart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CheckedPage> pages;
        std::string why;
        EXPECT_FALSE(drawing_check::ReadCheckedDrawingBytes(c.bytes, pages, why));
        EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        EXPECT_FALSE(why.empty());
    }
}

// The command prints the table of a file's pages, and says whether any defect was found.
TEST(DrawingCheckTest, TheCommandPrintsTheTableOfEachPage) {
    daderud_test::TempDir dir;
    HandMadeDrawing d = CleanPage();
    DefectCases()[4].add(d);  // two streams crossing
    d.Page("Second", 11, 8.5).Box(1, "", {1, 1}, {2, 2}, "R-201");
    const std::string file = (dir.path() / "two pages.vsdx").string();
    d.Save(file);
    daderud_test::ProgramRun run =
        daderud_test::RunProgram(DADERUD_DRAWING_CHECK_PATH, {file}, dir.path());
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("page 1: Clean\npage 2: Second")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("| defect | page 1 | page 2 |")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("| line crossings | 1 | 0 |")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("| text on another text | 0 | 0 |")) << run.out;

    run = daderud_test::RunProgram(DADERUD_DRAWING_CHECK_PATH, {"--zero", "--list", file},
                                   dir.path());
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos, run.out.find("page 1 (Clean): line crossings: 10, 11")) << run.out;

    run = daderud_test::RunProgram(DADERUD_DRAWING_CHECK_PATH,
                                   {(dir.path() / "missing.vsdx").string()}, dir.path());
    EXPECT_EQ(2, run.status);
    EXPECT_NE(std::string::npos, run.err.find("missing.vsdx")) << run.err;
}

}  // namespace
}  // namespace drawing_check_test
