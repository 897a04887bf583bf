#pragma once
// A drawing file as its readers show it, worked out from the file alone (a Visio XML package,
// .vsdx): for each page its size and, for each shape, where its outlines run on the page (the
// rows of its Geometry sections, curves flattened), whether it shows as a box or a line, what
// its line ends are glued to, and where its text stands once wrapped in its text block and
// measured in the font the text names. Lengths are page inches, up from the page's lower left
// corner.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/drawing_check/plane.h"

namespace drawing_check {

struct PlacedText {
    std::string text;
    std::string font;         // as the text names it; empty when it names none
    std::string measuredIn;   // the font its widths come from
    double size = 0;          // inches
    bool background = false;  // painted on a background of its own, which hides what is behind
    std::vector<std::string> lines;  // as the text block wraps it
    bool brokenWords = false;        // a word did not fit the block's width and was cut
    bool tallerThanBlock = false;
    double naturalWidth = 0;  // the widest of its own lines, unwrapped
    Polygon extent;           // where the wrapped lines stand on the page
};

struct CheckedShape {
    int id = 0;
    std::string name;
    bool oneDimensional = false;  // a shape from a begin point to an end point: a line
    std::vector<Path> paths;      // each shown geometry, closed ones ending where they began
    std::vector<bool> closed;
    bool filled = false;
    bool stroked = false;
    int linePattern = 1;
    int beginArrow = 0;
    int endArrow = 0;
    int beginShape = 0;  // the shapes a line's ends are glued to (0: none)
    int endShape = 0;
    int calloutTarget = 0;  // the shape a callout belongs to (the file's callout relationship)
    std::optional<PlacedText> text;

    // A box: a shape of two dimensions with a closed outline that shows.
    bool IsBox() const { return !oneDimensional && !Outline().empty() && (filled || stroked); }
    // A line: a shape of one dimension whose path shows.
    bool IsLine() const { return oneDimensional && stroked && !Route().empty(); }
    // The first closed outline, or nothing.
    const Polygon& Outline() const;
    // The path a line follows: its first open geometry.
    const Path& Route() const;
};

struct CheckedPage {
    std::string name;
    double width = 0;
    double height = 0;
    std::vector<CheckedShape> shapes;

    const CheckedShape* Find(int id) const;
};

// Reads the drawing file; false with the reason when it cannot be read or holds what the
// checker does not read (master shapes, geometry it cannot follow) or a text in a font that
// cannot be measured here. Texts are measured with the fonts' own metrics, or their twins'
// (standins/support/text_metrics.h).
bool ReadCheckedDrawing(const std::string& path, std::vector<CheckedPage>& pages, std::string& why);
// The same from the file's bytes.
bool ReadCheckedDrawingBytes(const std::string& bytes, std::vector<CheckedPage>& pages,
                             std::string& why);

// The width of a line of text in inches, at size inches; false with the reason when this
// machine has neither the font nor its twin.
bool TextWidth(const std::string& font, std::string_view text, double size, double& width,
               std::string& why);

// The lines a text block shows: the text's own lines, each wrapped at spaces to width (inches);
// a word wider than width is cut where it must be, and brokenWords says so.
struct Wrapped {
    std::vector<std::string> lines;
    std::vector<double> widths;
    bool brokenWords = false;
};
bool WrapText(const std::string& font, const std::string& text, double size, double width,
              Wrapped& wrapped, std::string& why);

}  // namespace drawing_check
