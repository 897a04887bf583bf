#pragma once
// What a page looks like, worked out once from its cells for everything that shows it (the SVG
// preview, the stand-in's window): the page's size and, for each shape, where it stands, how
// large and how turned it is, how its outline and inside are drawn, and its text. Lengths are in
// inches, measured as Visio measures them (up from the bottom of the page); angles are in
// radians, anticlockwise.

#include <cstdint>
#include <string>
#include <vector>

#include "standins/visio/drawing/drawing.h"

namespace drawing {

struct PictureShape {
    int id = 0;
    std::string name;
    ShapeKind kind = ShapeKind::Other;
    // The shape's frame: its pin on the page, its size, the pin's place in the shape (from the
    // shape's lower left corner) and its turn about the pin. A line runs along the width of
    // its frame, at the pin's height.
    double pinX = 0;
    double pinY = 0;
    double width = 0;
    double height = 0;
    double locPinX = 0;
    double locPinY = 0;
    double angle = 0;
    // Its inside: none for a line or an empty fill pattern.
    bool filled = false;
    std::uint32_t fill = 0xFFFFFF;  // 0xRRGGBB
    // Its outline: none for line pattern 0; pattern 1 is solid, 2 and up dashed (DashPattern).
    bool stroked = true;
    std::uint32_t stroke = 0;
    double lineWeight = 0;
    int linePattern = 1;
    // The heads at a line's ends: 0 none, 1 to 3 open, higher filled; their size from 0 (very
    // small) to 6 (colossal), 2 being medium.
    int beginArrow = 0;
    int endArrow = 0;
    int beginArrowSize = 2;
    int endArrowSize = 2;
    // A shape with geometry of its own (a line along its route) is drawn through these points,
    // in its frame from its lower left corner, in order; empty: as its kind is drawn.
    struct Point {
        double x = 0;
        double y = 0;
    };
    std::vector<Point> route;
    // Its text, centred on its text pin (in the shape's frame, from its lower left corner), in
    // lines one and a fifth of the size apart, turned about the pin by the text's own angle.
    std::string text;
    double textX = 0;
    double textY = 0;
    double textAngle = 0;
    // The text block's size, and the colour behind the text where it has one.
    double textWidth = 0;
    double textHeight = 0;
    bool textBackground = false;
    std::uint32_t textBackgroundColour = 0xFFFFFF;
    double charSize = 0;
    std::uint32_t charColour = 0;
    std::string font;  // the name of the font the text names
    // The text as its block shows it: its own lines, each broken at spaces to the block's width
    // less its margins, measured in its font (standins/support/text_wrap.h).
    std::vector<std::string> lines;
};

struct PagePicture {
    std::string name;
    double width = 8.5;
    double height = 11.0;
    std::vector<PictureShape> shapes;  // in drawing order, bottom first
};

// The picture of a page whose texts name fonts by their numbers in fonts (a drawing's table).
PagePicture PictureOf(const DrawingPage& page, const std::vector<std::string>& fonts);
PagePicture PictureOf(const DrawingPage& page);

// The dashes and gaps of a line pattern, in points, for a line of the given weight in points.
std::vector<double> DashPattern(int pattern, double strokePoints);

// The outline of an arrowhead at the end of a line (x along the line, y across it, in
// points), pointing along +x with its tip at the origin: the two corners behind the tip. A head
// grows with its size and with the weight of its line.
struct ArrowHead {
    bool filled = false;
    double length = 0;     // from the tip back along the line, points
    double halfWidth = 0;  // across the line, points
};
ArrowHead ArrowHeadOf(int arrow, int size, double strokePoints);

// The lines of a text: it breaks at CR, LF and CR LF.
std::vector<std::string> TextLines(const std::string& text);

inline constexpr double kPointsPerInch = 72.0;

}  // namespace drawing
