#pragma once
// The X windows of this process, on a connection of their own: made with the properties a
// window manager reads (WM_CLASS, WM_NAME and _NET_WM_NAME, WM_HINTS, WM_PROTOCOLS with
// WM_DELETE_WINDOW, _NET_WM_PID), renamed and destroyed here, and served by the thread that made
// the first of them: its COM loop watches the connection (exposures, size changes, the user's
// close), a wake-up for work other threads leave, and a timer that paints invalidated windows
// soon after their change, once for several changes. Painting runs the window's painter into an
// image of its client area, puts the image into the window and counts the paint in the window's
// _DADERUD_PAINTS property, which any process can read.

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/win/window.h"
#include "platform/win/window_conn_x11.h"
#include "platform/win/window_system.h"

namespace com_internal {
class Apartment;
}

namespace x11_windows {

class OwnWindows {
public:
    explicit OwnWindows(std::string display);
    ~OwnWindows();
    OwnWindows(const OwnWindows&) = delete;
    OwnWindows& operator=(const OwnWindows&) = delete;

    // A new window, mapped when style holds WS_VISIBLE; XCB_NONE when the display cannot be
    // reached. Its _NET_WM_STATE starts maximised for WS_MAXIMIZE, its WM_HINTS iconic for
    // WS_MINIMIZE; it is made where the placement puts it, and its WM_NORMAL_HINTS ask the
    // window manager to keep that place and size (else 1024 by 768 at most, placed by the
    // window manager). Every request has reached the server when these calls return.
    xcb_window_t Create(const std::u16string& className, const std::u16string& title, DWORD style,
                        const WindowPlacement& placement);
    bool Destroy(xcb_window_t window);
    bool SetTitle(xcb_window_t window, const std::u16string& title);
    bool SetHandlers(xcb_window_t window, WindowHandlers handlers);
    bool Invalidate(xcb_window_t window);
    // Paints at once on the thread that serves the windows; elsewhere invalidates and answers
    // false.
    bool PaintNow(xcb_window_t window);
    bool IsOwn(xcb_window_t window) const;
    std::vector<xcb_window_t> All() const;

    // The _NET_WM_STATE of a hidden window of this process: a window manager drops the
    // property of a window it no longer manages, so it is kept here while the window is
    // hidden and written back before the window is shown again.
    std::optional<std::vector<xcb_atom_t>> KeptState(xcb_window_t window) const;
    void KeepState(xcb_window_t window, std::optional<std::vector<xcb_atom_t>> state);

private:
    struct Own {
        WindowHandlers handlers;
        int width = 0;
        int height = 0;
        std::uint32_t paints = 0;
        std::optional<std::vector<xcb_atom_t>> kept;
    };

    bool Connect();
    void WatchFromThisThread();
    void Sync();
    void Poke();
    void Serve();
    void Paint(xcb_window_t window);
    void PutImage(xcb_window_t window, const std::vector<std::uint32_t>& pixels, int width,
                  int height);
    void ForgetAll();
    // The virtual-key code of a key pressed, 0 for a key windows do not hear.
    UINT VirtualKeyOf(xcb_keycode_t keycode, std::uint16_t state) const;

    const std::string m_display;
    mutable std::mutex m_mutex;
    std::unique_ptr<Connection> m_conn;
    bool m_failed = false;
    xcb_gcontext_t m_gc = 0;
    bool m_canPut = false;  // the screen takes 32-bit pixels of depth 24
    // The keyboard's map: the keysyms of each keycode from the first, a row per keycode.
    xcb_keycode_t m_firstKeycode = 0;
    int m_keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
    std::map<xcb_window_t, Own> m_windows;
    std::set<xcb_window_t> m_invalid;  // to paint when the timer fires
    bool m_timerArmed = false;
    int m_wake = -1;   // eventfd: work left by another thread
    int m_timer = -1;  // timerfd: the invalidated windows' paint
    std::weak_ptr<com_internal::Apartment> m_apartment;
    std::thread::id m_thread;
};

}  // namespace x11_windows
