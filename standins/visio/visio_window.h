#pragma once
// The stand-in's one top-level window, of class "VISIOA", whose title names the active drawing,
// published so that other processes find it (FindWindowW). On a display it shows the active
// page of the active drawing (page_painter.h), repainted soon after each change, and the user's
// close quits the stand-in as Quit does.

#include <functional>
#include <string>

#include "standins/visio/drawing/drawing.h"

namespace visio_standin {

inline constexpr const char16_t* kVisioWindowClass = u"VISIOA";

class VisioWindow {
public:
    // The page to show, or null when no drawing is open.
    using PageSource = std::function<const drawing::DrawingPage*()>;

    // hidden: the "no window" failure mode, in which nothing is shown.
    VisioWindow(bool hidden, const std::u16string& title, PageSource page,
                std::function<void()> onClose);
    ~VisioWindow();
    VisioWindow(const VisioWindow&) = delete;
    VisioWindow& operator=(const VisioWindow&) = delete;

    void SetTitle(const std::u16string& title);
    // What the page shows may have changed: it is repainted soon.
    void Changed();
    // Takes the window away; later calls do nothing.
    void Close();

private:
    void* m_window = nullptr;  // the TopLevelWindow, while there is one
    PageSource m_page;
};

}  // namespace visio_standin
