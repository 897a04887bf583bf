// Drawing files read by the other programs people open them with: libvisio's vsd2xhtml and
// LibreOffice Draw. Each must find every shape and every text of every page, in a file that
// carries the .vsd name the component saves drawings under. A program this machine does not
// have is skipped (scripts/install-deps.sh installs both).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "standins/visio/drawing/cells.h"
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
