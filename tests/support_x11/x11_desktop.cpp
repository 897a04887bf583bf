#include "tests/support_x11/x11_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "tests/support/test_processes.h"
#include "tests/support_x11/x11_reply.h"

namespace daderud_test {

namespace {

// One desktop, no margins, new windows focused, no animation of minimising and restoring (it
// moves the frame for a while after the state has changed): what the tests count on, whatever
// the machine's own configuration says.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme><animateIconify>no</animateIconify></theme>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
)";

constexpr int kLimitMs =
    static_cast<int>(std::chrono::milliseconds(TestProcesses::kEventLimit).count());

void Drain(xcb_connection_t* c) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        std::free(e);
    }
}

}  // namespace

X11Desktop::X11Desktop(Manager manager) {
    int screenNumber = 0;
    m_c = xcb_connect(m_server.Display().c_str(), &screenNumber);
    if (xcb_connection_has_error(m_c) != 0) {
        throw std::runtime_error("cannot connect to " + m_server.Display());
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_root = screen->root;
    m_width = screen->width_in_pixels;
    m_height = screen->height_in_pixels;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_c);
    if (manager == Manager::Openbox) {
        StartManager();
    }
}

X11Desktop::~X11Desktop() {
    StopManager();
    xcb_disconnect(m_c);
    m_server.Stop();
}

void X11Desktop::StartManager() {
    const std::string config = (m_dir / "rc.xml").string();
    WriteFileBytes(config, kOpenboxConfig);
    const std::string log = (m_dir / "openbox.log").string();
    // Openbox runs its start-up command once it has taken the screen and managed what was
    // there, just before it serves events; until then a window mapped may wait for the next
    // event to be managed. The command writes a line into a pipe of the test's.
    const std::string fifo = (m_dir / "ready").string();
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make the window manager's ready pipe");
    }
    const int ready = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (ready < 0) {
        throw std::runtime_error("cannot open the window manager's ready pipe");
    }
    const std::string startup = "sh -c 'echo ready > " + fifo + "'";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ready);
        throw std::runtime_error("cannot fork for the window manager");
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::setenv("DISPLAY", m_server.Display().c_str(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", "--config-file", config.c_str(), "--startup",
                 startup.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    m_manager = pid;
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd p[2] = {{ready, POLLIN, 0}, {exited, POLLIN, 0}};
    int n = 0;
    do {
        n = ::poll(p, exited >= 0 ? 2 : 1, kLimitMs);
    } while (n < 0 && errno == EINTR);
    const bool started = n > 0 && p[0].revents != 0;
    ::close(ready);
    if (exited >= 0) {
        ::close(exited);
    }
    // As EWMH has a window manager announce itself: its check window names itself.
    const auto announced = [this] {
        const std::vector<std::uint32_t> check = Words(m_root, "_NET_SUPPORTING_WM_CHECK");
        if (check.empty()) {
            return false;
        }
        const std::vector<std::uint32_t> self = Words(check[0], "_NET_SUPPORTING_WM_CHECK");
        return !self.empty() && self[0] == check[0];
    };
    if (!started || !announced()) {
        StopManager();
        throw std::runtime_error(
            "openbox did not take the screen (is the openbox package "
            "installed? its output: " +
            ReadFileBytes(log) + ")");
    }
}

void X11Desktop::StopManager() {
    if (m_manager <= 0) {
        return;
    }
    // Asked to end, and made to when it has not ended within the bound.
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, m_manager, 0));
    ::kill(m_manager, SIGTERM);
    pollfd p{exited, POLLIN, 0};
    if (exited < 0 || ::poll(&p, 1, kLimitMs) <= 0) {
        ::kill(m_manager, SIGKILL);
    }
    if (exited >= 0) {
        ::close(exited);
    }
    int status = 0;
    while (::waitpid(m_manager, &status, 0) < 0 && errno == EINTR) {
    }
    m_manager = -1;
}

xcb_atom_t X11Desktop::Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply == nullptr ? XCB_NONE : reply->atom;
}

