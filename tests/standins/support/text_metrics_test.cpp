// Texts measured with a named font's metrics: fonts measured with their twins, lines, sizes and a
// font that cannot be measured (text_metrics_cairo_test.cpp compares with what cairo measures).

#include <gtest/gtest.h>

#include <string>

#include "standins/support/text_metrics.h"

namespace {

using text_metrics::TextMetrics;
using text_metrics::TextMetricsError;

// Checks text measurement through TextMetrics by relations that must hold, such as ratios, sums
// and proportions, instead of fixed widths. For returns the metrics of a named family; LineWidth
// then measures one line, and Measure splits a text into lines and gives the widest width, the
// line count and the height. A family that cannot be measured has to raise an error naming it, not
// fall back to another font.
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
    // An empty text still has one line, and a closing line break opens an empty last one. "\r\n"
    // counts as a single break and a lone "\r" as one too, so the third text has 3 lines and the
    // height 3 * 1.2 * 9 = 32.4.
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
    // The sum may reach the line height of 10.8 exactly; the small margin absorbs rounding.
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
