// Dialogs, sheets and the colour dialog worked on the console from dialog scripts: the listing,
// controls named by id or label, the errors of the language (each names its line and cancels the
// dialog), nested dialogs, scripts that run out, refused input, and the answers of questions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "tests/platform/ui/test_templates.h"
#include "tests/support/console_user.h"

namespace ui_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr UINT kConsoleDialogId = 910;
constexpr int kShowName = 311;
constexpr int kShowClass = 312;
constexpr int kFontSize = 313;
constexpr int kColour = 314;
constexpr int kThree = 315;
constexpr int kManual = 316;
constexpr int kLocked = 317;
constexpr int kOptionsA = 318;
constexpr int kOptionsB = 319;
constexpr int kMore = 320;
constexpr int kReadOnly = 321;

constexpr const char16_t* kColourNames[] = {u"Red", u"Green", u"Blue", u"10"};

constexpr DialogControl kConsoleControls[] = {
    GroupBox(300, u"Labels", 4, 4, 200, 60),
    AutoCheckBox(kShowName, u"&Show Name", 7, 7, 80, 10),
    AutoCheckBox(kShowClass, u"Show name\nclass", 7, 20, 80, 10, BS_MULTILINE),
    LText(IDC_STATIC, u"&Font size:", 7, 33, 40, 8),
    EditText(kFontSize, 50, 33, 40, 12),
    LText(IDC_STATIC, u"Colour", 7, 48, 40, 8),
    ComboBox(kColour, 50, 48, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL, kColourNames),
    Auto3State(kThree, u"Three", 7, 64, 80, 10),
    CheckBox(kManual, u"Manual", 7, 76, 80, 10),
    AutoCheckBox(kLocked, u"Locked", 7, 88, 80, 10, WS_DISABLED),
    PushButton(kOptionsA, u"Options...", 100, 7, 50, 14),
    PushButton(kOptionsB, u"Options...", 100, 24, 50, 14),
    PushButton(kMore, u"More...", 100, 41, 50, 14),
    LText(IDC_STATIC, u"Read only", 100, 60, 40, 8),
    EditText(kReadOnly, 140, 60, 40, 12, ES_READONLY),
    DefPushButton(IDOK, u"Continue", 60, 104, 50, 14),
    PushButton(IDCANCEL, u"Cancel", 115, 104, 50, 14),
};
constexpr DialogTemplate kConsoleDialog{
    kConsoleDialogId, u"Console Test", kModalStyle, 0, 0, 0, 210, 124, u"MS Sans Serif", 8,
    kConsoleControls};

COLORREF g_custom[kCustomColorCount] = {};

// The dialog that "More..." opens: it picks a colour with "Action" and asks a question.
class CInnerDialog : public CDialog {
public:
    CInnerDialog() : CDialog(kTestDialogId) {}
    COLORREF m_color = RGB(1, 1, 1);
    CString m_text;
    int colorAnswer = -1;
    int cancels = 0;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kEdit, m_text); }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }

