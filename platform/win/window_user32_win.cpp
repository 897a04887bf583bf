// The window system of the Windows build: user32's own top-level windows (window_user32_winapi.h).
// A window's handle here stands for the system's window handle, so every process sees the same
// windows the system lists (EnumWindows), in its window order, and a window vanishes with its
// process. The handlers of this process's windows answer the messages the system sends them
// while their thread handles its messages (CoServeCalls, for a server): WM_PAINT, WM_CLOSE and
// WM_KEYDOWN.

#include <map>
#include <mutex>

#include "platform/win/window_system.h"
#include "platform/win/window_user32_winapi.h"

namespace {

class User32Windows final : public WindowSystem, private user32::WindowEvents {
public:
    HWND Create(const std::u16string& className, const std::u16string& title, DWORD style,
                const WindowPlacement& placement) override {
        int x = CW_USEDEFAULT;
        int y = CW_USEDEFAULT;
        int width = CW_USEDEFAULT;
        int height = CW_USEDEFAULT;
        if (placement.position) {
            x = placement.position->x;
            y = placement.position->y;
        }
        if (placement.size) {
            width = placement.size->width;
            height = placement.size->height;
        }
        const std::uint64_t window =
            user32::CreateTopLevel(className, title, style, x, y, width, height, this);
        return window == 0 ? nullptr : TopLevelWindowHandle(window);
    }

    bool Destroy(HWND window) override {
        return Own(window) && user32::Destroy(TopLevelWindowId(window));
    }

    bool SetTitle(HWND window, const std::u16string& title) override {
        return Own(window) && user32::SetTitle(TopLevelWindowId(window), title);
    }

    bool SetHandlers(HWND window, WindowHandlers handlers) override {
        if (!Own(window)) {
            return false;
        }
        const std::lock_guard guard(m_lock);
        m_handlers[TopLevelWindowId(window)] = std::move(handlers);
        return true;
    }

    bool Invalidate(HWND window) override {
        return Own(window) && user32::Invalidate(TopLevelWindowId(window));
    }

    std::vector<WindowInfo> List() override {
        const std::vector<user32::Window> windows = user32::TopLevelWindows();
        std::vector<WindowInfo> list;
        list.reserve(windows.size());
        // The system lists the top of the window order first.
        std::uint64_t order = windows.size();
        for (const user32::Window& w : windows) {
            list.push_back(Info(w, order--));
        }
        return list;
    }

    std::optional<WindowInfo> Get(HWND window) override {
        user32::Window w;
        if (!user32::Describe(TopLevelWindowId(window), &w)) {
            return std::nullopt;
        }
        return Info(w, 0);
    }

    std::optional<bool> Show(HWND window, int command) override {
        const std::uint64_t id = TopLevelWindowId(window);
        user32::Window w;
        if (!user32::Describe(id, &w)) {
            return std::nullopt;
        }
        return user32::Show(id, command);
    }

    bool Update(HWND window) override { return user32::Update(TopLevelWindowId(window)); }

    bool Raise(HWND window, bool toBottom) override {
        return user32::Raise(TopLevelWindowId(window), toBottom);
    }

private:
    static WindowInfo Info(const user32::Window& w, std::uint64_t order) {
        WindowInfo info;
        info.handle = TopLevelWindowHandle(w.handle);
        info.className = w.className;
        info.title = w.title;
        info.visible = w.visible;
        info.state = w.maximised   ? SW_SHOWMAXIMIZED
                     : w.minimised ? SW_SHOWMINIMIZED
                                   : SW_SHOWNORMAL;
        info.order = order;
        return info;
    }

    // Whether the window is one of this process's.
    static bool Own(HWND window) {
        user32::Window w;
        return user32::Describe(TopLevelWindowId(window), &w) &&
               w.processId == user32::CurrentProcessId();
    }

    // The handlers of a window, copied: a handler may destroy its own window.
    WindowHandlers HandlersOf(std::uint64_t window) {
        const std::lock_guard guard(m_lock);
        const auto found = m_handlers.find(window);
        return found == m_handlers.end() ? WindowHandlers{} : found->second;
    }

    void Paint(std::uint64_t window, std::uint32_t* pixels, int width, int height,
               int stride) override {
        if (const WindowHandlers handlers = HandlersOf(window); handlers.paint) {
            handlers.paint(WindowImage{pixels, width, height, stride});
        }
    }

    bool Close(std::uint64_t window) override {
        const WindowHandlers handlers = HandlersOf(window);
        if (!handlers.close) {
            return false;
        }
        handlers.close();
        return true;
    }

    void Key(std::uint64_t window, std::uint32_t virtualKey) override {
        if (const WindowHandlers handlers = HandlersOf(window); handlers.key) {
            handlers.key(virtualKey);
        }
    }

    void Destroyed(std::uint64_t window) override {
        const std::lock_guard guard(m_lock);
        m_handlers.erase(window);
    }

    std::mutex m_lock;
    std::map<std::uint64_t, WindowHandlers> m_handlers;
};

}  // namespace

WindowSystem& User32WindowSystem() {
    static User32Windows system;
    return system;
}
