#pragma once
// A message box as a real window: the caption, an icon for the kind of message, the text, and
// the buttons the type asks for in the system's order (OK; OK, Cancel; Yes, No; Yes, No,
// Cancel). The button that MB_DEFBUTTONn names (the first by default, or the last there is)
// has the focus, so Enter presses it; Enter on another button presses that one; a button's
// marked letter ("&Yes", "&No"), with Alt or alone, presses it. Escape and the close box answer
// Cancel when there is a Cancel button, OK when OK is the only one, and do nothing for Yes and
// No alone, which also show no close box.

#include <vector>

#include <wx/dialog.h>

#include "platform/afx/cstring.h"
#include "platform/ui/ui_backend.h"

class wxButton;

class MessageBoxWindow : public wxDialog {
public:
    MessageBoxWindow(wxWindow* owner, const CString& text, const CString& caption, UINT type);

    // The answers of the buttons, left to right, and the one that has the focus at first.
    const std::vector<int>& Answers() const { return m_answers; }
    int DefaultAnswer() const { return m_default; }
    // The answer that Escape and the close box give; 0 when they give none.
    int EscapeAnswer() const { return m_escape; }
    wxButton* ButtonFor(int answer) const;

private:
    void OnCharHook(wxKeyEvent& event);

    std::vector<int> m_answers;
    std::vector<wxButton*> m_buttons;
    int m_default = IDOK;
    int m_escape = 0;
};
