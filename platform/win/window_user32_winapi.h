#pragma once
// The user32 calls of the Windows window system (window_user32_win.cpp), through plain types only
// (window_user32_winapi.cpp alone includes <windows.h>). A window is the system's window handle
// as a number; styles, show commands and virtual-key codes have the system's values.

#include <cstdint>
#include <string>
#include <vector>

namespace user32 {

// What the windows of this process do with the messages they are sent; each is called on the
// thread that made the window, while it handles its messages.
class WindowEvents {
public:
    // WM_PAINT: pixels is the client area, width by height 0x00RRGGBB values, rows stride bytes
    // apart, white; what the callee draws into it is shown.
    virtual void Paint(std::uint64_t window, std::uint32_t* pixels, int width, int height,
                       int stride) = 0;
    // WM_CLOSE: true when the callee answered it, false to have the window destroyed.
    virtual bool Close(std::uint64_t window) = 0;
    virtual void Key(std::uint64_t window, std::uint32_t virtualKey) = 0;
    // WM_DESTROY: the window is going.
    virtual void Destroyed(std::uint64_t window) = 0;

protected:
    ~WindowEvents() = default;
};

// A new top-level window of a class of this process's (registered on first use, with the
// events' window procedure), on the calling thread; 0 when it cannot be made. x, y, width and
// height are CreateWindowExW's (CW_USEDEFAULT allowed).
std::uint64_t CreateTopLevel(const std::u16string& className, const std::u16string& title,
                             std::uint32_t style, int x, int y, int width, int height,
                             WindowEvents* events);
bool Destroy(std::uint64_t window);

struct Window {
    std::uint64_t handle = 0;
    std::uint32_t processId = 0;
    std::u16string className;
    std::u16string title;
    bool visible = false;
    bool maximised = false;
    bool minimised = false;
};
// Whether the handle names a window, and what it is (EnumWindows does not list it again).
bool Describe(std::uint64_t window, Window* described);
// The top-level windows of every process, nearest the top of the window order first.
std::vector<Window> TopLevelWindows();
std::uint32_t CurrentProcessId();

bool SetTitle(std::uint64_t window, const std::u16string& title);
// ShowWindow: whether the window was visible before.
bool Show(std::uint64_t window, int command);
bool Update(std::uint64_t window);
bool Invalidate(std::uint64_t window);
// BringWindowToTop, or SetWindowPos to the bottom of the order.
bool Raise(std::uint64_t window, bool toBottom);

}  // namespace user32