std::vector<std::uint32_t> X11Desktop::Words(xcb_window_t window, const char* property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    if (reply == nullptr || reply->format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

std::string X11Desktop::Text(xcb_window_t window, const char* property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    if (reply == nullptr || reply->format != 8) {
        return {};
    }
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool X11Desktop::HasAtom(xcb_window_t window, const char* property, const char* atom) {
    const std::vector<std::uint32_t> atoms = Words(window, property);
    return std::find(atoms.begin(), atoms.end(), Atom(atom)) != atoms.end();
}

std::vector<xcb_window_t> X11Desktop::RootChildren() {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
    if (tree == nullptr) {
        return {};
    }
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(kids, kids + xcb_query_tree_children_length(tree.get()));
}

bool X11Desktop::Viewable(xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    return a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<xcb_window_t> X11Desktop::Clients() {
    if (m_manager > 0) {
        return Words(m_root, "_NET_CLIENT_LIST_STACKING");
    }
    std::vector<xcb_window_t> mapped;
    for (xcb_window_t w : RootChildren()) {
        if (Viewable(w) && !Text(w, "WM_CLASS").empty()) {
            mapped.push_back(w);
        }
    }
    return mapped;
}

xcb_window_t X11Desktop::ClientOfClass(const std::string& cls) {
    for (xcb_window_t w : Clients()) {
        const std::string wmClass = Text(w, "WM_CLASS");  // "instance\0class\0"
        const std::size_t split = wmClass.find('\0');
        if (split != std::string::npos && wmClass.substr(split + 1) == cls + '\0') {
            return w;
        }
    }
    return XCB_NONE;
}

xcb_window_t X11Desktop::Active() {
    const std::vector<std::uint32_t> active = Words(m_root, "_NET_ACTIVE_WINDOW");
    return active.empty() ? XCB_NONE : active[0];
}

X11Desktop::Rect X11Desktop::Geometry(xcb_window_t window) {
    Rect r;
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
    if (g != nullptr && at != nullptr) {
        r = Rect{at->dst_x, at->dst_y, g->width, g->height};
    }
    return r;
}

X11Desktop::Rect X11Desktop::FrameGeometry(xcb_window_t window) {
    Rect r = Geometry(window);
    const std::vector<std::uint32_t> e = Words(window, "_NET_FRAME_EXTENTS");  // l, r, t, b
    if (e.size() == 4) {
        r.x -= static_cast<int>(e[0]);
        r.y -= static_cast<int>(e[2]);
        r.width += static_cast<int>(e[0] + e[1]);
        r.height += static_cast<int>(e[2] + e[3]);
    }
    return r;
}

X11Desktop::Rect X11Desktop::WorkArea() {
    const std::vector<std::uint32_t> area = Words(m_root, "_NET_WORKAREA");
    if (area.size() < 4) {
        return Rect{0, 0, m_width, m_height};
    }
    return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
}

std::uint32_t X11Desktop::Pixel(xcb_window_t window, int x, int y) {
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        m_c,
        xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr));
    if (image == nullptr || xcb_get_image_data_length(image.get()) < 4) {
        return 0xFFFFFFFFu;
    }
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFFu;
}

int X11Desktop::CountPixels(xcb_window_t window, std::uint32_t colour) {
    const Picture picture = Image(window);
    return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), colour));
}

X11Desktop::Picture X11Desktop::Image(xcb_window_t window) {
    Picture picture;
    const Rect r = Geometry(window);
    if (r.width <= 0 || r.height <= 0) {
        return picture;
    }
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(m_c,
                            xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<std::uint16_t>(r.width),
                                          static_cast<std::uint16_t>(r.height), ~0u),
                            nullptr));
    const std::size_t n = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    if (image == nullptr ||
        static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < n * 4) {
        return picture;
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    picture.width = r.width;
    picture.height = r.height;
    picture.pixels.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + i * 4, 4);
        picture.pixels[i] = pixel & 0xFFFFFFu;
    }
    return picture;
}

bool X11Desktop::WaitFor(const std::function<bool()>& done,
                         const std::vector<xcb_window_t>& windows, int stop) {
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_FOCUS_CHANGE;
    for (xcb_window_t w : windows) {
        xcb_change_window_attributes(m_c, w, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_c);
    const auto deadline = std::chrono::steady_clock::now() + TestProcesses::kEventLimit;
    for (;;) {
        if (done()) {
            return true;
        }
        bool queued = false;
        while (xcb_generic_event_t* e = xcb_poll_for_queued_event(m_c)) {
            std::free(e);
            queued = true;
        }
        if (queued) {
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || xcb_connection_has_error(m_c) != 0) {
            return false;
        }
        pollfd p[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {stop, POLLIN, 0}};
        ::poll(p, stop >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, kLimitMs)));
        Drain(m_c);
        if (stop >= 0 && p[1].revents != 0) {
            return done();
        }
    }
}

void X11Desktop::RequestClose(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_c);
}

}  // namespace daderud_test
