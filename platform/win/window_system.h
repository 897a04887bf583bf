#pragma once
// The window system behind window.h: where top-level windows live and how processes see each
// other's. There are two:
//
// - the X11 window system (window_x11.cpp), with a display: the windows are the X server's
//   top-level windows and are moved, maximised and raised through the window manager's
//   conventions (EWMH); it is built when the X library (xcb) is found;
// - the bus window system (window_bus.cpp), without one: each process publishes its windows on
//   the message bus of COM.
//
// The setting DADERUD_WINDOWS chooses: "x11" or "bus"; without it, X11 is used when DISPLAY
// names a display that can be opened, and the bus otherwise. The choice is made on first use.
// Tests may install their own with ScopedWindowSystemOverride.
//
// The Windows build has one window system, the system's own (window_user32_win.cpp: user32's
// top-level windows); it has neither the bus nor X11, and ignores DADERUD_WINDOWS.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/window.h"

struct WindowInfo {
    HWND handle = nullptr;
    std::u16string className;
    std::u16string title;
    bool visible = false;
    int state = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    std::uint32_t updates = 0;  // repaints: asked for (bus), painted by the window's process (X11)
    std::uint64_t order = 0;    // larger is nearer the top; 0 for windows not in the order
};

// Where a new window asks to be, in pixels of the screen: the top left corner of its frame and
// the size of its client area; each left to the window system when it is not given.
struct WindowPlacement {
    struct Position {
        int x = 0;
        int y = 0;
    };
    struct Size {
        int width = 0;  // both positive
        int height = 0;
    };
    std::optional<Position> position;
    std::optional<Size> size;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Windows of this process. A window system without a screen keeps no placement.
    virtual HWND Create(const std::u16string& className, const std::u16string& title, DWORD style,
                        const WindowPlacement& placement) = 0;
    virtual bool Destroy(HWND window) = 0;
    virtual bool SetTitle(HWND window, const std::u16string& title) = 0;
    virtual bool SetHandlers(HWND window, WindowHandlers handlers) = 0;
    virtual bool Invalidate(HWND window) = 0;

    // Windows of every process.
    virtual std::vector<WindowInfo> List() = 0;
    virtual std::optional<WindowInfo> Get(HWND window) = 0;
    // The visibility before, or nothing when there is no such window.
    virtual std::optional<bool> Show(HWND window, int command) = 0;
    virtual bool Update(HWND window) = 0;
    // To the top of the window order, or to the bottom.
    virtual bool Raise(HWND window, bool toBottom) = 0;
};

// The window system of the process (chosen on the first call), or the test's override.
WindowSystem& GetWindowSystem();

enum class WindowSystemKind { Bus, X11, User32 };
// What the settings choose now (User32 always in the Windows build): DADERUD_WINDOWS when it is
// "x11" or "bus" (an X11 choice that cannot be had, without the X library or with no display that
// opens, falls back to the bus with a line on standard error; another value is ignored, with a
// line), else X11 when DISPLAY names a display that opens, else the bus.
WindowSystemKind ChooseWindowSystem();

// The bus window system, made on first use (not in the Windows build).
WindowSystem& BusWindowSystem();
// An X11 window system on a display (":1"; empty for DISPLAY's), or null when it cannot be
// opened or the X library was not built in (not in the Windows build).
std::unique_ptr<WindowSystem> OpenX11WindowSystem(const std::string& display);
// user32's window system (only in the Windows build).
WindowSystem& User32WindowSystem();

class ScopedWindowSystemOverride {
public:
    explicit ScopedWindowSystemOverride(WindowSystem& system);
    ~ScopedWindowSystemOverride();
    ScopedWindowSystemOverride(const ScopedWindowSystemOverride&) = delete;
    ScopedWindowSystemOverride& operator=(const ScopedWindowSystemOverride&) = delete;

private:
    WindowSystem* m_previous;
};
