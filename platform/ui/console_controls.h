#pragma once
// What the console shows of a shown dialog and how a person names its controls.
//
// The view holds the controls the user can see, in the order of the dialog (on a property
// sheet: the tabs, the controls of the active page, then the sheet's own buttons), each with
// its id, its kind, its label and its state. Kinds: "text", "frame", "button", "check",
// "radio", "edit", "list" (a drop-down list), "combo" (a list with an edit field) and "tabs".
// A label is the control's text with its mnemonic '&' taken away and its blanks and line
// breaks run together; an edit field or a list has no text of its own and takes the label of
// the text or check box right before it, as the person reads the dialog. A text that labels
// the field after it is not shown on a row of its own.
//
// A control is named by its id (a number) or by its label, compared without regard to case,
// to a trailing ':' or "...", and to blanks: a name that equals one label names that control,
// else a name with which exactly one label begins. Only controls that take the input are
// considered (check boxes for check, edit fields for type, ...).

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/ui/native_window.h"

struct ControlRow {
    NativeWindow* window = nullptr;
    int id = 0;
    std::string kind;
    std::string label;
    // "[x]", "[ ]" or "[-]" for check boxes and radio buttons, the quoted text of an edit
    // field, the quoted selection and the entries of a list, the colour a blank text shows.
    std::string state;
    bool enabled = true;
    bool isDefault = false;

    // The row as the listing shows it.
    std::string Line() const;
};

// The mnemonic '&' taken away ("&&" is a '&'), blanks and line breaks run together, trimmed.
std::string DisplayLabel(const CString& text);

// The controls the user sees in the top-level window.
std::vector<ControlRow> ViewControls(NativeWindow* top);

// The listing of a dialog: its caption, its tabs and the rows of its controls.
std::string ListDialog(NativeWindow* top, const CString& caption);

// The line of the tabs of a property sheet ("Tabs: 1 Page Layout (open), 2 Streams"), or
// empty for a dialog without tabs.
std::string TabsLine(NativeWindow* top);

// What a command does with the control it names.
enum class ControlUse {
    Check,  // check, uncheck: check boxes and radio buttons
    Press,  // press, click: buttons, check boxes and radio buttons
    Edit,   // type: edit fields
    List,   // choose: lists
    Focus,  // key f1 CONTROL: any control
};

struct FoundControl {
    NativeWindow* window = nullptr;
    // A sentence when the name names no control for that use, or several.
    std::string error;
};

FoundControl FindControl(NativeWindow* top, const std::string& name, ControlUse use);

// The entry of a list named by its text (without regard to case) or its number from 1; -1 and
// a sentence in *error when it names none.
int FindEntry(const std::vector<CString>& entries, const std::string& name, const char* what,
              std::string* error);
