// Texts measured with a named font's metrics: Calibri with its twin Carlito, compared with what
// cairo measures of the same font; lines, sizes and a font that cannot be measured.

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>

#include "standins/support/text_metrics.h"

namespace {

using text_metrics::TextMetrics;
using text_metrics::TextMetricsError;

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

TEST(TextMetricsTest, ArialTextsAreWiderThanCalibriTexts) {
    const TextMetrics& calibri = TextMetrics::For("Calibri");
    const TextMetrics& arial = TextMetrics::For("Arial");
    EXPECT_EQ(arial.measuredFamily(), "Liberation Sans");
    for (const std::string line : {"S1 Charge SM-1", "Nitrogen 12.5 kg", "H-301 Condenser"}) {
        SCOPED_TRACE(line);
        const double ratio = arial.LineWidth(line, 9) / calibri.LineWidth(line, 9);
        EXPECT_GT(ratio, 1.04);
        EXPECT_LT(ratio, 1.2);
    }
}

TEST(TextMetricsTest, ABlockIsAsWideAsItsWidestLineAndOneLineHeightALine) {
    const TextMetrics& m = TextMetrics::For("Calibri");
    struct Case {
        const char* text;
        const char* widest;
        int lines;
    };
    const Case cases[] = {
        {"", "", 1},
        {"Water", "Water", 1},
        {"ab\r\nWater 1200 kg\rxy", "Water 1200 kg", 3},
        {"Water\n", "Water", 2},
        {"\xC3\x84thanol \xE2\x82\xAC", "\xC3\x84thanol \xE2\x82\xAC", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const text_metrics::TextExtent extent = m.Measure(c.text, 9);
        EXPECT_DOUBLE_EQ(extent.width, m.LineWidth(c.widest, 9));
        EXPECT_EQ(extent.lines, c.lines);
        EXPECT_DOUBLE_EQ(extent.height, c.lines * 1.2 * 9);
    }
    // Widths grow with the size in proportion, and with every character.
    EXPECT_NEAR(m.LineWidth("S12 Steam", 18), 2 * m.LineWidth("S12 Steam", 9), 1e-9);
    EXPECT_GT(m.LineWidth("S12 Steam", 9), m.LineWidth("S12 Stea", 9));
    EXPECT_GT(m.LineWidth("\xC3\x84", 9), 0);
    EXPECT_GT(m.Ascent(9), 0);
    EXPECT_GT(m.Descent(9), 0);
    EXPECT_LT(m.Ascent(9) + m.Descent(9), 1.2 * 9 + 1e-9);
}

TEST(TextMetricsTest, AFontWithoutMetricsOnThisMachineIsAnError) {
    try {
        TextMetrics::For("No Such Family Of Fonts");
        FAIL() << "measured with some other font";
    } catch (const TextMetricsError& e) {
        EXPECT_NE(std::string(e.what()).find("No Such Family Of Fonts"), std::string::npos);
    }
}

}  // namespace
