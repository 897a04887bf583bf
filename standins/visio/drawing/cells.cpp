#include "standins/visio/drawing/cells.h"

#include <array>
#include <charconv>
#include <map>
#include <utility>

namespace drawing {

namespace {

constexpr CellInfo Sheet(short row, short column, std::string_view name, CellType type) {
    return CellInfo{CellAddress{kSectionObject, row, column}, name, type, CellPlace::Sheet};
}

constexpr CellType L = CellType::Length;
constexpr CellType A = CellType::Angle;
constexpr CellType N = CellType::Number;
constexpr CellType C = CellType::Colour;

constexpr auto kCells = std::to_array<CellInfo>({
    // Shape transform.
    Sheet(kRowXFormOut, 0, "PinX", L),
    Sheet(kRowXFormOut, 1, "PinY", L),
    Sheet(kRowXFormOut, 2, "Width", L),
    Sheet(kRowXFormOut, 3, "Height", L),
    Sheet(kRowXFormOut, 4, "LocPinX", L),
    Sheet(kRowXFormOut, 5, "LocPinY", L),
    Sheet(kRowXFormOut, 6, "Angle", A),
    Sheet(kRowXFormOut, 7, "FlipX", N),
    Sheet(kRowXFormOut, 8, "FlipY", N),
    Sheet(kRowXFormOut, 9, "ResizeMode", N),
    // Line format.
    Sheet(kRowLine, 0, "LineWeight", L),
    Sheet(kRowLine, 1, "LineColor", C),
    Sheet(kRowLine, 2, "LinePattern", N),
    Sheet(kRowLine, 3, "Rounding", L),
    Sheet(kRowLine, 4, "EndArrowSize", N),
    Sheet(kRowLine, 5, "BeginArrow", N),
    Sheet(kRowLine, 6, "EndArrow", N),
    Sheet(kRowLine, 7, "LineCap", N),
    Sheet(kRowLine, 8, "BeginArrowSize", N),
    Sheet(kRowLine, 9, "LineColorTrans", N),
    // Fill format.
    Sheet(kRowFill, 0, "FillForegnd", C),
    Sheet(kRowFill, 1, "FillBkgnd", C),
    Sheet(kRowFill, 2, "FillPattern", N),
    Sheet(kRowFill, 3, "ShdwForegnd", C),
    Sheet(kRowFill, 4, "ShdwBkgnd", C),
    Sheet(kRowFill, 5, "ShdwPattern", N),
    Sheet(kRowFill, 6, "FillForegndTrans", N),
    Sheet(kRowFill, 7, "FillBkgndTrans", N),
    Sheet(kRowFill, 8, "ShdwForegndTrans", N),
    Sheet(kRowFill, 9, "ShdwBkgndTrans", N),
    // End points of a one-dimensional shape.
    Sheet(kRowXForm1D, 0, "BeginX", L),
    Sheet(kRowXForm1D, 1, "BeginY", L),
    Sheet(kRowXForm1D, 2, "EndX", L),
    Sheet(kRowXForm1D, 3, "EndY", L),
    // Page properties of a page sheet.
    Sheet(kRowPage, 0, "PageWidth", L),
    Sheet(kRowPage, 1, "PageHeight", L),
    Sheet(kRowPage, 2, "ShdwOffsetX", L),
    Sheet(kRowPage, 3, "ShdwOffsetY", L),
    Sheet(kRowPage, 4, "PageScale", L),
    Sheet(kRowPage, 5, "DrawingScale", L),
    Sheet(kRowPage, 6, "DrawingSizeType", N),
    Sheet(kRowPage, 7, "DrawingScaleType", N),
    // Text block format.
    Sheet(kRowText, 0, "LeftMargin", L),
    Sheet(kRowText, 1, "RightMargin", L),
    Sheet(kRowText, 2, "TopMargin", L),
    Sheet(kRowText, 3, "BottomMargin", L),
    Sheet(kRowText, 4, "VerticalAlign", N),
    Sheet(kRowText, 5, "TextBkgnd", C),
    // Text transform.
    Sheet(kRowTextXForm, 0, "TxtPinX", L),
    Sheet(kRowTextXForm, 1, "TxtPinY", L),
    Sheet(kRowTextXForm, 2, "TxtWidth", L),
    Sheet(kRowTextXForm, 3, "TxtHeight", L),
    Sheet(kRowTextXForm, 4, "TxtLocPinX", L),
    Sheet(kRowTextXForm, 5, "TxtLocPinY", L),
    Sheet(kRowTextXForm, 6, "TxtAngle", A),
    // The first character row.
    CellInfo{{kSectionCharacter, 0, 0}, "Font", CellType::Font, CellPlace::Character},
    CellInfo{{kSectionCharacter, 0, 1}, "Color", C, CellPlace::Character},
    CellInfo{{kSectionCharacter, 0, 2}, "Style", N, CellPlace::Character},
    CellInfo{{kSectionCharacter, 0, 3}, "Case", N, CellPlace::Character},
    CellInfo{{kSectionCharacter, 0, 4}, "Pos", N, CellPlace::Character},
    CellInfo{{kSectionCharacter, 0, 5}, "FontScale", N, CellPlace::Character},
    CellInfo{{kSectionCharacter, 0, 7}, "Size", L, CellPlace::Character},
    // The first paragraph row.
    CellInfo{{kSectionParagraph, 0, 0}, "IndFirst", L, CellPlace::Paragraph},
    CellInfo{{kSectionParagraph, 0, 1}, "IndLeft", L, CellPlace::Paragraph},
    CellInfo{{kSectionParagraph, 0, 2}, "IndRight", L, CellPlace::Paragraph},
    CellInfo{{kSectionParagraph, 0, 3}, "SpLine", L, CellPlace::Paragraph},
    CellInfo{{kSectionParagraph, 0, 4}, "SpBefore", L, CellPlace::Paragraph},
    CellInfo{{kSectionParagraph, 0, 5}, "SpAfter", L, CellPlace::Paragraph},
    CellInfo{{kSectionParagraph, 0, 6}, "HorzAlign", N, CellPlace::Paragraph},
});

constexpr std::string_view kAddressPrefix = "SRC_";

// Reads a non-negative short at the front of text and moves past it.
bool TakeShort(std::string_view& text, short& value) {
    const char* end = text.data() + text.size();
    auto [next, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || next == text.data() || value < 0) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(next - text.data()));
    return true;
}

}  // namespace

