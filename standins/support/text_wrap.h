#pragma once
// How a reader of a drawing lays a text out in its text block: each of the text's own lines
// broken at spaces where the next word would pass the block's width, and a word wider than the
// block cut where it must be, as LibreOffice and Visio do. Widths are measured with the metrics
// of the font the text names (standins/support/text_metrics.h).

#include <string>
#include <vector>

namespace text_metrics {

// The lines of a text (broken at CR, LF and CR LF).
std::vector<std::string> TextLines(const std::string& text);

// The lines of text in a block width points wide, at sizePoints in the font; where the font
// cannot be measured on this machine, the text's own lines unbroken.
std::vector<std::string> WrapText(const std::string& text, const std::string& font,
                                  double sizePoints, double widthPoints);

}  // namespace text_metrics
