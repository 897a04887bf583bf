#pragma once
// The window side of the launch machine, kept apart from the dialog side: the window list and
// the dialog framework each have a window handle type of their own, so no file may see both.

#include <cstdint>
#include <memory>
#include <optional>

namespace launch_test {

struct VisioWindowState {
    bool maximised = false;
    std::uint32_t updates = 0;  // repaints asked for
    bool onTop = false;         // first in the window order
};

// The window of class "VISIOA", whichever process shows it.
std::optional<VisioWindowState> FindVisioWindow();

// A window of this process, on top of every other while the answer is held; onTop tells
// whether it is first in the window order now.
std::shared_ptr<void> OpenTopWindow(bool& onTop);

}  // namespace launch_test
