#include "platform/win/window_own_x11.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/com/com_apartment.h"

namespace x11_windows {

namespace {

using com_internal::Apartment;

// ICCCM's WM_HINTS: flags, input, initial state, then pixmaps and positions left out.
constexpr std::uint32_t kInputHint = 1;
constexpr std::uint32_t kStateHint = 2;
// ICCCM's WM_NORMAL_HINTS: flags, then x, y, width, height (kept for older window managers),
// ..., and the window gravity last.
constexpr std::uint32_t kProgramPosition = 4;  // PPosition
constexpr std::uint32_t kProgramSize = 8;      // PSize
constexpr std::uint32_t kWinGravity = 512;     // PWinGravity
constexpr std::uint32_t kNorthWestGravity = 1;
// The sides and coordinates the X protocol can carry.
constexpr int kLargestSide = 32767;

void SetText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
             const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

}  // namespace

OwnWindows::OwnWindows(std::string display) : m_display(std::move(display)) {}

OwnWindows::~OwnWindows() {
    std::shared_ptr<Apartment> apartment = m_apartment.lock();
    if (apartment != nullptr && m_thread == std::this_thread::get_id() && m_conn != nullptr) {
        apartment->RemoveWatch(xcb_get_file_descriptor(m_conn->get()));
        apartment->RemoveWatch(m_wake);
        apartment->RemoveWatch(m_timer);
    }
    if (m_wake >= 0) {
        ::close(m_wake);
    }
    if (m_timer >= 0) {
        ::close(m_timer);
    }
}

bool OwnWindows::Connect() {
    if (m_conn != nullptr) {
        return !m_conn->Broken();
    }
    if (m_failed) {
        return false;
    }
    m_conn = Connection::Open(m_display);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_conn == nullptr || m_wake < 0 || m_timer < 0) {
        m_conn.reset();
        m_failed = true;
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_conn->get());
    const xcb_screen_t& screen = m_conn->screen();
    xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup);
    // Images are made of native 32-bit words, as the painter draws them.
    const std::uint32_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    const bool sameOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == littleEndian;
    for (; f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == screen.root_depth && f.data->bits_per_pixel == 32) {
            m_canPut = screen.root_depth == 24 && sameOrder;
        }
    }
    m_gc = xcb_generate_id(m_conn->get());
    xcb_create_gc(m_conn->get(), m_gc, screen.root, 0, nullptr);
    // The keyboard's map, read once: the keys a window hears are named by their keysyms.
    xcb_connection_t* c = m_conn->get();
    const xcb_keycode_t first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    if (xcb_get_keyboard_mapping_reply_t* map =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr)) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map);
        m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(map));
        m_keysymsPerKeycode = map->keysyms_per_keycode;
        m_firstKeycode = first;
        std::free(map);
    }
    return true;
}

void OwnWindows::Sync() {
    // A round trip: every request before it has been carried out.
    xcb_connection_t* c = m_conn->get();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    Poke();
}

void OwnWindows::Poke() {
    // Waiting for the reply may have queued events that the serving thread's poll cannot see.
    const std::uint64_t one = 1;
    if (m_wake >= 0 && ::write(m_wake, &one, sizeof one) < 0) {
        // Already pending: the counter only grows.
    }
}

