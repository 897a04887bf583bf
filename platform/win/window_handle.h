#pragma once
// The window handle: one HWND names any window the component can reach, as on Windows, whether
// it is a window of the dialog framework of this process (a dialog, a control, a property
// sheet: platform/ui/native_window.h) or a top-level window of the window system, of this
// process or another (platform/win/window.h). Each kind of window is an object derived from
// HWND__, and each interface checks the kind of the handle it is handed before it looks at the
// window: the top-level window functions serve only top-level handles, and the dialog framework
// serves only its own windows and takes any other window only as an owner.
//
// A handle may be asked about whatever its value: null, a window that has been destroyed and a
// value that never was a handle are known as no window, without the handle being followed.
// Every live HWND__ is entered in a table of the process for that. A top-level window's handle
// stands for the window system's id of the window (which every process sees alike); there is
// one handle per id, made when the id is first met and kept for the life of the process, so
// equal ids give equal handles and a top-level handle never dangles. As on Windows, a handle
// of a destroyed window may come to name a later window.

#include <cstdint>
#include <optional>

enum class WindowHandleKind {
    Framework,  // a window of the dialog framework of this process
    TopLevel,   // a top-level window of the window system, of any process
    Place,      // a place in the window order for SetWindowPos (HWND_BOTTOM, ...): no window
};

struct HWND__ {
public:
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

    WindowHandleKind HandleKind() const { return m_kind; }

protected:
    // Enters the object in the process's table of live handles; the destructor takes it out.
    explicit HWND__(WindowHandleKind kind);
    ~HWND__();

private:
    WindowHandleKind m_kind;
};
using HWND = HWND__*;

// The kind of window a handle names, or nothing for null, for a window that has been destroyed
// and for a value that never was a handle. Safe for any value, from any thread.
std::optional<WindowHandleKind> WindowHandleKindOf(HWND window);

// The handle of the top-level window with this window-system id (null for 0, which names no
// window): the same handle every time for the same id.
HWND TopLevelWindowHandle(std::uint64_t id);
// The window-system id of a top-level handle; 0 for any other handle or value.
std::uint64_t TopLevelWindowId(HWND window);
