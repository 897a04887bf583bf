#include "platform/win/window_table.h"

#include <unistd.h>

#include <ctime>
#include <random>

std::uint64_t TopOrder() {
    // The monotonic clock is one for the whole machine, so places compare across processes;
    // a counter keeps two raises within one tick apart.
    static std::mutex mutex;
    static std::uint64_t last = 0;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t now = static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
                              static_cast<std::uint64_t>(ts.tv_nsec);
    std::lock_guard lock(mutex);
    last = now > last ? now : last + 1;
    return last;
}

WindowTable::WindowTable() {
    std::random_device random;
    m_next = (static_cast<std::uint32_t>(random()) & 0x7FFF0000u) + 1;
}

bool WindowTable::IsOwn(HWND window) {
    return ProcessOf(window) == ::getpid();
}

pid_t WindowTable::ProcessOf(HWND window) {
    return static_cast<pid_t>(TopLevelWindowId(window) >> 32);
}

HWND WindowTable::Create(const std::u16string& className, const std::u16string& title,
                         DWORD style) {
    std::lock_guard lock(m_mutex);
    const std::uint64_t value =
        (static_cast<std::uint64_t>(::getpid()) << 32) | static_cast<std::uint64_t>(m_next++);
    Window w;
    w.info.handle = TopLevelWindowHandle(value);
    w.info.className = className;
    w.info.title = title;
    w.info.visible = (style & WS_VISIBLE) != 0;
    w.info.state = (style & WS_MINIMIZE) != 0   ? SW_SHOWMINIMIZED
                   : (style & WS_MAXIMIZE) != 0 ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
    w.info.order = TopOrder();
    m_windows[w.info.handle] = w;
    return w.info.handle;
}

bool WindowTable::Destroy(HWND window) {
    std::lock_guard lock(m_mutex);
    return m_windows.erase(window) > 0;
}

bool WindowTable::SetTitle(HWND window, const std::u16string& title) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        return false;
    }
    it->second.info.title = title;
    return true;
}

std::vector<WindowInfo> WindowTable::List() const {
    std::lock_guard lock(m_mutex);
    std::vector<WindowInfo> list;
    for (const auto& [handle, w] : m_windows) {
        list.push_back(w.info);
    }
    return list;
}

std::optional<WindowInfo> WindowTable::Get(HWND window) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        return std::nullopt;
    }
    return it->second.info;
}

std::optional<bool> WindowTable::Show(HWND window, int command) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        return std::nullopt;
    }
    WindowInfo& info = it->second.info;
    const bool wasVisible = info.visible;
    bool activate = false;
    switch (command) {
        case SW_HIDE:
            info.visible = false;
            return wasVisible;
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            info.state = SW_SHOWNORMAL;
            activate = true;
            break;
        case SW_SHOWNOACTIVATE:
            info.state = SW_SHOWNORMAL;
            break;
        case SW_SHOWMAXIMIZED:
            info.state = SW_SHOWMAXIMIZED;
            activate = true;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            if (info.state != SW_SHOWMINIMIZED) {
                it->second.restoreState = info.state;
            }
            info.state = SW_SHOWMINIMIZED;
            break;
        case SW_SHOW:
            activate = true;
            break;
        case SW_SHOWNA:
            break;
        case SW_RESTORE:
            info.state = info.state == SW_SHOWMINIMIZED ? it->second.restoreState : SW_SHOWNORMAL;
            activate = true;
            break;
        default:
            return std::nullopt;
    }
    info.visible = true;
    if (activate) {
        info.order = TopOrder();
    }
    return wasVisible;
}

bool WindowTable::Update(HWND window) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        return false;
    }
    ++it->second.info.updates;
    return true;
}

bool WindowTable::Raise(HWND window, bool toBottom) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    if (it == m_windows.end()) {
        return false;
    }
    it->second.info.order = toBottom ? 0 : TopOrder();
    return true;
}

bool WindowTable::Empty() const {
    std::lock_guard lock(m_mutex);
    return m_windows.empty();
}
