#pragma once
// The sheets of a drawing file: a shape's or page's cells with their formulas and values, the
// cells a shape inherits, and a shape's geometry.

#include <pugixml.hpp>

#include "standins/visio/drawing/drawing.h"
#include "standins/visio/drawing/sheet_values.h"

namespace drawing::vsdx {

// The cells of a shape (null: of the page sheet) into its sheet element: the named ones as
// cells of the sheet or of the first character or paragraph row, the others in the User
// section under names that spell their addresses. A Font cell's value is the name its number
// has in the drawing's fonts.
void WriteSheet(pugi::xml_node sheet, const CellMap& cells, const PageValues& values,
                const DrawingShape* shape, const std::vector<std::string>& fonts);
// The cells a shape inherits from its kind, with their values and the formula "Inh".
void WriteInherited(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values);
// The outline a shape is drawn with: its own geometry, else its kind's.
void WriteGeometry(pugi::xml_node shapeNode, const DrawingShape& shape, const PageValues& values);

}  // namespace drawing::vsdx
