// The picture of a page in the stand-in's window, read back pixel by pixel: the page fitted and
// centred on the desk, shapes where their cells put them (measured up from the bottom, turned
// anticlockwise), their fills, outlines, lines and texts.

#include <gtest/gtest.h>

#include <vector>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/page_painter.h"

namespace {

using namespace drawing;
using visio_standin::kDeskColour;
using visio_standin::kPageColour;
using visio_standin::PageView;
using visio_standin::PaintPage;
using visio_standin::ViewOf;

class PagePainterTest : public testing::Test {
protected:
    // A landscape Letter page: a yellow box outlined in red, a box without fill, a thick
    // green line with a filled head, a blue bar turned a quarter about its left end, and a box with
    // black text.
    void SetUp() override {
        m_page = MakePage("Page-1", 11, 8.5);
        DrawingShape box = MakeRectangle(1, 1, 5, 4, 7);  // x 1..4, y 5..7
        box.SetFormula(kFillForegnd, "RGB(255,200,0)");
        box.SetFormula(kLineColor, "RGB(255,0,0)");
        box.SetFormula(kLineWeight, "0.1 in");
        m_page.shapes.push_back(box);
        DrawingShape hollow = MakeRectangle(2, 6, 5, 9, 7);
        hollow.SetFormula(kFillPattern, "0");
        m_page.shapes.push_back(hollow);
        DrawingShape line = MakeLine(3, 1, 2, 5, 2);
        line.SetFormula(kLineColor, "RGB(0,128,0)");
        line.SetFormula(kLineWeight, "0.1 in");
        line.SetFormula(kEndArrow, "4");  // 0.8 in long, 0.64 in wide at its back
        m_page.shapes.push_back(line);
        DrawingShape bar = MakeRectangle(4, 7, 1.4, 9, 1.6);  // 2 in long, pinned at (7, 1.5)
        bar.SetFormula(kPinX, "7");
        bar.SetFormula(kLocPinX, "0");
        bar.SetFormula(kAngle, "90 deg");
        bar.SetFormula(kFillForegnd, "RGB(0,0,255)");
        m_page.shapes.push_back(bar);
        DrawingShape label = MakeRectangle(5, 1, 0.5, 5, 1.5);
        label.text = "PUMP P-101";
        label.SetFormula(kCharSize, "36 pt");
        m_page.shapes.push_back(label);
        m_picture = PictureOf(m_page);
        Paint(800, 600);
    }

    void Paint(int width, int height, const visio_standin::ViewState& state = {},
               const visio_standin::PageTabs* tabs = nullptr) {
        m_width = width;
        m_height = height;
        m_pixels.assign(static_cast<std::size_t>(width) * height, 0x123456);
        PaintPage(WindowImage{m_pixels.data(), width, height, width * 4}, &m_picture, state, tabs);
        m_view = ViewOf(m_picture, width,
                        tabs != nullptr ? height - visio_standin::kTabsHeight : height, state);
    }

    // The pixel at a point of the page, in inches up from its lower left corner.
    std::uint32_t At(double x, double y) const {
        const int px = static_cast<int>(m_view.X(x));
        const int py = static_cast<int>(m_view.Y(m_picture, y));
        return m_pixels[static_cast<std::size_t>(py) * m_width + px] & 0xFFFFFF;
    }

