#include "platform/win/window_conn_x11.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/afx/cstring.h"

namespace x11_windows {

namespace {

constexpr const char* kAtomNames[kAtomCount] = {
    "UTF8_STRING",
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "WM_CLIENT_MACHINE",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_NAME",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_RESTACK_WINDOW",
    "_DADERUD_PAINTS",
};

template <typename T>
struct Freed {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Freed<T>>;

// What get_property answered, or nothing when the window or the property is missing.
struct Value {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    std::string bytes;

    std::vector<std::uint32_t> Words() const {
        std::vector<std::uint32_t> words(format == 32 ? bytes.size() / 4 : 0);
        if (!words.empty()) {
            std::memcpy(words.data(), bytes.data(), words.size() * 4);
        }
        return words;
    }
};

xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    return xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20);
}

std::optional<Value> TakeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
    std::free(error);
    if (reply == nullptr || reply->type == XCB_NONE) {
        return std::nullopt;
    }
    Value v;
    v.type = reply->type;
    v.format = reply->format;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    v.bytes.assign(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return v;
}

std::optional<std::uint32_t> FirstWord(const std::optional<Value>& v) {
    if (!v) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> words = v->Words();
    if (words.empty()) {
        return std::nullopt;
    }
    return words.front();
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (tree == nullptr) {
        return {};
    }
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(kids, kids + xcb_query_tree_children_length(tree.get()));
}

}  // namespace

std::u16string FromLatin1(const std::string& text) {
    std::u16string out;
    for (unsigned char ch : text) {
        out += static_cast<char16_t>(ch);
    }
    return out;
}

bool IsLatin1(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch < 0x100; });
}

std::string ToLatin1(const std::u16string& text) {
    std::string out;
    for (char16_t ch : text) {
        out += ch < 0x100 ? static_cast<char>(ch) : '?';
    }
    return out;
}

std::u16string FromUtf8(const std::string& text) {
    return CString::FromUtf8(text).str();
}

std::string ToUtf8(const std::u16string& text) {
    return CString(text).ToUtf8();
}

std::unique_ptr<Connection> Connection::Open(const std::string& display) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(c, screen));
    if (connection->m_screen == nullptr || connection->Broken()) {
        return nullptr;
    }
    return connection;
}

Connection::Connection(xcb_connection_t* c, int screen) : m_c(c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == screen) {
            m_screen = it.data;
        }
    }
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) {
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])),
                                     kAtomNames[i]);
    }
    for (int i = 0; i < kAtomCount; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        m_atoms[i] = reply == nullptr ? XCB_NONE : reply->atom;
    }
}

Connection::~Connection() {
    xcb_disconnect(m_c);
}

Manager Connection::ReadManager() {
    Manager m;
    const std::optional<std::uint32_t> check =
        FirstWord(TakeProperty(m_c, AskProperty(m_c, root(), atom(kNetSupportingWmCheck))));
    if (!check) {
        return m;
    }
    // A check window left behind by a window manager that is gone does not name itself.
    const std::optional<std::uint32_t> self =
        FirstWord(TakeProperty(m_c, AskProperty(m_c, *check, atom(kNetSupportingWmCheck))));
    if (!self || *self != *check) {
        return m;
    }
    m.present = true;
    if (auto supported = TakeProperty(m_c, AskProperty(m_c, root(), atom(kNetSupported)))) {
        for (std::uint32_t a : supported->Words()) {
            m.supported.insert(a);
        }
    }
    return m;
}

WindowFacts Connection::Read(xcb_window_t window) {
    return Read(std::vector<xcb_window_t>{window}).front();
}

std::vector<WindowFacts> Connection::Read(const std::vector<xcb_window_t>& windows) {
    constexpr int kAsked = 6;
    const xcb_atom_t properties[kAsked] = {XCB_ATOM_WM_CLASS, atom(kNetWmName),
                                           XCB_ATOM_WM_NAME,  atom(kWmState),
                                           atom(kNetWmState), atom(kDaderudPaints)};
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t property[kAsked];
    };
    std::vector<Asked> asked(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        asked[i].attributes = xcb_get_window_attributes(m_c, windows[i]);
        for (int p = 0; p < kAsked; ++p) {
            asked[i].property[p] = AskProperty(m_c, windows[i], properties[p]);
        }
    }
    std::vector<WindowFacts> all(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        WindowFacts& f = all[i];
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_c, asked[i].attributes, &error));
        std::free(error);
        std::optional<Value> values[kAsked];
        for (int p = 0; p < kAsked; ++p) {
            values[p] = TakeProperty(m_c, asked[i].property[p]);
        }
        if (attributes == nullptr) {
            continue;
        }
        f.exists = true;
        f.mapState = attributes->map_state;
        if (values[0]) {
            // "instance\0class\0"
            const std::string& b = values[0]->bytes;
            const std::size_t end = b.find('\0');
            f.instance = b.substr(0, end);
            if (end != std::string::npos) {
                const std::string rest = b.substr(end + 1);
                f.className = FromLatin1(rest.substr(0, rest.find('\0')));
            }
        }
        if (values[1] && values[1]->type == atom(kUtf8String)) {
            f.title = FromUtf8(values[1]->bytes);
        } else if (values[2]) {
            f.title = values[2]->type == atom(kUtf8String) ? FromUtf8(values[2]->bytes)
                                                           : FromLatin1(values[2]->bytes);
        }
        if (auto state = FirstWord(values[3])) {
            f.wmState = static_cast<int>(*state);
        }
        if (values[4]) {
            for (std::uint32_t a : values[4]->Words()) {
                f.state.push_back(a);
            }
        }
        f.paints = FirstWord(values[5]);
    }
    return all;
}

