// The equipment diagram of the demo, made by running daderud-vis as a user does: the first run
// puts Visio's add-ons path right and restarts Visio, the drawing has a page per process with
// every item, inventory and stream of the project file, later runs ask nothing and keep the
// layout, and a shape the user moved in Visio keeps its place.

#include <gtest/gtest.h>

#include <map>

#include "platform/com/com_runtime.h"
#include "platform/win/path_map.h"
#include "src/visio/visio_wrappers.h"
#include "standins/visio/drawing/cells.h"
#include "tests/e2e/demo/demo_machine.h"
#include "tests/e2e/demo/expected_pages.h"
#include "tests/support/registry_values.h"

namespace demo_test {
namespace {

// The place of every item on every page: page name and shape name to (PinX, PinY).
using Places = std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>>;

Places ItemPlaces(const drawing::Drawing& d) {
    Places places;
    for (const drawing::DrawingPage& page : d.pages) {
        for (const drawing::DrawingShape& s : page.shapes) {
            if (s.name.rfind("Equipment.", 0) == 0 || s.name.rfind("Inventory.", 0) == 0) {
                places[{page.name, s.name}] = {*s.Formula(drawing::kPinX),
                                               *s.Formula(drawing::kPinY)};
            }
        }
    }
    return places;
}

// Moves a shape of the drawing open in the running Visio, as a user dragging it would.
void MoveInVisio(const std::string& shapeName, const std::u16string& pinX,
                 const std::u16string& pinY) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    {
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        // The first page: the one the add-on drew first (the page shown is the last).
        CVisioDocument document;
        ASSERT_EQ(S_OK, app.ActiveDocument(document));
        CVisioPages pages;
        ASSERT_EQ(S_OK, document.Pages(pages));
        CVisioPage page;
        ASSERT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), page));
        CVisioShapes shapes;
        ASSERT_EQ(S_OK, page.Shapes(shapes));
        CVisioShape shape;
        ASSERT_EQ(S_OK, shapes.Item(CComVariant(CString::FromUtf8(shapeName).str()), shape));
        const VisioCellAddress pin[] = {{1, 1, 0}, {1, 1, 1}};
        const std::vector<CComBSTR> formulas = {CComBSTR(pinX), CComBSTR(pinY)};
        ASSERT_EQ(S_OK, shape.SetFormulas(pin, formulas));
    }
    CoUninitialize();
}

class DemoEquipmentDiagramTest : public DemoMachine, public testing::Test {};

TEST_F(DemoEquipmentDiagramTest, FirstRunRepairsThePathThenEveryRunKeepsTheLayout) {
    MakeDemo();
    // First run: the development folder leaves the add-ons path, the product's bin folder
    // comes in, and Visio restarts on Yes.
    daderud_test::ProgramRun run = Vis({"equipment", "--answer", "yes"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find(kRestartQuestion)) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Equipment diagram: " + EquipmentDrawing().string()))
        << run.out;
    EXPECT_EQ(2, Log().Starts());
    EXPECT_EQ(1, AddonRuns("Daderud 38.0 EquipmentDiagrams", "-> exit 0"));
    const std::optional<CString> path = daderud_test::ReadTextValue(
        HKEY_CURRENT_USER, u"Software\\Microsoft\\Office\\16.0\\Visio\\Application", u"AddonsPath");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(WindowsPathOf(Demo() / "install").MakeLower() + u"\\bin;", *path);

    // The drawing as the stand-in reads it back: a page per process, every item, inventory
    // and stream, each line glued to the boxes it joins.
    const std::vector<ExpectedPage> expected = ExpectedPages(*this);
    ASSERT_EQ(3u, expected.size());
    const drawing::Drawing first = ReadDrawing(EquipmentDrawing());
    ASSERT_EQ(expected.size(), first.pages.size());
    for (std::size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].name);
        const drawing::DrawingPage& page = first.pages[p];
        EXPECT_EQ(expected[p].name, page.name);
        const DrawnPage drawn = CountDrawn(page);
        EXPECT_EQ(expected[p].boxes, drawn.boxes);
        EXPECT_EQ(expected[p].connectors, drawn.lines);
        EXPECT_EQ(expected[p].connectors, drawn.gluedEnds);
        EXPECT_EQ(expected[p].connectors - expected[p].freeBegins, drawn.gluedBegins);
        EXPECT_TRUE(std::filesystem::is_regular_file(
            Project() / "work" /
            ("Riverside_Equipment_Diagram-" + std::to_string(p + 1) + ".svg")));
    }
    // R-101 is labelled with its tag and capacity, as the demo's preferences ask.
    const drawing::DrawingShape* reactor = ShapeNamed(first.pages[0], "Equipment.1");
    ASSERT_NE(nullptr, reactor);
    EXPECT_EQ("R-101\n4000 L", reactor->text);

    // Other readers see the same.
    daderud_test::DrawingView view;
    if (View(EquipmentDrawing(), view)) {
        ASSERT_EQ(expected.size(), view.pages.size());
        for (std::size_t p = 0; p < expected.size(); ++p) {
            SCOPED_TRACE(expected[p].name);
            EXPECT_EQ(expected[p].boxes, view.pages[p].boxes);
            EXPECT_EQ(expected[p].connectors, view.pages[p].lines);
            EXPECT_EQ(expected[p].texts, static_cast<long>(view.pages[p].texts.size()));
        }
    }

    // The layout was stored: a row per item, inventory and line of every page and one per
    // page's sheet, and with them the stream kinds present.
    long rows = 0;
    for (const ExpectedPage& page : expected) {
        rows += (page.boxes - 1) + page.connectors + 1;
    }
    EXPECT_EQ(rows, Count(Project() / "Riverside.VDB", "SELECT COUNT(*) FROM VisEquipment"));
    EXPECT_EQ(4, Count(Project() / "Riverside.VDB",
                       "SELECT COUNT(DISTINCT ShapeType) FROM VisEquipment WHERE ShapeType "
                       "BETWEEN 1 AND 4"));

    // Second run: Visio is running with the path right, so nothing is asked, and the layout is
    // the same.
    run = Vis({"equipment"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ(std::string::npos, run.err.find(kRestartQuestion)) << run.err;
    EXPECT_EQ(2, Log().Starts());
    const drawing::Drawing second = ReadDrawing(EquipmentDrawing());
    EXPECT_EQ(ItemPlaces(first), ItemPlaces(second));

    // The user drags R-101 in Visio; the next diagram has it where the user left it, and the
    // rest where it was.
    MoveInVisio("Equipment.1", u"3.25", u"2.5");
    run = Vis({"equipment"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const drawing::Drawing third = ReadDrawing(EquipmentDrawing());
    Places moved = ItemPlaces(second);
    moved[{expected[0].name, "Equipment.1"}] = {"3.25", "2.5"};
    EXPECT_EQ(moved, ItemPlaces(third));
    EXPECT_EQ("3.25", Query(Project() / "Riverside.VDB",
                            "SELECT Shape_visXFormPinX FROM VisEquipment WHERE EquipmentID = 1 "
                            "AND ShapeType = 5 AND VisPageNumber = 1")
                          .at(0)
                          .at(0));
}

}  // namespace
}  // namespace demo_test
