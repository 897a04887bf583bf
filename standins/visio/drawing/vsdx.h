#pragma once
// Drawings as Visio XML drawing files (the .vsdx package: an Open Packaging Conventions zip of
// XML parts). The file holds the document with its colour table and default style, one part per
// page with every shape, its cells (the formula, and its value where it has one), its text, its
// geometry (a rectangle's four sides, a line's segment) and the connections of glued lines, so
// that other programs that read such files show the drawing.
//
// Files are written whatever their name: a drawing saved as "...Block_Diagram.vsd" is a .vsdx
// package under that name. A save replaces the file in one step; a failed save leaves the old
// file. A load reads what a save wrote and fails, with a sentence that says why, on a file it
// cannot read, leaving the drawing passed in as it was.

#include <string>
#include <string_view>

#include "standins/visio/drawing/drawing.h"
#include "standins/visio/drawing/file_result.h"
#include "standins/visio/drawing/package.h"

namespace drawing {

FileResult SaveVsdx(const Drawing& drawing, const std::string& nativePath);
FileResult LoadVsdx(const std::string& nativePath, Drawing& drawing, const ReadLimits& limits = {});

// The same in memory.
FileResult WriteVsdx(const Drawing& drawing, std::string& bytes);
FileResult ReadVsdx(std::string_view bytes, Drawing& drawing, const ReadLimits& limits = {});

// Whether a drawing can be written, and if not, why (shape ids, glue, texts).
FileResult CheckDrawing(const Drawing& drawing);

}  // namespace drawing
