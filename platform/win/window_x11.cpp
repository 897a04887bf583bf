// The X11 window system: top-level windows are the X server's, whichever client made them. A
// handle is the X window id, the same in every process. The window manager is asked through
// the conventions of EWMH and ICCCM, as a pager asks it (source indication 2):
//
// - FindWindowW looks at the top-level client windows (window_conn_x11.h), by WM_CLASS's class
//   and by _NET_WM_NAME (else WM_NAME), topmost first; this process's hidden windows too;
// - ShowWindow maps (or withdraws: unmapped, with the synthetic UnmapNotify of ICCCM) the
//   window, adds or removes _NET_WM_STATE_MAXIMIZED_VERT and _HORZ with a _NET_WM_STATE message
//   (or in the property itself while the window is withdrawn), minimises with WM_CHANGE_STATE
//   and activates as BringWindowToTop does;
// - BringWindowToTop and SetWindowPos(HWND_TOP) send _NET_ACTIVE_WINDOW and restack the window
//   above its siblings (a ConfigureWindow request, and _NET_RESTACK_WINDOW where the window
//   manager offers it); HWND_BOTTOM restacks it below them;
// - UpdateWindow has the window exposed, so that its process repaints it;
// - IsZoomed and IsIconic read _NET_WM_STATE and WM_STATE; a window is visible while the window
//   manager keeps it in the normal or iconic state.
//
// Each command waits, bounded, until the X server shows its effect, so that the state read
// right after it is the new one; a window manager that ignores a request costs the bound once.
// Without a window manager this system does the window manager's part itself: it sets the
// state, gives a maximised window the screen's size and restacks the window directly.

#include <xcb/xcb.h>

#include <algorithm>
#include <mutex>

#include "platform/win/window_own_x11.h"
#include "platform/win/window_requests_x11.h"
#include "platform/win/window_system.h"

namespace x11_windows {

namespace {

constexpr auto kEffectLimit = std::chrono::milliseconds(2000);

// A window's handle stands for its X window id.
HWND HandleOf(xcb_window_t w) {
    return TopLevelWindowHandle(w);
}

xcb_window_t WindowOf(HWND h) {
    const std::uint64_t value = TopLevelWindowId(h);
    return value > 0xFFFFFFFFu ? XCB_NONE : static_cast<xcb_window_t>(value);
}

class X11Windows : public WindowSystem {
public:
    X11Windows(std::unique_ptr<Connection> ask, const std::string& display)
        : m_ask(std::move(ask)), m_own(display) {}

    HWND Create(const std::u16string& className, const std::u16string& title, DWORD style,
                const WindowPlacement& placement) override {
        const xcb_window_t w = m_own.Create(className, title, style, placement);
        if (w == XCB_NONE) {
            return nullptr;
        }
        if ((style & WS_VISIBLE) != 0) {
            std::lock_guard lock(m_mutex);
            const Manager m = m_ask->ReadManager();
            const bool iconic = (style & WS_MINIMIZE) != 0;
            m_ask->WaitUntil(
                w,
                [&] {
                    const WindowFacts f = m_ask->Read(w);
                    return iconic && m.present ? f.wmState == kIconicState : IsVisible(f, m);
                },
                kEffectLimit);
        }
        return HandleOf(w);
    }

    bool Destroy(HWND window) override { return m_own.Destroy(WindowOf(window)); }

    bool SetTitle(HWND window, const std::u16string& title) override {
        return m_own.SetTitle(WindowOf(window), title);
    }

    bool SetHandlers(HWND window, WindowHandlers handlers) override {
        return m_own.SetHandlers(WindowOf(window), std::move(handlers));
    }

    bool Invalidate(HWND window) override { return m_own.Invalidate(WindowOf(window)); }

    std::vector<WindowInfo> List() override {
        std::lock_guard lock(m_mutex);
        const Manager m = m_ask->ReadManager();
        std::vector<xcb_window_t> windows = m_ask->Clients(m);
        const std::size_t ordered = windows.size();
        for (xcb_window_t own : m_own.All()) {
            if (std::find(windows.begin(), windows.end(), own) == windows.end()) {
                windows.push_back(own);
            }
        }
        const std::vector<WindowFacts> facts = m_ask->Read(windows);
        std::vector<WindowInfo> all;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (facts[i].exists) {
                all.push_back(Info(windows[i], facts[i], m, i < ordered ? i + 1 : 0));
            }
        }
        return all;
    }

