// A line drawn along a route, as a client draws it through the stand-in: rows added to its
// geometry, their cells written in one bulk call, a text background, a font named by its
// number; and what the saved file holds of them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/win/path_map.h"
#include "src/visio/visio_constants.h"
#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/vsdx.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

// Draws lines through the wrappers, gives them routes by adding geometry rows and writing cells,
// and then compares what the objects answer with what the saved file holds. SetUp leaves one open
// drawing whose page has a single line, shape 1, from (1, 1) to (4, 3), so shapes made by a test
// count on from 2. The tests change the drawing through m_doc, m_page and m_line and call
// SavedDrawing() to look at the file. The refusal tests also check that nothing changed.
class RoutedLinesTest : public VisioModelTest {
protected:
    // Start() hands back the application, so the documents are taken straight from it. A fatal
    // failure here keeps the test's body from running with unset wrappers.
    void SetUp() override {
        CVisioDocuments docs;
        ASSERT_EQ(S_OK, Start().Documents(docs));
        ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), m_doc));
        ASSERT_EQ(S_OK, m_app.ActivePage(m_page));
        ASSERT_EQ(S_OK, m_page.DrawLine(1, 1, 4, 3, m_line));
    }
    // Lets the objects go in the reverse of the order in which SetUp got them, before the
    // fixture's destructors run.
    void TearDown() override {
        m_line.Release();
        m_page.Release();
        m_doc.Release();
    }

    // Saves to routed.vsdx and reads that file with the drawing library. Later calls save over the
    // same file, so a test may look again after a change. Failures are recorded without stopping,
    // since the function has to return a drawing.
    drawing::Drawing SavedDrawing() {
        const std::filesystem::path file = m_dir / "routed.vsdx";
        EXPECT_EQ(S_OK, m_doc.SaveAs(CComBSTR(WindowsPathOf(file).str())));
        drawing::Drawing loaded;
        const drawing::FileResult r = drawing::LoadVsdx(file.string(), loaded);
        EXPECT_TRUE(r.ok()) << r.message;
        return loaded;
    }

    CVisioDocument m_doc;
    CVisioPage m_page;
    CVisioShape m_line;
};

