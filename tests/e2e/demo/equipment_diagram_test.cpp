// The equipment diagram of the demo, made by running daderud-vis as a user does: the first run
// puts Visio's add-ons path right and restarts Visio, the drawing has a page per process with
// every item, inventory and stream of the project file, later runs ask nothing and keep the
// layout, and a shape the user moved in Visio keeps its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/com/com_runtime.h"
#include "platform/win/path_map.h"
#include "src/visio/visio_wrappers.h"
#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"
#include "tests/drawing_check/drawing_check.h"
#include "tests/e2e/demo/demo_machine.h"
#include "tests/e2e/demo/expected_pages.h"
#include "tests/support/registry_values.h"
#include "tests/support/schema_db.h"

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
    std::vector<long> leaders(expected.size(), 0);
    for (std::size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].name);
        const drawing::DrawingPage& page = first.pages[p];
        EXPECT_EQ(expected[p].name, page.name);
        const DrawnPage drawn = CountDrawn(page);
        EXPECT_EQ(expected[p].boxes, drawn.boxes);
        EXPECT_EQ(expected[p].labels, drawn.labels);
        EXPECT_EQ(expected[p].connectors, drawn.lines);
        EXPECT_EQ(expected[p].connectors, drawn.gluedEnds);
        EXPECT_EQ(expected[p].connectors - expected[p].freeBegins, drawn.gluedBegins);
        // A composition label standing off its line is tied to it by a leader.
        for (const drawing::DrawingShape& s : page.shapes) {
            if (s.name.rfind("Leader.", 0) == 0) {
                EXPECT_NE(nullptr, ShapeNamed(page, "Composition." + s.name.substr(7))) << s.name;
            }
        }
        leaders[p] = drawn.leaders;
        EXPECT_TRUE(std::filesystem::is_regular_file(
            Project() / "work" /
            ("Riverside_Equipment_Diagram-" + std::to_string(p + 1) + ".svg")));
    }
    // The streams' lines went to Visio with the pages' other shapes, none in a call of its own:
    // each one routed is a line with one PolylineTo row along its route.
    EXPECT_EQ(0, Log().Count("call Page.DrawPolyline"));
    long routed = 0;
    for (const drawing::DrawingPage& page : first.pages) {
        for (const drawing::DrawingShape& s : page.shapes) {
            if (s.kind == drawing::ShapeKind::Line && !s.geometry.empty()) {
                ++routed;
                EXPECT_EQ(s.geometry,
                          (std::vector<short>{drawing::kTagComponent, drawing::kTagMoveTo,
                                              drawing::kTagPolylineTo}))
                    << s.name;
            }
        }
    }
    EXPECT_GT(routed, 0);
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
            EXPECT_EQ(expected[p].connectors + leaders[p], view.pages[p].lines);
            EXPECT_EQ(expected[p].texts, static_cast<long>(view.pages[p].texts.size()));
        }
    }

    // The layout was stored: a row per item, inventory and line of every page and one per
    // page's sheet (labels are placed anew each time), and with them the stream kinds present.
    long rows = 0;
    for (const ExpectedPage& page : expected) {
        rows += (page.boxes - 1 - page.labels) + page.connectors + 1;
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
    // The streams are routed around R-101's new place: none runs through a box, not even
    // through R-101, and no item moved onto it.
    std::vector<drawing_check::CheckedPage> pages;
    std::string why;
    ASSERT_TRUE(drawing_check::ReadCheckedDrawing(EquipmentDrawing().string(), pages, why)) << why;
    const drawing_check::PageReport report = drawing_check::CheckPage(pages.at(0));
    EXPECT_EQ(0, report.Count(drawing_check::Defect::LineThroughBox));
    EXPECT_EQ(0, report.Count(drawing_check::Defect::LineThroughOwnEnd));
    EXPECT_EQ(0, report.Count(drawing_check::Defect::TextOnBox));
}

// Every stream of the demo carries components, so each connector has its composition label,
// listing what its streams carry as the preferences say; a kind whose label options are all
// cleared has none.
TEST_F(DemoEquipmentDiagramTest, CompositionLabelsShowWhatTheStreamsCarry) {
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    drawing::Drawing d = ReadDrawing(EquipmentDrawing());
    ASSERT_EQ(3u, d.pages.size());
    auto kindOf = [&](const std::string& id) {
        return Count(ProjectFile(), "SELECT StreamKind FROM Stream WHERE StreamID = " + id);
    };
    int labels = 0;
    for (const drawing::DrawingPage& page : d.pages) {
        for (const drawing::DrawingShape& s : page.shapes) {
            if (s.name.rfind("Composition.", 0) != 0) {
                continue;
            }
            ++labels;
            const std::string id = s.name.substr(12);
            SCOPED_TRACE(s.name + ": " + s.text);
            EXPECT_EQ(0u, s.text.find("S" + id + " ")) << "led by its stream";
            EXPECT_NE(std::string::npos, s.text.find("\nTime: "));
            EXPECT_NE(std::string::npos, s.text.find(" \u00b0C, "));
            for (const auto& row :
                 Query(ProjectFile(),
                       "SELECT ComponentName FROM StreamComponent WHERE StreamID = " + id)) {
                EXPECT_NE(std::string::npos, s.text.find(row[0])) << row[0];
            }
            // The demo shows the utilities' heat duties.
            const bool duty =
                Count(ProjectFile(), "SELECT COUNT(*) FROM Stream WHERE StreamID = " + id +
                                         " AND HeatDuty <> 0") == 1;
            EXPECT_EQ(kindOf(id) == 3 && duty, s.text.find("\nHeat duty: ") != std::string::npos);
        }
    }
    EXPECT_EQ(Count(ProjectFile(), "SELECT COUNT(*) FROM Stream"), labels)
        << "the demo combines no streams";
    const drawing::DrawingShape* charge = ShapeNamed(d.pages[0], "Composition.1");
    ASSERT_NE(nullptr, charge);
    EXPECT_EQ(
        "S1 Charge SM-1\nTime: 0\u20130.25 h\n20 \u00b0C, 1.01 bar\n"
        "Solid (SM-1): 250 kg (1000 kg/h)",
        charge->text);

    // The intermediates' labels asked for nothing: they are gone, the others stay.
    daderud_test::RunScript(
        Project() / "Riverside.VDB",
        daderud_test::OptionRowsScript({{u"m_streams_m_comp_mass_2", u"FALSE"},
                                        {u"m_streams_m_comp_temp_2", u"FALSE"},
                                        {u"m_streams_m_comp_times_2", u"FALSE"}}));
    ASSERT_EQ(0, Vis({"equipment"}).status);
    d = ReadDrawing(EquipmentDrawing());
    int left = 0;
    for (const drawing::DrawingPage& page : d.pages) {
        for (const drawing::DrawingShape& s : page.shapes) {
            if (s.name.rfind("Composition.", 0) == 0) {
                ++left;
                EXPECT_NE(2, kindOf(s.name.substr(12))) << s.name;
            }
        }
    }
    EXPECT_EQ(Count(ProjectFile(), "SELECT COUNT(*) FROM Stream WHERE StreamKind <> 2"), left);
}

