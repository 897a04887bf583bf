// The Windows form of window_bus.cpp. The Windows build has no message bus: until top-level
// windows go to user32, the window system without a display is one with no windows, so a window
// cannot be made (CreateWindowExW answers null) and none is found.

#include "platform/win/window_system.h"

namespace {

class NoWindows final : public WindowSystem {
public:
    HWND Create(const std::u16string&, const std::u16string&, DWORD,
                const WindowPlacement&) override {
        return nullptr;
    }
    bool Destroy(HWND) override { return false; }
    bool SetTitle(HWND, const std::u16string&) override { return false; }
    bool SetHandlers(HWND, WindowHandlers) override { return false; }
    bool Invalidate(HWND) override { return false; }
    std::vector<WindowInfo> List() override { return {}; }
    std::optional<WindowInfo> Get(HWND) override { return std::nullopt; }
    std::optional<bool> Show(HWND, int) override { return std::nullopt; }
    bool Update(HWND) override { return false; }
    bool Raise(HWND, bool) override { return false; }
};

}  // namespace

WindowSystem& BusWindowSystem() {
    static NoWindows system;
    return system;
}
