#pragma once
// Dialog templates as data: what a dialog resource holds (caption, style, font, size, and every
// control with its id, class, style, text, frame and initial list entries), in dialog units.
//
// Templates are plain constant data that a module registers by resource id; a dialog finds its
// template through FindDialogTemplate when it is created, and a dialog whose template is not
// registered cannot be created. Registration keeps a pointer: the data must outlive it (module
// data of static storage, or a test's own data held by a ScopedDialogTemplate).
//
// The builder functions in namespace rc read like the statements of a resource script (LTEXT,
// EDITTEXT, AUTOCHECKBOX, ...), each adding the styles that statement implies.

#include <optional>
#include <span>

#include "platform/afx/cstring.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_types.h"

// The window class of a control.
enum class ControlClass { Button, Edit, Static, ComboBox, Tab };

struct DialogControl {
    int id = IDC_STATIC;
    ControlClass cls = ControlClass::Static;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    const char16_t* text = u"";
    // Initial list entries of a combo box, in this order (sorted when the box has CBS_SORT).
    std::span<const char16_t* const> items = {};
};

struct DialogTemplate {
    UINT id = 0;
    const char16_t* caption = u"";
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    const char16_t* fontName = u"MS Sans Serif";
    int pointSize = 8;
    std::span<const DialogControl> controls = {};

    // The first control with this id, or null.
    const DialogControl* FindControl(int controlId) const;
};

// Makes the template findable under its id, replacing any earlier template of that id.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
// Forgets the template registered under id.
void UnregisterDialogTemplate(UINT id);
// The template registered under id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);

// Registers a template for the lifetime of the object and restores whatever was registered
// under its id before.
class ScopedDialogTemplate {
public:
    explicit ScopedDialogTemplate(const DialogTemplate& dialogTemplate);
    ~ScopedDialogTemplate();
    ScopedDialogTemplate(const ScopedDialogTemplate&) = delete;
    ScopedDialogTemplate& operator=(const ScopedDialogTemplate&) = delete;

private:
    UINT m_id;
    const DialogTemplate* m_previous;
};

// String resources, for captions given by resource id.
void RegisterStringResource(UINT id, const char16_t* text);
std::optional<CString> LoadStringResource(UINT id);

// Converts a rectangle in dialog units of the template into pixels, with the base units that
// the user-interface backend gives for the template (one horizontal dialog unit is a quarter
// of the average character width, one vertical unit an eighth of the character height). The
// framework's own metrics, which the console and headless backends use: for an 8-point font,
// an average character 6 pixels wide and 13 pixels high; other sizes scale in proportion.
// Real windows measure the font they draw with, widened where a text of the template would
// not fit its control.
RECT MapDialogRect(const DialogTemplate& dialogTemplate, int x, int y, int cx, int cy);
// The same with base units given (a property sheet's pages share the sheet's).
RECT MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

namespace rc {

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

constexpr DialogControl Control(int id, const char16_t* text, ControlClass cls, DWORD style, int x,
                                int y, int cx, int cy, DWORD exStyle = 0) {
    return DialogControl{id, cls, style | kChild, exStyle, x, y, cx, cy, text, {}};
}
constexpr DialogControl LText(int id, const char16_t* text, int x, int y, int cx, int cy,
                              DWORD style = 0) {
    return Control(id, text, ControlClass::Static, SS_LEFT | WS_GROUP | style, x, y, cx, cy);
}
constexpr DialogControl CText(int id, const char16_t* text, int x, int y, int cx, int cy,
                              DWORD style = 0) {
    return Control(id, text, ControlClass::Static, SS_CENTER | WS_GROUP | style, x, y, cx, cy);
}
constexpr DialogControl RText(int id, const char16_t* text, int x, int y, int cx, int cy,
                              DWORD style = 0) {
    return Control(id, text, ControlClass::Static, SS_RIGHT | WS_GROUP | style, x, y, cx, cy);
}
constexpr DialogControl EditText(int id, int x, int y, int cx, int cy,
                                 DWORD style = ES_AUTOHSCROLL) {
    return Control(id, u"", ControlClass::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx,
                   cy);
}
constexpr DialogControl PushButton(int id, const char16_t* text, int x, int y, int cx, int cy,
                                   DWORD style = 0) {
    return Control(id, text, ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx,
                   cy);
}
constexpr DialogControl DefPushButton(int id, const char16_t* text, int x, int y, int cx, int cy,
                                      DWORD style = 0) {
    return Control(id, text, ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx,
                   cy);
}
constexpr DialogControl GroupBox(int id, const char16_t* text, int x, int y, int cx, int cy) {
    return Control(id, text, ControlClass::Button, BS_GROUPBOX, x, y, cx, cy);
}
constexpr DialogControl AutoCheckBox(int id, const char16_t* text, int x, int y, int cx, int cy,
                                     DWORD style = 0) {
    return Control(id, text, ControlClass::Button, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx,
                   cy);
}
constexpr DialogControl Auto3State(int id, const char16_t* text, int x, int y, int cx, int cy,
                                   DWORD style = 0) {
    return Control(id, text, ControlClass::Button, BS_AUTO3STATE | WS_TABSTOP | style, x, y, cx,
                   cy);
}
constexpr DialogControl CheckBox(int id, const char16_t* text, int x, int y, int cx, int cy,
                                 DWORD style = 0) {
    return Control(id, text, ControlClass::Button, BS_CHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DialogControl AutoRadioButton(int id, const char16_t* text, int x, int y, int cx, int cy,
                                        DWORD style = 0) {
    return Control(id, text, ControlClass::Button, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
constexpr DialogControl ComboBox(int id, int x, int y, int cx, int cy, DWORD style,
                                 std::span<const char16_t* const> items = {}) {
    DialogControl c = Control(id, u"", ControlClass::ComboBox, style | WS_TABSTOP, x, y, cx, cy);
    c.items = items;
    return c;
}

}  // namespace rc