std::optional<CellInfo> FindCell(CellAddress address) {
    // The cells by address, looked up at every cell a drawing writes.
    static const std::map<CellAddress, std::size_t> kByAddress = [] {
        std::map<CellAddress, std::size_t> byAddress;
        for (std::size_t i = kCells.size(); i-- > 0;) {
            byAddress[kCells[i].address] = i;  // the first of the table wins
        }
        return byAddress;
    }();
    const auto it = kByAddress.find(address);
    return it == kByAddress.end() ? std::nullopt : std::optional<CellInfo>(kCells[it->second]);
}

std::optional<CellInfo> FindCell(CellPlace place, std::string_view name) {
    // The cells by place and name, looked up at every name a formula refers to.
    static const std::map<std::pair<CellPlace, std::string_view>, std::size_t> kByName = [] {
        std::map<std::pair<CellPlace, std::string_view>, std::size_t> byName;
        for (std::size_t i = kCells.size(); i-- > 0;) {
            byName[{kCells[i].place, kCells[i].name}] = i;  // the first of the table wins
        }
        return byName;
    }();
    const auto it = kByName.find({place, name});
    return it == kByName.end() ? std::nullopt : std::optional<CellInfo>(kCells[it->second]);
}

std::string AddressName(CellAddress address) {
    return std::string(kAddressPrefix) + std::to_string(address.section) + "_" +
           std::to_string(address.row) + "_" + std::to_string(address.column);
}

std::optional<CellAddress> ParseAddressName(std::string_view name) {
    if (!name.starts_with(kAddressPrefix)) {
        return std::nullopt;
    }
    name.remove_prefix(kAddressPrefix.size());
    CellAddress address;
    if (!TakeShort(name, address.section) || !name.starts_with('_')) {
        return std::nullopt;
    }
    name.remove_prefix(1);
    if (!TakeShort(name, address.row) || !name.starts_with('_')) {
        return std::nullopt;
    }
    name.remove_prefix(1);
    if (!TakeShort(name, address.column) || !name.empty()) {
        return std::nullopt;
    }
    return address;
}

}  // namespace drawing
