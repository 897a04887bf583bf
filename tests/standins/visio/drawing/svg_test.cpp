// The SVG preview of a page, parsed back: one group per shape at the place Visio's measures
// give (up from the bottom of the page), rectangles with their fill and line, lines with their
// weight, colour and pattern, texts with their colour and size.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/svg.h"
#include "tests/standins/visio/drawing/drawing_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace drawing;
using namespace drawing_test;

pugi::xml_node Group(const pugi::xml_document& svg, int id) {
    return svg.child("svg").find_child_by_attribute("g", "id",
                                                    ("shape" + std::to_string(id)).c_str());
}

std::string Attr(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

class SvgTest : public testing::Test {
protected:
    void SetUp() override {
        const Drawing drawing = SampleDrawing();
        m_page = drawing.pages[0];
        ASSERT_TRUE(m_svg.load_string(PageSvg(m_page).c_str()));
    }

    DrawingPage m_page;
    pugi::xml_document m_svg;
};

TEST_F(SvgTest, ThePictureHasThePageSizeAndOneGroupPerShape) {
    const pugi::xml_node svg = m_svg.child("svg");
    EXPECT_EQ(Attr(svg, "xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(Attr(svg, "width"), "11in");
    EXPECT_EQ(Attr(svg, "height"), "8.5in");
    EXPECT_EQ(Attr(svg, "viewBox"), "0 0 792 612");
    EXPECT_EQ(std::string(svg.child("title").text().get()), "Equipment");
    int groups = 0;
    int rects = 0;
    int lines = 0;
    std::vector<std::string> texts;
    for (pugi::xml_node g : svg.children("g")) {
        ++groups;
        rects += g.child("rect") ? 1 : 0;
        lines += g.child("line") ? 1 : 0;
        if (pugi::xml_node text = g.child("text")) {
            std::string all = text.text().get();
            for (pugi::xml_node span : text.children("tspan")) {
                all += (all.empty() ? "" : "|") + std::string(span.text().get());
            }
            texts.push_back(all);
        }
    }
    EXPECT_EQ(groups, 6);
    EXPECT_EQ(rects, 3);
    EXPECT_EQ(lines, 2);
    const std::vector<std::string> expected = {"Pump P-101",
                                               "Tank|T-1",
                                               "\xC3\x89"
                                               "changeur \xE2\x80\x93 E 7",
                                               "S1",
                                               "S2",
                                               "Plant overview"};
    EXPECT_EQ(texts, expected);
}

TEST_F(SvgTest, BoxesStandWhereTheirPinsAreMeasuredFromTheBottom) {
    // The pump: pin (2, 1.5) in, 2 x 1 in, on a page 8.5 in high.
    const pugi::xml_node pump = Group(m_svg, 1);
    EXPECT_EQ(Attr(pump, "transform"), "translate(144,504)");
    const pugi::xml_node rect = pump.child("rect");
    EXPECT_EQ(Attr(rect, "x"), "-72");
    EXPECT_EQ(Attr(rect, "y"), "-36");
    EXPECT_EQ(Attr(rect, "width"), "144");
    EXPECT_EQ(Attr(rect, "height"), "72");
    EXPECT_EQ(Attr(rect, "fill"), "#FFC800");
    EXPECT_EQ(Attr(rect, "stroke"), "#FF0000");
    EXPECT_EQ(Attr(rect, "stroke-width"), "0.75");  // the style's weight
    EXPECT_EQ(std::string(pump.child("title").text().get()), "P-101");
    // The exchanger: no fill, a dotted line.
    const pugi::xml_node exchanger = Group(m_svg, 3).child("rect");
    EXPECT_EQ(Attr(exchanger, "fill"), "none");
    EXPECT_EQ(Attr(exchanger, "stroke-dasharray"), "1 2");
    // The tank's text: blue, 10 pt, two lines centred on the text pin.
    const pugi::xml_node text = Group(m_svg, 2).child("text");
    EXPECT_EQ(Attr(text, "fill"), "#0000FF");
    EXPECT_EQ(Attr(text, "font-size"), "10");
    EXPECT_EQ(Attr(text, "x"), "0");
    EXPECT_EQ(Attr(text, "y"), "0");
    EXPECT_EQ(Attr(text.child("tspan"), "dy"), "-0.6em");
}

TEST_F(SvgTest, LinesRunBetweenTheirEndPoints) {
    // S1 from (3, 1.5) to (6, 5.75): its middle at (4.5, 3.625), turned up by its angle.
    const pugi::xml_node feed = Group(m_svg, 4);
    const double angle = std::atan2(4.25, 3.0) * 180 / 3.141592653589793;
    const std::string transform = Attr(feed, "transform");
    EXPECT_EQ(transform.rfind("translate(324,351) rotate(-", 0), 0u) << transform;
    EXPECT_NEAR(std::stod(transform.substr(transform.find("rotate(") + 7)), -angle, 1e-9);
    const pugi::xml_node line = feed.child("line");
    const double half = std::hypot(3.0, 4.25) / 2 * 72;
    EXPECT_NEAR(std::stod(Attr(line, "x1")), -half, 0.01);
    EXPECT_NEAR(std::stod(Attr(line, "x2")), half, 0.01);
    EXPECT_EQ(Attr(line, "y1"), "0");
    EXPECT_EQ(Attr(line, "stroke"), "#008000");
    EXPECT_EQ(Attr(line, "stroke-width"), "2");
    EXPECT_EQ(Attr(line, "stroke-dasharray"), "12 6");
    EXPECT_EQ(Attr(line, "fill"), "none");
    // S2 runs straight down: from (7.5, 5) to (7.5, 2.5), an angle of -90 degrees, drawn
    // turned by +90 in SVG's downward measure.
    const pugi::xml_node drain = Group(m_svg, 5);
    EXPECT_EQ(Attr(drain, "transform"), "translate(540,342) rotate(90)");
    EXPECT_EQ(Attr(drain.child("line"), "stroke"), "#0000FF");
    EXPECT_FALSE(drain.child("line").attribute("stroke-dasharray"));
}

// A line whose transform cells are missing is drawn from its end points all the same; a shape
// with a cell that has no value falls back on the inherited one.
TEST(SvgFallbackTest, MissingCellsFallBackOnWhatTheShapeInherits) {
    DrawingPage page = MakePage("P", 10, 10);
    DrawingShape line;
    line.id = 1;
    line.kind = ShapeKind::Line;
    line.cells[kBeginX] = "1";
    line.cells[kBeginY] = "1";
    line.cells[kEndX] = "3";
    line.cells[kEndY] = "1";
    line.cells[kLinePattern] = "0";
    DrawingShape box = MakeRectangle(2, 4, 4, 6, 5);
    box.cells[kFillForegnd] = "THEME()";  // no value here
    box.cells[kLineWeight] = "Sheet.1!Nothing";
    page.shapes = {line, box};
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_string(PageSvg(page).c_str()));
    const pugi::xml_node drawn = Group(svg, 1);
    EXPECT_EQ(Attr(drawn, "transform"), "translate(144,648)");
    EXPECT_EQ(Attr(drawn.child("line"), "x1"), "-72");
    EXPECT_EQ(Attr(drawn.child("line"), "stroke"), "none");
    const pugi::xml_node rect = Group(svg, 2).child("rect");
    EXPECT_EQ(Attr(rect, "fill"), "#FFFFFF");
    EXPECT_EQ(Attr(rect, "stroke-width"), "0.75");
}

// The heads at a line's ends point away from the line, grow with their size and with the
// line's weight, and are filled from index 4 on; a line's text turns by its own angle.
TEST(SvgLineEndsTest, ArrowheadsAndTurnedText) {
    const struct {
        const char* what;
        const char* weight;
        const char* beginArrow;
        const char* endArrow;
        const char* endSize;
        const char* beginNode;  // "" for no head at the beginning
        const char* beginPoints;
        const char* endNode;
        const char* endPoints;
    } cases[] = {
        {"a filled medium head at the end", "0.75 pt", "0", "4", "2", "", "", "polygon",
         "64,-3.2 72,0 64,3.2"},
        {"an open head at the beginning too", "0.75 pt", "1", "4", "2", "polyline",
         "-64,-3.2 -72,0 -64,3.2", "polygon", "64,-3.2 72,0 64,3.2"},
        {"a colossal head on a heavy line", "2 pt", "0", "13", "6", "", "", "polygon",
         "40,-12.8 72,0 40,12.8"},
        {"no heads", "1 pt", "0", "0", "2", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingPage page = MakePage("P", 10, 10);
        DrawingShape line = MakeLine(1, 1, 1, 3, 1);
        line.cells[kLineWeight] = c.weight;
        line.cells[kBeginArrow] = c.beginArrow;
        line.cells[kEndArrow] = c.endArrow;
        line.cells[kEndArrowSize] = c.endSize;
        line.cells[kLineColor] = "RGB(0,128,0)";
        page.shapes = {line};
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_string(PageSvg(page).c_str()));
        const pugi::xml_node group = Group(svg, 1);
        std::vector<std::pair<std::string, std::string>> heads;
        for (pugi::xml_node head : group.children()) {
            if (Attr(head, "class") == "arrow") {
                heads.emplace_back(head.name(), Attr(head, "points"));
                EXPECT_EQ(Attr(head, "stroke"), "#008000");
                EXPECT_EQ(Attr(head, "fill"),
                          head.name() == std::string("polygon") ? "#008000" : "none");
            }
        }
        std::vector<std::pair<std::string, std::string>> expected;
        if (*c.beginNode != 0) {
            expected.emplace_back(c.beginNode, c.beginPoints);
        }
        if (*c.endNode != 0) {
            expected.emplace_back(c.endNode, c.endPoints);
        }
        EXPECT_EQ(expected, heads);
    }

    DrawingPage page = MakePage("P", 10, 10);
    DrawingShape line = MakeLine(1, 3, 1, 1, 1);  // leftward
    line.text = "S7";
    line.cells[kTxtAngle] = "180 deg";
    page.shapes = {line};
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_string(PageSvg(page).c_str()));
    EXPECT_EQ(Attr(Group(svg, 1), "transform"), "translate(144,648) rotate(-180)");
    EXPECT_EQ(Attr(Group(svg, 1).child("text"), "transform"), "rotate(-180,0,0)");
}

// A route from (1, 1) over (2, 1) and (2, 3) to (5, 3) is drawn through the same points whether
// its geometry has a LineTo row a point or one PolylineTo row whose points are inches of the
// frame or fractions of it; a polyline that cannot be read runs straight to its row's end.
TEST(SvgRouteTest, APolylineRowIsDrawnThroughItsPoints) {
    const std::string route = "-144,72 -72,72 -72,-72 144,-72";
    const std::string straight = "-144,72 144,-72";
    const CellAddress x{kSectionGeometry, 2, kGeometryX};
    const CellAddress y{kSectionGeometry, 2, kGeometryY};
    const CellAddress a{kSectionGeometry, 2, kGeometryA};
    const struct {
        const char* what;
        const char* polyline;  // nullptr: LineTo rows; "": as the polyline is made
        std::string points;
    } cases[] = {
        {"a LineTo row a point", nullptr, route},
        {"the points in inches", "POLYLINE(1, 1, 1, 0, 1, 2)", route},
        {"the points as fractions of the frame", "POLYLINE(0, 0, 0.25, 0, 0.25, 1)", route},
        {"x as a fraction, y in inches", "POLYLINE(0, 1, 0.25, 0, 0.25, 2)", route},
        {"through no point yet", "", straight},
        {"a y missing", "POLYLINE(1, 1, 1, 0, 1)", straight},
        {"a type that is neither", "POLYLINE(2, 1, 1, 0, 1, 2)", straight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingPage page = MakePage("P", 10, 10);
        DrawingShape line = MakeRoutedLine(1, {{1, 1}, {2, 1}, {2, 3}, {5, 3}});
        if (c.polyline != nullptr) {
            line = MakeRoutedPolyline(1, {1, 1}, {5, 3});
            if (*c.polyline != 0) {
                line.SetFormula(x, "4");
                line.SetFormula(y, "2");
                line.SetFormula(a, c.polyline);
            }
        }
        page.shapes = {line};
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_string(PageSvg(page).c_str()));
        const pugi::xml_node group = Group(svg, 1);
        EXPECT_EQ(Attr(group, "transform"), "translate(216,576)");
        EXPECT_EQ(Attr(group.child("polyline"), "points"), c.points);
    }
}

TEST(SvgFileTest, ExportWritesTheFileAndRefusesTextsItCannotHold) {
    daderud_test::TempDir dir;
    const Drawing drawing = SampleDrawing();
    const std::string file = (dir / "preview.svg").string();
    ASSERT_TRUE(ExportSvg(drawing.pages[1], file).ok());
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file(file.c_str()));
    EXPECT_EQ(std::string(svg.child("svg").child("title").text().get()), "Block diagram");
    DrawingPage bad = drawing.pages[1];
    bad.shapes[0].text = "\x01";
    const FileResult r = ExportSvg(bad, file);
    EXPECT_EQ(r.error, FileError::InvalidDrawing);
    pugi::xml_document again;
    ASSERT_TRUE(again.load_file(file.c_str()));  // the old preview is still there
    EXPECT_EQ(ExportSvg(drawing.pages[1], (dir / "no" / "x.svg").string()).error,
              FileError::WriteFailed);
}

}  // namespace
