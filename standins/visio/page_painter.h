#pragma once
// The stand-in's window shows the active page as Visio shows one: the page, scaled to fit the
// window with a margin and centred, white with a grey edge and a shadow, on a grey desk; over
// it the shapes of its picture (drawing/page_picture.h): rectangles filled and outlined, lines
// with their weight, colour and dashes, texts centred on their text pins (unhinted, so that a
// page painted at a size looks the same whatever was painted before). Drawn with cairo into the
// window's image.

#include <string>
#include <vector>

#include "platform/win/window.h"
#include "standins/visio/drawing/page_picture.h"

namespace visio_standin {

inline constexpr std::uint32_t kDeskColour = 0xBEBEBE;
inline constexpr std::uint32_t kPageColour = 0xFFFFFF;

// How the user looks at the page: zoom 1 fits the whole page in the window, more enlarges it
// about the point of the page at the window's centre (page inches; the page's centre unless
// set).
struct ViewState {
    double zoom = 1;
    bool centred = true;
    double centreX = 0;
    double centreY = 0;
};

// The tabs of a drawing's pages along the window's foot, as Visio shows them: each page's name,
// the one shown standing out.
struct PageTabs {
    std::vector<std::string> names;
    std::size_t shown = 0;
};
inline constexpr int kTabsHeight = 24;  // pixels

// Where the page lands in an image of a given size: pixels per inch, and the page's top left
// corner.
struct PageView {
    double scale = 0;
    double left = 0;
    double top = 0;

    // The pixel of a point of the page, in inches up from the page's lower left corner.
    double X(double inches) const { return left + inches * scale; }
    double Y(const drawing::PagePicture& page, double inches) const {
        return top + (page.height - inches) * scale;
    }
};

PageView ViewOf(const drawing::PagePicture& page, int width, int height,
                const ViewState& state = {});

// Paints the page, or the desk alone when there is none (no drawing open), seen as the state
// says; with tabs, the page's tabs below it, in the image's last kTabsHeight rows.
void PaintPage(const WindowImage& image, const drawing::PagePicture* page,
               const ViewState& state = {}, const PageTabs* tabs = nullptr);

}  // namespace visio_standin
