#include "platform/win/window_requests_x11.h"

#include <algorithm>

namespace x11_windows {

namespace {

bool Has(const std::vector<xcb_atom_t>& atoms, xcb_atom_t a) {
    return std::find(atoms.begin(), atoms.end(), a) != atoms.end();
}

}  // namespace

bool IsVisible(const WindowFacts& f, const Manager& m) {
    if (m.present) {
        return f.wmState == kNormalState || f.wmState == kIconicState;
    }
    return f.mapState != XCB_MAP_STATE_UNMAPPED;
}

bool IsIconic(const WindowFacts& f, const Manager& m) {
    return m.present && f.wmState == kIconicState;
}

bool IsMaximized(const Connection& c, const std::vector<xcb_atom_t>& state) {
    return Has(state, c.atom(kNetWmStateMaximizedVert)) &&
           Has(state, c.atom(kNetWmStateMaximizedHorz));
}

bool IsRaised(Connection& c, xcb_window_t w, const Manager& m) {
    if (m.Supports(c.atom(kNetActiveWindow)) && c.ActiveWindow() != w) {
        return false;
    }
    const std::vector<xcb_window_t> clients = c.Clients(m);
    return clients.empty() || clients.back() == w;
}

std::vector<xcb_atom_t> WithMaximized(const Connection& c, std::vector<xcb_atom_t> state, bool on) {
    const xcb_atom_t vert = c.atom(kNetWmStateMaximizedVert);
    const xcb_atom_t horz = c.atom(kNetWmStateMaximizedHorz);
    state.erase(std::remove_if(state.begin(), state.end(),
                               [&](xcb_atom_t a) { return a == vert || a == horz; }),
                state.end());
    if (on) {
        state.push_back(vert);
        state.push_back(horz);
    }
    return state;
}

void RequestMaximized(Connection& c, xcb_window_t w, bool on) {
    c.SendToRoot(w, c.atom(kNetWmState), on ? 1 : 0, c.atom(kNetWmStateMaximizedVert),
                 c.atom(kNetWmStateMaximizedHorz), 2);
    xcb_flush(c.get());
}

void FillScreen(Connection& c, xcb_window_t w) {
    const xcb_screen_t& screen = c.screen();
    const std::uint32_t geometry[] = {0, 0, screen.width_in_pixels, screen.height_in_pixels};
    xcb_configure_window(c.get(), w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    xcb_flush(c.get());
}

void RequestMap(Connection& c, xcb_window_t w) {
    xcb_map_window(c.get(), w);
    xcb_flush(c.get());
}

void RequestWithdraw(Connection& c, xcb_window_t w) {
    xcb_unmap_window(c.get(), w);
    xcb_unmap_notify_event_t event{};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = c.root();
    event.window = w;
    xcb_send_event(c.get(), 0, c.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c.get());
}

void RequestIconic(Connection& c, xcb_window_t w) {
    c.SendToRoot(w, c.atom(kWmChangeState), kIconicState);
    xcb_flush(c.get());
}

void RequestActive(Connection& c, xcb_window_t w, const Manager& m) {
    if (m.Supports(c.atom(kNetActiveWindow))) {
        c.SendToRoot(w, c.atom(kNetActiveWindow), 2, XCB_CURRENT_TIME, c.ActiveWindow());
    }
    RequestRestack(c, w, m, XCB_STACK_MODE_ABOVE);
}

void RequestRestack(Connection& c, xcb_window_t w, const Manager& m, std::uint32_t mode) {
    if (m.Supports(c.atom(kNetRestackWindow))) {
        c.SendToRoot(w, c.atom(kNetRestackWindow), 2, XCB_NONE, mode);
    }
    xcb_configure_window(c.get(), w, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(c.get());
}

}  // namespace x11_windows
