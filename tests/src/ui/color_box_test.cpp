// The colour swatch: it paints its colour over the whole client area, outline included, and
// shows black until its owner sets a colour.

#include "src/ui/color_box.h"

#include <gtest/gtest.h>

#include "tests/src/ui/ui_test_support.h"

namespace ui_options_test {
namespace {

// A dialog on the stream options template that binds a swatch to 1051 and, on "Color...",
// hands it a new colour as the stream options dialog does.
class CSwatchOwner : public CDialog {
public:
    CSwatchOwner() : CDialog(IDD_STREAM_OPTIONS) {}

    CColorBox m_box;
    COLORREF m_next = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1051, m_box); }
    afx_msg void OnColor() {
        m_box.m_color = m_next;
        m_box.Invalidate(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatchOwner, CDialog)
ON_BN_CLICKED(1050, &CSwatchOwner::OnColor)
END_MESSAGE_MAP()

// Every pixel of the client area has the colour, and there are width x height of them.
void ExpectWholeClientArea(DialogDriver& d, COLORREF color) {
    const RECT client = d.ClientRect(1051);
    ASSERT_GT(client.right, 2);
    ASSERT_GT(client.bottom, 2);
    const std::vector<COLORREF> pixels = d.Pixels(1051);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(client.right * client.bottom));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(pixels[i], color) << "pixel " << i % client.right << "," << i / client.right;
    }
}

using ColorBoxTest = OptionsUiTest;

TEST_F(ColorBoxTest, BlackBeforeTheOwnerSetsAColourThenTheNewColourEverywhere) {
    CSwatchOwner dlg;
    dlg.m_next = 0xC03030;
    ui.ExpectModal<CSwatchOwner>([](auto& d) {
        ExpectWholeClientArea(d, RGB(0, 0, 0));
        d.Click(1050);
        ExpectWholeClientArea(d, RGB(48, 48, 192));
        // The corners of the outline too.
        const RECT client = d.ClientRect(1051);
        EXPECT_EQ(d.Pixel(1051, 0, 0), 0xC03030u);
        EXPECT_EQ(d.Pixel(1051, client.right - 1, client.bottom - 1), 0xC03030u);
        d->m_next = RGB(255, 255, 255);
        d.Click(1050);
        ExpectWholeClientArea(d, RGB(255, 255, 255));
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace ui_options_test
