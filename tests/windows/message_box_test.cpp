// Message boxes of the Windows build are the system's own (system_ui.h): shown on this thread
// while another thread finds the box, reads what it shows and clicks one of its buttons, under
// an X server of the test's own (Wine's windows need one).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/message_box.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/system_ui.h"
#include "platform/ui/ui_choice.h"
#include "tests/windows/dialog_winapi.h"

namespace {

using daderud_test::DialogFacts;

// The box shown by show on this thread, read and answered by clicking the button click from
// another thread; answers what show answered.
int ShowAndClick(const std::function<int()>& show, int click, DialogFacts& seen) {
    daderud_test::DialogWatch watch;
    bool found = false;
    std::thread clicker([&] {
        if (void* box = watch.Wait(60000)) {
            found = true;
            seen = daderud_test::ReadDialog(box);
            daderud_test::ClickButton(box, click);
        }
    });
    const int answer = show();
    clicker.join();
    EXPECT_TRUE(found) << "no message box was shown";
    return answer;
}

TEST(MessageBoxTest, TheSystemsBoxShowsTheButtonsIconAndDefaultAskedForAndAnswersTheClick) {
    SystemUi* ui = SystemUi::Instance();
    ASSERT_NE(ui, nullptr) << "the desktop shows no windows";
    struct Case {
        UINT type;
        std::vector<int> buttons;
        int defaultButton;
        int icon;
        int click;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK, daderud_test::kIconInformation, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2,
         {IDOK, IDCANCEL},
         IDCANCEL,
         daderud_test::kIconWarning,
         IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, daderud_test::kIconQuestion, IDNO},
        {MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON3,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         daderud_test::kIconError,
         IDYES},
        // A default beyond the buttons there are is the last of them; no icon asked, none shown.
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDNO, 0, IDYES},
    };
    const CString text(
        u"Le r\u00e9servoir \u00ab R-101 \u00bb \u4e2d\u6587 \u0395\u03bb\u03bb\u03ac\u03b4\u03b1\n"
        u"second line \U0001F600");
    const CString caption(u"Daderud \u2014 \u4e2d\u6587");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        DialogFacts seen;
        const int answer =
            ShowAndClick([&] { return ui->MessageBox(text, caption, c.type); }, c.click, seen);
        EXPECT_EQ(answer, c.click);
        EXPECT_EQ(seen.caption, std::u16string(caption.GetString()));
        EXPECT_EQ(seen.text, std::u16string(text.GetString()));
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_EQ(seen.focused, c.defaultButton);
        EXPECT_EQ(seen.icon, c.icon);
    }
}

TEST(MessageBoxTest, TheProcesssMessageBoxesAreTheSystemsAndKeepTheirTranscript) {
    EXPECT_EQ(ChosenUi(), UiChoice::Gui);
    EXPECT_EQ(&ProcessUiBackend(), SystemUi::Instance());
    ScopedTranscript transcript;
    DialogFacts seen;
    const int answer = ShowAndClick(
        [] { return AfxMessageBox(u"Update the add-ons path?", MB_YESNO | MB_ICONQUESTION); }, IDNO,
        seen);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(seen.caption, u"Daderud");
    ASSERT_EQ(transcript.Entries().size(), 1u);
    EXPECT_EQ(transcript.Entries()[0].answer, IDNO);
    EXPECT_EQ(transcript.Entries()[0].buttons, static_cast<UINT>(MB_YESNO));
}

}  // namespace
