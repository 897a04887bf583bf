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
