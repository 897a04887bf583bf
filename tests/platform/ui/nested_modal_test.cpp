// Modal dialogs opened from inside others: a dialog from a sheet's page, the colour dialog and a
// message box from that dialog; each inner play runs while the outer dialogs are shown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/test_templates.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;

COLORREF g_custom[kCustomColorCount] = {};

class CInnerDialog : public CDialog {
public:
    explicit CInnerDialog(CWnd* parent) : CDialog(kTestDialogId, parent) {}
    COLORREF m_color = RGB(1, 1, 1);
    CString m_text;
    int colorAnswer = -1;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kEdit, m_text); }

protected:
    afx_msg void OnAction() {
        CHOOSECOLOR cc;
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = GetSafeHwnd();
        cc.lpCustColors = g_custom;
        cc.rgbResult = m_color;
        cc.Flags = CC_RGBINIT;
        if (ChooseColor(&cc)) {
            m_color = cc.rgbResult;
        }
        colorAnswer = AfxMessageBox(u"Keep this colour?", MB_YESNO);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInnerDialog, CDialog)
ON_BN_CLICKED(kAction, &CInnerDialog::OnAction)
END_MESSAGE_MAP()

class COuterPage : public CPropertyPage {
public:
    COuterPage() : CPropertyPage(kPageAId), m_inner(nullptr) {}
    CInnerDialog m_inner;
    INT_PTR innerResult = 0;

protected:
    afx_msg void OnMore() {
        m_inner.m_pParentWnd = this;
        innerResult = m_inner.DoModal();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuterPage, CPropertyPage)
ON_BN_CLICKED(kPageButton, &COuterPage::OnMore)
END_MESSAGE_MAP()

using NestedModalTest = UiTest;

TEST_F(NestedModalTest, InnerDialogsArePlayedWhileTheOuterOnesAreShown) {
    COuterPage page;
    CPropertySheet sheet(CString(u"Outer"));
    sheet.AddPage(&page);

    ui.ExpectModal<CPropertySheet>([&](auto& s) {
        s.Click(kPageButton);
        // Back in the sheet after the inner dialog closed.
        EXPECT_TRUE(s.IsOpen());
        EXPECT_EQ(page.innerResult, IDOK);
        EXPECT_EQ(page.m_inner.GetSafeHwnd(), nullptr);
        return IDOK;
    });
    ui.ExpectModal<CInnerDialog>([&](auto& d) {
        EXPECT_NE(page.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(sheet.ContinueModal());
        EXPECT_EQ(d->GetParent(), &page);
        d.Type(kEdit, u"inner");
        d.Click(kAction);
        EXPECT_EQ(d->m_color, RGB(48, 48, 192));
        EXPECT_EQ(d->colorAnswer, IDYES);
        return IDOK;
    });
    ui.ExpectColorDialog([&](ColorDialogDriver& c) {
        EXPECT_EQ(c.Owner(), page.m_inner.GetSafeHwnd());
        EXPECT_EQ(c.InitialColor(), RGB(1, 1, 1));
        c.DefineCustomColor(3, RGB(7, 7, 7));
        c.Pick(RGB(48, 48, 192));
        return IDOK;
    });
    ui.ExpectMessage(u"Keep this colour?", IDYES);

    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(page.m_inner.m_text, CString(u"inner"));
    EXPECT_EQ(g_custom[3], RGB(7, 7, 7));
    EXPECT_THAT(ui.EventLog(), ElementsAre("sheet init", "901 init", "901 in", "901 active",  //
                                           "900 init", "900 in", "900 out", "900 end 1",      //
                                           "901 kill", "901 out", "901 ok", "sheet end 1"));
}

}  // namespace
}  // namespace ui_test