// Turns a line between two points into a route through four: two rows are added, then all the
// cells are written in one call.
TEST_F(RoutedLinesTest, ALineGetsTheRowsOfItsRouteAndTheFileKeepsThem) {
    short rows = 0;
    ASSERT_EQ(S_OK, m_line.RowCount(visSectionFirstComponent, rows));
    EXPECT_EQ(rows, 3);  // the component row, MoveTo, LineTo
    short first = 0;
    // visRowLast appends. Rows 0 to 2 exist, so the new ones are 3 and 4; first gets the lower
    // number, and the count becomes 3 + 2 = 5.
    ASSERT_EQ(S_OK, m_line.AddRows(visSectionFirstComponent, visRowLast, visTagLineTo, 2, first));
    EXPECT_EQ(first, 3);
    ASSERT_EQ(S_OK, m_line.RowCount(visSectionFirstComponent, rows));
    EXPECT_EQ(rows, 5);

    // The route from (1, 1) over (2, 1) and (2, 3) to (4, 3), in a frame that is not turned,
    // its origin at the begin point.
    const std::vector<VisioCellAddress> cells = {
        {visSectionObject, visRowXFormOut, visXFormWidth},
        {visSectionObject, visRowXFormOut, visXFormHeight},
        {visSectionObject, visRowXFormOut, visXFormAngle},
        {visSectionFirstComponent, 1, visX},
        {visSectionFirstComponent, 1, visY},
        {visSectionFirstComponent, 2, visX},
        {visSectionFirstComponent, 2, visY},
        {visSectionFirstComponent, 3, visX},
        {visSectionFirstComponent, 3, visY},
        {visSectionFirstComponent, 4, visX},
        {visSectionFirstComponent, 4, visY},
        {visSectionObject, visRowText, visTxtBlkBkgnd},
        {visSectionCharacter, 0, visCharacterFont},
    };
    CVisioFonts fonts;
    ASSERT_EQ(S_OK, m_doc.Fonts(fonts));
    CVisioFont carlito;
    // The font cell takes a number, so the font is looked up first. Asking for Carlito by name
    // also adds it to the document's fonts, as the saved list shows.
    ASSERT_EQ(S_OK, fonts.Item(CComVariant(CComBSTR(u"Carlito")), carlito));
    short fontId = 0;
    ASSERT_EQ(S_OK, carlito.getID(fontId));
    EXPECT_EQ(fontId, 1);  // after the document's own font
    // In the order of cells. The four geometry rows are offsets from the begin point (1, 1): (0,
    // 0), (1, 0), (1, 2) and (3, 2). The last equals the width and height, 4 - 1 = 3 and 3 - 1 =
    // 2, and so lands on the end point.
    const std::vector<CComBSTR> formulas = {
        CComBSTR(u"GUARD(EndX-BeginX)"),
        CComBSTR(u"GUARD(EndY-BeginY)"),
        CComBSTR(u"0 deg"),
        CComBSTR(u"0"),
        CComBSTR(u"0"),
        CComBSTR(u"1"),
        CComBSTR(u"0"),
        CComBSTR(u"1"),
        CComBSTR(u"2"),
        CComBSTR(u"3"),
        CComBSTR(u"2"),
        CComBSTR(u"RGB(255,255,255)"),
        CComBSTR(CString::FromUtf8(std::to_string(fontId)).str()),
    };
    ASSERT_EQ(S_OK, m_line.SetFormulas(cells, formulas));
    std::vector<CComBSTR> back;
    // The formulas must come back as they were written, GUARD included, and not as their results.
    ASSERT_EQ(S_OK, m_line.GetFormulas(cells, back));
    ASSERT_EQ(back.size(), formulas.size());
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        EXPECT_EQ(back[i].view(), formulas[i].view()) << i;
    }

    const drawing::Drawing saved = SavedDrawing();
    // A font's place in this list is its number: Carlito at index 1 matches the "1" in the font
    // cell below.
    ASSERT_EQ(saved.fonts, (std::vector<std::string>{"Calibri", "Carlito"}));
    const drawing::DrawingShape& line = saved.pages.at(0).shapes.at(0);
    EXPECT_EQ(line.kind, drawing::ShapeKind::Line);
    // The kinds of the rows in order, with the component row first: one LineTo from the drawing of
    // the line and two added.
    EXPECT_EQ(line.geometry,
              (std::vector<short>{drawing::kTagComponent, drawing::kTagMoveTo, drawing::kTagLineTo,
                                  drawing::kTagLineTo, drawing::kTagLineTo}));
    // Row 3 is the point (2, 3), so its y is 3 - 1 = 2. Row 4 is the end (4, 3), so its x is 4 - 1
    // = 3.
    EXPECT_EQ(*line.Formula({drawing::kSectionGeometry, 3, drawing::kGeometryY}), "2");
    EXPECT_EQ(*line.Formula({drawing::kSectionGeometry, 4, drawing::kGeometryX}), "3");
    EXPECT_EQ(*line.Formula(drawing::kTextBkgnd), "RGB(255,255,255)");
    EXPECT_EQ(*line.Formula(drawing::kCharFont), "1");
}

TEST_F(RoutedLinesTest, RowsAreInsertedBeforeTheRowNamedAndMoveTheCellsAfterThem) {
    const std::vector<VisioCellAddress> end = {{visSectionFirstComponent, 2, visX}};
    // The 7 marks row 2, so that its cell can be recognised after the insertion.
    ASSERT_EQ(S_OK, m_line.SetFormulas(end, std::vector<CComBSTR>{CComBSTR(u"7")}));
    short first = 0;
    // The new row takes number 2 and the old row 2 becomes 3, carrying its 7 along. The new row's
    // x starts at 0 and does not copy its neighbour's.
    ASSERT_EQ(S_OK, m_line.AddRows(visSectionFirstComponent, 2, visTagLineTo, 1, first));
    EXPECT_EQ(first, 2);
    std::vector<CComBSTR> back;
    const std::vector<VisioCellAddress> both = {{visSectionFirstComponent, 2, visX},
                                                {visSectionFirstComponent, 3, visX}};
    ASSERT_EQ(S_OK, m_line.GetFormulas(both, back));
    EXPECT_EQ(back.at(0).view(), u"0");
    EXPECT_EQ(back.at(1).view(), u"7");
}

