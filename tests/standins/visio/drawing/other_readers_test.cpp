// Drawing files read by the other programs people open them with: libvisio's vsd2xhtml and
// LibreOffice Draw. Each must find every shape and every text of every page, in a file that
// carries the .vsd name the component saves drawings under. A program this machine does not
// have is skipped (scripts/install-deps.sh installs both).

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "standins/visio/drawing/vsdx.h"
#include "tests/standins/visio/drawing/drawing_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace drawing;
using namespace drawing_test;
namespace fs = std::filesystem;

std::string Collapse(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r'; }),
               text.end());
    return text;
}

// The texts of a page as another program shows them, without spaces and line breaks.
std::vector<std::string> ExpectedTexts(const DrawingPage& page) {
    std::vector<std::string> texts;
    for (const DrawingShape& shape : page.shapes) {
        if (!shape.text.empty()) {
            texts.push_back(Collapse(shape.text));
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

void CollectText(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            text += child.value();
        } else {
            CollectText(child, text);
        }
    }
}

class OtherReadersTest : public testing::Test {
protected:
    void SetUp() override {
        m_drawing = SampleDrawing();
        const FileResult r = SaveVsdx(m_drawing, m_file.string());
        ASSERT_TRUE(r.ok()) << r.message;
    }

    daderud_test::TempDir m_dir;
    fs::path m_file = m_dir / "Process_12_Block_Diagram.vsd";
    Drawing m_drawing;
};

// vsd2xhtml draws each page as an SVG picture: one group per shape (a box's fill and outline
// in a group of their own within it), one path per outline or line, one text per shape text.
TEST_F(OtherReadersTest, Vsd2xhtmlShowsEveryShapeAndText) {
    const std::string program = DADERUD_VSD2XHTML;
    if (program.empty()) {
        GTEST_SKIP() << "vsd2xhtml (libvisio-tools) is not installed";
    }
    const ToolRun run = RunTool(program, {m_file.string()}, m_dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    pugi::xml_document xhtml;
    ASSERT_TRUE(xhtml.load_string(run.out.c_str())) << run.out.substr(0, 400);
    std::vector<pugi::xml_node> pictures;
    for (pugi::xpath_node svg : xhtml.select_nodes("//*[local-name()='svg']")) {
        pictures.push_back(svg.node());
    }
    ASSERT_EQ(pictures.size(), m_drawing.pages.size());
    for (size_t p = 0; p < pictures.size(); ++p) {
        const DrawingPage& page = m_drawing.pages[p];
        SCOPED_TRACE(page.name);
        int boxes = 0;
        int lines = 0;
        for (const DrawingShape& shape : page.shapes) {
            boxes += shape.kind == ShapeKind::Rectangle ? 1 : 0;
            lines += shape.kind == ShapeKind::Line ? 1 : 0;
        }
        // Outlines: a box closes its path, a line does not.
        int closed = 0;
        int open = 0;
        for (pugi::xpath_node path : pictures[p].select_nodes(".//*[local-name()='path']")) {
            const std::string d = path.node().attribute("d").value();
            const std::string style = path.node().attribute("style").value();
            if (style.find("stroke:") == std::string::npos) {
                continue;  // a fill
            }
            (d.find('Z') != std::string::npos ? closed : open)++;
        }
        EXPECT_EQ(closed, boxes);
        EXPECT_EQ(open, lines);
        std::vector<std::string> texts;
        for (pugi::xpath_node text : pictures[p].select_nodes(".//*[local-name()='text']")) {
            std::string all;
            CollectText(text.node(), all);
            texts.push_back(Collapse(all));
        }
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, ExpectedTexts(page));
        // The page size as saved.
        const std::string width = pictures[p].attribute("width").value();
        EXPECT_EQ(width, p == 0 ? "11.0000in" : "8.5000in");
    }
    // The pump's fill and outline colours.
    EXPECT_NE(run.out.find("fill: #ffc800"), std::string::npos);
    EXPECT_NE(run.out.find("stroke: #ff0000"), std::string::npos);
    EXPECT_NE(run.out.find("stroke: #008000"), std::string::npos);
}

// LibreOffice Draw, headless with a profile of its own, converts the file: to SVG (every page
// with every shape and text) and to PDF (a page for each page).
TEST_F(OtherReadersTest, LibreOfficeDrawOpensTheFile) {
    const std::string program = DADERUD_SOFFICE;
    if (program.empty()) {
        GTEST_SKIP() << "soffice (libreoffice-draw-nogui) is not installed";
    }
    const std::string profile = "-env:UserInstallation=file://" + (m_dir / "profile").string();
    const fs::path out = m_dir / "out";
    const ToolRun svgRun = RunTool(
        program,
        {profile, "--headless", "--convert-to", "svg", "--outdir", out.string(), m_file.string()},
        m_dir.path());
    ASSERT_EQ(svgRun.status, 0) << svgRun.err;
    const fs::path svgFile = out / "Process_12_Block_Diagram.svg";
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file(svgFile.c_str())) << svgRun.out << svgRun.err;
    int boxes = 0;
    int lines = 0;
    std::vector<std::string> expected;
    for (const DrawingPage& page : m_drawing.pages) {
        for (const DrawingShape& shape : page.shapes) {
            boxes += shape.kind == ShapeKind::Rectangle ? 1 : 0;
            lines += shape.kind == ShapeKind::Line ? 1 : 0;
        }
        const std::vector<std::string> texts = ExpectedTexts(page);
        expected.insert(expected.end(), texts.begin(), texts.end());
    }
    std::sort(expected.begin(), expected.end());
    int lineShapes = 0;
    int polygonShapes = 0;
    for (pugi::xpath_node g : svg.select_nodes("//*[local-name()='g'][@class]")) {
        const std::string kind = g.node().attribute("class").value();
        lineShapes += kind == "com.sun.star.drawing.LineShape" ? 1 : 0;
        polygonShapes += kind == "com.sun.star.drawing.PolyPolygonShape" ? 1 : 0;
    }
    EXPECT_EQ(lineShapes, lines);
    // A box is drawn as two shapes, its fill and its outline; one without fill has no fill.
    EXPECT_EQ(polygonShapes, 2 * boxes - 1);
    std::vector<std::string> texts;
    for (pugi::xpath_node text : svg.select_nodes("//*[local-name()='text']")) {
        std::string all;
        CollectText(text.node(), all);
        texts.push_back(Collapse(all));
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, expected);

    const ToolRun pdfRun = RunTool(
        program,
        {profile, "--headless", "--convert-to", "pdf", "--outdir", out.string(), m_file.string()},
        m_dir.path());
    ASSERT_EQ(pdfRun.status, 0) << pdfRun.err;
    const std::string pdf = daderud_test::ReadFileBytes(out / "Process_12_Block_Diagram.pdf");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::regex pageObject("/Type\\s*/Page[^s]");
    const auto pages = std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pageObject),
                                     std::sregex_iterator());
    EXPECT_EQ(pages, static_cast<long>(m_drawing.pages.size()));
}

}  // namespace
