#include "standins/visio/visio_window.h"

#include "platform/win/window.h"
#include "standins/visio/page_painter.h"

namespace visio_standin {

VisioWindow::VisioWindow(bool hidden, const std::u16string& title, PageSource page,
                         std::function<void()> onClose)
    : m_page(std::move(page)) {
    if (hidden) {
        return;
    }
    auto* window = new TopLevelWindow(kVisioWindowClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    m_window = window;
    WindowHandlers handlers;
    handlers.paint = [this](const WindowImage& image) {
        const drawing::DrawingPage* page = m_page ? m_page() : nullptr;
        if (page == nullptr) {
            PaintPage(image, nullptr);
            return;
        }
        const drawing::PagePicture picture = drawing::PictureOf(*page);
        PaintPage(image, &picture);
    };
    handlers.close = std::move(onClose);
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
