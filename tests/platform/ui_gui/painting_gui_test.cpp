// Painting into real windows: a static control that a dialog's control object paints through
// CPaintDC shows those pixels inside its sunken edge, repainted after every invalidation; an
// empty static that is given a text later shows the text.

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "tests/support_gui/gui_user.h"

namespace {

using namespace rc;
using daderud_test::GuiDriver;

constexpr UINT kPaintDialogId = 960;
constexpr int kCanvas = 401;
constexpr int kStatus = 402;
constexpr int kNext = 403;

constexpr DialogControl kPaintControls[] = {
    LText(kCanvas, u"", 7, 7, 60, 30, SS_SUNKEN),
    LText(kStatus, u"", 7, 42, 100, 10, SS_SUNKEN),
    PushButton(kNext, u"Next", 110, 7, 50, 14),
    DefPushButton(IDOK, u"OK", 110, 40, 50, 14),
};
constexpr DialogTemplate kPaintDialog{kPaintDialogId,
                                      u"Paint",
                                      DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                      0,
                                      0,
                                      0,
                                      170,
                                      60,
                                      u"MS Sans Serif",
                                      8,
                                      kPaintControls};

// Paints its left half in one colour and its right half in another.
class CHalves : public CStatic {
public:
    COLORREF m_left = RGB(200, 0, 0);
    COLORREF m_right = RGB(0, 0, 200);

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        RECT r;
        GetClientRect(&r);
        RECT left = r;
        left.right = r.right / 2;
        RECT right = r;
        right.left = r.right / 2;
        dc.FillSolidRect(&left, m_left);
        dc.FillSolidRect(&right, m_right);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHalves, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

class CPaintDialog : public CDialog {
public:
    CPaintDialog() : CDialog(kPaintDialogId) {}
    CHalves m_canvas;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kCanvas, m_canvas); }
    afx_msg void OnNext() {
        std::swap(m_canvas.m_left, m_canvas.m_right);
        m_canvas.Invalidate();
        SetDlgItemText(kStatus, u"Swapped");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintDialog, CDialog)
ON_BN_CLICKED(kNext, &CPaintDialog::OnNext)
END_MESSAGE_MAP()

COLORREF At(const wxImage& image, int x, int y) {
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(PaintingGui, AStaticShowsWhatItsObjectPaintsAndRepaintsAfterAnInvalidation) {
    daderud_test::GuiUser user;
    ScopedDialogTemplate paint{kPaintDialog};
    CPaintDialog dialog;
    user.ExpectDialog([](GuiDriver& d) {
        const wxRect canvas = d.Frame(kCanvas);
        const int y = canvas.y + canvas.height / 2;
        const int left = canvas.x + canvas.width / 4;
        const int right = canvas.x + canvas.width * 3 / 4;
        wxImage shot = d.Screenshot();
        EXPECT_EQ(At(shot, left, y), RGB(200, 0, 0));
        EXPECT_EQ(At(shot, right, y), RGB(0, 0, 200));
        // The sunken edge lies outside the painted client area.
        EXPECT_NE(At(shot, canvas.x, canvas.y), RGB(200, 0, 0));
        EXPECT_EQ(d.Text(kStatus), CString());
        d.Click(kNext);
        shot = d.Screenshot();
        EXPECT_EQ(At(shot, left, y), RGB(0, 0, 200));
        EXPECT_EQ(At(shot, right, y), RGB(200, 0, 0));
        EXPECT_EQ(d.Text(kStatus), CString(u"Swapped"));
        EXPECT_TRUE(d.IsShown(kStatus));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