TEST_F(RoutedLinesTest, RowsThatCannotBeAddedAreRefusedAndChangeNothing) {
    CVisioShape pageSheet;
    ASSERT_EQ(S_OK, m_page.PageSheet(pageSheet));
    struct Case {
        const char* what;
        bool onPageSheet;
        short section, row, tag, count;
    };
    // The line has rows 0 to 2. Row 0, the component row, must stay first, and a row added before
    // row 4 would leave a gap.
    const Case cases[] = {
        {"another section", false, visSectionObject, visRowLast, visTagLineTo, 1},
        {"before the component row", false, visSectionFirstComponent, 0, visTagLineTo, 1},
        {"past the last row", false, visSectionFirstComponent, 4, visTagLineTo, 1},
        {"a second component row", false, visSectionFirstComponent, visRowLast, 137, 1},
        {"a kind of row the drawing does not keep", false, visSectionFirstComponent, visRowLast,
         140, 1},
        {"no rows", false, visSectionFirstComponent, visRowLast, visTagLineTo, 0},
        {"the page's sheet", true, visSectionFirstComponent, visRowLast, visTagLineTo, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        short first = -1;
        EXPECT_EQ(
            E_INVALIDARG,
            (c.onPageSheet ? pageSheet : m_line).AddRows(c.section, c.row, c.tag, c.count, first));
    }
    // Still the rows that the line was drawn with: no refusal added any.
    short rows = 0;
    ASSERT_EQ(S_OK, m_line.RowCount(visSectionFirstComponent, rows));
    EXPECT_EQ(rows, 3);
    // Cells past the rows the line has are no cells of it.
    CVisioCell cell;
    // Row 3 would be a fourth row. The check after it asks the MoveTo row for cell 2, though that
    // row has only x and y, cells 0 and 1.
    EXPECT_EQ(E_INVALIDARG, m_line.CellsSRC(visSectionFirstComponent, 3, visX, cell));
    EXPECT_EQ(E_INVALIDARG, m_line.CellsSRC(visSectionFirstComponent, 1, 2, cell));
    // A line left as drawn is saved with its kind's geometry, not one of its own.
    EXPECT_TRUE(SavedDrawing().pages.at(0).shapes.at(0).geometry.empty());
}

TEST_F(RoutedLinesTest, APolylineIsALineAlongItsRouteInOneCall) {
    // Pairs of x and y: the points (1, 1), (2, 1), (2, 3) and (4, 3).
    const std::vector<double> xy = {1, 1, 2, 1, 2, 3, 4, 3};
    CVisioShape route;
    // The flag asks for a line with a begin and an end. Without it the call is not implemented, as
    // the last refused case shows.
    ASSERT_EQ(S_OK, m_page.DrawPolyline(xy, visPolyline1D, route));
    short id = 0;
    ASSERT_EQ(S_OK, route.getID(id));
    EXPECT_EQ(id, 2);  // after the line drawn first
    short rows = 0;
    ASSERT_EQ(S_OK, route.RowCount(visSectionFirstComponent, rows));
    // The component row and one row for each point: 1 + 4 = 5.
    EXPECT_EQ(rows, 5);
    const drawing::Drawing saved = SavedDrawing();
    // Index 1 is shape 2; the line from SetUp stands at index 0.
    const drawing::DrawingShape& line = saved.pages.at(0).shapes.at(1);
    EXPECT_EQ(line.kind, drawing::ShapeKind::Line);
    EXPECT_EQ(line.name, "Sheet.2");
    EXPECT_EQ(*line.Formula(drawing::kBeginX), "1");
    EXPECT_EQ(*line.Formula(drawing::kEndY), "3");
    // The end lies higher than the begin, yet the frame is not turned. That is why the rows can
    // hold plain differences of page coordinates.
    EXPECT_EQ(*line.Formula(drawing::kAngle), "0 deg");
    // Each point as an offset from the begin point.
    for (short row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        // Row 1 is point 0. Row 3 is point 2, found at xy[4] and xy[5]: its offsets are 2 - 1 = 1
        // and 3 - 1 = 2. The 1 taken off is the begin point's x and y alike.
        const std::size_t k = static_cast<std::size_t>(row - 1);
        EXPECT_EQ(*line.Formula({drawing::kSectionGeometry, row, drawing::kGeometryX}),
                  drawing::NumberText(xy[2 * k] - 1));
        EXPECT_EQ(*line.Formula({drawing::kSectionGeometry, row, drawing::kGeometryY}),
                  drawing::NumberText(xy[2 * k + 1] - 1));
    }

    struct Case {
        const char* what;
        std::vector<double> xy;
        short flags;
        HRESULT code;
    };
    // The first three have faults in their points and are bad arguments. The last has good points
    // but lacks the flag, hence the other code.
    const Case refused[] = {
        {"one point", {1, 1}, visPolyline1D, E_INVALIDARG},
        {"half a point", {1, 1, 2, 2, 3}, visPolyline1D, E_INVALIDARG},
        {"a point at no number", {1, 1, std::nan(""), 2}, visPolyline1D, E_INVALIDARG},
        {"two dimensions", {1, 1, 2, 2}, 0, E_NOTIMPL},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        CVisioShape none;
        EXPECT_EQ(c.code, m_page.DrawPolyline(c.xy, c.flags, none));
    }
    // The line from SetUp and the one good polyline; no refused call left a shape behind.
    EXPECT_EQ(SavedDrawing().pages.at(0).shapes.size(), 2u);
}

// A routed line dropped with the page's other shapes, as an instance of the Polyline master:
// the line DrawPolyline draws between two points, its geometry one PolylineTo row, whose
// cells then take the whole route.
TEST_F(RoutedLinesTest, APolylineDroppedWithOtherShapesTakesItsRouteInItsCells) {
    std::vector<short> ids;
    // Masters are named in any mix of case, as "polyline" here and "Polyline" in the next test
    // show. The numbers are x and y pairs in the same order: the box at (5, 5), the polyline at
    // (3, 2).
    ASSERT_EQ(S_OK,
              m_page.DropMany(std::vector<CComBSTR>{CComBSTR(u"Rectangle"), CComBSTR(u"polyline")},
                              std::vector<double>{5, 5, 3, 2}, ids));
    ASSERT_EQ(ids, (std::vector<short>{2, 3}));
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, m_page.Shapes(shapes));
    CVisioShape dropped;
    ASSERT_EQ(S_OK, shapes.ItemFromID(3, dropped));
    short rows = 0;
    ASSERT_EQ(S_OK, dropped.RowCount(visSectionFirstComponent, rows));
    EXPECT_EQ(rows, 3);  // the component row, MoveTo, PolylineTo
    // The first vertex row is the MoveTo, so the PolylineTo comes right after it.
    const short polylineTo = visRowVertex + 1;
    const std::vector<VisioShapeCellAddress> asDropped = {
        {3, visSectionObject, visRowXForm1D, vis1DBeginX},
        {3, visSectionObject, visRowXForm1D, vis1DEndX},
        {3, visSectionObject, visRowXFormOut, visXFormWidth},
        {3, visSectionObject, visRowXFormOut, visXFormAngle},
        {3, visSectionFirstComponent, visRowVertex, visX},
        {3, visSectionFirstComponent, polylineTo, visX},
        {3, visSectionFirstComponent, polylineTo, visY},
        {3, visSectionFirstComponent, polylineTo, visPolylineData},
    };
    std::vector<CComBSTR> back;
    ASSERT_EQ(S_OK, m_page.GetFormulas(asDropped, back));
    // Dropped at x 3, the line runs from 2.5 to 3.5, centred on the drop point. The PolylineTo
    // ends at the full Width and Height, and its list holds no points in between.
    const std::vector<std::u16string> expected = {
        u"2.5", u"3.5",     u"GUARD(EndX-BeginX)", u"0 deg",
        u"0",   u"Width*1", u"Height*1",           u"POLYLINE(0, 0)"};
    ASSERT_EQ(back.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(back[i].view(), expected[i]) << i;
    }

    // The route from (1, 1) over (2, 1) and (2, 3) to (4, 3), glued at its begin to the box.
    const std::vector<VisioShapeCellAddress> route = {
        {3, visSectionObject, visRowXForm1D, vis1DBeginX},
        {3, visSectionObject, visRowXForm1D, vis1DBeginY},
        {3, visSectionObject, visRowXForm1D, vis1DEndX},
        {3, visSectionObject, visRowXForm1D, vis1DEndY},
        {3, visSectionFirstComponent, polylineTo, visX},
        {3, visSectionFirstComponent, polylineTo, visY},
        {3, visSectionFirstComponent, polylineTo, visPolylineData},
    };
    // The box's pin is at x 5, so Sheet.2!PinX-4 gives 1, the route's begin, and naming the box
    // also glues the line to it. After its first two numbers, POLYLINE lists only the points
    // between the ends, as offsets from the begin: 1, 0 is (2, 1) and 1, 2 is (2, 3). The end's
    // offset, 3 and 2, goes in the row's x and y.
    const std::vector<CComBSTR> formulas = {CComBSTR(u"Sheet.2!PinX-4"),
                                            CComBSTR(u"1"),
                                            CComBSTR(u"4"),
                                            CComBSTR(u"3"),
                                            CComBSTR(u"3"),
                                            CComBSTR(u"2"),
                                            CComBSTR(u"POLYLINE(1, 1, 1, 0, 1, 2)")};
    ASSERT_EQ(S_OK, m_page.SetFormulas(route, formulas));

    const drawing::Drawing saved = SavedDrawing();
    const drawing::DrawingShape& line = saved.pages.at(0).shapes.at(2);
    EXPECT_EQ(line.kind, drawing::ShapeKind::Line);
    EXPECT_EQ(line.name, "Sheet.3");
    EXPECT_EQ(line.beginConnectedTo, 2);
    // The whole route stays in one PolylineTo row, so there are three rows where the LineTo form
    // needs five.
    EXPECT_EQ(line.geometry, (std::vector<short>{drawing::kTagComponent, drawing::kTagMoveTo,
                                                 drawing::kTagPolylineTo}));
    EXPECT_EQ(*line.Formula({drawing::kSectionGeometry, polylineTo, drawing::kGeometryX}), "3");
    EXPECT_EQ(*line.Formula({drawing::kSectionGeometry, polylineTo, drawing::kGeometryA}),
              "POLYLINE(1, 1, 1, 0, 1, 2)");
    EXPECT_EQ(*line.Formula(drawing::kHeight), "GUARD(EndY-BeginY)");
}

