// How the host judges an action from what the component told the user.

#include "standins/daderud/action_outcome.h"

#include <gtest/gtest.h>

namespace {

// The kind is left at its default, which stands for a message box; answer is the button the user
// pressed.
TranscriptEntry Message(const char16_t* text, UINT buttons = MB_OK, int answer = IDOK) {
    TranscriptEntry e;
    e.text = text;
    e.buttons = buttons;
    e.answer = answer;
    return e;
}

TranscriptEntry Dialog(UINT id, int answer) {
    TranscriptEntry e;
    e.kind = TranscriptEntry::Kind::Dialog;
    e.templateId = id;
    e.answer = answer;
    return e;
}

// This and the next entry differ only in the answer, so a verdict that differs between them must
// come from the button and not from the text.
const TranscriptEntry kRestartYes =
    Message(u"The add-ons path has been updated.\nVisio needs to be restarted", MB_YESNO, IDYES);
const TranscriptEntry kRestartNo =
    Message(u"The add-ons path has been updated.\nVisio needs to be restarted", MB_YESNO, IDNO);
const TranscriptEntry kRunFailed =
    Message(u"Visio has an unexpected error and it requeires to be restarted.", MB_YESNO, IDNO);
const TranscriptEntry kNoWindow = Message(u"Couldn't find Visio window");
const TranscriptEntry kNoVisio = Message(u"Failed to find an instance of Visio.\n\nPlease");

// The rows fix which sign wins when several are present: a saved drawing over everything, a
// cancelled launch dialog over the missing window after it, and a missing Visio over the restart
// declined later.
TEST(ActionOutcome, DiagramActionsByWhatTheUserWasTold) {
    const struct {
        std::vector<TranscriptEntry> told;
        bool saved;
        int status;
    } cases[] = {
        {{}, true, kExitDone},
        // A saved drawing is what was asked, whatever came before it.
        {{kRestartYes, kRunFailed, kNoWindow}, true, kExitDone},
        {{}, false, kExitNothingDone},
        {{kNoWindow}, false, kExitNothingDone},
        {{Dialog(kLaunchDialogId, IDCANCEL), kNoWindow}, false, kExitCancelled},
        {{Dialog(kLaunchDialogId, IDOK), kNoVisio}, false, kExitNoVisio},
        {{kRestartNo}, false, kExitCancelled},
        {{kRestartYes, kRunFailed}, false, kExitAddonFailed},
        {{Message(u"Could not get add-on: Daderud 38.0 EquipmentDiagrams")},
         false,
         kExitAddonFailed},
        {{Message(u"The requested diagram could not be opened.")}, false, kExitComponentError},
        // The failure met first in the launch wins over the question that followed it.
        {{kNoVisio, kRestartNo}, false, kExitNoVisio},
    };
    int row = 0;
    for (const auto& c : cases) {
        // The same IDNO is judged by its question: declining the restart after the path update is
        // a cancellation, while declining it after the unexpected error still counts as a failed
        // add-on.
        const ActionOutcome outcome = JudgeDiagramAction(c.told, c.saved);
        EXPECT_EQ(c.status, outcome.status) << "row " << row;
        // A cause is given exactly when the action is not done, so every other status comes with
        // something to tell the user.
        EXPECT_EQ(c.status == kExitDone, outcome.cause.empty()) << "row " << row;
        ++row;
    }
}

// OK and Cancel both count as done, since either way the user saw the sheet and closed it. An
// answer of -1 is neither button, and nothing was done.
TEST(ActionOutcome, PreferencesAreDoneWhenTheSheetClosedEitherWay) {
    EXPECT_EQ(kExitDone, JudgePreferencesAction({Dialog(0, IDOK)}).status);
    EXPECT_EQ(kExitDone, JudgePreferencesAction({Dialog(0, IDCANCEL)}).status);
    EXPECT_EQ(kExitNothingDone, JudgePreferencesAction({Dialog(0, -1)}).status);
    const ActionOutcome failed = JudgePreferencesAction({Message(u"Could not open\nthe file")});
    EXPECT_EQ(kExitComponentError, failed.status);
    // Only the first line of the message goes into the cause: "Could not open\nthe file" is cut at
    // the line break.
    EXPECT_EQ("the component reported: Could not open", failed.cause);
}

}  // namespace
