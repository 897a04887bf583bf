// The text angle the add-ons give their lines keeps a line's text readable whichever way the
// line runs: evaluated as a drawing evaluates it, with the line's own angle.

#include <gtest/gtest.h>

#include <numbers>

#include "standins/addons/drawing/upright_text.h"
#include "standins/visio/drawing/formula.h"

namespace {

TEST(UprightTextTest, TextTurnsHalfRoundOnLinesThatWouldShowItUpsideDown) {
    const struct {
        double lineDegrees;  // as ATAN2 gives it, in (-180, 180]
        bool turned;
    } cases[] = {
        {0, false},  {45, false},    {89.9, false}, {90, false}, {90.1, true},   {135, true},
        {180, true}, {-179.9, true}, {-90.1, true}, {-90, true}, {-89.9, false}, {-30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineDegrees);
        const double angle = c.lineDegrees * std::numbers::pi / 180;
        const std::optional<double> textAngle =
            drawing::EvaluateNumber(kUprightTextAngle, [&](std::string_view name) {
                return name == "Angle" ? std::optional<double>(angle) : std::nullopt;
            });
        ASSERT_TRUE(textAngle.has_value());
        EXPECT_NEAR(c.turned ? std::numbers::pi : 0.0, *textAngle, 1e-12);
    }
}

}  // namespace
