// Painting: WM_PAINT reaching a subclassed control, the rectangle rules, object selection and
// invalidation with and without erasing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/test_templates.h"

namespace ui_test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// A static control that paints with whatever its test asks for.
class CPaintedStatic : public CStatic {
public:
    std::function<void(CDC&, const RECT&)> paint;
    int paints = 0;

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        ++paints;
        if (paint) {
            paint(dc, client);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

class CSwatchDialog : public CDialog {
public:
    CSwatchDialog() : CDialog(kTestDialogId) {}
    CPaintedStatic m_swatch;
    COLORREF m_color = 0;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kSwatch, m_swatch); }

protected:
    afx_msg void OnAction() {
        m_color = kGreen;
        m_swatch.Invalidate(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatchDialog, CDialog)
ON_BN_CLICKED(kAction, &CSwatchDialog::OnAction)
END_MESSAGE_MAP()

using PaintingTest = UiTest;

TEST_F(PaintingTest, RectangleOutlinesWithThePenAndFillsWithTheBrushExcludingRightAndBottom) {
    CSwatchDialog dlg;
    dlg.m_swatch.paint = [](CDC& dc, const RECT&) {
        CPen pen(PS_SOLID, 1, kRed);
        CBrush brush(kBlue);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(2, 3, 8, 7);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    };
    ui.ExpectModal([](DialogDriver& d) {
        const COLORREF bg = kButtonFaceColor;
        struct Case {
            int x, y;
            COLORREF expected;
        };
        const Case cases[] = {
            {2, 3, kRed},  {7, 3, kRed},  {2, 6, kRed},  {7, 6, kRed},  // corners
            {5, 3, kRed},  {2, 5, kRed},  {7, 4, kRed},  {4, 6, kRed},  // edges
            {3, 4, kBlue}, {6, 5, kBlue}, {4, 5, kBlue},                // inside
            {8, 3, bg},    {2, 7, bg},    {1, 3, bg},    {2, 2, bg},    // outside
            {8, 7, bg},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(d.Pixel(kSwatch, c.x, c.y), c.expected) << c.x << "," << c.y;
        }
        return IDCANCEL;
    });
    dlg.DoModal();
}

TEST_F(PaintingTest, NullPenFillsOnePixelLessAndWidePensDrawAWiderBand) {
    CSwatchDialog dlg;
    dlg.m_swatch.paint = [](CDC& dc, const RECT&) {
        CBrush brush(kBlue);
        dc.SelectObject(&brush);
        dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(0, 0, 4, 4);
        CPen wide(PS_INSIDEFRAME, 2, kRed);
        dc.SelectObject(&wide);
        dc.Rectangle(10, 0, 16, 6);
    };
    ui.ExpectModal([](DialogDriver& d) {
        EXPECT_EQ(d.Pixel(kSwatch, 0, 0), kBlue);
        EXPECT_EQ(d.Pixel(kSwatch, 2, 2), kBlue);
        EXPECT_EQ(d.Pixel(kSwatch, 3, 2), kButtonFaceColor);
        EXPECT_EQ(d.Pixel(kSwatch, 2, 3), kButtonFaceColor);
        EXPECT_EQ(d.Pixel(kSwatch, 11, 1), kRed);
        EXPECT_EQ(d.Pixel(kSwatch, 14, 4), kRed);
        EXPECT_EQ(d.Pixel(kSwatch, 12, 2), kBlue);
        EXPECT_EQ(d.Pixel(kSwatch, 13, 3), kBlue);
        EXPECT_EQ(d.Pixel(kSwatch, 16, 0), kButtonFaceColor);
        return IDCANCEL;
    });
    dlg.DoModal();
}

TEST_F(PaintingTest, SelectObjectAnswersWhatWasSelectedBefore) {
    CSwatchDialog dlg;
    dlg.m_swatch.paint = [](CDC& dc, const RECT&) {
        CPen first(PS_SOLID, 1, kRed);
        CPen second(PS_SOLID, 3, kBlue);
        CPen* stock = dc.SelectObject(&first);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->m_color, RGB(0, 0, 0));
        EXPECT_EQ(stock->m_width, 1);
        EXPECT_EQ(dc.SelectObject(&second), &first);
        EXPECT_EQ(dc.SelectObject(stock), &second);
        CBrush brush(kGreen);
        CBrush* white = dc.SelectObject(&brush);
        ASSERT_NE(white, nullptr);
        EXPECT_EQ(white->m_color, RGB(255, 255, 255));
        EXPECT_EQ(dc.SelectObject(white), &brush);
    };
    ui.ExpectModal([](DialogDriver& d) {
        d.Pixels(kSwatch);
        return IDCANCEL;
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_swatch.paints, 1);
}

TEST_F(PaintingTest, ASwatchPaintedOverItsClientRectangleShowsOneColourEverywhere) {
    CSwatchDialog dlg;
    dlg.m_swatch.paint = [&dlg](CDC& dc, const RECT& r) {
        CBrush brush(dlg.m_color);
        CPen pen(PS_SOLID, 1, dlg.m_color);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    };
    ui.ExpectModal([](DialogDriver& d) {
        const RECT r = d.ClientRect(kSwatch);
        const auto before = d.Pixels(kSwatch);
        EXPECT_EQ(before.size(), static_cast<std::size_t>(r.right * r.bottom));
        EXPECT_GT(before.size(), 0u);
        EXPECT_THAT(before, ::testing::Each(RGB(0, 0, 0)));
        d.Click(kAction);  // the handler sets green and invalidates
        EXPECT_THAT(d.Pixels(kSwatch), ::testing::Each(kGreen));
        return IDCANCEL;
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_swatch.paints, 2);
}

TEST_F(PaintingTest, InvalidateWithoutEraseKeepsWhatWasPainted) {
    CSwatchDialog dlg;
    int round = 0;
    dlg.m_swatch.paint = [&round](CDC& dc, const RECT&) {
        if (round++ == 0) {
            const RECT all{0, 0, 10, 10};
            dc.FillSolidRect(&all, kRed);
        } else {
            dc.SetPixel(0, 0, kBlue);
        }
    };
    ui.ExpectModal<CSwatchDialog>([](auto& d) {
        EXPECT_EQ(d.Pixel(kSwatch, 5, 5), kRed);
        d->m_swatch.Invalidate(FALSE);
        EXPECT_EQ(d.Pixel(kSwatch, 0, 0), kBlue);
        EXPECT_EQ(d.Pixel(kSwatch, 5, 5), kRed);
        d->m_swatch.Invalidate(TRUE);
        EXPECT_EQ(d.Pixel(kSwatch, 0, 0), kBlue);
        EXPECT_EQ(d.Pixel(kSwatch, 5, 5), kButtonFaceColor);
        return IDCANCEL;
    });
    dlg.DoModal();
}

TEST_F(PaintingTest, AControlObjectIsBoundOnceAndLosesItsWindowWithTheDialog) {
    CSwatchDialog dlg;
    ui.ExpectModal<CSwatchDialog>([](auto& d) {
        EXPECT_EQ(d->m_swatch.GetSafeHwnd(), d.Hwnd()->FindChild(kSwatch));
        EXPECT_EQ(d->GetDlgItem(kSwatch), &d->m_swatch);
        EXPECT_EQ(d->m_swatch.GetDlgCtrlID(), kSwatch);
        EXPECT_EQ(d->m_swatch.GetParent(), &d.Window());
        // A second exchange leaves the binding as it is.
        EXPECT_TRUE(d->UpdateData(TRUE));
        EXPECT_EQ(d->m_swatch.GetSafeHwnd(), d.Hwnd()->FindChild(kSwatch));
        return IDOK;
    });
    ui.ExpectModal([](DialogDriver&) { return IDOK; });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_swatch.GetSafeHwnd(), nullptr);
    dlg.m_swatch.Invalidate();  // no window: nothing happens
    dlg.DoModal();
    EXPECT_EQ(dlg.m_swatch.paints, 2);
}

}  // namespace
}  // namespace ui_test
