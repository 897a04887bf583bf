// The serving and painting of this process's X windows (window_own_x11.h): the watch of the
// thread that serves them, the events it handles, and how a window is painted.

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/com/com_apartment.h"
#include "platform/win/window_own_x11.h"

namespace x11_windows {

namespace {

using com_internal::Apartment;

// How soon after a change an invalidated window is painted; changes within it are painted
// together.
constexpr long kPaintDelayNs = 30'000'000;

void Drain(int fd) {
    std::uint64_t count = 0;
    while (fd >= 0 && ::read(fd, &count, sizeof count) == sizeof count) {
    }
}

}  // namespace

void OwnWindows::WatchFromThisThread() {
    if (!m_apartment.expired()) {
        return;
    }
    if (Apartment::Current() == nullptr) {
        Apartment::Enter();  // the thread's loop, for as long as the thread lives
    }
    std::shared_ptr<Apartment> apartment = Apartment::Current()->shared_from_this();
    m_apartment = apartment;
    m_thread = std::this_thread::get_id();
    for (int fd : {xcb_get_file_descriptor(m_conn->get()), m_wake, m_timer}) {
        apartment->AddWatch(fd, [this] { Serve(); });
    }
}

bool OwnWindows::Invalidate(xcb_window_t window) {
    std::lock_guard lock(m_mutex);
    if (m_windows.count(window) == 0) {
        return false;
    }
    m_invalid.insert(window);
    if (!m_timerArmed) {
        itimerspec soon{};
        soon.it_value.tv_nsec = kPaintDelayNs;
        m_timerArmed = ::timerfd_settime(m_timer, 0, &soon, nullptr) == 0;
    }
    return true;
}

bool OwnWindows::PaintNow(xcb_window_t window) {
    if (!IsOwn(window)) {
        return false;
    }
    bool serving = false;
    {
        std::lock_guard lock(m_mutex);
        serving = m_thread == std::this_thread::get_id();
    }
    if (!serving) {
        Invalidate(window);
        return false;
    }
    Paint(window);
    std::lock_guard lock(m_mutex);
    Sync();  // painted before UpdateWindow returns, as every other process sees it
    return true;
}

void OwnWindows::Serve() {
    std::set<xcb_window_t> paint;
    std::vector<xcb_window_t> closing;
    std::vector<std::pair<xcb_window_t, UINT>> keys;
    {
        std::lock_guard lock(m_mutex);
        if (m_conn == nullptr) {
            return;
        }
        Drain(m_wake);
        std::uint64_t expirations = 0;
        if (::read(m_timer, &expirations, sizeof expirations) == sizeof expirations) {
            m_timerArmed = false;
            paint.swap(m_invalid);
        }
        xcb_connection_t* c = m_conn->get();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            switch (e->response_type & 0x7F) {
                case XCB_EXPOSE: {
                    const auto* expose = reinterpret_cast<xcb_expose_event_t*>(e);
                    paint.insert(expose->window);
                    break;
                }
                case XCB_CONFIGURE_NOTIFY: {
                    const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(e);
                    auto it = m_windows.find(configure->window);
                    if (it != m_windows.end()) {
                        it->second.width = configure->width;
                        it->second.height = configure->height;
                    }
                    break;
                }
                case XCB_KEY_PRESS: {
                    const auto* press = reinterpret_cast<xcb_key_press_event_t*>(e);
                    if (const UINT key = VirtualKeyOf(press->detail, press->state); key != 0) {
                        keys.emplace_back(press->event, key);
                    }
                    break;
                }
                case XCB_CLIENT_MESSAGE: {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(e);
                    if (message->type == m_conn->atom(kWmProtocols) &&
                        message->data.data32[0] == m_conn->atom(kWmDeleteWindow)) {
                        closing.push_back(message->window);
                    }
                    break;
                }
                default:
                    break;
            }
            std::free(e);
        }
        if (m_conn->Broken()) {
            // The server is gone, or closed the connection: so are the windows.
            ForgetAll();
            return;
        }
        if (!paint.empty()) {
            // What was waiting for the timer is painted with the exposed ones.
            paint.insert(m_invalid.begin(), m_invalid.end());
            m_invalid.clear();
        }
    }
    for (xcb_window_t w : paint) {
        Paint(w);
    }
    if (!paint.empty()) {
        // Putting a large image may have read events into the connection's queue, which the
        // loop's poll does not see.
        Poke();
    }
    for (const auto& [w, key] : keys) {
        std::function<void(UINT)> hear;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_windows.find(w);
            if (it == m_windows.end()) {
                continue;
            }
            hear = it->second.handlers.key;
        }
        if (hear) {
            hear(key);
        }
    }
    for (xcb_window_t w : closing) {
        std::function<void()> close;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_windows.find(w);
            if (it == m_windows.end()) {
                continue;
            }
            close = it->second.handlers.close;
        }
        if (close) {
            close();
        } else {
            Destroy(w);
        }
    }
}

