#pragma once
// The value a drawing file stores beside each cell's formula, for readers that do not evaluate
// formulas: lengths in inches, angles in radians, colours as "#rrggbb" for RGB(...) or as the
// colour's number. Only simple formulas are evaluated (a number with a unit of in, mm, cm, pt,
// ft or deg; another cell of the same shape times a number; RGB(r,g,b)); any other formula's
// value is 0. The stand-in itself reads the formulas back, never the values.

#include <string>

#include "standins/visio/drawing.h"

namespace visio_standin {

std::string CellValue(const ShapeData& shape, CellKey key);

}  // namespace visio_standin
