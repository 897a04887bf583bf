#include "standins/visio/page_viewer.h"

#include <algorithm>

#include "platform/win/window.h"

namespace visio_standin {

void PageViewer::Look(const drawing::Drawing* drawing, std::size_t activePage) {
    if (drawing != m_drawing || activePage != m_active) {
        // Another drawing, or another page made active: that page is shown, whole.
        m_drawing = drawing;
        m_active = activePage;
        m_shown = activePage;
        m_state = {};
    }
    if (m_drawing != nullptr && m_shown >= m_drawing->pages.size()) {
        m_shown = m_drawing->pages.empty() ? 0 : m_drawing->pages.size() - 1;
    }
}

void PageViewer::Painted(int width, int height) {
    m_width = width;
    m_height = height;
}

const drawing::DrawingPage* PageViewer::Page() const {
    if (m_drawing == nullptr || m_shown >= m_drawing->pages.size()) {
        return nullptr;
    }
    return &m_drawing->pages[m_shown];
}

PageTabs PageViewer::Tabs() const {
    PageTabs tabs;
    if (m_drawing != nullptr) {
        for (const drawing::DrawingPage& page : m_drawing->pages) {
            tabs.names.push_back(page.name);
        }
    }
    tabs.shown = m_shown;
    return tabs;
}

void PageViewer::Move(double across, double down) {
    const drawing::DrawingPage* page = Page();
    if (page == nullptr || m_state.zoom <= 1 || m_width <= 0 || m_height <= 0) {
        return;
    }
    const drawing::PagePicture picture = drawing::PictureOf(*page, m_drawing->fonts);
    const PageView view = ViewOf(picture, m_width, m_height, m_state);
    if (view.scale <= 0) {
        return;
    }
    if (m_state.centred) {
        m_state.centred = false;
        m_state.centreX = picture.width / 2;
        m_state.centreY = picture.height / 2;
    }
    m_state.centreX =
        std::clamp(m_state.centreX + across * m_width / 4 / view.scale, 0.0, picture.width);
    m_state.centreY =
        std::clamp(m_state.centreY + down * m_height / 4 / view.scale, 0.0, picture.height);
}

bool PageViewer::Key(UINT key) {
    if (m_drawing == nullptr || m_drawing->pages.empty()) {
        return false;
    }
    const std::size_t last = m_drawing->pages.size() - 1;
    const ViewState before = m_state;
    const std::size_t shown = m_shown;
    const auto turnTo = [&](std::size_t page) {
        if (page != m_shown) {
            m_shown = page;
            m_state = {};
        }
    };
    switch (key) {
        case VK_NEXT:
            turnTo(std::min(last, m_shown + 1));
            break;
        case VK_PRIOR:
            turnTo(m_shown == 0 ? 0 : m_shown - 1);
            break;
        case VK_HOME:
            turnTo(0);
            break;
        case VK_END:
            turnTo(last);
            break;
        case VK_ADD:
        case VK_OEM_PLUS:
            m_state.zoom = std::min(kLargestZoom, m_state.zoom * kZoomStep);
            break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            m_state.zoom = std::max(1.0, m_state.zoom / kZoomStep);
            if (m_state.zoom == 1) {
                m_state = {};
            }
            break;
        case VK_0:
            m_state = {};
            break;
        case VK_LEFT:
            Move(-1, 0);
            break;
        case VK_RIGHT:
            Move(1, 0);
            break;
        case VK_UP:
            Move(0, 1);
            break;
        case VK_DOWN:
            Move(0, -1);
            break;
        default:
            return false;
    }
    return shown != m_shown || before.zoom != m_state.zoom || before.centred != m_state.centred ||
           before.centreX != m_state.centreX || before.centreY != m_state.centreY;
}

}  // namespace visio_standin