    std::optional<WindowInfo> Get(HWND window) override {
        const xcb_window_t w = WindowOf(window);
        if (w == XCB_NONE) {
            return std::nullopt;
        }
        std::lock_guard lock(m_mutex);
        const WindowFacts f = m_ask->Read(w);
        if (!f.exists) {
            return std::nullopt;
        }
        const Manager m = m_ask->ReadManager();
        const std::vector<xcb_window_t> clients = m_ask->Clients(m);
        const auto at = std::find(clients.begin(), clients.end(), w);
        return Info(w, f, m, at == clients.end() ? 0 : (at - clients.begin()) + 1);
    }

    std::optional<bool> Show(HWND window, int command) override {
        const xcb_window_t w = WindowOf(window);
        if (w == XCB_NONE) {
            return std::nullopt;
        }
        std::lock_guard lock(m_mutex);
        const WindowFacts f = m_ask->Read(w);
        if (!f.exists) {
            return std::nullopt;
        }
        const Manager m = m_ask->ReadManager();
        const bool wasVisible = IsVisible(f, m);
        const bool iconic = IsIconic(f, m);
        enum class Size { Keep, Normal, Maximized } size = Size::Keep;
        bool activate = false;
        switch (command) {
            case SW_HIDE:
                Withdraw(w, f, m);
                return wasVisible;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
            case SW_FORCEMINIMIZE:
                Minimize(w, f, m);
                return wasVisible;
            case SW_SHOWNORMAL:
            case SW_SHOWDEFAULT:
                size = Size::Normal;
                activate = true;
                break;
            case SW_SHOWNOACTIVATE:
                size = Size::Normal;
                break;
            case SW_SHOWMAXIMIZED:
                size = Size::Maximized;
                activate = true;
                break;
            case SW_SHOW:
                activate = true;
                break;
            case SW_SHOWNA:
                break;
            case SW_RESTORE:
                size = iconic ? Size::Keep : Size::Normal;
                activate = true;
                break;
            default:
                return std::nullopt;
        }
        if (size != Size::Keep) {
            SetMaximized(w, f, m, size == Size::Maximized);
        }
        if (!wasVisible || iconic) {
            Map(w);
        }
        if (activate) {
            RequestActive(*m_ask, w, m);
        }
        const bool canMaximize = !m.present || (m.Supports(m_ask->atom(kNetWmState)) &&
                                                m.Supports(m_ask->atom(kNetWmStateMaximizedVert)));
        m_ask->WaitUntil(
            w,
            [&] {
                const WindowFacts now = m_ask->Read(w);
                if (!IsVisible(now, m) || IsIconic(now, m)) {
                    return false;
                }
                if (size != Size::Keep && canMaximize &&
                    IsMaximized(*m_ask, now.state) != (size == Size::Maximized)) {
                    return false;
                }
                return !activate || IsRaised(*m_ask, w, m);
            },
            kEffectLimit);
        return wasVisible;
    }

    bool Update(HWND window) override {
        const xcb_window_t w = WindowOf(window);
        if (w == XCB_NONE) {
            return false;
        }
        if (m_own.PaintNow(w)) {
            return true;
        }
        std::lock_guard lock(m_mutex);
        const WindowFacts f = m_ask->Read(w);
        if (!f.exists) {
            return false;
        }
        xcb_clear_area(m_ask->get(), 1, w, 0, 0, 0, 0);
        xcb_flush(m_ask->get());
        // A window of this system counts its paints; others' repaints cannot be seen.
        if (f.paints.has_value() && f.mapState == XCB_MAP_STATE_VIEWABLE) {
            m_ask->WaitUntil(
                w, [&] { return m_ask->Read(w).paints.value_or(0) != *f.paints; }, kEffectLimit);
        }
        return true;
    }