protected:
    afx_msg void OnAction() {
        CHOOSECOLOR cc;
        cc.lStructSize = sizeof(cc);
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

class CConsoleDialog : public CDialog {
public:
    CConsoleDialog() : CDialog(kConsoleDialogId) {}
    int m_showName = 0;
    int m_showClass = 0;
    CString m_fontSize = u"8";
    int m_colour = 0;
    int cancels = 0;
    INT_PTR innerResult = 0;
    CInnerDialog m_inner;

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Check(pDX, kShowName, m_showName);
        DDX_Check(pDX, kShowClass, m_showClass);
        DDX_Text(pDX, kFontSize, m_fontSize);
        DDX_CBIndex(pDX, kColour, m_colour);
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }

protected:
    afx_msg void OnMore() { innerResult = m_inner.DoModal(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CConsoleDialog, CDialog)
ON_BN_CLICKED(kMore, &CConsoleDialog::OnMore)
END_MESSAGE_MAP()

class ConsoleDialogTest : public ::testing::Test {
protected:
    ScopedDialogTemplate m_console{kConsoleDialog};
    ScopedDialogTemplate m_inner{kTestDialog};
    ScopedDialogTemplate m_pageA{kPageA};
    ScopedDialogTemplate m_pageB{kPageB};
    daderud_test::ConsoleUser console;
};

TEST_F(ConsoleDialogTest, TheListingShowsIdsKindsLabelsAndStates) {
    console.Script("list\ncancel\n");
    CConsoleDialog dlg;
    dlg.m_showClass = 1;
    dlg.m_fontSize = u"10";
    dlg.m_colour = 2;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::string listing =
        "Dialog \"Console Test\":\n"
        "     300  frame   Labels\n"
        "     311  check   [ ] Show Name\n"
        "     312  check   [x] Show name class\n"
        "     313  edit    Font size:  \"10\"\n"
        "     314  list    Colour  \"Blue\"  of: 1 Red, 2 Green, 3 Blue, 4 10\n"
        "     315  check   [ ] Three\n"
        "     316  check   [ ] Manual\n"
        "     317  check   [ ] Locked  (disabled)\n"
        "     318  button  Options...\n"
        "     319  button  Options...\n"
        "     320  button  More...\n"
        "     321  edit    Read only  \"\"  (disabled)\n"
        "       1  button  Continue  (default)\n"
        "       2  button  Cancel\n";
    const std::string printed = console.Printed();
    // Once when the dialog opens, once for the command.
    EXPECT_THAT(printed, HasSubstr("--- Console Test ---\n" + listing + "> list\n" + listing +
                                   "> cancel\n\"Console Test\" closed: Cancel.\n"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt);
}

TEST_F(ConsoleDialogTest, ControlsAreNamedByIdOrByTheirLabel) {
    struct Case {
        const char* line;
        int showName;
        int showClass;
        const char16_t* fontSize;
        int colour;
    };
    const Case cases[] = {
        {"check 311", 1, 0, u"8", 0},
        {"check show name", 1, 0, u"8", 0},  // an exact label before the one it begins
        {"check &Show Name on", 1, 0, u"8", 0},
        {"check \"SHOW NAME CL\"", 0, 1, u"8", 0},  // the beginning of one label
        {"check show name class", 0, 1, u"8", 0},
        {"click 312", 0, 1, u"8", 0},
        {"type \"Font size\" 12", 0, 0, u"12", 0},  // the label of the text before the field
        {"type font 12.5", 0, 0, u"12.5", 0},
        {"type 313 a   b", 0, 0, u"a   b", 0},
        {"type 313 \" padded \"", 0, 0, u" padded ", 0},
        {"type 313 \"\"", 0, 0, u"", 0},
        {"choose Colour green", 0, 0, u"8", 1},
        {"choose 314 3", 0, 0, u"8", 2},
        {"choose colour 10", 0, 0, u"8", 3},  // an entry's text before a number
    };
    for (const Case& c : cases) {
        daderud_test::ConsoleUser user;
        user.Script(std::string(c.line) + "\nok\n");
        CConsoleDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.line << "\n" << user.Printed();
        EXPECT_EQ(dlg.m_showName, c.showName) << c.line;
        EXPECT_EQ(dlg.m_showClass, c.showClass) << c.line;
        EXPECT_EQ(dlg.m_fontSize, CString(c.fontSize)) << c.line;
        EXPECT_EQ(dlg.m_colour, c.colour) << c.line;
        EXPECT_EQ(user.Ui().DialogScriptProblem(), std::nullopt) << c.line;
    }
}

TEST_F(ConsoleDialogTest, CheckAndUncheckReachTheStateAskedForAndShowWhatChanged) {
    console.Script(
        "check 311\ncheck 311\ncheck 311 off\nuncheck 311\ncheck Three\ncheck 312 on\nok\n");
    CConsoleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_showName, 0);
    EXPECT_EQ(dlg.m_showClass, 1);
    // Each command shows the rows it changed, and nothing when it changed nothing.
    EXPECT_THAT(console.Printed(), HasSubstr("> check 311\n     311  check   [x] Show Name\n"
                                             "> check 311\n"
                                             "> check 311 off\n     311  check   [ ] Show Name\n"
                                             "> uncheck 311\n"
                                             "> check Three\n     315  check   [x] Three\n"));
}

TEST_F(ConsoleDialogTest, ACommandThatCannotBeCarriedOutNamesItsLineAndCancelsTheDialog) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"check 999", "There is no control 999"},
        {"check nosuch", "No control is labelled \"nosuch\" (list shows the controls)"},
        {"check 313", "Control 313 is an edit field, not a check box"},
        {"type \"Show Name\" x", "\"Show Name\" is a check box, not an edit field"},
        {"type Show Name", "\"Show\" is a check box, not an edit field"},
        {"choose 311 1", "Control 311 is a check box, not a list"},
        {"press Options", "\"Options\" names 2 buttons (318, 319); name one by its id"},
        {"check Locked", "Cannot check Locked: the control is disabled"},
        {"check Manual", "\"Manual\" did not become checked"},
        {"type \"Read only\" x", "Cannot type into Read only: the control is disabled"},
        {"choose Colour Purple",
         "\"Purple\" is not an entry of the list: 1 Red, 2 Green, 3 Blue, 4 10"},
        {"choose Colour 5", "\"5\" is not an entry of the list: 1 Red, 2 Green, 3 Blue, 4 10"},
        {"tab 2", "\"Console Test\" has no tabs"},
        {"press Help", "No control is labelled \"Help\" (list shows the controls)"},
        {"color 1 2 3", "\"color\" is a command of the colour dialog, not of \"Console Test\""},
        {"key f1 nosuch", "No control is labelled \"nosuch\" (list shows the controls)"},
    };
    for (const Case& c : cases) {
        daderud_test::ConsoleUser user;
        user.Script(std::string("check 311\n") + c.line + "\nok\n");
        CConsoleDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.line;
        EXPECT_EQ(dlg.cancels, 1) << c.line;
        EXPECT_EQ(dlg.m_showName, 0) << c.line;  // nothing moved into the members
        const std::string sentence =
            std::string("script:2: ") + c.error + "; \"Console Test\" is cancelled.";
        EXPECT_THAT(user.Printed(), HasSubstr("> " + std::string(c.line) + "\n" + sentence +
                                              "\n\"Console Test\" closed: Cancel.\n"))
            << c.line;
        EXPECT_EQ(user.Ui().DialogScriptProblem(), sentence) << c.line;

        // The script has stopped: a later dialog does not take the rest of it.
        CConsoleDialog later;
        EXPECT_EQ(later.DoModal(), IDCANCEL) << c.line;
        EXPECT_THAT(user.Printed(), HasSubstr("The dialog script stopped at script:2 while "
                                              "\"Console Test\" is open; it is cancelled."))
            << c.line;
        EXPECT_EQ(user.Ui().DialogScriptProblem(), sentence) << c.line;
    }
}

