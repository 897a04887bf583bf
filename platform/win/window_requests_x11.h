#pragma once
// How the X11 window system reads a window's state and asks for a change, in the words of
// ICCCM and EWMH, as a pager asks (source indication 2). Each request is sent and flushed; none
// waits for its effect.

#include <cstdint>
#include <vector>

#include "platform/win/window_conn_x11.h"

namespace x11_windows {

// Shown: kept by the window manager in the normal or iconic state (without one: mapped).
bool IsVisible(const WindowFacts& f, const Manager& m);
// Minimised: ICCCM's iconic state, which the window manager sets last when it minimises a window
// (its _NET_WM_STATE_HIDDEN comes earlier, and also marks windows of other desktops).
bool IsIconic(const WindowFacts& f, const Manager& m);
// Maximised both ways.
bool IsMaximized(const Connection& c, const std::vector<xcb_atom_t>& state);
// The active window (where the window manager tells) and the top of the stacking order.
bool IsRaised(Connection& c, xcb_window_t w, const Manager& m);

// A _NET_WM_STATE with both maximised states added or removed.
std::vector<xcb_atom_t> WithMaximized(const Connection& c, std::vector<xcb_atom_t> state, bool on);

// Asks the window manager to add or remove both maximised states of a managed window.
void RequestMaximized(Connection& c, xcb_window_t w, bool on);
// Gives an unmanaged window the whole screen (what a window manager does when it maximises).
void FillScreen(Connection& c, xcb_window_t w);
void RequestMap(Connection& c, xcb_window_t w);
// Unmaps the window and sends the synthetic UnmapNotify with which ICCCM withdraws it.
void RequestWithdraw(Connection& c, xcb_window_t w);
// WM_CHANGE_STATE to the iconic state.
void RequestIconic(Connection& c, xcb_window_t w);
// _NET_ACTIVE_WINDOW where the window manager offers it, and a raise.
void RequestActive(Connection& c, xcb_window_t w, const Manager& m);
// Restacks the window above (XCB_STACK_MODE_ABOVE) or below its siblings: _NET_RESTACK_WINDOW
// where the window manager offers it, and a ConfigureWindow request (which a window manager
// receives as a ConfigureRequest, and which acts directly without one).
void RequestRestack(Connection& c, xcb_window_t w, const Manager& m, std::uint32_t mode);

}  // namespace x11_windows