std::vector<xcb_window_t> Connection::Clients(const Manager& manager) {
    if (manager.Supports(atom(kNetClientListStacking))) {
        if (auto list = TakeProperty(m_c, AskProperty(m_c, root(), atom(kNetClientListStacking)))) {
            return list->Words();
        }
    }
    const std::vector<xcb_window_t> children = Children(m_c, root());
    if (manager.Supports(atom(kNetClientList))) {
        if (auto list = TakeProperty(m_c, AskProperty(m_c, root(), atom(kNetClientList)))) {
            // In the order of their frames among the root's children.
            std::vector<std::pair<std::size_t, xcb_window_t>> placed;
            for (xcb_window_t w : list->Words()) {
                const xcb_window_t top = TopAncestor(w);
                const auto at = std::find(children.begin(), children.end(), top);
                placed.emplace_back(static_cast<std::size_t>(at - children.begin()), w);
            }
            std::stable_sort(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<xcb_window_t> ordered;
            for (const auto& [at, w] : placed) {
                ordered.push_back(w);
            }
            return ordered;
        }
    }
    std::vector<xcb_window_t> clients;
    const std::vector<WindowFacts> facts = Read(children);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const WindowFacts& f = facts[i];
        if (f.wmState != kNoWmState) {
            clients.push_back(children[i]);
        } else if (manager.present) {
            // A frame of a reparenting window manager holds the client.
            const std::vector<xcb_window_t> inner = Children(m_c, children[i]);
            const std::vector<WindowFacts> innerFacts = Read(inner);
            for (std::size_t k = 0; k < inner.size(); ++k) {
                if (innerFacts[k].wmState != kNoWmState) {
                    clients.push_back(inner[k]);
                }
            }
        } else if (f.mapState == XCB_MAP_STATE_VIEWABLE && !f.className.empty()) {
            clients.push_back(children[i]);
        }
    }
    return clients;
}

xcb_window_t Connection::ActiveWindow() {
    return FirstWord(TakeProperty(m_c, AskProperty(m_c, root(), atom(kNetActiveWindow))))
        .value_or(XCB_NONE);
}

xcb_window_t Connection::TopAncestor(xcb_window_t window) {
    xcb_window_t w = window;
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr));
        if (tree == nullptr || tree->parent == XCB_NONE || tree->parent == root()) {
            return w;
        }
        w = tree->parent;
    }
    return w;
}

void Connection::SendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                            std::uint32_t d1, std::uint32_t d2, std::uint32_t d3) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    xcb_send_event(m_c, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

void Connection::SetAtoms(xcb_window_t window, xcb_atom_t property,
                          const std::vector<xcb_atom_t>& atoms) {
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

bool Connection::WaitUntil(xcb_window_t window, const std::function<bool()>& done,
                           std::chrono::milliseconds bound) {
    const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const std::uint32_t rootWatch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const std::uint32_t none = 0;
    xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &watch);
    xcb_change_window_attributes(m_c, root(), XCB_CW_EVENT_MASK, &rootWatch);
    xcb_flush(m_c);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool met = false;
    for (;;) {
        if (done()) {
            met = true;
            break;
        }
        if (Broken()) {
            break;
        }
        // What came in while done() read its replies is already queued.
        bool queued = false;
        while (xcb_generic_event_t* e = xcb_poll_for_queued_event(m_c)) {
            std::free(e);
            queued = true;
        }
        if (queued) {
            continue;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR) {
            break;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            std::free(e);
        }
    }
    xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &none);
    xcb_change_window_attributes(m_c, root(), XCB_CW_EVENT_MASK, &none);
    xcb_flush(m_c);
    return met;
}

}  // namespace x11_windows