// Pages by unit procedure: at most two unit procedures of one step a page, each page showing
// the streams of its procedures.
TEST_F(DemoEquipmentDiagramTest, PagesByUnitProcedureHoldAtMostTheirCount) {
    MakeDemo();
    daderud_test::RunScript(
        Project() / "Riverside.VDB",
        daderud_test::OptionRowsScript({{u"m_sep_byup", u"TRUE"}, {u"m_max_ups", u"2"}}));
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const drawing::Drawing d = ReadDrawing(EquipmentDrawing());
    const long pages = Count(ProjectFile(),
                             "SELECT SUM((n + 1) / 2) FROM (SELECT COUNT(*) AS n FROM "
                             "ProjectUnitProcedure GROUP BY StepID)");
    ASSERT_EQ(18, Count(ProjectFile(), "SELECT COUNT(DISTINCT StepID) FROM ProjectUnitProcedure"));
    EXPECT_EQ(pages, static_cast<long>(d.pages.size()));
    std::vector<std::string> names;
    long lines = 0;
    for (const drawing::DrawingPage& page : d.pages) {
        names.push_back(page.name);
        for (const drawing::DrawingShape& s : page.shapes) {
            lines += s.kind == drawing::ShapeKind::Line && s.name.rfind("Leader.", 0) != 0;
        }
    }
    // Neutralisation has three unit procedures: two pages.
    EXPECT_NE(names.end(),
              std::find(names.begin(), names.end(), "Intermediate B (Neutralisation, UP1 to UP2)"));
    EXPECT_NE(names.end(),
              std::find(names.begin(), names.end(), "Intermediate B (Neutralisation, UP3)"));
    // Every stream stands on exactly one page.
    EXPECT_EQ(Count(ProjectFile(), "SELECT COUNT(*) FROM Stream"), lines);
}

// "Use 3D animation spatial configuration if available": items stand as the plant's 3D layout
// has them, higher floors higher; E-102, which the layout does not place, right of the others.
TEST_F(DemoEquipmentDiagramTest, The3DLayoutPlacesTheItemsAsInThePlant) {
    MakeDemo();
    daderud_test::RunScript(Project() / "Riverside.VDB",
                            daderud_test::OptionRowsScript({{u"m_show_3D", u"TRUE"}}));
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    const drawing::Drawing d = ReadDrawing(EquipmentDrawing());
    ASSERT_EQ(3u, d.pages.size());
    const drawing::DrawingPage& page = d.pages[0];
    auto pin = [&](long id, drawing::CellAddress cell) {
        const drawing::DrawingShape* s = ShapeNamed(page, "Equipment." + std::to_string(id));
        EXPECT_NE(nullptr, s) << id;
        return s == nullptr ? 0.0 : std::stod(*s->Formula(cell));
    };
    const auto z = Query(ProjectFile(),
                         "SELECT EquipmentID, Z FROM EquipmentPosition WHERE "
                         "EquipmentID IN (1, 5, 9) ORDER BY EquipmentID");
    ASSERT_EQ(3u, z.size());
    ASSERT_EQ("5.0", z[0][1]);   // R-101, middle floor
    ASSERT_EQ("10.0", z[1][1]);  // E-101, top floor
    ASSERT_EQ("0.0", z[2][1]);   // V-101, ground floor
    EXPECT_GT(pin(5, drawing::kPinY), pin(1, drawing::kPinY));
    EXPECT_GT(pin(1, drawing::kPinY), pin(9, drawing::kPinY));
    EXPECT_EQ(0,
              Count(ProjectFile(), "SELECT COUNT(*) FROM EquipmentPosition WHERE EquipmentID = 6"));
    for (const drawing::DrawingShape& s : page.shapes) {
        if (s.name.rfind("Equipment.", 0) == 0 && s.name != "Equipment.6") {
            EXPECT_GT(pin(6, drawing::kPinX), std::stod(*s.Formula(drawing::kPinX))) << s.name;
        }
    }
}

}  // namespace
}  // namespace demo_test
