#pragma once
// Which page of a drawing the stand-in's window shows and how near: the active page, until the
// user turns to another with the keys (Page Down and Page Up the next and previous page, Home
// and End the first and last); a page made active later is shown again. "+" enlarges, "-"
// reduces down to the whole page, "0" shows the whole page again, and the arrow keys move an
// enlarged page by a quarter of the window, as far as its edges. The tabs along the window's
// foot name every page.

#include <cstddef>

#include "platform/win/wintypes.h"
#include "standins/visio/drawing/drawing.h"
#include "standins/visio/page_painter.h"

namespace visio_standin {

class PageViewer {
public:
    inline static constexpr double kZoomStep = 1.5;
    inline static constexpr double kLargestZoom = 16;

    // The drawing shown and its active page; null when none is open. Called before each paint
    // and each key.
    void Look(const drawing::Drawing* drawing, std::size_t activePage);
    // A key the user pressed (a virtual-key code); whether it changed what is shown.
    bool Key(UINT key);
    // The window's size in pixels when last painted, which an arrow key moves by.
    void Painted(int width, int height);

    // The page shown, or null, and its drawing.
    const drawing::DrawingPage* Page() const;
    const drawing::Drawing* ShownDrawing() const { return m_drawing; }
    std::size_t Shown() const { return m_shown; }
    const ViewState& State() const { return m_state; }
    PageTabs Tabs() const;

private:
    void Move(double across, double down);

    const drawing::Drawing* m_drawing = nullptr;
    std::size_t m_active = 0;
    std::size_t m_shown = 0;
    ViewState m_state;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace visio_standin
