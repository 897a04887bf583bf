// Drawing files read by the other programs people open them with: libvisio's vsd2xhtml and
// LibreOffice Draw. Each must find every shape and every text of every page, in a file that
// carries the .vsd name the component saves drawings under. A program this machine does not
// have is skipped (scripts/install-deps.sh installs both).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/vsdx.h"
#include "tests/standins/visio/drawing/drawing_test_support.h"
#include "tests/support/drawing_view.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace {

using namespace drawing;
using namespace drawing_test;
using namespace daderud_test;
namespace fs = std::filesystem;

// The texts of a page as another program shows them, without spaces and line breaks.
std::vector<std::string> ExpectedTexts(const DrawingPage& page) {
    std::vector<std::string> texts;
    for (const DrawingShape& shape : page.shapes) {
        if (!shape.text.empty()) {
            texts.push_back(WithoutSpaces(shape.text));
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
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

// vsd2xhtml draws each page as an SVG picture: a box's outline closes, a line's does not, and
// every text is there.
TEST_F(OtherReadersTest, Vsd2xhtmlShowsEveryShapeAndText) {
    if (Vsd2xhtmlPath().empty()) {
        GTEST_SKIP() << "vsd2xhtml (libvisio-tools) is not installed";
    }
    DrawingView view;
    std::string why;
    ASSERT_TRUE(ViewWithVsd2xhtml(m_file, m_dir.path(), view, why)) << why;
    ASSERT_EQ(view.pages.size(), m_drawing.pages.size());
    for (size_t p = 0; p < view.pages.size(); ++p) {
        const DrawingPage& page = m_drawing.pages[p];
        SCOPED_TRACE(page.name);
        int boxes = 0;
        int lines = 0;
        for (const DrawingShape& shape : page.shapes) {
            boxes += shape.kind == ShapeKind::Rectangle ? 1 : 0;
            lines += shape.kind == ShapeKind::Line ? 1 : 0;
        }
        EXPECT_EQ(view.pages[p].boxes, boxes);
        EXPECT_EQ(view.pages[p].lines, lines);
        EXPECT_EQ(view.pages[p].texts, ExpectedTexts(page));
        EXPECT_EQ(view.pages[p].width, p == 0 ? "11.0000in" : "8.5000in");
    }
    // The pump's fill and outline colours, and a line's.
    EXPECT_NE(view.output.find("fill: #ffc800"), std::string::npos);
    EXPECT_NE(view.output.find("stroke: #ff0000"), std::string::npos);
    EXPECT_NE(view.output.find("stroke: #008000"), std::string::npos);
}

// vsd2xhtml follows a route through a PolylineTo row's points as through LineTo rows, whether
// they are given in inches of the line's frame or as fractions of it: a page for each way, the
// same path on each.
TEST(OtherReadersRouteTest, Vsd2xhtmlDrawsAPolylineRowThroughItsPoints) {
    if (Vsd2xhtmlPath().empty()) {
        GTEST_SKIP() << "vsd2xhtml (libvisio-tools) is not installed";
    }
    const std::vector<std::pair<double, double>> route = {{1, 1}, {2, 1}, {2, 3}, {5, 3}};
    Drawing drawing;
    for (const char* polyline :
         {"", "POLYLINE(1, 1, 1, 0, 1, 2)", "POLYLINE(0, 0, 0.25, 0, 0.25, 1)"}) {
        DrawingPage page = MakePage(std::string("Route ") + polyline, 8, 6);
        DrawingShape line = MakeRoutedLine(1, route);
        if (*polyline != 0) {
            line = MakeRoutedPolyline(1, route.front(), route.back());
            line.SetFormula({kSectionGeometry, 2, kGeometryX}, "4");
            line.SetFormula({kSectionGeometry, 2, kGeometryY}, "2");
            line.SetFormula({kSectionGeometry, 2, kGeometryA}, polyline);
        }
        page.shapes.push_back(std::move(line));
        drawing.pages.push_back(std::move(page));
    }
    daderud_test::TempDir dir;
    const fs::path file = dir / "Routes.vsd";
    const FileResult saved = SaveVsdx(drawing, file.string());
    ASSERT_TRUE(saved.ok()) << saved.message;
    DrawingView view;
    std::string why;
    ASSERT_TRUE(ViewWithVsd2xhtml(file, dir.path(), view, why)) << why;
    const std::regex path("<svg:path d=\"([^\"]*)\"");
    std::vector<std::string> paths;
    for (auto it = std::sregex_iterator(view.output.begin(), view.output.end(), path);
         it != std::sregex_iterator(); ++it) {
        paths.push_back(WithoutSpaces((*it)[1].str()));
    }
    ASSERT_EQ(paths.size(), 3u) << view.output;
    // 1 in is 72 px; the page is 6 in high, measured down from its top.
    EXPECT_EQ(paths[0], "M72.0000,360.0000L144.0000,360.0000L144.0000,216.0000L360.0000,216.0000");
    EXPECT_EQ(paths[1], paths[0]);
    EXPECT_EQ(paths[2], paths[0]);
}

// LibreOffice Draw, headless with a profile of its own, converts the file: to SVG (every page
// with every shape and text) and to PDF (a page for each page).
TEST_F(OtherReadersTest, LibreOfficeDrawOpensTheFile) {
    const std::string program = SofficePath();
    if (program.empty()) {
        GTEST_SKIP() << "soffice (libreoffice-draw-nogui) is not installed";
    }
    DrawingView view;
    std::string why;
    ASSERT_TRUE(ViewWithLibreOffice(m_file, m_dir.path(), view, why)) << why;
    ASSERT_EQ(view.pages.size(), m_drawing.pages.size());
    for (size_t p = 0; p < view.pages.size(); ++p) {
        const DrawingPage& page = m_drawing.pages[p];
        SCOPED_TRACE(page.name);
        int outlined = 0;
        int lines = 0;
        for (const DrawingShape& shape : page.shapes) {
            const auto pattern = shape.cells.find(kLinePattern);
            const bool outline = pattern == shape.cells.end() || pattern->second != "0";
            outlined += shape.kind == ShapeKind::Rectangle && outline ? 1 : 0;
            lines += shape.kind == ShapeKind::Line ? 1 : 0;
        }
        EXPECT_EQ(view.pages[p].boxes, outlined);
        EXPECT_EQ(view.pages[p].lines, lines);
        EXPECT_EQ(view.pages[p].texts, ExpectedTexts(page));
    }

    const std::string profile = "-env:UserInstallation=file://" + (m_dir / "profile").string();
    const fs::path out = m_dir / "out";
    const ToolRun pdfRun = RunTool(
        program,
        {profile, "--headless", "--convert-to", "pdf", "--outdir", out.string(), m_file.string()},
        m_dir.path());
    ASSERT_EQ(pdfRun.status, 0) << pdfRun.err;
    const std::string pdf = ReadFileBytes(out / "Process_12_Block_Diagram.pdf");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::regex pageObject("/Type\\s*/Page[^s]");
    const auto pages = std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pageObject),
                                     std::sregex_iterator());
    EXPECT_EQ(pages, static_cast<long>(m_drawing.pages.size()));
}

}  // namespace
