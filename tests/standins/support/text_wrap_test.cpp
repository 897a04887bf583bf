// A text laid out in its text block as the drawing's readers lay it out: broken at spaces where
// the next word would pass the block's width, its own line breaks kept, and a word wider than
// the block cut where it must be.

#include <gtest/gtest.h>

#include "standins/support/text_metrics.h"
#include "standins/support/text_wrap.h"

namespace {

using text_metrics::TextMetrics;
using text_metrics::WrapText;

TEST(TextWrapTest, TextsBreakAtSpacesWithinTheirBlocks) {
    const TextMetrics& calibri = TextMetrics::For("Calibri");
    const double charge = calibri.LineWidth("S1 Charge", 10);
    struct Case {
        const char* text;
        double width;  // points
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"S1 Charge SM-1", 1000, {"S1 Charge SM-1"}},
        {"S1 Charge SM-1", charge, {"S1 Charge", "SM-1"}},
        {"S1 Charge SM-1", charge - 0.5, {"S1", "Charge", "SM-1"}},
        {"R-101\r\n4000 L\nGlass", 1000, {"R-101", "4000 L", "Glass"}},
        {"", 100, {""}},
        {"two  spaces", 1000, {"two  spaces"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.lines, WrapText(c.text, "Calibri", 10, c.width));
    }
}

TEST(TextWrapTest, AWordWiderThanItsBlockIsCutWhereItMustBe) {
    const TextMetrics& calibri = TextMetrics::For("Calibri");
    const double width = calibri.LineWidth("Crystal", 10);
    const std::vector<std::string> lines = WrapText("A Crystallizer", "Calibri", 10, width);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("A", lines[0]);
    EXPECT_EQ("Crystal", lines[1]);
    EXPECT_EQ("lizer", lines[2]);
    // Never inside a character, and one character a line at the least.
    const std::vector<std::string> narrow = WrapText("\u00b0C\u00b0", "Calibri", 10, 0.1);
    EXPECT_EQ((std::vector<std::string>{"\u00b0", "C", "\u00b0"}), narrow);
    // Arial is wider than Calibri: the same block breaks the text sooner.
    const double calibriWidth = calibri.LineWidth("Dissolve starting material", 10);
    EXPECT_EQ(1u, WrapText("Dissolve starting material", "Calibri", 10, calibriWidth).size());
    EXPECT_EQ(2u, WrapText("Dissolve starting material", "Arial", 10, calibriWidth).size());
}

}  // namespace
