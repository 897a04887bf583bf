#pragma once
// Visio's numbering of the cells a drawing keeps, and the names the drawing file gives them.
//
// Section 1 is a sheet's object section; its rows are fixed (transform, line, fill, end points,
// page, text block, text transform) and each cell has a name in the file ("PinX", "LineColor").
// The first character and paragraph rows (sections 3 and 4, row 0) are named too. A cell at any
// other address is kept in the file under a name that spells its address.

#include <optional>
#include <string>
#include <string_view>

#include "standins/visio/drawing/drawing.h"

namespace drawing {

// Sections.
inline constexpr short kSectionObject = 1;
inline constexpr short kSectionCharacter = 3;
inline constexpr short kSectionParagraph = 4;

// Rows of the object section.
inline constexpr short kRowXFormOut = 1;
inline constexpr short kRowLine = 2;
inline constexpr short kRowFill = 3;
inline constexpr short kRowXForm1D = 4;
inline constexpr short kRowPage = 10;
inline constexpr short kRowText = 11;
inline constexpr short kRowTextXForm = 12;

// The cells by address.
inline constexpr CellAddress kPinX{kSectionObject, kRowXFormOut, 0};
inline constexpr CellAddress kPinY{kSectionObject, kRowXFormOut, 1};
inline constexpr CellAddress kWidth{kSectionObject, kRowXFormOut, 2};
inline constexpr CellAddress kHeight{kSectionObject, kRowXFormOut, 3};
inline constexpr CellAddress kLocPinX{kSectionObject, kRowXFormOut, 4};
inline constexpr CellAddress kLocPinY{kSectionObject, kRowXFormOut, 5};
inline constexpr CellAddress kAngle{kSectionObject, kRowXFormOut, 6};
inline constexpr CellAddress kLineWeight{kSectionObject, kRowLine, 0};
inline constexpr CellAddress kLineColor{kSectionObject, kRowLine, 1};
inline constexpr CellAddress kLinePattern{kSectionObject, kRowLine, 2};
inline constexpr CellAddress kEndArrowSize{kSectionObject, kRowLine, 4};
inline constexpr CellAddress kBeginArrow{kSectionObject, kRowLine, 5};
inline constexpr CellAddress kEndArrow{kSectionObject, kRowLine, 6};
inline constexpr CellAddress kBeginArrowSize{kSectionObject, kRowLine, 8};
inline constexpr CellAddress kFillForegnd{kSectionObject, kRowFill, 0};
inline constexpr CellAddress kFillBkgnd{kSectionObject, kRowFill, 1};
inline constexpr CellAddress kFillPattern{kSectionObject, kRowFill, 2};
inline constexpr CellAddress kBeginX{kSectionObject, kRowXForm1D, 0};
inline constexpr CellAddress kBeginY{kSectionObject, kRowXForm1D, 1};
inline constexpr CellAddress kEndX{kSectionObject, kRowXForm1D, 2};
inline constexpr CellAddress kEndY{kSectionObject, kRowXForm1D, 3};
inline constexpr CellAddress kPageWidth{kSectionObject, kRowPage, 0};
inline constexpr CellAddress kPageHeight{kSectionObject, kRowPage, 1};
inline constexpr CellAddress kPageScale{kSectionObject, kRowPage, 4};
inline constexpr CellAddress kDrawingScale{kSectionObject, kRowPage, 5};
inline constexpr CellAddress kTxtPinX{kSectionObject, kRowTextXForm, 0};
inline constexpr CellAddress kTxtPinY{kSectionObject, kRowTextXForm, 1};
inline constexpr CellAddress kTxtWidth{kSectionObject, kRowTextXForm, 2};
inline constexpr CellAddress kTxtHeight{kSectionObject, kRowTextXForm, 3};
inline constexpr CellAddress kTxtLocPinX{kSectionObject, kRowTextXForm, 4};
inline constexpr CellAddress kTxtLocPinY{kSectionObject, kRowTextXForm, 5};
inline constexpr CellAddress kTxtAngle{kSectionObject, kRowTextXForm, 6};
inline constexpr CellAddress kTextBkgnd{kSectionObject, kRowText, 5};
inline constexpr CellAddress kCharFont{kSectionCharacter, 0, 0};
inline constexpr CellAddress kCharColor{kSectionCharacter, 0, 1};
inline constexpr CellAddress kCharSize{kSectionCharacter, 0, 7};

// What a cell's value is, which decides how its value is written next to its formula.
enum class CellType {
    Length,  // inches
    Angle,   // radians
    Number,  // a plain number or an index
    Colour,  // "#RRGGBB"
    Font,    // a font's number; the file gives its name
};

// Where a cell lives in the file.
enum class CellPlace {
    Sheet,      // a Cell element of the shape or page sheet
    Character,  // in the first row of the Character section
    Paragraph,  // in the first row of the Paragraph section
};

struct CellInfo {
    CellAddress address;
    std::string_view name;
    CellType type = CellType::Number;
    CellPlace place = CellPlace::Sheet;
};

// The named cell at an address, or nothing for an address without a name.
std::optional<CellInfo> FindCell(CellAddress address);
// The named cell of a place with this name, or nothing.
std::optional<CellInfo> FindCell(CellPlace place, std::string_view name);

// The file's name for a cell that has no name of its own ("SRC_3_2_7"), and back.
std::string AddressName(CellAddress address);
std::optional<CellAddress> ParseAddressName(std::string_view name);

}  // namespace drawing
