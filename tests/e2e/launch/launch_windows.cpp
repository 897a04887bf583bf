#include "tests/e2e/launch/launch_windows.h"

#include "platform/win/window_system.h"

namespace launch_test {

std::optional<VisioWindowState> FindVisioWindow() {
    HWND window = FindWindowW(u"VISIOA", nullptr);
    if (window == nullptr) {
        return std::nullopt;
    }
    const std::optional<WindowInfo> info = GetWindowSystem().Get(window);
    if (!info) {
        return std::nullopt;
    }
    VisioWindowState state;
    state.maximised = info->state == SW_SHOWMAXIMIZED;
    state.updates = info->updates;
    state.onTop = FindWindowW(nullptr, nullptr) == window;
    return state;
}

std::shared_ptr<void> OpenTopWindow(bool& onTop) {
    auto window = std::make_shared<TopLevelWindow>(u"DaderudHost", u"Daderud",
                                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    onTop = FindWindowW(nullptr, nullptr) == window->Handle();
    return window;
}

}  // namespace launch_test
