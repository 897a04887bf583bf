#pragma once
// The stand-in's one top-level window, of class "VISIOA", whose title names the active drawing,
// published so that other processes find it (FindWindowW). On a display it shows a page of the
// active drawing (page_painter.h) with the tabs of all its pages: the active page, or the one
// the user turned to, as near as the user zoomed (page_viewer.h); repainted soon after each
// change, and the user's close quits the stand-in as Quit does. In the Windows build it is a
// user32 window that shows no page (visio_window_pages_win.cpp).

#include <functional>
#include <string>

#include "platform/win/window.h"
#include "standins/visio/drawing/drawing.h"
#include "standins/visio/page_viewer.h"

namespace visio_standin {

inline constexpr const char16_t* kVisioWindowClass = u"VISIOA";

class VisioWindow {
public:
    // The drawing to show and its active page; a null drawing when none is open.
    struct Shown {
        const drawing::Drawing* drawing = nullptr;
        std::size_t activePage = 0;
    };
    using DrawingSource = std::function<Shown()>;

    // hidden: the "no window" failure mode, in which nothing is shown.
    VisioWindow(bool hidden, const std::u16string& title, DrawingSource drawing,
                std::function<void()> onClose);
    ~VisioWindow();
    VisioWindow(const VisioWindow&) = delete;
    VisioWindow& operator=(const VisioWindow&) = delete;

    void SetTitle(const std::u16string& title);
    // What the page shows may have changed: it is repainted soon (visio_window_pages.cpp; in
    // the Windows build, which shows no page, it is not).
    void Changed();
    // Takes the window away; later calls do nothing.
    void Close();

private:
    // Gives the window's handlers what shows the pages: their painter and keys
    // (visio_window_pages.cpp; none in the Windows build).
    void ShowPages(WindowHandlers& handlers);
    void Look();

    void* m_window = nullptr;  // the TopLevelWindow, while there is one
    DrawingSource m_drawing;
    PageViewer m_viewer;
};

}  // namespace visio_standin
