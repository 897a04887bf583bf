#include "standins/visio/drawing/sheet_writer.h"

#include <cmath>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing::vsdx {

namespace {

// A cell's value as the file writes it: a number (inches, radians), a colour as "#RRGGBB" or,
// where the formula is an index into the colour table, as that index.
std::optional<std::string> ValueText(const std::string& formula, CellType type,
                                     const PageValues& values, const DrawingShape* shape) {
    if (formula.empty()) {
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
               CellAddress address) {
    std::optional<std::string> value = ValueText(formula, type, values, shape);
    if (!value) {
        if (const std::string* inherited = values.InheritedFormula(shape, address)) {
            value = ValueText(*inherited, type, values, shape);
        }
    }
    pugi::xml_node cell = parent.append_child("Cell");
    cell.append_attribute("N") = std::string(name).c_str();
    cell.append_attribute("V") = value ? value->c_str() : "0";
    cell.append_attribute("F") = formula.c_str();
}

void GeometryCell(pugi::xml_node row, const char* name, const char* formula, double value) {
    pugi::xml_node cell = row.append_child("Cell");
    cell.append_attribute("N") = name;
    cell.append_attribute("V") = NumberText(value).c_str();
    cell.append_attribute("F") = formula;
}

}  // namespace

// The cells of a shape or page sheet: the named ones as cells of the sheet or of the first
// character or paragraph row, the others in the User section under names that spell their
// addresses.
void WriteSheet(pugi::xml_node sheet, const CellMap& cells, const PageValues& values,
                const DrawingShape* shape) {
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
            WriteCell(sheet, info->name, formula, info->type, values, shape, address);
        }
    }
    for (const auto& [address, formula] : cells) {
        std::optional<CellInfo> info = FindCell(address);
        if (info && info->place == CellPlace::Character) {
            WriteCell(rowOf(character, "Character"), info->name, formula, info->type, values, shape,
                      address);
        } else if (info && info->place == CellPlace::Paragraph) {
            WriteCell(rowOf(paragraph, "Paragraph"), info->name, formula, info->type, values, shape,
                      address);
        } else if (!info) {
            if (!user) {
                user = sheet.append_child("Section");
                user.append_attribute("N") = "User";
            }
            pugi::xml_node row = user.append_child("Row");
            row.append_attribute("N") = AddressName(address).c_str();
            WriteCell(row, "Value", formula, CellType::Number, values, shape, address);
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

// The outline a rectangle or a line is drawn with, in the shape's own coordinates.
void WriteGeometry(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values) {
    if (shape.kind == ShapeKind::Other) {
        return;
    }
    const double width = values.Number(&shape, kWidth).value_or(0.0);
    const double height = values.Number(&shape, kHeight).value_or(0.0);
    pugi::xml_node section = shapeNode.append_child("Section");
    section.append_attribute("N") = "Geometry";
    section.append_attribute("IX") = 0;
    const bool line = shape.kind == ShapeKind::Line;
    for (const auto& [name, value] : {std::pair{"NoFill", line ? 1 : 0}, std::pair{"NoLine", 0},
                                      std::pair{"NoShow", 0}, std::pair{"NoSnap", 0}}) {
        pugi::xml_node cell = section.append_child("Cell");
        cell.append_attribute("N") = name;
        cell.append_attribute("V") = value;
    }
    struct Vertex {
        const char* type;
        const char* x;
        double xValue;
        const char* y;
        double yValue;
    };
    std::vector<Vertex> vertices;
    if (line) {
        vertices = {{"MoveTo", "Width*0", 0, "Height*0", 0},
                    {"LineTo", "Width*1", width, "Height*0", 0}};
    } else {
        vertices = {{"MoveTo", "Width*0", 0, "Height*0", 0},
                    {"LineTo", "Width*1", width, "Height*0", 0},
                    {"LineTo", "Width*1", width, "Height*1", height},
                    {"LineTo", "Width*0", 0, "Height*1", height},
                    {"LineTo", "Geometry1.X1", 0, "Geometry1.Y1", 0}};
    }
    int ix = 1;
    for (const Vertex& vertex : vertices) {
        pugi::xml_node row = section.append_child("Row");
        row.append_attribute("T") = vertex.type;
        row.append_attribute("IX") = ix++;
        GeometryCell(row, "X", vertex.x, vertex.xValue);
        GeometryCell(row, "Y", vertex.y, vertex.yValue);
    }
}

}  // namespace drawing::vsdx
