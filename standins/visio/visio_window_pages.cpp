// What the stand-in's window shows of the drawing: the page the viewer chose, painted with cairo
// (page_painter.h), and the keys that turn and zoom it (page_viewer.h).

#include "platform/win/window.h"
#include "standins/visio/page_painter.h"
#include "standins/visio/visio_window.h"

namespace visio_standin {

void VisioWindow::ShowPages(WindowHandlers& handlers) {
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
}

void VisioWindow::Changed() {
    if (auto* window = static_cast<TopLevelWindow*>(m_window)) {
        InvalidateRect(window->Handle(), nullptr, TRUE);
    }
}

void VisioWindow::Look() {
    const Shown shown = m_drawing ? m_drawing() : Shown{};
    m_viewer.Look(shown.drawing, shown.activePage);
}

}  // namespace visio_standin
