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
#include <utility>
#include <vector>

namespace drawing {

// The value of a cell named in a formula, or nothing when the name is unknown.
using NameResolver = std::function<std::optional<double>(std::string_view name)>;

std::optional<double> EvaluateNumber(std::string_view formula, const NameResolver& names = {});

// A colour as 0xRRGGBB.
std::optional<std::uint32_t> EvaluateColour(std::string_view formula,
                                            const NameResolver& names = {});

// The points of a POLYLINE(xType, yType, x1, y1, x2, y2, ...) formula, which a PolylineTo row's A
// cell holds: the points its polyline passes through before the row's own X and Y. An xType of 1
// gives the x's in the shape's own frame (inches), 0 as fractions of its width; yType the same
// for the y's and its height. Each argument is a number, a unit allowed ("0.5 in"); the formula
// may list no point at all.
struct Polyline {
    bool xLocal = true;
    bool yLocal = true;
    std::vector<std::pair<double, double>> points;
};

// The polyline of a formula; nothing for one that is no POLYLINE call, lists a number without
// its pair, an argument that is no number, or a type other than 0 or 1.
std::optional<Polyline> ParsePolyline(std::string_view formula);

// One of Visio's 24 standard colours (0 black, 1 white, 2 red, ...), or nothing.
std::optional<std::uint32_t> StandardColour(int index);

// "#RRGGBB".
std::string ColourText(std::uint32_t rgb);

}  // namespace drawing
