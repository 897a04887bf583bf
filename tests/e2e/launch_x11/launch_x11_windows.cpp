#include "tests/e2e/launch_x11/launch_x11_windows.h"

#include <gtest/gtest.h>

#include "platform/win/window_system.h"

namespace launch_test {

namespace {

struct X11Windows {
    std::unique_ptr<WindowSystem> system;
    std::optional<ScopedWindowSystemOverride> use;
};

}  // namespace

std::shared_ptr<void> UseX11Windows(const std::string& display) {
    auto windows = std::make_shared<X11Windows>();
    windows->system = OpenX11WindowSystem(display);
    EXPECT_NE(nullptr, windows->system) << "cannot open " << display;
    if (windows->system != nullptr) {
        windows->use.emplace(*windows->system);
    }
    return windows;
}

}  // namespace launch_test
