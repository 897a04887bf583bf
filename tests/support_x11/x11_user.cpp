#include "tests/support_x11/x11_user.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "tests/support_x11/x11_reply.h"

namespace daderud_test {

namespace {

constexpr std::uint32_t kShiftL = 0xFFE1;
constexpr std::uint32_t kControlL = 0xFFE3;
constexpr std::uint32_t kAltL = 0xFFE9;

// The keysym of a key's X name: the named keys a test types, and letters and digits, which are
// their own keysyms (lower case).
std::uint32_t KeysymOf(const std::string& name) {
    static const std::map<std::string, std::uint32_t> named = {
        {"Return", 0xFF0D}, {"Escape", 0xFF1B}, {"Tab", 0xFF09}, {"space", 0x0020},
        {"F1", 0xFFBE},     {"Home", 0xFF50},   {"End", 0xFF57}, {"Prior", 0xFF55},
        {"Next", 0xFF56},   {"KP_Add", 0xFFAB}, {"equal", 0x3D}, {"minus", 0x2D},
    };
    if (const auto it = named.find(name); it != named.end()) {
        return it->second;
    }
    if (name.size() == 1 &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        return static_cast<unsigned char>(name[0]);
    }
    return 0;
}

}  // namespace

X11User::X11User(X11Desktop& desktop) : m_desktop(desktop) {
    xcb_connection_t* c = m_desktop.Connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    m_firstKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (map != nullptr) {
        m_symsPerCode = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    }
    Reply<xcb_query_extension_reply_t> xtest(
        xcb_query_extension_reply(c, xcb_query_extension(c, 5, "XTEST"), nullptr));
    if (xtest == nullptr || xtest->present == 0) {
        ADD_FAILURE() << "The X server has no XTEST extension: no keys can be typed";
    }
}

std::uint8_t X11User::KeycodeOf(std::uint32_t keysym) const {
    if (m_symsPerCode <= 0) {
        return 0;
    }
    // The first keycode whose unshifted symbol it is.
    for (std::size_t i = 0; i < m_keysyms.size(); i += static_cast<std::size_t>(m_symsPerCode)) {
        if (m_keysyms[i] == keysym) {
            return static_cast<std::uint8_t>(m_firstKeycode + i / m_symsPerCode);
        }
    }
    return 0;
}

void X11User::Key(std::uint8_t keycode, bool down) {
    xcb_test_fake_input(m_desktop.Connection(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                        XCB_CURRENT_TIME, m_desktop.Root(), 0, 0, 0);
}

void X11User::Press(const std::string& key, unsigned modifiers) {
    const std::uint8_t code = KeycodeOf(KeysymOf(key));
    if (code == 0) {
        ADD_FAILURE() << "The keyboard has no key " << key;
        return;
    }
    std::vector<std::uint8_t> held;
    for (const auto& [flag, sym] : {std::pair{kX11Shift, kShiftL},
                                    std::pair{kX11Control, kControlL}, std::pair{kX11Alt, kAltL}}) {
        if ((modifiers & flag) != 0) {
            held.push_back(KeycodeOf(sym));
        }
    }
    for (std::uint8_t m : held) {
        Key(m, true);
    }
    Key(code, true);
    Key(code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        Key(*it, false);
    }
    // A round trip: the server has taken the keys.
    xcb_connection_t* c = m_desktop.Connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_window_t X11User::WaitForWindow(const std::string& title, int stop) {
    xcb_window_t found = XCB_NONE;
    const auto there = [&] {
        for (xcb_window_t w : m_desktop.Clients()) {
            if (m_desktop.Text(w, "_NET_WM_NAME") == title && m_desktop.Viewable(w)) {
                found = w;
                return true;
            }
        }
        return false;
    };
    return m_desktop.WaitFor(there, {}, stop) ? found : XCB_NONE;
}

bool X11User::WaitUntilGone(xcb_window_t window, int stop) {
    return m_desktop.WaitFor([&] { return !m_desktop.Viewable(window); }, {window}, stop);
}

bool X11User::HasFocus(xcb_window_t window) {
    xcb_connection_t* c = m_desktop.Connection();
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus == nullptr) {
        return false;
    }
    // The focus may be on the window or on a window inside it.
    for (xcb_window_t w = focus->focus; w != XCB_NONE && w != m_desktop.Root();) {
        if (w == window) {
            return true;
        }
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (tree == nullptr) {
            return false;
        }
        w = tree->parent;
    }
    return false;
}

bool X11User::Focus(xcb_window_t window) {
    if (!HasFocus(window)) {
        // As a pager asks for it (source 2), which the window manager grants at once.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_desktop.Atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_desktop.Connection(), 0, m_desktop.Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_desktop.Connection());
    }
    return m_desktop.WaitFor([&] { return HasFocus(window); }, {window});
}

}  // namespace daderud_test