TEST_F(ConsoleDialogTest, KeysAndTheCloseBoxEndTheDialogAsOnScreen) {
    struct Case {
        const char* line;
        int result;
    };
    const Case cases[] = {
        {"key enter", IDOK}, {"key ESCAPE", IDCANCEL}, {"close", IDCANCEL},
        {"press OK", IDOK},  {"press Continue", IDOK}, {"press cancel", IDCANCEL},
        {"ok", IDOK},        {"cancel", IDCANCEL},
    };
    for (const Case& c : cases) {
        daderud_test::ConsoleUser user;
        user.Script(std::string("check 311\n") + c.line + "\n");
        CConsoleDialog dlg;
        EXPECT_EQ(dlg.DoModal(), c.result) << c.line;
        EXPECT_EQ(dlg.m_showName, c.result == IDOK ? 1 : 0) << c.line;
        EXPECT_EQ(user.Ui().DialogScriptProblem(), std::nullopt) << c.line;
    }
}

TEST_F(ConsoleDialogTest, ADialogOpenedByAButtonTakesTheFollowingCommands) {
    console.Script(
        "check 311\n"
        "press More...        # opens Test Dialog\n"
        "type 103 inner\n"
        "press Action         # opens the colour dialog, then asks\n"
        "list\n"
        "color #3030C0\n"
        "custom 16 1 2 3\n"
        "ok\n"
        "ok                   # Test Dialog\n"
        "check 312\n"
        "ok                   # Console Test\n");
    EXPECT_EQ(console.Ui().QueueAnswers({"yes"}), std::nullopt);
    CConsoleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.innerResult, IDOK);
    EXPECT_EQ(dlg.m_inner.m_text, CString(u"inner"));
    EXPECT_EQ(dlg.m_inner.m_color, RGB(48, 48, 192));
    EXPECT_EQ(dlg.m_inner.colorAnswer, IDYES);
    EXPECT_EQ(g_custom[15], RGB(1, 2, 3));
    EXPECT_EQ(dlg.m_showName, 1);
    EXPECT_EQ(dlg.m_showClass, 1);
    const std::string printed = console.Printed();
    EXPECT_THAT(printed, HasSubstr("  colour  #010101  (started from #010101)\n"));
    EXPECT_THAT(printed, HasSubstr("\"Color\" closed: OK, #3030C0.\n"
                                   "\n--- Daderud ---\nKeep this colour?\n[Yes/No] Yes\n"));
    EXPECT_THAT(printed, HasSubstr("\"Test Dialog\" closed: OK.\n> check 312\n"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt);
    EXPECT_TRUE(console.Ui().QueuedAnswers().empty());
}