// A PolylineTo row's A cell takes a polyline only: a bulk write with one that cannot be read
// writes nothing, and so does a cell's own.
TEST_F(RoutedLinesTest, APolylineThatCannotBeReadIsRefusedAndChangesNothing) {
    std::vector<short> ids;
    ASSERT_EQ(S_OK, m_page.DropMany(std::vector<CComBSTR>{CComBSTR(u"Polyline")},
                                    std::vector<double>{3, 2}, ids));
    ASSERT_EQ(ids, (std::vector<short>{2}));
    const short polylineTo = visRowVertex + 1;
    // The good cell comes first in each bulk write, so a write applied cell by cell would leave
    // its 7 behind before reaching the bad one.
    const std::vector<VisioShapeCellAddress> cells = {
        {2, visSectionObject, visRowXForm1D, vis1DBeginX},
        {2, visSectionFirstComponent, polylineTo, visPolylineData},
    };
    // In turn: an x without its y, a name where a number belongs, a first number of 2, no closing
    // bracket, a plain number, and nothing at all.
    const char16_t* refused[] = {
        u"POLYLINE(1, 1, 0.5)",
        u"POLYLINE(1, 1, Width, 0)",
        u"POLYLINE(2, 1, 0.5, 0)",
        u"POLYLINE(1, 1, 0.5, 0",
        u"0",
        u"",
    };
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, m_page.Shapes(shapes));
    CVisioShape line;
    ASSERT_EQ(S_OK, shapes.ItemFromID(2, line));
    CVisioCell a;
    ASSERT_EQ(S_OK, line.CellsSRC(visSectionFirstComponent, polylineTo, visPolylineData, a));
    for (const char16_t* formula : refused) {
        SCOPED_TRACE(CString(formula).ToUtf8());
        EXPECT_EQ(E_INVALIDARG, m_page.SetFormulas(cells, std::vector<CComBSTR>{
                                                              CComBSTR(u"7"), CComBSTR(formula)}));
        // Writing the cell by itself must refuse the same formulas as the bulk call.
        EXPECT_EQ(E_INVALIDARG, a.putFormula(CComBSTR(formula)));
        std::vector<CComBSTR> back;
        ASSERT_EQ(S_OK, m_page.GetFormulas(cells, back));
        // BeginX as dropped, 3 - 0.5, and the list without points: neither way of writing has
        // changed them.
        EXPECT_EQ(back.at(0).view(), u"2.5");
        EXPECT_EQ(back.at(1).view(), u"POLYLINE(0, 0)");
    }
    // After the refusals the same cell still takes a polyline that can be read, and gives it back
    // as written.
    ASSERT_EQ(S_OK, a.putFormula(CComBSTR(u"POLYLINE(0, 1, 0.5, 0.25)")));
    CComBSTR formula;
    ASSERT_EQ(S_OK, a.getFormula(formula));
    EXPECT_EQ(formula.view(), u"POLYLINE(0, 1, 0.5, 0.25)");

    // A PolylineTo row added to a line passes through no point until it is told of some.
    short first = 0;
    ASSERT_EQ(S_OK,
              m_line.AddRows(visSectionFirstComponent, visRowLast, visTagPolylineTo, 1, first));
    EXPECT_EQ(first, 3);
    std::vector<CComBSTR> added;
    ASSERT_EQ(S_OK, m_line.GetFormulas(std::vector<VisioCellAddress>{{visSectionFirstComponent,
                                                                      first, visPolylineData}},
                                       added));
    EXPECT_EQ(added.at(0).view(), u"POLYLINE(0, 0)");
}

