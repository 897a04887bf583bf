// A page as the add-ons draw it, shapes and cells gathered and sent in a few bulk calls
// (PageCells), against the same page drawn one call at a time, each shape drawn, named and
// given its text on its own: both must hold the same shapes, with the same cells, names and
// texts. Also the checks that keep gathered shapes where they belong.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/page_cells.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

struct Shape {
    bool line;
    double x1, y1, x2, y2;
    std::string name;
    std::string text;
};

// Corners and ends of every sort: sums that are no short decimals, corners given the other way
// round, a box and a line exactly the size of the masters' instances, no extent at all.
const Shape kShapes[] = {
    {false, 1, 2, 4, 8, "Equipment.1", "R-101\nReactor, 2500 L"},
    {false, 0.1, 0.2, 0.1 + 0.2 + 0.7, 1.3, "", "odd sums"},
    {false, 5, 5, 4, 3, "Reversed", ""},
    {false, 2, 2, 3, 3, "Unit", "one by one"},
    {false, -1.5, -2.25, 1e-9, 7.125, "", ""},
    {true, 0, 0, 1, 0, "", "as the add-ons draw lines"},
    {true, 0.3, 0.7, 12.25, -3, "Flow", ""},
    {true, 2, 2, 2, 2, "", "no length"},
    {false, 3, 3, 3, 3, "Point", ""},
};

// Cells written after the shapes are drawn: a fill, a text size, a line glued to two boxes,
// the page's width.
struct Cell {
    VisioShapeCellAddress address;
    const char* formula;
};
const Cell kCells[] = {
    {{1, 1, 3, 0}, "RGB(198,219,239)"},
    {{2, 3, 0, 7}, "9 pt"},
    {{6, 1, 4, 0}, "Sheet.1!PinX+Sheet.1!Width*0.5"},
    {{6, 1, 4, 2}, "Sheet.3!PinX-Sheet.3!Width*0.5"},
    {{0, 1, 10, 0}, "22 in"},
};

class PageDrawingTest : public VisioModelTest {
protected:
    const drawing::DrawingPage& PageOfDocument(std::size_t document) const {
        return m_server->documents().at(document)->drawing.pages.at(0);
    }
};

TEST(CellNumberTest, FourDecimalsAtMostAndNoTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {2.0, "2"},
        {-1.5, "-1.5"},
        {1.0 / 3, "0.3333"},
        {2.0 / 3, "0.6667"},
        {-2.0 / 3, "-0.6667"},
        {0.00005, "0.0001"},  // a little above the half
        {0.00015, "0.0001"},  // a little below it
        {-0.00004, "0"},      // no negative nought
        {1234567.891, "1234567.891"},
        {1e20, "100000000000000000000"},
        {std::nan(""), "0"},
        {-HUGE_VAL, "0"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Number(value).ToUtf8(), text);
    }
    EXPECT_EQ(Points(0.75).ToUtf8(), "0.75 pt");
}

TEST_F(PageDrawingTest, TheBulkCallsDrawWhatOneCallAtATimeDrew) {
    Start();
    // One call at a time.
    const CVisioPage single = NewDrawingPage();
    for (const Shape& s : kShapes) {
        CVisioShape shape;
        ASSERT_EQ(S_OK, s.line ? single.DrawLine(s.x1, s.y1, s.x2, s.y2, shape)
                               : single.DrawRectangle(s.x1, s.y1, s.x2, s.y2, shape));
        if (!s.name.empty()) {
            ASSERT_EQ(S_OK, shape.putName(CComBSTR(CString::FromUtf8(s.name).str())));
        }
        if (!s.text.empty()) {
            ASSERT_EQ(S_OK, shape.putText(CComBSTR(CString::FromUtf8(s.text).str())));
        }
    }
    std::vector<VisioShapeCellAddress> addresses;
    std::vector<CComBSTR> formulas;
    for (const Cell& c : kCells) {
        addresses.push_back(c.address);
        formulas.emplace_back(CString::FromUtf8(c.formula).str());
    }
    ASSERT_EQ(S_OK, single.SetFormulas(addresses, formulas));

    // As the add-ons draw.
    const CVisioPage bulk = NewDrawingPage();
    PageCells cells;
    for (const Shape& s : kShapes) {
        (s.line ? DrawConnector : DrawBox)(bulk, cells, s.x1, s.y1, s.x2, s.y2, s.name, s.text);
    }
    for (const Cell& c : kCells) {
        cells.Set(c.address.shapeId, c.address.section, c.address.row, c.address.column,
                  std::string(c.formula));
    }
    cells.Write(bulk);
    EXPECT_TRUE(cells.empty());

    const drawing::DrawingPage& a = PageOfDocument(0);
    const drawing::DrawingPage& b = PageOfDocument(1);
    ASSERT_EQ(a.shapes.size(), b.shapes.size());
    for (std::size_t i = 0; i < a.shapes.size(); ++i) {
        EXPECT_EQ(a.shapes[i].name, b.shapes[i].name) << i;
        EXPECT_EQ(a.shapes[i].text, b.shapes[i].text) << i;
        EXPECT_EQ(a.shapes[i].cells, b.shapes[i].cells) << i;
        EXPECT_TRUE(a.shapes[i] == b.shapes[i]) << i;
    }
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(1, b.shapes[5].beginConnectedTo);
    EXPECT_EQ(3, b.shapes[5].endConnectedTo);

    // Later shapes continue the numbering.
    EXPECT_EQ(10, DrawBox(bulk, cells, 0, 0, 1, 1, "", "").id);
    cells.Write(bulk);
    EXPECT_EQ(10u, PageOfDocument(1).shapes.size());
}

TEST_F(PageDrawingTest, ShapesGoOnlyWhereTheyWereGatheredForAndAsNumbered) {
    Start();
    const CVisioPage first = NewDrawingPage();
    const CVisioPage second = NewDrawingPage();
    {
        PageCells cells;
        DrawBox(first, cells, 0, 0, 1, 1, "A", "");
        EXPECT_THROW(DrawBox(second, cells, 0, 0, 1, 1, "B", ""), AddonError);
        EXPECT_THROW(cells.Write(second), AddonError);
    }
    EXPECT_TRUE(PageOfDocument(1).shapes.empty());
    // A page that has a shape already numbers the next one 2, not 1 as counted.
    CVisioShape there;
    ASSERT_EQ(S_OK, second.DrawRectangle(0, 0, 1, 1, there));
    PageCells cells;
    DrawBox(second, cells, 0, 0, 1, 1, "B", "");
    try {
        cells.Write(second);
        ADD_FAILURE() << "no failure";
    } catch (const AddonError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("numbered shape 1 of a page as 2"))
            << e.what();
    }
}

}  // namespace
