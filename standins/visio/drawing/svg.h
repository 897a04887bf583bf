#pragma once
// A picture of one page as SVG, for a preview: rectangles with their fill and line, lines with
// their weight, colour and pattern, and the shapes' texts, at the page's size. Visio measures
// up from the bottom of the page and counts angles anticlockwise; the picture turns both
// around, as SVG measures down from the top.

#include <string>
#include <vector>

#include "standins/visio/drawing/drawing.h"
#include "standins/visio/drawing/file_result.h"

namespace drawing {

// The page's texts name their fonts by number in fonts, the drawing's table (a new drawing's,
// where none is given).
std::string PageSvg(const DrawingPage& page);
std::string PageSvg(const DrawingPage& page, const std::vector<std::string>& fonts);
// Writes the picture to a file, replacing it in one step.
FileResult ExportSvg(const DrawingPage& page, const std::string& nativePath);
FileResult ExportSvg(const DrawingPage& page, const std::vector<std::string>& fonts,
                     const std::string& nativePath);

}  // namespace drawing
