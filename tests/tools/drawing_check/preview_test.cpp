// The SVG preview shows what the file shows: a drawing saved by the stand-in's file layer and
// read back from the file by the drawing checker, as other readers read it, has each text
// broken into the same lines as the preview's, in the font the text names, and a text
// background in the file where the preview paints one.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/svg.h"
#include "standins/visio/drawing/vsdx.h"
#include "tests/drawing_check/checked_drawing.h"

namespace {

using namespace drawing;

// The lines of a shape's text in the preview: its tspans, or the text element's own text.
std::vector<std::string> PreviewLines(const pugi::xml_document& svg, int id) {
    const pugi::xml_node group =
        svg.child("svg").find_child_by_attribute("g", "id", ("shape" + std::to_string(id)).c_str());
    const pugi::xml_node text = group.child("text");
    std::vector<std::string> lines;
    if (!text.child("tspan")) {
        lines.push_back(text.text().get());
    }
    for (pugi::xml_node span : text.children("tspan")) {
        lines.push_back(span.text().get());
    }
    return lines;
}

TEST(PreviewTest, ThePreviewBreaksEachTextAsTheFileShowsIt) {
    Drawing d;
    d.fonts.push_back("Arial");
    DrawingPage page = MakePage("Page-1", 11, 8.5);
    struct Case {
        const char* text;
        double width;  // of its shape, inches
        bool line;
        const char* font;  // its Font cell: the drawing's font number
    };
    const Case cases[] = {
        {"S1 Charge SM-1", 0.6, true, "0"},                       // a long label on a short line
        {"1. Dissolve starting material (v2)", 1.4, false, "0"},  // a step's text in its box
        {"Crystallizer", 0.45, false, "0"},                       // a word wider than its box
        {"R-101\n4000 L", 2, false, "1"},                         // lines of its own, in Arial
        {"Heat to reaction temperature", 1.2, false, "1"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        const double y = 8 - 1.2 * id;
        DrawingShape s = c.line ? MakeLine(id, 1, y, 1 + c.width, y)
                                : MakeRectangle(id, 1, y, 1 + c.width, y + 0.8);
        s.text = c.text;
        s.SetFormula(kCharFont, c.font);
        s.SetFormula(kCharSize, "10 pt");
        if (c.line) {
            s.SetFormula(kTextBkgnd, "RGB(255,255,255)");
        }
        page.shapes.push_back(s);
    }
    d.pages.push_back(page);
    std::string bytes;
    ASSERT_TRUE(WriteVsdx(d, bytes).ok());

    std::vector<drawing_check::CheckedPage> read;
    std::string why;
    ASSERT_TRUE(drawing_check::ReadCheckedDrawingBytes(bytes, read, why)) << why;
    ASSERT_EQ(1u, read.size());
    Drawing back;
    ASSERT_TRUE(ReadVsdx(bytes, back).ok());
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_string(PageSvg(back.pages[0], back.fonts).c_str()));
    for (int shape = 1; shape <= id; ++shape) {
        const drawing_check::CheckedShape* s = read[0].Find(shape);
        ASSERT_NE(nullptr, s);
        ASSERT_TRUE(s->text.has_value());
        SCOPED_TRACE(s->text->text);
        EXPECT_EQ(s->text->lines, PreviewLines(svg, shape));
        EXPECT_EQ(std::string(cases[shape - 1].font) == "1" ? "Arial" : "Calibri", s->text->font);
        const pugi::xml_node group = svg.child("svg").find_child_by_attribute(
            "g", "id", ("shape" + std::to_string(shape)).c_str());
        EXPECT_EQ(s->text->font + ", ",
                  std::string(group.child("text").attribute("font-family").value())
                      .substr(0, s->text->font.size() + 2));
        EXPECT_EQ(s->text->background, static_cast<bool>(group.find_child_by_attribute(
                                           "rect", "class", "text-background")));
    }
    // Wrapping did happen, words were cut where they had to be, and a line's background was
    // seen.
    EXPECT_GT(read[0].Find(1)->text->lines.size(), 1u);
    EXPECT_TRUE(read[0].Find(3)->text->brokenWords);
    EXPECT_TRUE(read[0].Find(1)->text->background);
}

}  // namespace
