#include "standins/visio/visio_window.h"

#include "platform/win/window.h"

namespace visio_standin {

VisioWindow::VisioWindow(bool hidden, const std::u16string& title, DrawingSource drawing,
                         std::function<void()> onClose)
    : m_drawing(std::move(drawing)) {
    if (hidden) {
        return;
    }
    auto* window = new TopLevelWindow(kVisioWindowClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (window->Handle() == nullptr) {
        delete window;
        return;
    }
    m_window = window;
    WindowHandlers handlers;
    handlers.close = std::move(onClose);
    ShowPages(handlers);
    SetWindowHandlers(window->Handle(), std::move(handlers));
    InvalidateRect(window->Handle(), nullptr, TRUE);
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
