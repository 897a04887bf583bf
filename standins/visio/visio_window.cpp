#include "standins/visio/visio_window.h"

#include <unistd.h>

namespace visio_standin {

// Until the platform publishes top-level windows to other processes, the window is kept here
// only: its title follows the active drawing, and nobody else sees it.
struct WindowState {
    std::u16string title;
    bool open = true;
};

VisioWindow::VisioWindow(bool hidden, const std::u16string& title) {
    if (!hidden) {
        m_window = new WindowState{title, true};
    }
}

VisioWindow::~VisioWindow() {
    Close();
}

void VisioWindow::SetTitle(const std::u16string& title) {
    if (auto* state = static_cast<WindowState*>(m_window)) {
        state->title = title;
    }
}

void VisioWindow::Close() {
    delete static_cast<WindowState*>(m_window);
    m_window = nullptr;
}

std::vector<std::string> VisioReachArguments() {
    return {"/visio=" + std::to_string(getpid())};
}

}  // namespace visio_standin