xcb_window_t OwnWindows::Create(const std::u16string& className, const std::u16string& title,
                                DWORD style, const WindowPlacement& placement) {
    std::unique_lock lock(m_mutex);
    if (!Connect()) {
        return XCB_NONE;
    }
    WatchFromThisThread();
    xcb_connection_t* c = m_conn->get();
    const xcb_screen_t& screen = m_conn->screen();
    const xcb_window_t w = xcb_generate_id(c);
    Own own;
    own.width = std::min<int>(1024, screen.width_in_pixels);
    own.height = std::min<int>(768, screen.height_in_pixels);
    if (placement.size) {
        own.width = std::clamp(placement.size->width, 1, kLargestSide);
        own.height = std::clamp(placement.size->height, 1, kLargestSide);
    }
    const WindowPlacement::Position at = placement.position.value_or(WindowPlacement::Position{});
    const std::uint32_t values[] = {screen.white_pixel, XCB_EVENT_MASK_EXPOSURE |
                                                            XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                            XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen.root,
                      static_cast<std::int16_t>(std::clamp(at.x, -kLargestSide, kLargestSide)),
                      static_cast<std::int16_t>(std::clamp(at.y, -kLargestSide, kLargestSide)),
                      static_cast<std::uint16_t>(own.width), static_cast<std::uint16_t>(own.height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // ICCCM's WM_NORMAL_HINTS: the place and size the program asks for, which the window
    // manager keeps (a frame's top left corner, as gravity NorthWest has it).
    std::uint32_t sizeHints[18] = {};
    sizeHints[0] = (placement.position ? kProgramPosition : 0) |
                   (placement.size ? kProgramSize : 0) | kWinGravity;
    sizeHints[1] = static_cast<std::uint32_t>(at.x);
    sizeHints[2] = static_cast<std::uint32_t>(at.y);
    sizeHints[3] = static_cast<std::uint32_t>(own.width);
    sizeHints[4] = static_cast<std::uint32_t>(own.height);
    sizeHints[17] = kNorthWestGravity;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
    std::string wmClass = program_invocation_short_name;
    wmClass += '\0';
    wmClass += ToLatin1(className);
    wmClass += '\0';
    SetText(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    const std::uint32_t hints[9] = {kInputHint | kStateHint, 1,
                                    (style & WS_MINIMIZE) != 0 ? 3u : 1u};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    const xcb_atom_t protocols[] = {m_conn->atom(kWmDeleteWindow)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, m_conn->atom(kWmProtocols), XCB_ATOM_ATOM, 32,
                        1, protocols);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, m_conn->atom(kNetWmPid), XCB_ATOM_CARDINAL, 32,
                        1, &pid);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) {
        SetText(c, w, m_conn->atom(kWmClientMachine), XCB_ATOM_STRING, host);
    }
    m_conn->SetAtoms(w, m_conn->atom(kNetWmWindowType), {m_conn->atom(kNetWmWindowTypeNormal)});
    // Counted from the start, so that another process asking for a repaint sees the first.
    const std::uint32_t noPaints = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, m_conn->atom(kDaderudPaints),
                        XCB_ATOM_CARDINAL, 32, 1, &noPaints);
    if ((style & WS_MAXIMIZE) != 0) {
        m_conn->SetAtoms(
            w, m_conn->atom(kNetWmState),
            {m_conn->atom(kNetWmStateMaximizedVert), m_conn->atom(kNetWmStateMaximizedHorz)});
    }
    m_windows[w] = own;
    lock.unlock();
    SetTitle(w, title);
    lock.lock();
    if ((style & WS_VISIBLE) != 0) {
        xcb_map_window(c, w);
    }
    Sync();
    return w;
}

bool OwnWindows::Destroy(xcb_window_t window) {
    std::lock_guard lock(m_mutex);
    if (m_windows.erase(window) == 0) {
        return false;
    }
    m_invalid.erase(window);
    xcb_destroy_window(m_conn->get(), window);
    Sync();
    return true;
}

bool OwnWindows::SetTitle(xcb_window_t window, const std::u16string& title) {
    std::lock_guard lock(m_mutex);
    if (m_windows.count(window) == 0) {
        return false;
    }
    xcb_connection_t* c = m_conn->get();
    SetText(c, window, m_conn->atom(kNetWmName), m_conn->atom(kUtf8String), ToUtf8(title));
    if (IsLatin1(title)) {
        SetText(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, ToLatin1(title));
    } else {
        SetText(c, window, XCB_ATOM_WM_NAME, m_conn->atom(kUtf8String), ToUtf8(title));
    }
    Sync();
    return true;
}

bool OwnWindows::SetHandlers(xcb_window_t window, WindowHandlers handlers) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        return false;
    }
    it->second.handlers = std::move(handlers);
    return true;
}

bool OwnWindows::IsOwn(xcb_window_t window) const {
    std::lock_guard lock(m_mutex);
    return m_windows.count(window) != 0;
}

std::vector<xcb_window_t> OwnWindows::All() const {
    std::lock_guard lock(m_mutex);
    std::vector<xcb_window_t> all;
    for (const auto& [w, own] : m_windows) {
        all.push_back(w);
    }
    return all;
}

std::optional<std::vector<xcb_atom_t>> OwnWindows::KeptState(xcb_window_t window) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    return it == m_windows.end() ? std::nullopt : it->second.kept;
}

void OwnWindows::KeepState(xcb_window_t window, std::optional<std::vector<xcb_atom_t>> state) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it != m_windows.end()) {
        it->second.kept = std::move(state);
    }
}

}  // namespace x11_windows