UINT OwnWindows::VirtualKeyOf(xcb_keycode_t keycode, std::uint16_t state) const {
    if (m_keysymsPerKeycode <= 0 || keycode < m_firstKeycode) {
        return 0;
    }
    const std::size_t row = static_cast<std::size_t>(keycode - m_firstKeycode) *
                            static_cast<std::size_t>(m_keysymsPerKeycode);
    // The shifted keysym where Shift is held and the key has one.
    const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0 && m_keysymsPerKeycode > 1 &&
                       row + 1 < m_keysyms.size() && m_keysyms[row + 1] != 0;
    if (row >= m_keysyms.size()) {
        return 0;
    }
    const xcb_keysym_t keysym = m_keysyms[row + (shift ? 1 : 0)];
    // X's keysyms (X11/keysymdef.h) of the keys windows hear.
    switch (keysym) {
        case 0xff55:
            return VK_PRIOR;
        case 0xff56:
            return VK_NEXT;
        case 0xff57:
            return VK_END;
        case 0xff50:
            return VK_HOME;
        case 0xff51:
            return VK_LEFT;
        case 0xff52:
            return VK_UP;
        case 0xff53:
            return VK_RIGHT;
        case 0xff54:
            return VK_DOWN;
        case 0xffab:
            return VK_ADD;
        case 0xffad:
            return VK_SUBTRACT;
        case 0x2b:  // plus
        case 0x3d:  // equal
            return VK_OEM_PLUS;
        case 0x2d:  // minus
            return VK_OEM_MINUS;
        default:
            return keysym >= 0x30 && keysym <= 0x39 ? VK_0 + (keysym - 0x30) : 0;
    }
}

void OwnWindows::Paint(xcb_window_t window) {
    std::function<void(const WindowImage&)> painter;
    int width = 0;
    int height = 0;
    std::uint32_t paints = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_windows.find(window);
        if (it == m_windows.end()) {
            return;
        }
        painter = it->second.handlers.paint;
        width = it->second.width;
        height = it->second.height;
        paints = ++it->second.paints;
    }
    if (width > 0 && height > 0) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFFFFFFu);
        if (painter) {
            painter(WindowImage{pixels.data(), width, height, width * 4});
        }
        PutImage(window, pixels, width, height);
    }
    std::lock_guard lock(m_mutex);
    if (m_windows.count(window) != 0) {
        xcb_change_property(m_conn->get(), XCB_PROP_MODE_REPLACE, window,
                            m_conn->atom(kDaderudPaints), XCB_ATOM_CARDINAL, 32, 1, &paints);
        xcb_flush(m_conn->get());
    }
}

void OwnWindows::PutImage(xcb_window_t window, const std::vector<std::uint32_t>& pixels, int width,
                          int height) {
    std::lock_guard lock(m_mutex);
    if (!m_canPut || m_windows.count(window) == 0) {
        return;
    }
    xcb_connection_t* c = m_conn->get();
    // In strips that fit in one request (the length counts 4-byte units).
    const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const int rows = static_cast<int>(std::max<std::size_t>(1, (maxBytes - 64) / rowBytes));
    for (int top = 0; top < height; top += rows) {
        const int n = std::min(rows, height - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(n), 0, static_cast<std::int16_t>(top), 0, 24,
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(n)),
                      reinterpret_cast<const std::uint8_t*>(pixels.data() +
                                                            static_cast<std::size_t>(top) * width));
    }
}

void OwnWindows::ForgetAll() {
    m_windows.clear();
    m_invalid.clear();
    std::shared_ptr<Apartment> apartment = m_apartment.lock();
    if (apartment != nullptr && m_thread == std::this_thread::get_id()) {
        apartment->RemoveWatch(xcb_get_file_descriptor(m_conn->get()));
        apartment->RemoveWatch(m_wake);
        apartment->RemoveWatch(m_timer);
    }
    m_apartment.reset();
}

}  // namespace x11_windows
