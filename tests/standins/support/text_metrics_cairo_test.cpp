// Calibri measured with its twin Carlito, compared with what cairo measures of the same font.

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>

#include "standins/support/text_metrics.h"

namespace {

using text_metrics::TextMetrics;

// The advance of a line as cairo lays it out in a family at a size in points (unhinted).
double CairoWidth(const char* family, const std::string& line, double size) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
        cairo_font_options_create(), cairo_font_options_destroy);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options.get());
    cairo_select_font_face(cr.get(), family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), size);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr.get(), line.c_str(), &extents);
    return extents.x_advance;
}

TEST(TextMetricsTest, CalibriIsMeasuredWithCarlitoAsCairoLaysItOut) {
    const TextMetrics& calibri = TextMetrics::For("Calibri");
    EXPECT_EQ(calibri.family(), "Calibri");
    EXPECT_EQ(calibri.measuredFamily(), "Carlito");
    EXPECT_NE(calibri.file().find("Carlito"), std::string::npos) << calibri.file();
    EXPECT_EQ(&TextMetrics::For("calibri"), &TextMetrics::For("calibri"));
    for (const std::string line : {"S1 Charge SM-1", "Water 1200.0 kg", "K-301", "iiii", "WWWW",
                                   "Dissolve starting material (v2)"}) {
        SCOPED_TRACE(line);
        // Cairo does not kern; the pairs kerned differ by a little.
        EXPECT_NEAR(calibri.LineWidth(line, 100), CairoWidth("Carlito", line, 100),
                    0.01 * CairoWidth("Carlito", line, 100));
    }
}

}  // namespace
