// The demo's drawings as LibreOffice Draw opens them: the equipment diagram (every page, with
// its composition labels) and a process block diagram (with its vapour emissions), each shape
// and each text the stand-in saved found again. Skipped where LibreOffice is not installed
// (scripts/install-deps.sh installs it).

#include <gtest/gtest.h>

#include <algorithm>

#include "standins/visio/drawing/cells.h"
#include "tests/e2e/demo/demo_machine.h"

namespace demo_test {
namespace {

class DemoOtherReadersTest : public DemoMachine, public testing::Test {};

// A page as another program should show it: boxes with an outline, lines, and every text.
daderud_test::PageView Expected(const drawing::DrawingPage& page) {
    daderud_test::PageView view;
    for (const drawing::DrawingShape& s : page.shapes) {
        if (s.kind == drawing::ShapeKind::Line) {
            ++view.lines;
        } else {
            const std::string* pattern = s.Formula(drawing::kLinePattern);
            view.boxes += pattern != nullptr && *pattern == "0" ? 0 : 1;
        }
        if (!s.text.empty()) {
            view.texts.push_back(daderud_test::WithoutSpaces(s.text));
        }
    }
    std::sort(view.texts.begin(), view.texts.end());
    return view;
}

TEST_F(DemoOtherReadersTest, LibreOfficeDrawFindsEveryShapeAndText) {
    if (daderud_test::SofficePath().empty()) {
        GTEST_SKIP() << "soffice (libreoffice-draw-nogui) is not installed";
    }
    MakeDemo();
    ASSERT_EQ(0, Vis({"equipment", "--answer", "yes"}).status);
    ASSERT_EQ(0, Vis({"block", "--process", "1"}).status);
    for (const std::filesystem::path& file :
         {EquipmentDrawing(), Project() / "Process_1_Block_Diagram.vsd"}) {
        SCOPED_TRACE(file.filename().string());
        const drawing::Drawing saved = ReadDrawing(file);
        daderud_test::DrawingView view;
        std::string why;
        ASSERT_TRUE(daderud_test::ViewWithLibreOffice(file, Folder() / "scratch", view, why))
            << why;
        ASSERT_EQ(saved.pages.size(), view.pages.size());
        for (std::size_t p = 0; p < saved.pages.size(); ++p) {
            SCOPED_TRACE(saved.pages[p].name);
            const daderud_test::PageView expected = Expected(saved.pages[p]);
            EXPECT_LT(10, expected.boxes);
            EXPECT_EQ(expected.boxes, view.pages[p].boxes);
            EXPECT_EQ(expected.lines, view.pages[p].lines);
            EXPECT_EQ(expected.texts, view.pages[p].texts);
        }
    }
}

}  // namespace
}  // namespace demo_test