    DrawingPage m_page;
    PagePicture m_picture;
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    PageView m_view;
};

TEST_F(PagePainterTest, ThePageIsFittedAndCentredOnTheDesk) {
    EXPECT_EQ(kDeskColour, m_pixels[0] & 0xFFFFFF);
    EXPECT_EQ(kDeskColour, m_pixels.back() & 0xFFFFFF);
    EXPECT_EQ(kPageColour, At(10.5, 8)) << "a corner of the page with nothing on it";
    // 11 by 8.5 in 800 by 600: the height decides (less the margins and the shadow); the page
    // is centred.
    EXPECT_NEAR(8.5 * m_view.scale, 600 - 36, 1.0);
    EXPECT_NEAR(m_view.left, 800 - 4 - m_view.left - 11 * m_view.scale, 1.0);
    EXPECT_NEAR(m_view.top, 600 - 4 - m_view.top - 8.5 * m_view.scale, 1.0);
    // A tall window: now the width decides.
    Paint(300, 900);
    EXPECT_NEAR(11 * m_view.scale, 300 - 36, 1.0);
    EXPECT_EQ(kPageColour, At(10.5, 8));
    EXPECT_EQ(kDeskColour, m_pixels[static_cast<std::size_t>(10) * 300 + 150] & 0xFFFFFF)
        << "above the page";
}

TEST_F(PagePainterTest, ShapesStandWhereTheirCellsPutThem) {
    const struct {
        const char* what;
        double x;
        double y;
        std::uint32_t colour;
    } cases[] = {
        {"inside the yellow box", 2.5, 6, 0xFFC800},
        {"on its red outline", 2.5, 7, 0xFF0000},
        {"above the box, measured from the bottom", 2.5, 7.5, kPageColour},
        {"inside the box without fill", 7.5, 6, kPageColour},
        {"on the green line", 3, 2, 0x008000},
        {"beside the line", 3, 2.3, kPageColour},
        {"in the head at the line's end", 4.3, 2.1, 0x008000},
        {"beside the head, nearer its tip", 4.8, 2.2, kPageColour},
        {"the bar turned up about its left end", 7, 2.8, 0x0000FF},
        {"where the bar lay before its turn", 8.5, 1.5, kPageColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.colour, At(c.x, c.y)) << std::hex << At(c.x, c.y);
    }
}

TEST_F(PagePainterTest, TextIsDrawnInItsShape) {
    int dark = 0;
    for (double x = 1.1; x < 4.9; x += 0.02) {
        for (double y = 0.6; y < 1.4; y += 0.02) {
            const std::uint32_t p = At(x, y);
            dark += ((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
        }
    }
    EXPECT_GT(dark, 50) << "black text on the white box";
}

// Enlarged about a point, the page's shapes grow about the window's centre; the tabs of the
// pages run along the window's foot, below the page.
TEST_F(PagePainterTest, AnEnlargedPageStandsAboutItsCentreAboveThePageTabs) {
    const PageView whole = ViewOf(m_picture, 800, 600 - visio_standin::kTabsHeight);
    visio_standin::ViewState near;
    near.zoom = 3;
    near.centred = false;
    near.centreX = 2.5;  // the middle of the yellow box
    near.centreY = 6;
    const visio_standin::PageTabs tabs{{"Page-1", "Page-2"}, 0};
    Paint(800, 600, near, &tabs);
    EXPECT_DOUBLE_EQ(3 * whole.scale, m_view.scale);
    // The window's middle, less the shadow, above the tabs: (800 - 4) / 2, (576 - 4) / 2.
    EXPECT_NEAR(398, m_view.X(2.5), 1e-9);
    EXPECT_NEAR(286, m_view.Y(m_picture, 6), 1e-9);
    EXPECT_EQ(0xFFC800u, m_pixels[static_cast<std::size_t>(286) * 800 + 398] & 0xFFFFFF)
        << "the box fills the window's middle";
    EXPECT_EQ(0xFF0000u, At(2.5, 7)) << "its top edge, three times as far from the middle";
    // The first tab, the page shown, is white; the strip around the tabs is grey.
    const auto atFoot = [&](int x) {
        return m_pixels[static_cast<std::size_t>(600 - visio_standin::kTabsHeight / 2) * 800 +
                        static_cast<std::size_t>(x)] &
               0xFFFFFF;
    };
    EXPECT_EQ(kPageColour, atFoot(6));
    EXPECT_NE(kPageColour, atFoot(790));
    EXPECT_NE(0xFFC800u, atFoot(398)) << "the page does not run over the tabs";
}

TEST_F(PagePainterTest, WithoutADrawingTheDeskAlone) {
    std::vector<std::uint32_t> pixels(64 * 48, 0);
    PaintPage(WindowImage{pixels.data(), 64, 48, 64 * 4}, nullptr);
    for (std::uint32_t p : pixels) {
        ASSERT_EQ(kDeskColour, p & 0xFFFFFF);
    }
}

}  // namespace
