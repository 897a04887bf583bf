// The Windows build's backend over the system's message box (system_ui.h).

#include "platform/ui/system_ui.h"

#include <cstdio>

#include "platform/ui/console_ui.h"
#include "platform/ui/message_transcript.h"
#include "platform/ui/user32_winapi.h"

namespace {

user32::Buttons ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return user32::Buttons::OkCancel;
        case MB_YESNO:
            return user32::Buttons::YesNo;
        case MB_YESNOCANCEL:
            return user32::Buttons::YesNoCancel;
        default:
            return user32::Buttons::Ok;
    }
}

unsigned ButtonCount(user32::Buttons buttons) {
    switch (buttons) {
        case user32::Buttons::Ok:
            return 1;
        case user32::Buttons::OkCancel:
        case user32::Buttons::YesNo:
            return 2;
        case user32::Buttons::YesNoCancel:
            return 3;
    }
    // Reached only by a value outside the enumerators. Answering 1 keeps the caller's
    // ButtonCount(buttons) - 1 at 0, whereas 0 would wrap round in unsigned arithmetic.
    return 1;
}

user32::Icon IconOf(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return user32::Icon::Error;
        case MB_ICONQUESTION:
            return user32::Icon::Question;
        case MB_ICONWARNING:
            return user32::Icon::Warning;
        case MB_ICONINFORMATION:
            return user32::Icon::Information;
        default:
            return user32::Icon::None;
    }
}

// The default covers Ok and also None, so the caller has to sort out None first; otherwise a box
// that was not shown would count as confirmed.
int AnswerOf(user32::Answer answer) {
    switch (answer) {
        case user32::Answer::Cancel:
            return IDCANCEL;
        case user32::Answer::Yes:
            return IDYES;
        case user32::Answer::No:
            return IDNO;
        default:
            return IDOK;
    }
}

}  // namespace

SystemUi* SystemUi::Instance() {
    // Probed once, on the first call, and the outcome is kept, null included. The object is never
    // deleted, so the pointer stays valid until the process ends.
    static SystemUi* const instance = user32::DesktopShowsWindows() ? new SystemUi : nullptr;
    return instance;
}

int SystemUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    // Written before the call that waits for the user, so the text is on standard error while the
    // box is still open.
    WriteMessageShown(stderr, caption, text);
    const user32::Buttons buttons = ButtonsOf(type);
    // The button MB_DEFBUTTONn names, or the last there is.
    const unsigned named = (type & MB_DEFMASK) >> 8;
    // Caps the requested default at an existing button. MB_YESNO with MB_DEFBUTTON3 is 0x204:
    // named is 0x200 >> 8 = 2, last is 2 - 1 = 1, so button 1 (No) gets the focus.
    const unsigned last = ButtonCount(buttons) - 1;
    std::uint32_t error = 0;
    const user32::Answer chosen =
        user32::ShowMessageBox(text.GetString(), caption.GetString(), buttons, IconOf(type),
                               named < last ? named : last, &error);
    // Returns before WriteMessageAnswer, since no answer came from the system. The console gets
    // the original type, not the converted enums.
    if (chosen == user32::Answer::None) {
        std::fprintf(stderr, "The message box could not be shown (error %u); asking here.\n",
                     static_cast<unsigned>(error));
        return ConsoleUi::Instance().MessageBox(text, caption, type);
    }
    const int answer = AnswerOf(chosen);
    WriteMessageAnswer(stderr, type & MB_TYPEMASK, answer);
    return answer;
}

int SystemUi::RunModal(ModalRequest& request) {
    return ConsoleUi::Instance().RunModal(request);
}

bool SystemUi::ChooseColor(ColorRequest& request) {
    return ConsoleUi::Instance().ChooseColor(request);
}

void SystemUi::DisplayHelp(const CString& helpFile, long contextId) {
    ConsoleUi::Instance().DisplayHelp(helpFile, contextId);
}

// Comes from the console because RunModal hands dialogs to it too; the units and the dialog must
// belong to the same backend.
DialogBaseUnits SystemUi::GetDialogBaseUnits(const DialogTemplate& dialogTemplate) {
    return ConsoleUi::Instance().GetDialogBaseUnits(dialogTemplate);
}
