#pragma once
// The room the texts of the equipment diagram take, measured with the metrics of the font the
// drawing names for them (kDrawingFont), so that the layout engine keeps exactly that room and
// no reader of the drawing wraps a text: a text block is its text's width and height plus the
// block's margins (4 pt a side, the drawing's style) and some slack.

#include <string>

// The font every text of the diagram names.
inline constexpr const char* kDrawingFont = "Calibri";
// The margins of a text block, a side, in points.
inline constexpr double kTextMarginPoints = 4.0;

// The slack a box's text block has beside its text, a side, in points.
inline constexpr double kBoxTextSlackPoints = 3.0;

// A block of text, inches.
struct TextRoom {
    double width = 0;
    double height = 0;
};

// The text block a text needs in the drawing's font at a size (points), with slack points
// more than the text on each side; an empty text needs none.
TextRoom TextBlockRoom(const std::string& text, double sizePoints, double slackPoints);

// A stream's own text on its line: 2 pt of slack a side (the block 4 pt wider than the text).
TextRoom StreamTextRoom(const std::string& text, double sizePoints);
// A composition label's framed box: 3 pt a side.
TextRoom CompositionRoom(const std::string& text, double sizePoints);