    bool Raise(HWND window, bool toBottom) override {
        const xcb_window_t w = WindowOf(window);
        if (w == XCB_NONE) {
            return false;
        }
        std::lock_guard lock(m_mutex);
        if (!m_ask->Read(w).exists) {
            return false;
        }
        const Manager m = m_ask->ReadManager();
        if (!toBottom) {
            RequestActive(*m_ask, w, m);
        } else {
            RequestRestack(*m_ask, w, m, XCB_STACK_MODE_BELOW);
        }
        m_ask->WaitUntil(
            w,
            [&] {
                if (!toBottom) {
                    return IsRaised(*m_ask, w, m);
                }
                const std::vector<xcb_window_t> clients = m_ask->Clients(m);
                return clients.empty() || clients.front() == w;
            },
            kEffectLimit);
        return true;
    }

private:
    // The state a window has now: a hidden window of this process keeps what it had.
    std::vector<xcb_atom_t> StateOf(xcb_window_t w, const WindowFacts& f, const Manager& m) {
        if (!IsVisible(f, m)) {
            if (auto kept = m_own.KeptState(w)) {
                return *kept;
            }
        }
        return f.state;
    }

    WindowInfo Info(xcb_window_t w, const WindowFacts& f, const Manager& m, std::uint64_t order) {
        WindowInfo info;
        info.handle = HandleOf(w);
        info.className = f.className;
        info.title = f.title;
        info.visible = IsVisible(f, m);
        info.state = IsIconic(f, m)                          ? SW_SHOWMINIMIZED
                     : IsMaximized(*m_ask, StateOf(w, f, m)) ? SW_SHOWMAXIMIZED
                                                             : SW_SHOWNORMAL;
        info.updates = f.paints.value_or(0);
        info.order = order;
        return info;
    }

    void SetMaximized(xcb_window_t w, const WindowFacts& f, const Manager& m, bool on) {
        if (IsVisible(f, m) && m.present) {
            RequestMaximized(*m_ask, w, on);
            return;
        }
        // A withdrawn window's state is its own to set, and without a window manager nobody
        // else sets it.
        const std::vector<xcb_atom_t> state = WithMaximized(*m_ask, StateOf(w, f, m), on);
        m_ask->SetAtoms(w, m_ask->atom(kNetWmState), state);
        if (m_own.IsOwn(w) && !IsVisible(f, m)) {
            m_own.KeepState(w, state);
        }
        if (!m.present && on) {
            FillScreen(*m_ask, w);
        }
    }

    void Map(xcb_window_t w) {
        // A window of this process shown again takes the state it kept.
        if (auto kept = m_own.KeptState(w)) {
            m_ask->SetAtoms(w, m_ask->atom(kNetWmState), *kept);
            m_own.KeepState(w, std::nullopt);
        }
        RequestMap(*m_ask, w);
    }

    void Withdraw(xcb_window_t w, const WindowFacts& f, const Manager& m) {
        if (!IsVisible(f, m)) {
            return;
        }
        if (m_own.IsOwn(w)) {
            m_own.KeepState(w, f.state);
        }
        RequestWithdraw(*m_ask, w);
        m_ask->WaitUntil(
            w, [&] { return !IsVisible(m_ask->Read(w), m); }, kEffectLimit);
    }

    void Minimize(xcb_window_t w, const WindowFacts& f, const Manager& m) {
        if (!m.present) {
            xcb_unmap_window(m_ask->get(), w);  // nothing else shows a minimised window
            xcb_flush(m_ask->get());
            return;
        }
        if (!IsVisible(f, m)) {
            Map(w);
            m_ask->WaitUntil(
                w, [&] { return IsVisible(m_ask->Read(w), m); }, kEffectLimit);
        }
        RequestIconic(*m_ask, w);
        m_ask->WaitUntil(
            w, [&] { return IsIconic(m_ask->Read(w), m); }, kEffectLimit);
    }

    std::mutex m_mutex;  // one command at a time on the asking connection
    std::unique_ptr<Connection> m_ask;
    OwnWindows m_own;
};

}  // namespace

}  // namespace x11_windows

std::unique_ptr<WindowSystem> OpenX11WindowSystem(const std::string& display) {
    std::unique_ptr<x11_windows::Connection> ask = x11_windows::Connection::Open(display);
    if (ask == nullptr) {
        return nullptr;
    }
    return std::make_unique<x11_windows::X11Windows>(std::move(ask), display);
}
