#pragma once
// A person at the keyboard of a test desktop (X11Desktop), outside the processes under test:
// finds a top-level window by the title the window manager lists it under, gives it the
// keyboard focus (as a click on it in a task bar does, when the window manager has not already)
// and types into it. The keys are the XTEST extension's, which the server takes as it takes a
// real keyboard's, so the program sees them as a person's keys. Every wait is on the server's
// events, bounded (TestProcesses::kEventLimit).

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support_x11/x11_desktop.h"

namespace daderud_test {

// Modifier keys held while a key is pressed.
enum X11Modifier : unsigned { kX11NoModifier = 0, kX11Shift = 1, kX11Control = 2, kX11Alt = 4 };

class X11User {
public:
    explicit X11User(X11Desktop& desktop);

    // The viewable top-level window titled so (_NET_WM_NAME), once it is there; XCB_NONE when
    // none came within the bound, or stop (a process's exit) became readable first.
    xcb_window_t WaitForWindow(const std::string& title, int stop = -1);
    // Waits until the window has gone from the screen (unmapped or destroyed).
    bool WaitUntilGone(xcb_window_t window, int stop = -1);
    // Makes the window the active one and waits until the keyboard focus is in it; false when
    // it did not get there within the bound.
    bool Focus(xcb_window_t window);
    bool HasFocus(xcb_window_t window);

    // Presses and releases a key, by its X name ("Return", "Escape", "Tab", "Home", "Next",
    // "KP_Add", "equal", a letter or digit),
    // with the modifiers held; answers once the server has taken the keys. A key the keyboard
    // does not have fails the test.
    void Press(const std::string& key, unsigned modifiers = kX11NoModifier);

private:
    std::uint8_t KeycodeOf(std::uint32_t keysym) const;
    void Key(std::uint8_t keycode, bool down);

    X11Desktop& m_desktop;
    std::uint8_t m_firstKeycode = 0;
    int m_symsPerCode = 0;
    std::vector<std::uint32_t> m_keysyms;
};

}  // namespace daderud_test