TEST_F(ConsoleDialogTest, AnErrorInAnInnerDialogCancelsItAndEveryDialogAroundIt) {
    console.Script("check 311\npress More...\ntype 103 inner\ncheck 311\nok\nok\n");
    CConsoleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.innerResult, IDCANCEL);
    EXPECT_EQ(dlg.m_inner.cancels, 1);
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_EQ(dlg.m_inner.m_text, CString());
    const std::string inner = "script:4: There is no control 311; \"Test Dialog\" is cancelled.";
    EXPECT_THAT(
        console.Printed(),
        HasSubstr(inner + "\n\"Test Dialog\" closed: Cancel.\n"
                          "The dialog script stopped at script:4 while \"Console Test\" is open; "
                          "it is cancelled.\n\"Console Test\" closed: Cancel.\n"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), inner);
}

TEST_F(ConsoleDialogTest, AScriptThatRunsOutCancelsTheOpenDialogs) {
    console.Script("check 311\npress More...\ntype 103 inner\n");
    CConsoleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.innerResult, IDCANCEL);
    EXPECT_EQ(dlg.m_showName, 0);
    const std::string first =
        "The dialog script script has ended while \"Test Dialog\" is open; it is cancelled.";
    EXPECT_THAT(console.Printed(),
                HasSubstr(first + "\n\"Test Dialog\" closed: Cancel.\n"
                                  "The dialog script script has ended while \"Console Test\" is "
                                  "open; it is cancelled.\n"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), first);
}

TEST_F(ConsoleDialogTest, WithoutATerminalOrAScriptADialogIsCancelledWithoutBeingCreated) {
    CConsoleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.cancels, 0);
    EXPECT_THAT(console.Printed(),
                HasSubstr("--- Console Test ---\nThere is no terminal to show this dialog on and "
                          "no dialog script to play it: it is cancelled.\n"));
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(cc);
    cc.lpCustColors = custom;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt);
}

// A page that, when stubborn, may not be left while its box is ticked.
class CStubbornPage : public CPropertyPage {
public:
    CStubbornPage(UINT id, bool stubborn) : CPropertyPage(id), m_stubborn(stubborn) {}
    int m_box = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, kPageBox, m_box); }
    BOOL OnKillActive() override {
        return CPropertyPage::OnKillActive() && !(m_stubborn && m_box != 0);
    }

private:
    bool m_stubborn;
};

