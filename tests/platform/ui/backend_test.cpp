// The backends around the dialogs: help requests, the console's refusal of dialogs without a
// terminal or a script, and the headless user's reports of unexpected, mismatched and unmet
// dialogs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/ui/console_ui.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_transcript.h"
#include "tests/platform/ui/test_templates.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class CLoggingDialog : public CDialog {
public:
    explicit CLoggingDialog(UINT id = kTestDialogId) : CDialog(id) {}
    int inits = 0;
    int cancels = 0;
    BOOL OnInitDialog() override {
        ++inits;
        return CDialog::OnInitDialog();
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
};

class COtherDialog : public CDialog {
public:
    COtherDialog() : CDialog(kTestDialogId) {}
};

std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) {
        text += static_cast<char>(c);
    }
    return text;
}

using BackendTest = UiTest;

TEST_F(BackendTest, HelpRequestsAreRecordedWithFileAndTopic) {
    HelpWrapper::displayHelp(u"C:\\Help\\USERMANUAL.CHM", 489);
    HelpWrapper::displayHelp(u"other.chm", 1);
    ASSERT_EQ(ui.HelpRequests().size(), 2u);
    EXPECT_EQ(ui.HelpRequests()[0].helpFile, CString(u"C:\\Help\\USERMANUAL.CHM"));
    EXPECT_EQ(ui.HelpRequests()[0].contextId, 489);
    EXPECT_EQ(ui.HelpRequests()[1].contextId, 1);
}

TEST_F(BackendTest, ConsoleDeclinesDialogsWithoutCreatingThem) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    ConsoleUi console(in, out, false);
    ScopedUiOverride over(console);

    CLoggingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.inits, 0);

    CPropertySheet sheet(CString(u"A Sheet"));
    CPropertyPage page(kPageAId);
    sheet.AddPage(&page);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(page.GetSafeHwnd(), nullptr);

    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(cc);
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(1, 2, 3);
    cc.Flags = CC_RGBINIT;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));

    HelpWrapper::displayHelp(u"C:\\Help\\USERMANUAL.CHM", 483);
    EXPECT_EQ(AfxMessageBox(u"Still works"), IDOK);

    const std::string text = ReadAll(out);
    EXPECT_THAT(text, HasSubstr("--- Test Dialog ---\nThere is no terminal to show this dialog on "
                                "and no dialog script to play it: it is cancelled."));
    EXPECT_THAT(text, HasSubstr("--- A Sheet ---"));
    EXPECT_THAT(text, HasSubstr("no terminal to show the colour dialog on"));
    EXPECT_THAT(text, HasSubstr("Help: topic 483 in C:\\Help\\USERMANUAL.CHM"));
    EXPECT_THAT(text, HasSubstr("Still works"));
    std::fclose(in);
    std::fclose(out);
}

TEST_F(BackendTest, AnUnexpectedDialogIsReportedAndCancelled) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    CLoggingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_THAT(recording.problems, ElementsAre(HasSubstr("Unexpected dialog \"Test Dialog\"")));
}

TEST_F(BackendTest, AnUnmetDialogIsReportedOnVerify) {
    RecordingUi recording;
    recording.ExpectModal<CLoggingDialog>([](auto&) { return IDOK; });
    recording.ExpectModal(kPageAId, [](DialogDriver&) { return IDOK; });
    recording.ExpectColorDialog([](ColorDialogDriver&) { return IDOK; });
    recording.Verify();
    EXPECT_THAT(recording.problems, ElementsAre(HasSubstr("CLoggingDialog was not shown"),
                                                HasSubstr("dialog 901 was not shown"),
                                                HasSubstr("colour dialog was not shown")));
}

TEST_F(BackendTest, ADialogOfAnotherClassOrTemplateIsReportedAndCancelled) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    bool played = false;
    recording.ExpectModal<COtherDialog>([&](auto&) {
        played = true;
        return IDOK;
    });
    recording.ExpectModal(kBareDialogId, [&](DialogDriver&) {
        played = true;
        return IDOK;
    });
    CLoggingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(played);
    EXPECT_THAT(recording.problems,
                ElementsAre(HasSubstr("where dialog of class ui_test::(anonymous namespace)::"
                                      "COtherDialog was expected"),
                            HasSubstr("where dialog 904 was expected")));
}

TEST_F(BackendTest, ADialogLeftOpenOrAnsweredOddlyIsReportedAndCancelled) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    recording.ExpectModal([](DialogDriver&) { return 0; });
    recording.ExpectModal([](DialogDriver&) { return IDYES; });
    CLoggingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_THAT(recording.problems, ElementsAre(HasSubstr("left open"), HasSubstr("answered 6"),
                                                HasSubstr("left open")));
}

// What the program's code reads of what its user was told: every message box and dialog, in
// order, with the answer it got, in every transcript that lives (and in none once it is gone).
TEST_F(BackendTest, TranscriptsRecordMessagesAndDialogsWithTheirAnswers) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    recording.ExpectMessage(u"Save it?", IDNO);
    recording.ExpectModal([](DialogDriver&) { return IDOK; });
    recording.ExpectMessage(u"inner", IDOK);
    ScopedTranscript outer;
    EXPECT_EQ(IDNO, AfxMessageBox(u"Save it?", MB_YESNO | MB_ICONQUESTION));
    CLoggingDialog dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    {
        ScopedTranscript inner;
        AfxMessageBox(u"inner");
        ASSERT_EQ(1u, inner.Entries().size());
    }
    ASSERT_EQ(3u, outer.Entries().size());
    const TranscriptEntry& question = outer.Entries()[0];
    EXPECT_EQ(TranscriptEntry::Kind::Message, question.kind);
    EXPECT_EQ(u"Save it?", question.text.str());
    EXPECT_EQ(MB_YESNO, question.buttons);
    EXPECT_EQ(IDNO, question.answer);
    const TranscriptEntry& dialog = outer.Entries()[1];
    EXPECT_EQ(TranscriptEntry::Kind::Dialog, dialog.kind);
    EXPECT_EQ(kTestDialogId, dialog.templateId);
    EXPECT_EQ(IDOK, dialog.answer);
    EXPECT_EQ(u"inner", outer.Entries()[2].text.str());
}

TEST_F(BackendTest, ExpectationsAreMetInTheOrderTheyWereQueued) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    recording.ExpectModal([](DialogDriver&) { return IDOK; });
    recording.ExpectMessage(u"after", IDOK);
    // A message box where the dialog was expected: reported, and the dialog still comes next.
    EXPECT_EQ(AfxMessageBox(u"before", MB_YESNO), IDNO);
    CLoggingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(AfxMessageBox(u"after"), IDOK);
    // A colour dialog nobody expected.
    COLORREF custom[kCustomColorCount] = {};
    CHOOSECOLOR cc;
    cc.lStructSize = sizeof(cc);
    cc.lpCustColors = custom;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_THAT(recording.problems,
                ElementsAre(HasSubstr("Unexpected message box: \"before\" where a dialog was "
                                      "expected"),
                            HasSubstr("Unexpected colour dialog")));
}

TEST_F(BackendTest, InputAfterTheDialogClosedIsReported) {
    RecordingUi recording;
    ScopedUiOverride over(recording);
    recording.ExpectModal([](DialogDriver& d) {
        d.PressOk();
        d.Click(kAutoBox);
        // Reading back still works: the windows exist until DoModal returns.
        EXPECT_EQ(d.Caption(), CString(u"Test Dialog"));
        return IDOK;
    });
    CLoggingDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_THAT(recording.problems, ElementsAre(HasSubstr("the dialog has closed")));
}

}  // namespace
}  // namespace ui_test
