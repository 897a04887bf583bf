#include "standins/visio/page_painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "standins/support/text_metrics.h"

namespace visio_standin {

namespace {

using drawing::PagePicture;
using drawing::PictureShape;
using drawing::ShapeKind;
using visio_standin::PageTabs;

constexpr double kMargin = 16;  // pixels around the page
constexpr double kShadow = 4;   // pixels the shadow falls to the right and below
constexpr std::uint32_t kShadowColour = 0x8C8C8C;
constexpr std::uint32_t kEdgeColour = 0x969696;
constexpr std::uint32_t kTabsColour = 0xD8D8D8;

void SetColour(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

void Outline(cairo_t* cr, const PictureShape& s, double pixel) {
    SetColour(cr, s.stroke);
    // At least one pixel wide, so that hairlines show.
    cairo_set_line_width(cr, std::max(s.lineWeight, pixel));
    if (s.linePattern > 1) {
        std::vector<double> dashes =
            drawing::DashPattern(s.linePattern, s.lineWeight * drawing::kPointsPerInch);
        for (double& d : dashes) {
            d /= drawing::kPointsPerInch;
        }
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_stroke(cr);
}

// The head at an end of a line: its tip at (tipX, y) in the shape's frame, pointing away from the
// line (direction +1 for the end, -1 for the beginning).
void Head(cairo_t* cr, const PictureShape& s, int arrow, int size, double tipX, double y,
          double direction, double pixel) {
    const drawing::ArrowHead head =
        drawing::ArrowHeadOf(arrow, size, s.lineWeight * drawing::kPointsPerInch);
    if (head.length <= 0) {
        return;
    }
    const double back = tipX - direction * head.length / drawing::kPointsPerInch;
    const double side = head.halfWidth / drawing::kPointsPerInch;
    cairo_new_path(cr);
    cairo_move_to(cr, back, y - side);
    cairo_line_to(cr, tipX, y);
    cairo_line_to(cr, back, y + side);
    SetColour(cr, s.stroke);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_width(cr, std::max(s.lineWeight, pixel));
    if (head.filled) {
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
    }
    cairo_stroke(cr);
}

void Text(cairo_t* cr, const PictureShape& s) {
    if (s.text.empty() || s.charSize <= 0) {
        return;
    }
    // The font the text names, or the font of its widths that stands for it here.
    std::string family = "sans-serif";
    try {
        family =
            text_metrics::TextMetrics::For(s.font.empty() ? "Calibri" : s.font).measuredFamily();
    } catch (const text_metrics::TextMetricsError&) {
    }
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, s.charSize);
    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    // The lines as the text block wraps them.
    const std::vector<std::string>& lines = s.lines;
    const double step = 1.2 * s.charSize;
    // The block of lines centred on the text pin; each line centred across it.
    // Turned about the text pin by the text's own angle.
    cairo_translate(cr, s.textX - s.locPinX, s.locPinY - s.textY);
    cairo_rotate(cr, -s.textAngle);
    if (s.textBackground) {
        // The background fills the text block, hiding what lies under the text.
        SetColour(cr, s.textBackgroundColour);
        cairo_rectangle(cr, -s.textWidth / 2, -s.textHeight / 2, s.textWidth, s.textHeight);
        cairo_fill(cr);
    }
    SetColour(cr, s.charColour);
    const double centreX = 0;
    const double firstCentre = -step * static_cast<double>(lines.size() - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t extents{};
        cairo_text_extents(cr, lines[i].c_str(), &extents);
        const double baseline =
            firstCentre + step * static_cast<double>(i) + (font.ascent - font.descent) / 2;
        cairo_move_to(cr, centreX - extents.x_advance / 2, baseline);
        cairo_show_text(cr, lines[i].c_str());
    }
}

void Shape(cairo_t* cr, const PagePicture& page, const PictureShape& s, double pixel) {
    cairo_save(cr);
    // The shape's frame: the pin at the origin, x along the shape, y down.
    cairo_translate(cr, s.pinX, page.height - s.pinY);
    cairo_rotate(cr, -s.angle);
    if (s.kind == ShapeKind::Rectangle) {
        cairo_rectangle(cr, -s.locPinX, s.locPinY - s.height, s.width, s.height);
        if (s.filled) {
            SetColour(cr, s.fill);
            cairo_fill_preserve(cr);
        }
        if (s.stroked) {
            Outline(cr, s, pixel);
        }
        cairo_new_path(cr);
    } else if (s.route.size() >= 2 && s.stroked) {
        // Along the shape's own geometry.
        for (std::size_t i = 0; i < s.route.size(); ++i) {
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, s.route[i].x - s.locPinX,
                                                     s.locPinY - s.route[i].y);
        }
        Outline(cr, s, pixel);
        const auto head = [&](const PictureShape::Point& tip, const PictureShape::Point& from,
                              int arrow, int size) {
            cairo_save(cr);
            cairo_translate(cr, tip.x - s.locPinX, s.locPinY - tip.y);
            cairo_rotate(cr, std::atan2(-(tip.y - from.y), tip.x - from.x));
            Head(cr, s, arrow, size, 0, 0, 1, pixel);
            cairo_restore(cr);
        };
        head(s.route.front(), s.route[1], s.beginArrow, s.beginArrowSize);
        head(s.route.back(), s.route[s.route.size() - 2], s.endArrow, s.endArrowSize);
    } else if (s.kind == ShapeKind::Line && s.stroked) {
        cairo_move_to(cr, -s.locPinX, s.locPinY);
        cairo_line_to(cr, s.width - s.locPinX, s.locPinY);
        Outline(cr, s, pixel);
        Head(cr, s, s.beginArrow, s.beginArrowSize, -s.locPinX, s.locPinY, -1, pixel);
        Head(cr, s, s.endArrow, s.endArrowSize, s.width - s.locPinX, s.locPinY, 1, pixel);
    }
    Text(cr, s);
    cairo_restore(cr);
}

}  // namespace

PageView ViewOf(const PagePicture& page, int width, int height, const ViewState& state) {
    PageView view;
    if (page.width <= 0 || page.height <= 0) {
        return view;
    }
    const double across = std::max(1.0, width - 2 * kMargin - kShadow);
    const double down = std::max(1.0, height - 2 * kMargin - kShadow);
    view.scale = std::min(across / page.width, down / page.height) * std::max(1.0, state.zoom);
    const double centreX = state.centred ? page.width / 2 : state.centreX;
    const double centreY = state.centred ? page.height / 2 : state.centreY;
    view.left = (width - kShadow) / 2 - centreX * view.scale;
    view.top = (height - kShadow) / 2 - (page.height - centreY) * view.scale;
    return view;
}

// The tabs of the pages, left to right from the left edge, each as wide as its name.
void Tabs(cairo_t* cr, const PageTabs& tabs, int width, int height) {
    const double top = height - kTabsHeight;
    SetColour(cr, kTabsColour);
    cairo_rectangle(cr, 0, top, width, kTabsHeight);
    cairo_fill(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    double x = 4;
    for (std::size_t i = 0; i < tabs.names.size(); ++i) {
        cairo_text_extents_t extents{};
        cairo_text_extents(cr, tabs.names[i].c_str(), &extents);
        const double w = extents.x_advance + 16;
        SetColour(cr, i == tabs.shown ? kPageColour : kDeskColour);
        cairo_rectangle(cr, x, top + 2, w, kTabsHeight - 4);
        cairo_fill_preserve(cr);
        SetColour(cr, kEdgeColour);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        SetColour(cr, 0);
        cairo_move_to(cr, x + 8, top + kTabsHeight / 2.0 + 4);
        cairo_show_text(cr, tabs.names[i].c_str());
        x += w + 2;
    }
}

void PaintPage(const WindowImage& image, const PagePicture* page, const ViewState& state,
               const PageTabs* tabs) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return;
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels),
                                            CAIRO_FORMAT_RGB24, image.width, image.height,
                                            image.stride),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               cairo_destroy);
    cairo_t* cr = context.get();
    // Texts scale with the page, unhinted, so that a page looks the same at a size whatever
    // sizes were painted before (the font found first would otherwise keep the hinting chosen
    // for its size).
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> fonts(
        cairo_font_options_create(), cairo_font_options_destroy);
    cairo_font_options_set_antialias(fonts.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fonts.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fonts.get(), CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fonts.get());
    SetColour(cr, kDeskColour);
    cairo_paint(cr);
    const int height = tabs != nullptr ? std::max(1, image.height - kTabsHeight) : image.height;
    if (tabs != nullptr) {
        Tabs(cr, *tabs, image.width, image.height);
        cairo_rectangle(cr, 0, 0, image.width, height);
        cairo_clip(cr);
    }
    if (page != nullptr) {
        const PageView view = ViewOf(*page, image.width, height, state);
        if (view.scale > 0) {
            const double w = page->width * view.scale;
            const double h = page->height * view.scale;
            SetColour(cr, kShadowColour);
            cairo_rectangle(cr, view.left + kShadow, view.top + kShadow, w, h);
            cairo_fill(cr);
            SetColour(cr, kPageColour);
            cairo_rectangle(cr, view.left, view.top, w, h);
            cairo_fill_preserve(cr);
            SetColour(cr, kEdgeColour);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The shapes stay on their page.
            cairo_rectangle(cr, view.left, view.top, w, h);
            cairo_clip(cr);
            cairo_translate(cr, view.left, view.top);
            cairo_scale(cr, view.scale, view.scale);
            for (const PictureShape& s : page->shapes) {
                Shape(cr, *page, s, 1 / view.scale);
            }
        }
    }
    cairo_surface_flush(surface.get());
}

}  // namespace visio_standin
