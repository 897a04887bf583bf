#pragma once
// One connection to an X server (xcb) with the atoms the X11 window system uses, and what it
// reads of windows: their class, title and states as ICCCM and EWMH store them, the window
// manager and what it supports, and the top-level client windows in stacking order. Internal to
// the X11 window system; not safe to use from two threads at once.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace x11_windows {

enum Atom {
    kUtf8String,
    kWmProtocols,
    kWmDeleteWindow,
    kWmState,
    kWmChangeState,
    kWmClientMachine,
    kNetSupported,
    kNetSupportingWmCheck,
    kNetClientList,
    kNetClientListStacking,
    kNetActiveWindow,
    kNetWmName,
    kNetWmState,
    kNetWmStateMaximizedVert,
    kNetWmStateMaximizedHorz,
    kNetWmPid,
    kNetWmWindowType,
    kNetWmWindowTypeNormal,
    kNetRestackWindow,
    kDaderudPaints,  // the paints a window's process has made of it
    kAtomCount
};

// ICCCM's WM_STATE values; kNoWmState when the property is missing.
constexpr int kNoWmState = -1;
constexpr int kWithdrawnState = 0;
constexpr int kNormalState = 1;
constexpr int kIconicState = 3;

// What the X server holds of one window.
struct WindowFacts {
    bool exists = false;
    std::uint8_t mapState = XCB_MAP_STATE_UNMAPPED;
    std::string instance;           // WM_CLASS, its first part
    std::u16string className;       // WM_CLASS, its second part
    std::u16string title;           // _NET_WM_NAME, else WM_NAME
    int wmState = kNoWmState;       // WM_STATE
    std::vector<xcb_atom_t> state;  // _NET_WM_STATE
    std::optional<std::uint32_t> paints;
};

// The window manager, when one runs (its check window answers for it, as EWMH asks).
struct Manager {
    bool present = false;
    std::set<xcb_atom_t> supported;  // _NET_SUPPORTED
    bool Supports(xcb_atom_t a) const { return present && supported.count(a) != 0; }
};

class Connection {
public:
    // Null when the display cannot be opened (empty name: DISPLAY's).
    static std::unique_ptr<Connection> Open(const std::string& display);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return m_c; }
    xcb_window_t root() const { return m_screen->root; }
    const xcb_screen_t& screen() const { return *m_screen; }
    xcb_atom_t atom(Atom a) const { return m_atoms[a]; }
    bool Broken() const { return xcb_connection_has_error(m_c) != 0; }

    Manager ReadManager();
    WindowFacts Read(xcb_window_t window);
    std::vector<WindowFacts> Read(const std::vector<xcb_window_t>& windows);
    // The top-level client windows, bottom first: _NET_CLIENT_LIST_STACKING (or
    // _NET_CLIENT_LIST) where the window manager offers it; else the root's children that
    // carry WM_STATE, or hold a child that does (a frame); without a window manager, the
    // root's mapped children that carry WM_CLASS.
    std::vector<xcb_window_t> Clients(const Manager& manager);
    xcb_window_t ActiveWindow();
    // The root's child that holds window (its frame), or window itself.
    xcb_window_t TopAncestor(xcb_window_t window);

    // Sends a client message to the root, as EWMH and ICCCM ask clients to send requests to
    // the window manager.
    void SendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0, std::uint32_t d3 = 0);
    void SetAtoms(xcb_window_t window, xcb_atom_t property, const std::vector<xcb_atom_t>& atoms);

    // Waits until done() holds, checking again after every event on the root or on window
    // (property changes, maps and unmaps, configures, destruction); false when the bound passes
    // first or the connection broke.
    bool WaitUntil(xcb_window_t window, const std::function<bool()>& done,
                   std::chrono::milliseconds bound);

private:
    explicit Connection(xcb_connection_t* c, int screen);

    xcb_connection_t* m_c;
    const xcb_screen_t* m_screen = nullptr;
    xcb_atom_t m_atoms[kAtomCount] = {};
};

// Texts as X stores them: STRING is Latin-1, UTF8_STRING UTF-8.
std::u16string FromLatin1(const std::string& text);
std::string ToLatin1(const std::u16string& text);  // '?' for what Latin-1 lacks
bool IsLatin1(const std::u16string& text);
std::u16string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u16string& text);

}  // namespace x11_windows
