#pragma once
// The stand-in's drawing files: Visio XML packages (.vsdx), whatever the file's name ends in. A
// zip archive of XML parts: the package's content types and relationships, the document, the
// list of pages with each page's own sheet, and one part per page with its shapes. Each cell is
// written with its formula (F) and a value (V, see cell_value.h) so that other readers can show
// the drawing; the stand-in reads the formulas back exactly as they were written, and shape
// names, texts and numbers as they were.
//
// A file is replaced whole or not at all. Reading takes any package laid out this way: a cell
// without a formula reads its value as the formula, cells the stand-in does not know are left
// out, and a shape's outline is a line when its geometry has two rows, else a rectangle.

#include <filesystem>
#include <string>

#include "platform/com/com_types.h"
#include "standins/visio/drawing.h"

namespace visio_standin {

// Writes the drawing to file. On failure answers an error code (a system error as an HRESULT;
// E_INVALIDARG for a text holding a character XML cannot hold) and says why in error.
HRESULT SaveDrawing(const DrawingData& drawing, const std::filesystem::path& file,
                    std::string& error);

// Reads a drawing's pages into drawing (names are left alone). A missing file answers
// 0x80070002, an unreadable one the system error, a file that is not such a package E_FAIL;
// error says why, and drawing is unchanged.
HRESULT LoadDrawing(const std::filesystem::path& file, DrawingData& drawing, std::string& error);

}  // namespace visio_standin
