// Property sheets: tabs, page activation, the lifecycle sequences of OK and Cancel, help.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/test_templates.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CTestPage : public CPropertyPage {
public:
    explicit CTestPage(UINT id) : CPropertyPage(id) {}

    int m_box = 0;
    CString m_text;
    bool refuseLeave = false;
    int okCalls = 0;
    int cancelCalls = 0;
    bool handleF1 = false;
    int f1Calls = 0;

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Check(pDX, kPageBox, m_box);
        DDX_Text(pDX, kPageEdit, m_text);
    }
    BOOL OnKillActive() override { return refuseLeave ? FALSE : CPropertyPage::OnKillActive(); }
    void OnOK() override { ++okCalls; }
    void OnCancel() override { ++cancelCalls; }

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* info) {
        if (!handleF1) {
            return CPropertyPage::OnHelpInfo(info);
        }
        ++f1Calls;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestPage, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

class CTestSheet : public CPropertySheet {
public:
    CTestSheet() {
        AddPage(&a);
        AddPage(&b);
        AddPage(&c);
    }

    CTestPage a{kPageAId};
    CTestPage b{kPageBId};
    CTestPage c{kPageCId};
    // (source, active page) of every help request.
    std::vector<std::pair<std::string, int>> help;

    BOOL OnInitDialog() override {
        const BOOL result = CPropertySheet::OnInitDialog();
        SetWindowText(u"Sheet Caption");
        return result;
    }

protected:
    afx_msg void OnHelpButton() { help.emplace_back("button", GetActiveIndex()); }
    afx_msg BOOL OnHelpInfo(HELPINFO*) {
        help.emplace_back("f1", GetActiveIndex());
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestSheet, CPropertySheet)
ON_COMMAND(IDHELP, &CTestSheet::OnHelpButton)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

using PropertySheetTest = UiTest;

TEST_F(PropertySheetTest, TabsInTheOrderAddedWithTheTemplatesCaptions) {
    CTestSheet sheet;
    ui.ExpectModal<CTestSheet>([](auto& s) {
        EXPECT_THAT(s.Tabs(), ElementsAre(u"Alpha", u"Beta", u"Gamma"));
        EXPECT_EQ(s.ActiveTab(), 0);
        EXPECT_EQ(s->GetActivePage(), &s->a);
        EXPECT_EQ(s.Caption(), CString(u"Sheet Caption"));
        EXPECT_TRUE(s.HasControl(IDOK));
        EXPECT_TRUE(s.HasControl(IDCANCEL));
        EXPECT_TRUE(s.HasControl(IDHELP));
        EXPECT_FALSE(s.IsEnabled(ID_APPLY_NOW));
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PropertySheetTest, OkAtOnceTouchesOnlyTheFirstPage) {
    CTestSheet sheet;
    sheet.a.m_text = u"a";
    sheet.b.m_text = u"kept";
    ui.ExpectModal<CTestSheet>([](auto& s) {
        EXPECT_EQ(s->b.GetSafeHwnd(), nullptr);
        s.Type(kPageEdit, u"typed");
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(ui.EventLog(), ElementsAre("sheet init", "901 init", "901 in", "901 active",
                                           "901 kill", "901 out", "901 ok", "sheet end 1"));
    EXPECT_EQ(sheet.a.m_text, CString(u"typed"));
    EXPECT_EQ(sheet.b.m_text, CString(u"kept"));
    EXPECT_EQ(sheet.a.okCalls, 1);
    EXPECT_EQ(sheet.b.okCalls, 0);
    EXPECT_EQ(sheet.c.okCalls, 0);
}

TEST_F(PropertySheetTest, OpenEveryTabThenOk) {
    CTestSheet sheet;
    ui.ExpectModal<CTestSheet>([](auto& s) {
        s.Check(kPageBox);
        s.OpenTab(1);
        s.Type(kPageEdit, u"on b");
        s.OpenTab(u"Gamma");
        s.Type(kPageEdit, u"on c");
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(ui.EventLog(),
                ElementsAre("sheet init", "901 init", "901 in", "901 active",  //
                            "901 kill", "901 out", "902 init", "902 in", "902 active", "902 kill",
                            "902 out", "903 init", "903 in", "903 active", "903 kill", "903 out",
                            "901 ok", "902 ok", "903 ok", "sheet end 1"));
    EXPECT_EQ(sheet.a.m_box, 1);
    EXPECT_EQ(sheet.b.m_text, CString(u"on b"));
    EXPECT_EQ(sheet.c.m_text, CString(u"on c"));
    EXPECT_EQ(sheet.a.okCalls + sheet.b.okCalls + sheet.c.okCalls, 3);
}

TEST_F(PropertySheetTest, OpenATabGoBackThenCancel) {
    CTestSheet sheet;
    sheet.a.m_text = u"a0";
    ui.ExpectModal<CTestSheet>([](auto& s) {
        s.OpenTab(1);
        s.Type(kPageEdit, u"b1");
        s.OpenTab(0);
        EXPECT_EQ(s.Text(kPageEdit), CString(u"a0"));
        s.Type(kPageEdit, u"a1");
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(ui.EventLog(),
                ElementsAre("sheet init", "901 init", "901 in", "901 active",  //
                            "901 kill", "901 out", "902 init", "902 in", "902 active", "902 kill",
                            "902 out", "901 active", "901 in",  //
                            "901 cancel", "902 cancel", "sheet end 2"));
    // Cancel itself moves nothing: the text typed on the active page never left its control.
    EXPECT_EQ(sheet.a.m_text, CString(u"a0"));
    EXPECT_EQ(sheet.a.cancelCalls, 1);
    EXPECT_EQ(sheet.b.cancelCalls, 1);
    EXPECT_EQ(sheet.c.cancelCalls, 0);
    EXPECT_EQ(sheet.a.okCalls + sheet.b.okCalls, 0);
}

TEST_F(PropertySheetTest, EscapeAndTheCloseBoxCancelTheSheet) {
    for (bool escape : {true, false}) {
        CTestSheet sheet;
        ui.ExpectModal([escape](DialogDriver& s) {
            escape ? s.PressEscape() : s.PressCloseBox();
            return 0;
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(sheet.a.cancelCalls, 1);
    }
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftStaysOnTop) {
    CTestSheet sheet;
    sheet.a.refuseLeave = true;
    ui.ExpectModal<CTestSheet>([](auto& s) {
        s.OpenTab(2);
        EXPECT_EQ(s.ActiveTab(), 0);
        EXPECT_EQ(s->c.GetSafeHwnd(), nullptr);
        s.PressOk();
        EXPECT_TRUE(s.IsOpen());
        s->a.refuseLeave = false;
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.a.okCalls, 1);
}

TEST_F(PropertySheetTest, SetActivePageWhileShownLeavesTheActivePage) {
    CTestSheet sheet;
    ui.ExpectModal<CTestSheet>([](auto& s) {
        s.Type(kPageEdit, u"moved");
        EXPECT_TRUE(s->SetActivePage(&s->c));
        EXPECT_EQ(s.ActiveTab(), 2);
        EXPECT_EQ(s->GetActivePage(), &s->c);
        EXPECT_EQ(s->a.m_text, CString(u"moved"));
        return IDCANCEL;
    });
    sheet.DoModal();
}

TEST_F(PropertySheetTest, StartPageAndASecondShowingStartAfresh) {
    CTestSheet sheet;
    sheet.SetActivePage(1);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.b);
    ui.ExpectModal([](DialogDriver& s) {
        EXPECT_EQ(s.ActiveTab(), 1);
        return IDOK;
    });
    ui.ExpectModal([](DialogDriver&) { return IDCANCEL; });
    sheet.DoModal();
    EXPECT_EQ(sheet.a.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.b.GetSafeHwnd(), nullptr);
    ui.ClearEvents();
    sheet.DoModal();
    EXPECT_THAT(ui.EventLog(), ElementsAre("sheet init", "902 init", "902 in", "902 active",
                                           "902 cancel", "sheet end 2"));
}

TEST_F(PropertySheetTest, CannotBeCreatedWithoutPagesOrWithAnUnknownPageTemplate) {
    CPropertySheet empty(CString(u"Empty"));
    EXPECT_EQ(empty.DoModal(), -1);

    CTestSheet sheet;
    CTestPage unknown(kUnknownId);
    sheet.AddPage(&unknown);
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_THAT(ui.EventLog(), IsEmpty());
}

TEST_F(PropertySheetTest, HelpButtonAndF1ReachTheSheetWithThePageOnTop) {
    CTestSheet sheet;
    ui.ExpectModal<CTestSheet>([](auto& s) {
        s.OpenTab(1);
        s.PressHelp();
        s.PressF1();
        s.PressF1(kPageEdit);
        return IDCANCEL;
    });
    sheet.DoModal();
    using Help = std::pair<std::string, int>;
    EXPECT_THAT(sheet.help, ElementsAre(Help{"button", 1}, Help{"f1", 1}, Help{"f1", 1}));
}

TEST_F(PropertySheetTest, APageThatHandlesF1KeepsItFromTheSheet) {
    CTestSheet sheet;
    sheet.a.handleF1 = true;
    ui.ExpectModal([](DialogDriver& s) {
        s.PressF1();
        return IDCANCEL;
    });
    sheet.DoModal();
    EXPECT_EQ(sheet.a.f1Calls, 1);
    EXPECT_THAT(sheet.help, IsEmpty());
}

TEST_F(PropertySheetTest, NoHelpButtonWhenNeitherSheetNorPagesHaveHelp) {
    CTestSheet sheet;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    for (CTestPage* p : {&sheet.a, &sheet.b, &sheet.c}) {
        p->m_psp.dwFlags &= ~PSP_HASHELP;
    }
    ui.ExpectModal([](DialogDriver& s) {
        EXPECT_FALSE(s.HasControl(IDHELP));
        return IDCANCEL;
    });
    sheet.DoModal();
}

TEST_F(PropertySheetTest, ApplyIsEnabledByAModifiedPageAndAppliesWithoutClosing) {
    CTestSheet sheet;
    ui.ExpectModal<CTestSheet>([](auto& s) {
        s.Type(kPageEdit, u"applied");
        s->a.SetModified();
        EXPECT_TRUE(s.IsEnabled(ID_APPLY_NOW));
        s.PressApply();
        EXPECT_TRUE(s.IsOpen());
        EXPECT_FALSE(s.IsEnabled(ID_APPLY_NOW));
        EXPECT_EQ(s->a.m_text, CString(u"applied"));
        EXPECT_EQ(s->a.okCalls, 1);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PropertySheetTest, CaptionsGivenAsStringResources) {
    RegisterStringResource(5000, u"Sheet From Resource");
    RegisterStringResource(5001, u"Renamed Tab");
    CPropertySheet sheet(5000u);
    CPropertyPage renamed(kPageAId, 5001);
    CPropertyPage plain(kPageBId);
    sheet.AddPage(&renamed);
    sheet.AddPage(&plain);
    ui.ExpectModal([](DialogDriver& s) {
        EXPECT_EQ(s.Caption(), CString(u"Sheet From Resource"));
        EXPECT_THAT(s.Tabs(), ElementsAre(u"Renamed Tab", u"Beta"));
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace ui_test
