#include "standins/visio/visio_window.h"

#include "platform/win/window.h"

namespace visio_standin {

VisioWindow::VisioWindow(bool hidden, const std::u16string& title) {
    if (!hidden) {
        m_window = new TopLevelWindow(kVisioWindowClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    }
}

VisioWindow::~VisioWindow() {
    Close();
}

void VisioWindow::SetTitle(const std::u16string& title) {
    if (auto* window = static_cast<TopLevelWindow*>(m_window)) {
        window->SetTitle(title);
    }
}

void VisioWindow::Close() {
    delete static_cast<TopLevelWindow*>(m_window);
    m_window = nullptr;
}

}  // namespace visio_standin
