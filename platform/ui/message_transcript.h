#pragma once
// What the process's user-interface backends write about every message box they show, so that
// the program's output keeps what the user was told and what the user answered, however the box
// was shown (on the console or as a real window): the caption and the text when the box is
// shown, then a line with its buttons and the answer it got.
//
//     --- Daderud ---
//     The add-ons path has been updated.
//     ...
//     [Yes/No] Yes
//
// The console backend (console_ui.h) and the GUI backend (gui_ui_wx.h) write it on standard
// error; the headless backend of the tests writes nothing.

#include <cstdio>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/ui/ui_backend.h"

// "\n--- caption ---\ntext\n", flushed.
void WriteMessageShown(std::FILE* out, const CString& caption, const CString& text);
// "[Yes/No] Yes": the buttons of the box and the answer, then the note when there is one
// ("(no terminal)"); flushed. A notice (OK alone) has one answer, and the line is "[OK]".
void WriteMessageAnswer(std::FILE* out, UINT buttons, int answer, const char* note = nullptr);

// The buttons of a box as the transcript writes them: "[OK]", "[OK/Cancel]", "[Yes/No]",
// "[Yes/No/Cancel]" (buttons: the type's MB_TYPEMASK part).
const char* MessageButtonsText(UINT buttons);
// "Yes", "No", "Cancel" or "OK".
const char* MessageAnswerText(int answer);

// What a program's own code learns of the same: while a ScopedTranscript lives, every message
// box shown through AfxMessageBox and every modal dialog or property sheet that ends is recorded
// in it, in order, whichever backend showed it (the headless one too). A host reads it after a
// call of the component to tell how the call went. Transcripts nest; each records everything.
struct TranscriptEntry {
    enum class Kind { Message, Dialog };
    Kind kind = Kind::Message;
    CString text;          // a message's text; a dialog's caption
    UINT buttons = MB_OK;  // a message's buttons (the MB_TYPEMASK part)
    UINT templateId = 0;   // a dialog's template id; 0 for a property sheet
    int answer = 0;        // the button chosen, or the dialog's result
};

class ScopedTranscript {
public:
    ScopedTranscript();
    ~ScopedTranscript();
    ScopedTranscript(const ScopedTranscript&) = delete;
    ScopedTranscript& operator=(const ScopedTranscript&) = delete;

    const std::vector<TranscriptEntry>& Entries() const { return m_entries; }

private:
    friend void RecordInTranscripts(const TranscriptEntry& entry);
    std::vector<TranscriptEntry> m_entries;
    ScopedTranscript* m_outer;
};

// Records entry in every live transcript.
void RecordInTranscripts(const TranscriptEntry& entry);