TEST_F(RoutedLinesTest, FontsAreFoundByNameOrNumber) {
    CVisioFonts fonts;
    ASSERT_EQ(S_OK, m_doc.Fonts(fonts));
    short count = 0;
    ASSERT_EQ(S_OK, fonts.getCount(count));
    EXPECT_EQ(count, 1);
    CVisioFont font;
    // A number given to Item is a place counted from 1, while a font's ID counts from 0: Item(1)
    // is Calibri, whose ID is 0. A font cell takes the ID, so the two must not be mixed up.
    ASSERT_EQ(S_OK, fonts.Item(CComVariant(short{1}), font));
    CComBSTR name;
    ASSERT_EQ(S_OK, font.getName(name));
    EXPECT_EQ(name.view(), u"Calibri");
    short id = -1;
    ASSERT_EQ(S_OK, fonts.Item(CComVariant(CComBSTR(u"Calibri")), font));
    ASSERT_EQ(S_OK, font.getID(id));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(DISP_E_BADINDEX, fonts.Item(CComVariant(short{2}), font));
    // An empty name is refused and adds nothing, unlike the name Carlito in the first test, so the
    // count stays at 1.
    EXPECT_EQ(DISP_E_BADINDEX, fonts.Item(CComVariant(CComBSTR(u"")), font));
    ASSERT_EQ(S_OK, fonts.getCount(count));
    EXPECT_EQ(count, 1);
}

}  // namespace
