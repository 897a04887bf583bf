#include "standins/visio/drawing/sheet_writer.h"

#include <cmath>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing::vsdx {

namespace {

// A cell's value as the file writes it: a number (inches, radians), a colour as "#RRGGBB" or,
// where the formula is an index into the colour table, as that index.
std::optional<std::string> ValueText(const std::string& formula, CellType type,
                                     const PageValues& values, const DrawingShape* shape,
                                     const std::vector<std::string>& fonts) {
    if (formula.empty()) {
        return std::nullopt;
    }
    if (type == CellType::Font) {
        const std::optional<double> number = values.NumberOf(shape, formula);
        if (number && *number >= 0 && *number < static_cast<double>(fonts.size()) &&
            *number == std::floor(*number)) {
            return fonts[static_cast<std::size_t>(*number)];
        }
        return std::nullopt;
    }
    if (type == CellType::Colour) {
        if (std::optional<double> index = values.NumberOf(shape, formula)) {
            if (*index >= 0 && *index <= 23 && *index == std::floor(*index)) {
                return NumberText(*index);
            }
        }
        if (std::optional<std::uint32_t> rgb = values.ColourOf(shape, formula)) {
            return ColourText(*rgb);
        }
        return std::nullopt;
    }
    if (std::optional<double> number = values.NumberOf(shape, formula)) {
        return NumberText(*number);
    }
    return std::nullopt;
}

// One cell: its name, its formula and its value. A formula without a value here (an empty one,
// or one that needs what the file does not know) gets the value the cell would inherit, else
// zero: programs that read values drop a shape with a cell that has none.
void WriteCell(pugi::xml_node parent, std::string_view name, const std::string& formula,
               CellType type, const PageValues& values, const DrawingShape* shape,
               CellAddress address, const std::vector<std::string>& fonts) {
    std::optional<std::string> value = ValueText(formula, type, values, shape, fonts);
    if (!value) {
        if (const std::string* inherited = values.InheritedFormula(shape, address)) {
            value = ValueText(*inherited, type, values, shape, fonts);
        }
    }
    if (!value && type == CellType::Font) {
        value = fonts.front();
    }
    pugi::xml_node cell = parent.append_child("Cell");
    cell.append_attribute("N") = std::string(name).c_str();
    cell.append_attribute("V") = value ? value->c_str() : "0";
    cell.append_attribute("F") = formula.c_str();
}

}  // namespace

// The cells of a shape or page sheet: the named ones as cells of the sheet or of the first
// character or paragraph row, the others in the User section under names that spell their
// addresses.
void WriteSheet(pugi::xml_node sheet, const CellMap& cells, const PageValues& values,
                const DrawingShape* shape, const std::vector<std::string>& fonts) {
    pugi::xml_node user;
    pugi::xml_node character;
    pugi::xml_node paragraph;
    const auto rowOf = [&](pugi::xml_node& row, const char* section) {
        if (!row) {
            pugi::xml_node node = sheet.append_child("Section");
            node.append_attribute("N") = section;
            row = node.append_child("Row");
            row.append_attribute("IX") = 0;
        }
        return row;
    };
    for (const auto& [address, formula] : cells) {
        std::optional<CellInfo> info = FindCell(address);
        if (!info) {
            continue;
        }
        if (info->place == CellPlace::Sheet) {
            WriteCell(sheet, info->name, formula, info->type, values, shape, address, fonts);
        }
    }
    for (const auto& [address, formula] : cells) {
        std::optional<CellInfo> info = FindCell(address);
        if (info && info->place == CellPlace::Character) {
            WriteCell(rowOf(character, "Character"), info->name, formula, info->type, values, shape,
                      address, fonts);
        } else if (info && info->place == CellPlace::Paragraph) {
            WriteCell(rowOf(paragraph, "Paragraph"), info->name, formula, info->type, values, shape,
                      address, fonts);
        } else if (!info && address.section != kSectionGeometry) {
            if (!user) {
                user = sheet.append_child("Section");
                user.append_attribute("N") = "User";
            }
            pugi::xml_node row = user.append_child("Row");
            row.append_attribute("N") = AddressName(address).c_str();
            WriteCell(row, "Value", formula, CellType::Number, values, shape, address, fonts);
        }
    }
}

// The cells a shape inherits from its kind, with their values and the formula "Inh": other
// programs see where the shape's pin and text block are, and a reader of the file knows them
// for inherited, not the shape's own.
void WriteInherited(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values) {
    for (const auto& [address, formula] : KindCells(shape.kind)) {
        if (shape.cells.count(address) != 0) {
            continue;
        }
        std::optional<CellInfo> info = FindCell(address);
        std::optional<double> value = values.NumberOf(&shape, formula);
        if (!info || !value) {
            continue;
        }
        // Cells come before the sections of a sheet.
        pugi::xml_node section = Child(shapeNode, "Section");
        pugi::xml_node cell = section ? shapeNode.insert_child_before("Cell", section)
                                      : shapeNode.append_child("Cell");
        cell.append_attribute("N") = std::string(info->name).c_str();
        cell.append_attribute("V") = NumberText(*value).c_str();
        cell.append_attribute("F") = "Inh";
    }
}

// The outline a shape is drawn with, in its own frame: the rows of its own geometry or of its
// kind's, each cell with its formula and its value (a PolylineTo row's A cell and a NURBSTo row's
// E cell are formulas whose value is their text).
void WriteGeometry(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values) {
    const std::vector<short>& tags = GeometryTags(shape);
    if (tags.empty()) {
        return;
    }
    pugi::xml_node section = shapeNode.append_child("Section");
    section.append_attribute("N") = "Geometry";
    section.append_attribute("IX") = 0;
    for (std::size_t r = 0; r < tags.size(); ++r) {
        const short tag = tags[r];
        pugi::xml_node row = section;
        if (tag != kTagComponent) {
            row = section.append_child("Row");
            row.append_attribute("T") = std::string(TagName(tag)).c_str();
            row.append_attribute("IX") = static_cast<unsigned>(r);
        }
        for (short column = 0; column < ColumnsOf(tag); ++column) {
            const CellAddress address{kSectionGeometry, static_cast<short>(r), column};
            const std::string* formula = GeometryFormula(shape, address);
            const std::string text = formula == nullptr ? std::string() : *formula;
            pugi::xml_node cell = row.append_child("Cell");
            cell.append_attribute("N") = std::string(GeometryCellName(tag, column)).c_str();
            if ((tag == kTagNURBSTo && column == kGeometryE) ||
                (tag == kTagPolylineTo && column == kGeometryA)) {
                cell.append_attribute("V") = text.c_str();
                cell.append_attribute("F") = text.c_str();
                continue;
            }
            const std::optional<double> value = values.NumberOf(&shape, text);
            cell.append_attribute("V") = NumberText(value.value_or(0.0)).c_str();
            if (tag != kTagComponent) {
                cell.append_attribute("F") = text.c_str();
            }
        }
    }
}

}  // namespace drawing::vsdx
