#pragma once
// The headless user's hands and eyes on a shown dialog: a DialogDriver works the controls of a
// modal dialog or property sheet by id, as a user would (a click, typing, choosing a list entry,
// opening a tab, OK, Cancel, Escape, Enter, Help, F1, the close box), and reads back what the
// user would see (caption, texts, check and enabled states, list entries and selection, tabs,
// painted pixels). Input that a user could not give (a control that does not exist, is hidden
// or disabled, a dialog that has closed) is reported as a failure and changes nothing; a dialog
// that refuses input a user could give (a page that may not be left) is not a failure.
//
// On a property sheet the controls are the sheet's own buttons and those of the active page.
// After every input, windows that were invalidated are painted, as the message loop does.
// A ColorDialogDriver plays the colour dialog.

#include <functional>
#include <vector>

#include "platform/ui/color_dialog.h"
#include "platform/ui/modal_request.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/user_input.h"

class CWnd;

class DialogDriver {
public:
    using Reporter = std::function<void(const CString& problem)>;

    DialogDriver(ModalRequest& request, Reporter reporter);

    // The dialog or sheet object, and its window.
    CWnd& Window() const { return m_request->Window(); }
    NativeWindow* Hwnd() const { return m_request->Root(); }
    // The window that owns it (its parent's window), or null: a window of the framework or a
    // top-level window of the window system.
    HWND Owner() const { return Hwnd() != nullptr ? Hwnd()->owner : nullptr; }
    bool IsOpen() const { return m_request->IsOpen(); }
    // The result it ended with (valid once it is no longer open).
    int Result() const { return m_request->Result(); }
    UINT TemplateId() const { return m_request->TemplateId(); }
    CString Caption() const;

    // Input.
    void Click(int id);
    // Clicks the check box until it shows checked (or clear); reports when it does not.
    void Check(int id);
    void Uncheck(int id);
    // Sets the box's state as the program would (no click, no notification), for states a
    // user's clicks cannot reach.
    void SetCheckState(int id, int state);
    void Type(int id, const CString& text);
    void Choose(int id, int index);
    void Choose(int id, const CString& entry);
    void OpenTab(int index);
    void OpenTab(const CString& caption);
    void PressOk();
    void PressCancel();
    void PressApply();
    void PressHelp();
    void PressEscape();
    void PressEnter();
    void PressCloseBox();
    // F1 with the focus on this control (0: on the active page or the dialog).
    void PressF1(int focusId = 0);

    // What the user sees.
    bool HasControl(int id) const;
    CString Text(int id) const;
    int CheckState(int id) const;
    bool IsChecked(int id) const { return CheckState(id) == BST_CHECKED; }
    bool IsEnabled(int id) const;
    bool IsVisible(int id) const;
    int Selection(int id) const;
    CString SelectedText(int id) const;
    std::vector<CString> Entries(int id) const;
    std::vector<CString> Tabs() const;
    int ActiveTab() const;
    // The control's client area in pixels and its painted pixels (row by row).
    RECT ClientRect(int id) const;
    COLORREF Pixel(int id, int x, int y) const;
    std::vector<COLORREF> Pixels(int id) const;

    // Reports a problem through the backend's failure reporter.
    void Fail(const CString& problem) const;

private:
    NativeWindow* Find(int id, const char16_t* action) const;
    bool CanAct(const char16_t* action) const;
    void Input(InputResult result, const CString& what);
    void PressButton(int id, const char16_t* name);

    ModalRequest* m_request;
    Reporter m_reporter;
};

// A DialogDriver that also hands out the dialog object with its own class.
template <class T>
class DialogDriverOf : public DialogDriver {
public:
    DialogDriverOf(const DialogDriver& driver, T& dialog)
        : DialogDriver(driver), m_dialog(&dialog) {}

    T& Dialog() const { return *m_dialog; }
    T* operator->() const { return m_dialog; }

private:
    T* m_dialog;
};

class ColorDialogDriver {
public:
    ColorDialogDriver(ColorRequest& request, DialogDriver::Reporter reporter);

    COLORREF InitialColor() const { return m_initial; }
    DWORD Flags() const { return m_request->flags; }
    HWND Owner() const { return m_request->owner; }
    COLORREF CustomColor(int slot) const;
    // Defines a custom colour in one of the 16 slots, as "Add to Custom Colors" does; the table
    // changes at once.
    void DefineCustomColor(int slot, COLORREF color);
    // Selects the colour that OK confirms.
    void Pick(COLORREF color);
    COLORREF Picked() const { return m_request->color; }

private:
    ColorRequest* m_request;
    DialogDriver::Reporter m_reporter;
    COLORREF m_initial;
};
