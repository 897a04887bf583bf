// The Windows form of visio_window.cpp: the window is a user32 window of class "VISIOA" whose
// title follows the active drawing, and the user's close (WM_CLOSE, from any process) quits as
// Quit does. The page is not painted in it: the window's page painter draws with cairo, which
// the Windows build does not have, so the client area stays white.

#include "platform/win/window.h"
#include "standins/visio/visio_window.h"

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
    SetWindowHandlers(window->Handle(), std::move(handlers));
}

VisioWindow::~VisioWindow() {
    Close();
}

void VisioWindow::SetTitle(const std::u16string& title) {
    if (auto* window = static_cast<TopLevelWindow*>(m_window)) {
        window->SetTitle(title);
    }
}

void VisioWindow::Changed() {
    if (auto* window = static_cast<TopLevelWindow*>(m_window)) {
        InvalidateRect(window->Handle(), nullptr, TRUE);
    }
}

void VisioWindow::Close() {
    delete static_cast<TopLevelWindow*>(m_window);
    m_window = nullptr;
}

}  // namespace visio_standin
