#pragma once
// NativeWindow: the framework's own window object, what the handle (HWND) of a dialog, a control
// or a property sheet points to: a window handle of the kind WindowHandleKind::Framework
// (platform/win/window_handle.h). It keeps what the system keeps for a window: class, id,
// style, text, enabled and visible state, its rectangle in the parent's client area, the state
// of a button or a list, the painted pixels of its client area, its children, its owner, and
// the CWnd object that subclassed it.
//
// Messages sent to a window go to the CWnd attached to it (its message map, then its default
// handling); a window without one gets the default handling of its class. Backends read the
// state; code changes it through CWnd and the control classes.

#include <memory>
#include <optional>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

class CWnd;

// Button-level message that simulates a click, as the system offers it.
constexpr UINT BM_CLICK = 0x00F5;

enum class WindowKind { Dialog, Button, Edit, Static, ComboBox, Tab };

class NativeWindow : public HWND__ {
public:
    NativeWindow(WindowKind kind, int id, DWORD style, DWORD exStyle, const CString& text,
                 const RECT& rect);
    // Destroys the children first; the attached CWnd loses its handle.
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    NativeWindow* AddChild(std::unique_ptr<NativeWindow> child);
    // The first direct child with this id, or null.
    NativeWindow* FindChild(int childId) const;

    // The client area, in pixels, with the origin at its top left corner; an edge (WS_BORDER,
    // SS_SUNKEN, WS_EX_STATICEDGE, WS_EX_CLIENTEDGE) lies outside it.
    int ClientWidth() const;
    int ClientHeight() const;
    // The client area's pixels, row by row; a window that has never been painted shows its
    // background colour.
    const std::vector<COLORREF>& Pixels();
    COLORREF PixelAt(int x, int y);
    void SetPixel(int x, int y, COLORREF color);
    COLORREF BackgroundColor() const;
    // Fills the client area with the background colour.
    void EraseBackground();

    // The button type bits of a button's style.
    DWORD ButtonType() const { return style & BS_TYPEMASK; }
    bool IsCheckBox() const;
    // True when this window and every window it lies in are enabled (visible).
    bool IsEnabledChain() const;
    bool IsVisibleChain() const;

    WindowKind kind;
    int id;
    DWORD style;
    DWORD exStyle;
    CString text;
    bool enabled;
    bool visible;
    RECT rect;
    // The state of a check box or radio button (BST_...).
    int check = BST_UNCHECKED;
    // The entries and the selection of a combo box or the tabs of a tab control.
    std::vector<CString> items;
    int curSel = -1;
    // Set by invalidation; cleared by painting.
    bool needsPaint = true;
    bool needsErase = true;
    NativeWindow* parent = nullptr;
    // The window that owns a top-level window (its parent window, for a dialog): a window of
    // the framework, or a top-level window of the window system, which only owns it.
    HWND owner = nullptr;
    std::vector<std::unique_ptr<NativeWindow>> children;
    // The CWnd that subclassed this window, whose message map sees its messages.
    CWnd* attached = nullptr;
    // The object that GetDlgItem hands out for a window that no CWnd subclassed.
    std::unique_ptr<CWnd> wrapper;

private:
    std::vector<COLORREF> m_pixels;
};

// Builds a dialog's window with one child window per control of the template: texts, styles,
// list entries (sorted under CBS_SORT) and check states as a freshly created dialog has them.
// A window created as a property page is a visible, enabled child (WS_POPUP and WS_DISABLED are
// taken away, as a property sheet does). Laid out in the template's base units, or in those
// given.
std::unique_ptr<NativeWindow> CreateDialogWindow(const DialogTemplate& dialogTemplate, bool asChild,
                                                 std::optional<DialogBaseUnits> units = {});

// The framework window a handle names, or null when it names none: null, a handle of another
// kind (a top-level window of the window system), a destroyed window or any other value.
NativeWindow* NativeWindowFromHandle(HWND hwnd);

// The functions below that take a handle serve the framework's windows only; handed any other
// handle they do nothing and answer 0 or null, as for a handle that names no window.

// Delivers a message to the window: to the attached CWnd, else to the default handling.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The system's default handling of a message, by the window's class: WM_PAINT validates (and
// erases); WM_HELP goes on to the parent; WM_CLOSE of a dialog is the command IDCANCEL;
// BM_CLICK changes an automatic button's state and sends BN_CLICKED to the parent.
LRESULT DefaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The CWnd for a window: the one that subclassed it, else a wrapper of the control's class
// (CButton, CEdit, CComboBox, CStatic, or CWnd) that lives as long as the window.
CWnd* CWndFromHandle(HWND hwnd);
// Sets a check box's or radio button's state as BM_SETCHECK does: a state beyond what the button
// can show is taken as its highest (BST_INDETERMINATE on a two-state box shows it checked).
void SetButtonCheck(NativeWindow* button, int state);
// Delivers WM_PAINT to every visible window of the tree that needs painting, parents first.
void PaintPendingWindows(NativeWindow* root);
