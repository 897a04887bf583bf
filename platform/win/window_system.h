#pragma once
// The window system behind window.h: where top-level windows live and how processes see each
// other's. The one in use is the bus window system (window_bus.cpp), which publishes each
// process's windows on the message bus; another (X11) can take its place through this seam.
// Tests may install their own with ScopedWindowSystemOverride.

#include <cstdint>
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
    std::uint32_t updates = 0;  // repaints asked for
    std::uint64_t order = 0;    // larger is nearer the top
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Windows of this process.
    virtual HWND Create(const std::u16string& className, const std::u16string& title,
                        DWORD style) = 0;
    virtual bool Destroy(HWND window) = 0;
    virtual bool SetTitle(HWND window, const std::u16string& title) = 0;

    // Windows of every process.
    virtual std::vector<WindowInfo> List() = 0;
    virtual std::optional<WindowInfo> Get(HWND window) = 0;
    // The visibility before, or nothing when there is no such window.
    virtual std::optional<bool> Show(HWND window, int command) = 0;
    virtual bool Update(HWND window) = 0;
    // To the top of the window order, or to the bottom.
    virtual bool Raise(HWND window, bool toBottom) = 0;
};

WindowSystem& GetWindowSystem();

class ScopedWindowSystemOverride {
public:
    explicit ScopedWindowSystemOverride(WindowSystem& system);
    ~ScopedWindowSystemOverride();
    ScopedWindowSystemOverride(const ScopedWindowSystemOverride&) = delete;
    ScopedWindowSystemOverride& operator=(const ScopedWindowSystemOverride&) = delete;

private:
    WindowSystem* m_previous;
};
