#pragma once
// The window side of the launch on a desktop, kept apart from the dialog side (the window list
// and the dialog framework each have a window handle type of their own).

#include <memory>
#include <string>

namespace launch_test {

// The X11 window system on display for this process while the answer is held.
std::shared_ptr<void> UseX11Windows(const std::string& display);

}  // namespace launch_test
