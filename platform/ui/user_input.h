#pragma once
// What a user's input does to a shown dialog, as the system's dialog manager turns it into
// messages: a click on a button (an automatic check box or radio button changes its state
// before BN_CLICKED reaches the dialog), typing into an edit field (EN_CHANGE), choosing a list
// entry (CBN_SELCHANGE), a click on a tab of a property sheet, Escape (the command IDCANCEL),
// Enter (the default button's command), the close box (WM_CLOSE) and F1 (WM_HELP).
//
// Input reaches only what the user can see and use: a control that is hidden, disabled, or in
// a hidden or disabled window takes no input and the call answers why.

#include "platform/afx/cstring.h"
#include "platform/ui/native_window.h"

enum class InputResult { Done, NoControl, Hidden, Disabled, WrongKind, Refused };

// A sentence for a result other than Done.
const char16_t* DescribeInput(InputResult result);

// The control with this id that the user sees in the top-level window: a control of the window
// itself, else one of its visible child dialog (the active page of a property sheet).
NativeWindow* FindUserControl(NativeWindow* top, int id);
// The visible child dialog of the window (the active page), or null.
NativeWindow* ActiveChildDialog(NativeWindow* top);

InputResult ClickControl(NativeWindow* control);
InputResult TypeText(NativeWindow* edit, const CString& text);
InputResult ChooseEntry(NativeWindow* combo, int index);
// Clicks the tab at this position of the window's tab control.
InputResult SelectTab(NativeWindow* top, int index);
InputResult PressEscape(NativeWindow* top);
InputResult PressEnter(NativeWindow* top);
InputResult PressCloseBox(NativeWindow* top);
// F1 with the focus on this control (null: on the active page, or the window itself).
InputResult PressF1(NativeWindow* top, NativeWindow* focus);
