#pragma once
// Values of cell formulas, as far as a drawing file needs them: a formula is kept as its text,
// and its value is written beside it so that other programs see the geometry and colours.
//
// Numbers may carry a unit ("1.5 in", "3 mm", "12 pt", "30 deg"); lengths come out in inches
// and angles in radians, as Visio keeps values. A formula may use + - * / ^, parentheses, the
// functions GUARD, SQRT, ABS, ATAN2, MIN, MAX, INT and PI, and names of other cells ("Width",
// "ThePage!PageWidth", "Sheet.2!PinX"), which a resolver answers. Colours are "#RRGGBB",
// "RGB(r, g, b)" or an index into Visio's 24 standard colours. Anything else has no value here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace drawing {

// The value of a cell named in a formula, or nothing when the name is unknown.
using NameResolver = std::function<std::optional<double>(std::string_view name)>;

std::optional<double> EvaluateNumber(std::string_view formula, const NameResolver& names = {});

// A colour as 0xRRGGBB.
std::optional<std::uint32_t> EvaluateColour(std::string_view formula,
                                            const NameResolver& names = {});

// One of Visio's 24 standard colours (0 black, 1 white, 2 red, ...), or nothing.
std::optional<std::uint32_t> StandardColour(int index);

// "#RRGGBB".
std::string ColourText(std::uint32_t rgb);

}  // namespace drawing
