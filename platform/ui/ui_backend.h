#pragma once
// The user-interface backend: where message boxes, modal dialogs and property sheets, the colour
// dialog and help topics are shown, and what hears of the dialogs' lifecycle events. The backend
// of the process is chosen on first use (see ui_choice.h): real windows when a display is
// present and the windowing library is available, else the console. A test installs the
// headless backend for its own lifetime with ScopedUiOverride.

#include "platform/afx/cstring.h"
#include "platform/win/wintypes.h"

// Message box buttons.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
// The button that has the focus when the box opens (Enter presses it): the first by default.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
// Message box icons (shown by backends that draw them; they do not change the answer).
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

// Answers of message boxes and dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class ModalRequest;
struct ColorRequest;
struct DialogTemplate;
struct UiEvent;

// The dialog base units of a font, in pixels: its average character width and its character
// height. A horizontal dialog unit is a quarter of the width, a vertical one an eighth of the
// height.
struct DialogBaseUnits {
    int cx = 6;
    int cy = 13;
};

class UiBackend {
public:
    virtual ~UiBackend() = default;
    // Shows a modal message box and answers the button the user chose.
    virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // Shows a modal dialog or property sheet: creates it (ModalRequest::Create), lets the user
    // work until it ends and answers its result; -1 when it could not be created. A backend
    // that cannot show dialogs declines without creating it and answers IDCANCEL, which this
    // default does.
    virtual int RunModal(ModalRequest& request);
    // Shows the colour dialog; answers true when the user confirmed request.color. The default
    // shows nothing and answers false.
    virtual bool ChooseColor(ColorRequest& request);
    // Shows a help topic. The default does nothing.
    virtual void DisplayHelp(const CString& helpFile, long contextId);
    // Hears a lifecycle event of a dialog, page or sheet. The default ignores it.
    virtual void OnUiEvent(const UiEvent& event);
    // The base units by which a dialog template is laid out. The default is the framework's
    // fixed metrics of the template's font: 6 by 13 for an 8-point font, other sizes in
    // proportion; a backend that draws real windows measures the font it draws with, and the
    // template's texts in it, so that every control fits its text.
    virtual DialogBaseUnits GetDialogBaseUnits(const DialogTemplate& dialogTemplate);
};

// The backend in use: the innermost override, else the backend chosen for the process.
UiBackend& GetUiBackend();

// Installs a backend for the lifetime of the object; overrides nest.
class ScopedUiOverride {
public:
    explicit ScopedUiOverride(UiBackend& backend);
    ~ScopedUiOverride();
    ScopedUiOverride(const ScopedUiOverride&) = delete;
    ScopedUiOverride& operator=(const ScopedUiOverride&) = delete;

private:
    UiBackend* m_previous;
};
