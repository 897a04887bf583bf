// Dialogs: creation from templates, data exchange of every kind, message map dispatch and the
// standard keys and buttons.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/test_templates.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;

// A dialog over the test template that exchanges every kind of control and logs its handlers
// with the state the control had when the handler ran.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(UINT id = kTestDialogId) : CDialog(id) {}

    int m_auto = 0;
    int m_three = 0;
    CString m_text;
    int m_index = -1;
    int m_manual = 0;
    bool m_requireText = false;
    int m_endWith = 0;
    std::vector<std::string> log;

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Check(pDX, kAutoBox, m_auto);
        DDX_Check(pDX, kThreeStateBox, m_three);
        DDX_Text(pDX, kEdit, m_text);
        DDX_CBIndex(pDX, kCombo, m_index);
        DDX_Check(pDX, kManualBox, m_manual);
        if (pDX->m_bSaveAndValidate && m_requireText && m_text.IsEmpty()) {
            pDX->Fail();
        }
    }

protected:
    int State(int id) { return static_cast<CButton*>(GetDlgItem(id))->GetCheck(); }
    afx_msg void OnAuto() { log.push_back("auto " + std::to_string(State(kAutoBox))); }
    afx_msg void OnThree() { log.push_back("three " + std::to_string(State(kThreeStateBox))); }
    afx_msg void OnManual() { log.push_back("manual " + std::to_string(State(kManualBox))); }
    afx_msg void OnEditChange() {
        CString t;
        GetDlgItemText(kEdit, t);
        log.push_back("edit " + t.ToUtf8());
    }
    afx_msg void OnComboChange() {
        log.push_back("combo " +
                      std::to_string(static_cast<CComboBox*>(GetDlgItem(kCombo))->GetCurSel()));
    }
    afx_msg void OnAction() {
        log.push_back("action");
        if (m_endWith != 0) {
            EndDialog(m_endWith);
        }
    }
    afx_msg LRESULT OnUserMessage(WPARAM w, LPARAM l) {
        log.push_back("user " + std::to_string(w) + " " + std::to_string(l));
        return 77;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_BN_CLICKED(kAutoBox, &CTestDialog::OnAuto)
ON_BN_CLICKED(kThreeStateBox, &CTestDialog::OnThree)
ON_BN_CLICKED(kManualBox, &CTestDialog::OnManual)
ON_EN_CHANGE(kEdit, &CTestDialog::OnEditChange)
ON_CBN_SELCHANGE(kCombo, &CTestDialog::OnComboChange)
ON_BN_CLICKED(kAction, &CTestDialog::OnAction)
ON_MESSAGE(WM_USER + 1, &CTestDialog::OnUserMessage)
END_MESSAGE_MAP()

// A derived dialog that takes over the Action button and OK, and inherits the rest.
class CDerivedDialog : public CTestDialog {
public:
    int okCalls = 0;
    void OnOK() override {
        ++okCalls;
        CTestDialog::OnOK();
    }

protected:
    afx_msg void OnDerivedAction() { log.push_back("derived action"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedDialog, CTestDialog)
ON_BN_CLICKED(kAction, &CDerivedDialog::OnDerivedAction)
END_MESSAGE_MAP()

using DialogTest = UiTest;

TEST_F(DialogTest, MovesMembersIntoControlsAndBackOnOk) {
    CTestDialog dlg;
    dlg.m_auto = 1;
    dlg.m_three = BST_INDETERMINATE;
    dlg.m_text = u"abc";
    dlg.m_index = 2;
    ui.ExpectModal<CTestDialog>([](auto& d) {
        EXPECT_EQ(d.CheckState(kAutoBox), BST_CHECKED);
        EXPECT_EQ(d.CheckState(kThreeStateBox), BST_INDETERMINATE);
        EXPECT_EQ(d.Text(kEdit), CString(u"abc"));
        EXPECT_EQ(d.Selection(kCombo), 2);
        EXPECT_EQ(d.SelectedText(kCombo), CString(u"Blue"));
        d.Uncheck(kAutoBox);
        d.Click(kThreeStateBox);  // indeterminate -> clear
        d.Type(kEdit, u"typed");
        d.Choose(kCombo, u"Green");
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_auto, 0);
    EXPECT_EQ(dlg.m_three, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_text, CString(u"typed"));
    EXPECT_EQ(dlg.m_index, 1);
}

TEST_F(DialogTest, CancelEscapeAndCloseBoxMoveNothing) {
    struct Case {
        const char* name;
        void (*act)(DialogDriver&);
    };
    const Case cases[] = {
        {"cancel button", [](DialogDriver& d) { d.PressCancel(); }},
        {"escape", [](DialogDriver& d) { d.PressEscape(); }},
        {"close box", [](DialogDriver& d) { d.PressCloseBox(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDialog dlg;
        dlg.m_text = u"before";
        ui.ExpectModal([&](DialogDriver& d) {
            d.Check(kAutoBox);
            d.Type(kEdit, u"after");
            c.act(d);
            return 0;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_auto, 0);
        EXPECT_EQ(dlg.m_text, CString(u"before"));
    }
}

TEST_F(DialogTest, EnterPressesTheDefaultButton) {
    CTestDialog dlg;
    ui.ExpectModal([](DialogDriver& d) {
        d.Type(kEdit, u"x");
        d.PressEnter();
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text, CString(u"x"));
}

TEST_F(DialogTest, ListPositionOutsideTheListShowsNoSelectionAndReadsBackMinusOne) {
    for (int stored : {-1, 3, 100, -7}) {
        SCOPED_TRACE(stored);
        CTestDialog dlg;
        dlg.m_index = stored;
        ui.ExpectModal([](DialogDriver& d) {
            EXPECT_EQ(d.Selection(kCombo), -1);
            EXPECT_EQ(d.SelectedText(kCombo), CString());
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_index, -1);
    }
}

TEST_F(DialogTest, CheckValuesOutsideTheStatesShowClear) {
    struct Case {
        int stored;
        int box;
        int shown;
    };
    const Case cases[] = {
        {5, kAutoBox, BST_UNCHECKED},
        {-1, kAutoBox, BST_UNCHECKED},
        {BST_INDETERMINATE, kThreeStateBox, BST_INDETERMINATE},
        // A two-state box cannot show the indeterminate state; it shows checked.
        {BST_INDETERMINATE, kAutoBox, BST_CHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CTestDialog dlg;
        (c.box == kAutoBox ? dlg.m_auto : dlg.m_three) = c.stored;
        ui.ExpectModal([&](DialogDriver& d) {
            EXPECT_EQ(d.CheckState(c.box), c.shown);
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(c.box == kAutoBox ? dlg.m_auto : dlg.m_three, c.shown);
    }
}

TEST_F(DialogTest, FailedValidationKeepsTheDialogOpen) {
    CTestDialog dlg;
    dlg.m_requireText = true;
    dlg.m_auto = 1;
    ui.ExpectModal([](DialogDriver& d) {
        d.Uncheck(kAutoBox);
        d.PressOk();
        EXPECT_TRUE(d.IsOpen());
        d.Type(kEdit, u"now");
        d.PressOk();
        EXPECT_FALSE(d.IsOpen());
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text, CString(u"now"));
    EXPECT_EQ(dlg.m_auto, 0);
}

TEST_F(DialogTest, UnknownTemplateAnswersMinusOneAndShowsNothing) {
    CTestDialog dlg(kUnknownId);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(ui.Events().empty());
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(DialogTest, DataExchangeWithAControlTheTemplateLacksThrows) {
    struct CBadDialog : CDialog {
        CBadDialog() : CDialog(kTestDialogId) {}
        int value = 0;
        void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 555, value); }
    } dlg;
    ui.ExpectModal([](DialogDriver&) { return IDOK; });
    EXPECT_THROW(dlg.DoModal(), CNotSupportedException);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(DialogTest, HasItsWindowOnlyWhileShown) {
    CTestDialog dlg;
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(kEdit), nullptr);
    ui.ExpectModal<CTestDialog>([](auto& d) {
        EXPECT_NE(d->GetSafeHwnd(), nullptr);
        EXPECT_EQ(d->GetDlgItem(kEdit)->GetDlgCtrlID(), kEdit);
        EXPECT_EQ(d->GetDlgItem(12345), nullptr);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(kEdit), nullptr);
}

TEST_F(DialogTest, ShowsAgainFromTheMembersTheLastOkLeft) {
    CTestDialog dlg;
    ui.ExpectModal([](DialogDriver& d) {
        d.Type(kEdit, u"first");
        d.Check(kAutoBox);
        return IDOK;
    });
    ui.ExpectModal([](DialogDriver& d) {
        EXPECT_EQ(d.Text(kEdit), CString(u"first"));
        EXPECT_TRUE(d.IsChecked(kAutoBox));
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, EndDialogFromAHandlerAnswersItsResult) {
    CTestDialog dlg;
    dlg.m_endWith = 42;
    ui.ExpectModal([](DialogDriver& d) {
        d.Click(kAction);
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), 42);
}

TEST_F(DialogTest, LifecycleEventsOfADialog) {
    CTestDialog dlg;
    ui.ExpectModal([](DialogDriver&) { return IDOK; });
    ui.ExpectModal([](DialogDriver&) { return IDCANCEL; });
    dlg.DoModal();
    dlg.DoModal();
    EXPECT_THAT(ui.EventLog(), ElementsAre("900 init", "900 in", "900 out", "900 end 1", "900 init",
                                           "900 in", "900 end 2"));
    EXPECT_EQ(ui.Events().front().window, &dlg);
}

TEST_F(DialogTest, AutomaticButtonsChangeBeforeTheirHandlerRuns) {
    CTestDialog dlg;
    ui.ExpectModal<CTestDialog>([](auto& d) {
        d->log.clear();  // the edit's initial text notified
        d.Click(kAutoBox);
        d.Click(kAutoBox);
        d.Click(kThreeStateBox);
        d.Click(kThreeStateBox);
        d.Click(kThreeStateBox);
        d.Click(kManualBox);
        return IDCANCEL;
    });
    dlg.DoModal();
    EXPECT_THAT(dlg.log,
                ElementsAre("auto 1", "auto 0", "three 1", "three 2", "three 0", "manual 0"));
}

TEST_F(DialogTest, NotificationsOfEditsAndListsReachTheirHandlers) {
    CTestDialog dlg;
    dlg.m_text = u"init";
    ui.ExpectModal([](DialogDriver& d) {
        d.Type(kEdit, u"abc");
        d.Choose(kCombo, 2);
        return IDCANCEL;
    });
    dlg.DoModal();
    // Setting the text during initialisation notifies too, as the system does.
    EXPECT_THAT(dlg.log, ElementsAre("edit init", "edit abc", "combo 2"));
}

TEST_F(DialogTest, DerivedEntriesComeBeforeTheBaseAndTheRestIsInherited) {
    CDerivedDialog dlg;
    ui.ExpectModal<CDerivedDialog>([](auto& d) {
        d->log.clear();  // the edit's initial text notified
        d.Click(kAction);
        d.Click(kAutoBox);
        EXPECT_EQ(d->SendMessage(WM_USER + 1, 5, 6), 77);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_THAT(dlg.log, ElementsAre("derived action", "auto 1", "user 5 6"));
    EXPECT_EQ(dlg.okCalls, 1);
}

TEST_F(DialogTest, WindowOperationsOnControls) {
    CTestDialog dlg;
    ui.ExpectModal<CTestDialog>([](auto& d) {
        CWnd* edit = d->GetDlgItem(kEdit);
        EXPECT_FALSE(edit->EnableWindow(FALSE));
        EXPECT_FALSE(d.IsEnabled(kEdit));
        EXPECT_TRUE(edit->EnableWindow(TRUE));
        EXPECT_TRUE(d.IsEnabled(kEdit));
        d->GetDlgItem(kLabel)->SetWindowText(u"New label");
        EXPECT_EQ(d.Text(kLabel), CString(u"New label"));
        d->GetDlgItem(kAction)->ShowWindow(SW_HIDE);
        EXPECT_FALSE(d.IsVisible(kAction));
        d->SetWindowText(u"Retitled");
        EXPECT_EQ(d.Caption(), CString(u"Retitled"));

        RECT client;
        d->GetDlgItem(kSwatch)->GetClientRect(&client);
        RECT window;
        d->GetDlgItem(kSwatch)->GetWindowRect(&window);
        // The sunken edge lies outside the client area.
        EXPECT_EQ(client.right, window.right - window.left - 2);
        EXPECT_EQ(client.bottom, window.bottom - window.top - 2);
        EXPECT_GT(client.right, 0);

        auto* sorted = static_cast<CComboBox*>(d->GetDlgItem(kSortedCombo));
        EXPECT_THAT(d.Entries(kSortedCombo), ElementsAre(u"Apple", u"fig", u"pear"));
        EXPECT_EQ(sorted->AddString(u"banana"), 1);
        EXPECT_EQ(sorted->GetCount(), 4);
        CString text;
        sorted->GetLBText(1, text);
        EXPECT_EQ(text, CString(u"banana"));
        EXPECT_EQ(sorted->SetCurSel(9), CB_ERR);
        EXPECT_EQ(sorted->GetCurSel(), CB_ERR);
        EXPECT_EQ(sorted->FindStringExact(-1, u"FIG"), 2);
        return IDCANCEL;
    });
    dlg.DoModal();
}

TEST_F(DialogTest, UserInputCannotReachDisabledOrHiddenControls) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    CTestDialog dlg;
    recording.ExpectModal<CTestDialog>([](auto& d) {
        d->log.clear();  // the edit's initial text notified
        d->GetDlgItem(kAction)->EnableWindow(FALSE);
        d->GetDlgItem(kEdit)->ShowWindow(SW_HIDE);
        d.Click(kAction);
        d.Type(kEdit, u"x");
        d.Click(4711);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.log.empty());
    EXPECT_EQ(dlg.m_text, CString());
    ASSERT_EQ(recording.problems.size(), 3u);
    EXPECT_THAT(recording.problems[0], ::testing::HasSubstr("disabled"));
    EXPECT_THAT(recording.problems[1], ::testing::HasSubstr("hidden"));
    EXPECT_THAT(recording.problems[2], ::testing::HasSubstr("no such control"));
}

TEST_F(DialogTest, NoCloseBoxWithoutSystemMenuAndEscapeNeedsAnEnabledCancel) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    CDialog bare(kBareDialogId);
    recording.ExpectModal([](DialogDriver& d) {
        d.PressCloseBox();
        d.PressEscape();
        EXPECT_TRUE(d.IsOpen());
        return IDOK;
    });
    EXPECT_EQ(bare.DoModal(), IDOK);
    EXPECT_EQ(recording.problems.size(), 2u);
}

}  // namespace
}  // namespace ui_test
