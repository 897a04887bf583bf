#include "standins/visio/visio_window.h"

#include "platform/win/window.h"
#include "standins/visio/page_painter.h"

namespace visio_standin {

VisioWindow::VisioWindow(bool hidden, const std::u16string& title, DrawingSource drawing,
                         std::function<void()> onClose)
    : m_drawing(std::move(drawing)) {
    if (hidden) {
        return;
    }
    auto* window = new TopLevelWindow(kVisioWindowClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    m_window = window;
    WindowHandlers handlers;
    handlers.paint = [this](const WindowImage& image) {
        Look();
        m_viewer.Painted(image.width, image.height - kTabsHeight);
        const drawing::DrawingPage* page = m_viewer.Page();
        if (page == nullptr) {
            PaintPage(image, nullptr);
            return;
        }
        const drawing::PagePicture picture =
            drawing::PictureOf(*page, m_viewer.ShownDrawing()->fonts);
        const PageTabs tabs = m_viewer.Tabs();
        PaintPage(image, &picture, m_viewer.State(), &tabs);
    };
    handlers.key = [this](UINT key) {
        Look();
        if (m_viewer.Key(key)) {
            Changed();
        }
    };
    handlers.close = std::move(onClose);
    SetWindowHandlers(window->Handle(), std::move(handlers));
    InvalidateRect(window->Handle(), nullptr, TRUE);
}

void VisioWindow::Look() {
    const Shown shown = m_drawing ? m_drawing() : Shown{};
    m_viewer.Look(shown.drawing, shown.activePage);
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
