#pragma once
// A shape's geometry as Visio numbers it: the first geometry section is section 10; its row 0
// is the component row (NoFill, NoLine, NoShow, NoSnap in columns 0-3), and from row 1 on come
// the vertex rows, each of a kind Visio tags with a number: a MoveTo row, then LineTo, PolylineTo
// or NURBSTo rows. A vertex row's X and Y (columns 0 and 1) are a point in the shape's own frame,
// inches from the lower left corner of its width and height, before its turn; a PolylineTo row
// also has A (column 2), the POLYLINE formula of the points it passes through on its way there
// (formula.h); a NURBSTo row A to E (columns 2-6): the last knot, the last weight, the first
// knot, the first weight and the NURBS formula of the control points.
//
// A shape without geometry of its own is drawn as its kind is (KindGeometry): a box along its
// frame, a line along its width. Its first change to a geometry row gives it its kind's rows as
// its own (OwnGeometry), so that it can change them one by one.

#include <optional>
#include <string_view>

#include "standins/visio/drawing/drawing.h"

namespace drawing {

inline constexpr short kSectionGeometry = 10;
inline constexpr short kRowComponent = 0;
inline constexpr short kRowFirstVertex = 1;

// Visio's row tags.
inline constexpr short kTagComponent = 137;
inline constexpr short kTagMoveTo = 138;
inline constexpr short kTagLineTo = 139;
inline constexpr short kTagPolylineTo = 193;
inline constexpr short kTagNURBSTo = 195;

// Columns of a vertex row.
inline constexpr short kGeometryX = 0;
inline constexpr short kGeometryY = 1;
inline constexpr short kGeometryA = 2;
inline constexpr short kGeometryE = 6;
// Columns of the component row.
inline constexpr short kGeometryNoFill = 0;
inline constexpr short kGeometryNoLine = 1;

struct GeometryRows {
    std::vector<short> tags;  // by row, the component row first
    CellMap cells;            // formulas of section 10
};

// The geometry a shape of a kind is drawn with where it has none of its own (none for a shape
// without geometry).
const GeometryRows& KindGeometry(ShapeKind kind);

// How many columns a row of a tag has; 0 for a tag this drawing does not keep.
short ColumnsOf(short tag);
// The file's names of a tag and of a row's cells, and back.
std::string_view TagName(short tag);
std::optional<short> TagNamed(std::string_view name);
std::string_view GeometryCellName(short tag, short column);
std::optional<short> GeometryColumnNamed(short tag, std::string_view name);

// The geometry the shape is drawn with: its own, else its kind's.
const std::vector<short>& GeometryTags(const DrawingShape& shape);
// Whether the shape's geometry has a cell at the address.
bool HasGeometryCell(const DrawingShape& shape, CellAddress address);
// The formula of a geometry cell: the shape's own, else its kind's; nullptr for none.
const std::string* GeometryFormula(const DrawingShape& shape, CellAddress address);

// Gives the shape its kind's geometry as its own, where it has none yet.
void OwnGeometry(DrawingShape& shape);
// Inserts count rows of a vertex tag (LineTo, PolylineTo, NURBSTo, MoveTo) before row (from 1;
// the number of rows appends), moving the cells of the rows after them; their cells get the
// formula "0", a PolylineTo row's A cell a polyline through no point.
// False, changing nothing, for a shape without geometry, a row out of range or another tag.
bool AddGeometryRows(DrawingShape& shape, short row, short tag, short count);
// A line along a route through points of the page (inches, at least two): its end points the
// first and last, its frame not turned and as wide and high as its end points are apart
// (GUARD(EndX-BeginX), GUARD(EndY-BeginY)), so that its origin is the begin point; its geometry a
// MoveTo there and a LineTo to each further point, as offsets from it.
DrawingShape MakeRoutedLine(int id, const std::vector<std::pair<double, double>>& points);

// Whether a geometry cell of the shape can hold the formula: false for a PolylineTo row's A cell
// and a formula that is no polyline ParsePolyline reads.
bool GeometryFormulaFits(const DrawingShape& shape, CellAddress address, std::string_view formula);

// The points a vertex row of the shape's geometry passes through on the way to its end point,
// in its frame, for a frame of the width and height: a PolylineTo row's, else none (also for a
// polyline formula that cannot be read: the row runs straight to its end).
std::vector<std::pair<double, double>> RowInnerPoints(const DrawingShape& shape, short row,
                                                      double width, double height);

// A line from begin to end (page inches) with the frame MakeRoutedLine gives it, whose geometry
// is one polyline: a MoveTo at the frame's origin (0, 0), the begin point, and a
// PolylineTo to its far corner (Width*1, Height*1), the end point, through no point yet
// ("POLYLINE(0, 0)"); so that a client writes a whole route into the three cells of row 2 (X, Y
// and A) besides the end points.
DrawingShape MakeRoutedPolyline(int id, std::pair<double, double> begin,
                                std::pair<double, double> end);

// Forgets the shape's own geometry where it is its kind's, as read from a file.
void DropKindGeometry(DrawingShape& shape);

}  // namespace drawing
