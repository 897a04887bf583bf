#pragma once
// A desktop of one test's own: an X server (Xvfb, XvfbServer) and a window manager on it, and
// a connection of the test's own that reads what the server reports and waits on its events.
//
// The window manager is openbox, with a fixed configuration of one desktop. It is ready when
// the constructor returns: openbox has run its start-up command, which it runs once it has
// taken the screen and managed what was there, just before it serves events (the command
// writes into a pipe the constructor waits on, bounded; a window manager that exits first fails
// at once), and its _NET_SUPPORTING_WM_CHECK window names itself, as EWMH has a window manager
// announce itself. (Openbox sets that property early in its start-up; a window mapped between
// then and its first wait for events is managed only when some later event arrives, so the
// property alone is not a sign of readiness.) Both end with the object: the window manager
// first, then the server.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace daderud_test {

class X11Desktop {
public:
    enum class Manager { None, Openbox };

    explicit X11Desktop(Manager manager = Manager::Openbox);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    const std::string& Display() const { return m_server.Display(); }
    xcb_connection_t* Connection() const { return m_c; }
    xcb_window_t Root() const { return m_root; }
    int ScreenWidth() const { return m_width; }
    int ScreenHeight() const { return m_height; }

    xcb_atom_t Atom(const char* name);
    // A property's 32-bit values, or its bytes as text; empty when it is missing.
    std::vector<std::uint32_t> Words(xcb_window_t window, const char* property);
    std::string Text(xcb_window_t window, const char* property);
    bool HasAtom(xcb_window_t window, const char* property, const char* atom);

    // The top-level clients, bottom first (_NET_CLIENT_LIST_STACKING; without a window
    // manager, the root's mapped children), the one with WM_CLASS's class cls (or none), and
    // the active one.
    std::vector<xcb_window_t> Clients();
    xcb_window_t ClientOfClass(const std::string& cls);
    xcb_window_t Active();
    // The root's children, bottom first.
    std::vector<xcb_window_t> RootChildren();
    bool Viewable(xcb_window_t window);

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Where the window is, in root coordinates; with its frame (_NET_FRAME_EXTENTS added).
    Rect Geometry(xcb_window_t window);
    Rect FrameGeometry(xcb_window_t window);
    // The work area of the desktop (_NET_WORKAREA's first), else the screen.
    Rect WorkArea();
    // One pixel of the window as 0xRRGGBB, and how many of its pixels have a colour.
    std::uint32_t Pixel(xcb_window_t window, int x, int y);
    int CountPixels(xcb_window_t window, std::uint32_t colour);
    // Every pixel of the window as 0xRRGGBB, row by row; empty when it cannot be read.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    Picture Image(xcb_window_t window);

    // Waits until done() holds, checking again after every event on the root or on one of
    // windows (properties, maps, configures, the keyboard focus, creation and destruction of the
    // root's children);
    // false when TestProcesses::kEventLimit passed first. When stop (a descriptor, such as a
    // process's exit) becomes readable first, the wait ends with done()'s answer then.
    bool WaitFor(const std::function<bool()>& done, const std::vector<xcb_window_t>& windows = {},
                 int stop = -1);

    // Sends what a window manager sends when the user closes a window (WM_DELETE_WINDOW).
    void RequestClose(xcb_window_t window);

private:
    void StartManager();
    void StopManager();

    TempDir m_dir;
    XvfbServer m_server;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    int m_width = 0;
    int m_height = 0;
    pid_t m_manager = -1;
};

}  // namespace daderud_test
