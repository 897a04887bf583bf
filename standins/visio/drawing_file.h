#pragma once
// The stand-in's drawing files: a text file, UTF-8, one item a line, whatever the file's name
// ends in:
//
//     daderud-visio drawing 1
//     page "Page-1"
//     shape 0 "" ""
//     cell 1 10 0 "8.5 in"
//     shape 1 "Sheet.1" "Pump"
//     cell 1 1 0 "2 in"
//     end
//
// Each page is followed by its shapes (shape 0 is the page's sheet), each shape by the cells
// whose formulas were written (section, row, column, formula). Texts are quoted, with \\, \",
// \n, \r, \t and \0 escaped. A file that is not complete up to its "end" line, or holds anything
// else, is not read.

#include <filesystem>
#include <string>

#include "platform/com/com_types.h"
#include "standins/visio/drawing.h"

namespace visio_standin {

// Writes the drawing to file, replacing it whole or not at all. On failure answers an error
// code (the system error as an HRESULT) and says why in error.
HRESULT SaveDrawing(const DrawingData& drawing, const std::filesystem::path& file,
                    std::string& error);

// Reads a drawing written by SaveDrawing into drawing (its pages; names are left alone). A
// missing file answers 0x80070002, an unreadable one the system error, a file of another kind
// E_FAIL; error says why.
HRESULT LoadDrawing(const std::filesystem::path& file, DrawingData& drawing, std::string& error);

}  // namespace visio_standin