TEST_F(ConsoleDialogTest, TabsOpenByNameOrNumberAndAPageThatRefusesToBeLeftIsNoError) {
    console.Script(
        "tab Beta\ncheck Box\ntab 1\ncheck Box\ntab beta\nlist\nuncheck Box\ntab 2\nok\n");
    CStubbornPage a(kPageAId, true);
    CStubbornPage b(kPageBId, false);
    CPropertySheet sheet(CString(u"Sheet"));
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.m_box, 0);
    EXPECT_EQ(b.m_box, 1);
    const std::string printed = console.Printed();
    EXPECT_THAT(printed, HasSubstr("> tab Beta\nDialog \"Sheet\":\n"
                                   "  Tabs: 1 Alpha, 2 Beta (open)\n"
                                   "     201  check   [ ] Box\n"));
    EXPECT_THAT(printed, HasSubstr("> tab beta\nThe dialog did not let you leave the page for "
                                   "beta.\n> list\nDialog \"Sheet\":\n"
                                   "  Tabs: 1 Alpha (open), 2 Beta\n"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt);
}

TEST_F(ConsoleDialogTest, TheColourDialogPicksDefinesAndCancels) {
    COLORREF custom[kCustomColorCount] = {};
    custom[2] = RGB(9, 8, 7);
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(cc);
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(10, 20, 30);
    cc.Flags = CC_RGBINIT;

    console.Script(
        "color custom 3\nok\n"
        "color 1 2 3\ncustom 1 #FFFFFF\ncancel\n"
        "key enter\n"
        "color #000001\npress Cancel\n");
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 8, 7));
    // Cancel keeps the colour, but a custom colour defined before it stays defined.
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 8, 7));
    EXPECT_EQ(custom[0], RGB(255, 255, 255));
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 8, 7));
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 8, 7));
    EXPECT_THAT(console.Printed(), HasSubstr("  custom   1 #FFFFFF  2 #000000  3 #090807"));
    EXPECT_EQ(console.Ui().DialogScriptProblem(), std::nullopt);

    daderud_test::ConsoleUser closed;
    closed.Script("custom 1 #FFFFFF\nok\n");
    cc.Flags = CC_RGBINIT | CC_PREVENTFULLOPEN;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(custom[0], RGB(255, 255, 255));
    EXPECT_THAT(*closed.Ui().DialogScriptProblem(),
                HasSubstr("script:1: Cannot define custom colours: the colour dialog does not "
                          "open its custom part; \"Color\" is cancelled."));
}

TEST_F(ConsoleDialogTest, DialogCommandsAreNotColourCommands) {
    console.Script("check 311\n");
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(cc);
    cc.lpCustColors = custom;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(console.Ui().DialogScriptProblem(),
              "script:1: \"check\" is a command of dialogs, not of \"Color\"; \"Color\" is "
              "cancelled.");
}

TEST_F(ConsoleDialogTest, QuestionsTakeTheQueuedAnswersInOrderAndNoticesTakeNone) {
    EXPECT_EQ(console.Ui().QueueAnswers({"yes", "maybe", "no"}),
              "\"maybe\" is not an answer: yes, no, ok or cancel.");
    EXPECT_TRUE(console.Ui().QueuedAnswers().empty());

    EXPECT_EQ(console.Ui().QueueAnswers({"Yes", "ok", "c"}), std::nullopt);
    EXPECT_EQ(AfxMessageBox(u"Just so you know"), IDOK);
    EXPECT_EQ(AfxMessageBox(u"Restart?", MB_YESNO), IDYES);
    // An answer that does not fit is told, and the question gets the choice that changes
    // nothing.
    EXPECT_EQ(AfxMessageBox(u"Restart again?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(u"Save?", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_TRUE(console.Ui().QueuedAnswers().empty());
    EXPECT_THAT(console.Printed(),
                HasSubstr("--- Daderud ---\nJust so you know\n[OK]\n\n"
                          "--- Daderud ---\nRestart?\n[Yes/No] Yes\n\n"
                          "--- Daderud ---\nRestart again?\n[Yes/No] The answer given, OK, does "
                          "not fit this question: No.\n\n"
                          "--- Daderud ---\nSave?\n[Yes/No/Cancel] Cancel\n"));
}

}  // namespace
}  // namespace ui_test
