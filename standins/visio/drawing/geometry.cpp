/*
 * Answers which rows and cells a shape's geometry has and which formulas they hold, and builds or
 * changes them. One table of row tags gives the names and column counts that the address checks
 * rest on. Reads go to the shape's own rows when it has some, else to shared rows of its kind;
 * adding rows first copies the shared ones into the shape. A row's number is its index in the tag
 * list, while its cells lie in the cell map under that number, so the two must change together.
 */
#include "standins/visio/drawing/geometry.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/formula.h"

namespace drawing {

namespace {

// A column number is the index into cells. ColumnsOf counts up to the first empty entry, so the
// names must stand without a gap.
struct TagInfo {
    short tag;
    std::string_view name;
    std::array<std::string_view, 7> cells;
};

constexpr std::array<TagInfo, 5> kTags = {{
    {kTagComponent, "", {"NoFill", "NoLine", "NoShow", "NoSnap"}},
    {kTagMoveTo, "MoveTo", {"X", "Y"}},
    {kTagLineTo, "LineTo", {"X", "Y"}},
    {kTagPolylineTo, "PolylineTo", {"X", "Y", "A"}},
    {kTagNURBSTo, "NURBSTo", {"X", "Y", "A", "B", "C", "D", "E"}},
}};

const TagInfo* InfoOf(short tag) {
    for (const TagInfo& info : kTags) {
        if (info.tag == tag) {
            return &info;
        }
    }
    return nullptr;
}

// The row number is taken before the tag is added, so it equals the index the tag gets: after the
// component row, the first vertex is row 1.
void Vertex(GeometryRows& rows, short tag, const char* x, const char* y) {
    const auto row = static_cast<short>(rows.tags.size());
    rows.tags.push_back(tag);
    rows.cells[{kSectionGeometry, row, kGeometryX}] = x;
    rows.cells[{kSectionGeometry, row, kGeometryY}] = y;
}

GeometryRows Component(bool noFill) {
    GeometryRows rows;
    rows.tags.push_back(kTagComponent);
    for (short column = 0; column < 4; ++column) {
        rows.cells[{kSectionGeometry, kRowComponent, column}] =
            column == kGeometryNoFill && noFill ? "1" : "0";
    }
    return rows;
}

// A polyline through no point.
constexpr const char* kNoPolyline = "POLYLINE(0, 0)";

}  // namespace

// The rows are built once and then shared by all shapes of the kind, so the references stay valid.
// Their formulas hang on Width and Height, so the same rows fit a frame of any size.
const GeometryRows& KindGeometry(ShapeKind kind) {
    static const GeometryRows kNone;
    static const GeometryRows kBox = [] {
        GeometryRows rows = Component(false);
        Vertex(rows, kTagMoveTo, "Width*0", "Height*0");
        Vertex(rows, kTagLineTo, "Width*1", "Height*0");
        Vertex(rows, kTagLineTo, "Width*1", "Height*1");
        Vertex(rows, kTagLineTo, "Width*0", "Height*1");
        Vertex(rows, kTagLineTo, "Geometry1.X1", "Geometry1.Y1");
        return rows;
    }();
    static const GeometryRows kLine = [] {
        GeometryRows rows = Component(true);
        Vertex(rows, kTagMoveTo, "Width*0", "Height*0");
        Vertex(rows, kTagLineTo, "Width*1", "Height*0");
        return rows;
    }();
    switch (kind) {
        case ShapeKind::Rectangle:
            return kBox;
        case ShapeKind::Line:
            return kLine;
        default:
            return kNone;
    }
}

short ColumnsOf(short tag) {
    const TagInfo* info = InfoOf(tag);
    if (info == nullptr) {
        return 0;
    }
    short n = 0;
    // The size test comes first because a NURBSTo row fills all seven names and has no empty one
    // to stop at.
    while (n < static_cast<short>(info->cells.size()) && !info->cells[n].empty()) {
        ++n;
    }
    return n;
}

std::string_view TagName(short tag) {
    const TagInfo* info = InfoOf(tag);
    return info == nullptr ? std::string_view() : info->name;
}

std::optional<short> TagNamed(std::string_view name) {
    for (const TagInfo& info : kTags) {
        if (!name.empty() && info.name == name) {
            return info.tag;
        }
    }
    return std::nullopt;
}

std::string_view GeometryCellName(short tag, short column) {
    const TagInfo* info = InfoOf(tag);
    return info == nullptr || column < 0 || column >= ColumnsOf(tag) ? std::string_view()
                                                                     : info->cells[column];
}

// The search ends before the unused entries of the table, so an empty name finds no column, and
// neither does an unknown tag.
std::optional<short> GeometryColumnNamed(short tag, std::string_view name) {
    for (short column = 0; column < ColumnsOf(tag); ++column) {
        if (GeometryCellName(tag, column) == name) {
            return column;
        }
    }
    return std::nullopt;
}

const std::vector<short>& GeometryTags(const DrawingShape& shape) {
    return shape.geometry.empty() ? KindGeometry(shape.kind).tags : shape.geometry;
}

bool HasGeometryCell(const DrawingShape& shape, CellAddress address) {
    const std::vector<short>& tags = GeometryTags(shape);
    // The order matters: the row is checked against the tag count before it is used as an index.
    // The column is checked against that row's own tag, so column 2 exists in a PolylineTo row but
    // not in a LineTo row.
    return address.section == kSectionGeometry && address.row >= 0 &&
           static_cast<std::size_t>(address.row) < tags.size() && address.column >= 0 &&
           address.column < ColumnsOf(tags[static_cast<std::size_t>(address.row)]);
}

const std::string* GeometryFormula(const DrawingShape& shape, CellAddress address) {
    if (!HasGeometryCell(shape, address)) {
        return nullptr;
    }
    // The cells come from the same side as the tags: once a shape has its own rows, a missing cell
    // gives nullptr, not the kind's formula.
    const CellMap& cells = shape.geometry.empty() ? KindGeometry(shape.kind).cells : shape.cells;
    const auto it = cells.find(address);
    return it == cells.end() ? nullptr : &it->second;
}

void OwnGeometry(DrawingShape& shape) {
    if (!shape.geometry.empty()) {
        return;
    }
    const GeometryRows& kind = KindGeometry(shape.kind);
    shape.geometry = kind.tags;
    for (const auto& [address, formula] : kind.cells) {
        // A formula the shape already holds at the address stays, as emplace does not overwrite.
        shape.cells.emplace(address, formula);
    }
}

bool AddGeometryRows(DrawingShape& shape, short row, short tag, short count) {
    const std::size_t rows = GeometryTags(shape).size();
    // The limit on the sum keeps row numbers within a short. The component tag needs a test of its
    // own because it has columns and would pass the last one.
    if (rows == 0 || row < kRowFirstVertex || static_cast<std::size_t>(row) > rows || count < 1 ||
        rows + static_cast<std::size_t>(count) > 32767 || tag == kTagComponent ||
        ColumnsOf(tag) == 0) {
        return false;
    }
    OwnGeometry(shape);
    // The cells of the rows from row on move down by count, the last first.
    const auto first = shape.cells.lower_bound({kSectionGeometry, row, 0});
    const auto last = shape.cells.lower_bound({kSectionGeometry + 1, 0, 0});
    // All cells are taken out before the first goes back, so a shifted address cannot meet a cell
    // still waiting to move. In a box of six rows, adding two before row 3 sends rows 3, 4 and 5
    // to 5, 6 and 7.
    std::vector<std::pair<CellAddress, std::string>> moved(std::make_move_iterator(first),
                                                           std::make_move_iterator(last));
    shape.cells.erase(first, last);
    for (auto& [address, formula] : moved) {
        address.row = static_cast<short>(address.row + count);
        shape.cells.emplace(address, std::move(formula));
    }
    shape.geometry.insert(shape.geometry.begin() + row, static_cast<std::size_t>(count), tag);
    for (short r = row; r < row + count; ++r) {
        for (short column = 0; column < ColumnsOf(tag); ++column) {
            shape.cells[{kSectionGeometry, r, column}] = "0";
        }
        if (tag == kTagPolylineTo) {
            // Replaces the "0" just written, which is no POLYLINE call and would not pass
            // GeometryFormulaFits.
            shape.cells[{kSectionGeometry, r, kGeometryA}] = kNoPolyline;
        }
    }
    return true;
}

bool GeometryFormulaFits(const DrawingShape& shape, CellAddress address, std::string_view formula) {
    // An address the shape does not have also gives true, so the answer does not tell whether the
    // cell exists.
    if (!HasGeometryCell(shape, address) || address.column != kGeometryA ||
        GeometryTags(shape)[static_cast<std::size_t>(address.row)] != kTagPolylineTo) {
        return true;
    }
    return ParsePolyline(formula).has_value();
}

std::vector<std::pair<double, double>> RowInnerPoints(const DrawingShape& shape, short row,
                                                      double width, double height) {
    const CellAddress address{kSectionGeometry, row, kGeometryA};
    if (!HasGeometryCell(shape, address) ||
        GeometryTags(shape)[static_cast<std::size_t>(row)] != kTagPolylineTo) {
        return {};
    }
    const std::string* formula = GeometryFormula(shape, address);
    std::optional<Polyline> polyline = formula == nullptr ? std::nullopt : ParsePolyline(*formula);
    if (!polyline) {
        return {};
    }
    // Each axis follows its own type: with a width of 4, a fractional x of 0.25 becomes 1, while a
    // local x stays as it is.
    for (auto& [x, y] : polyline->points) {
        x = polyline->xLocal ? x : x * width;
        y = polyline->yLocal ? y : y * height;
    }
    return std::move(polyline->points);
}

DrawingShape MakeRoutedLine(int id, const std::vector<std::pair<double, double>>& points) {
    const auto [x0, y0] = points.front();
    const auto [x1, y1] = points.back();
    DrawingShape line = MakeLine(id, x0, y0, x1, y1);
    line.SetFormula(kWidth, "GUARD(EndX-BeginX)");
    line.SetFormula(kHeight, "GUARD(EndY-BeginY)");
    line.SetFormula(kAngle, "0 deg");
    line.geometry = KindGeometry(ShapeKind::Line).tags;
    // One component row and one row for each point: a route (1, 1), (4, 1), (4, 3) gives four
    // rows, with vertices at the offsets (0, 0), (3, 0) and (3, 2).
    line.geometry.resize(1 + points.size(), kTagLineTo);
    line.geometry[kRowFirstVertex] = kTagMoveTo;
    for (const auto& [address, formula] : KindGeometry(ShapeKind::Line).cells) {
        if (address.row == kRowComponent) {
            line.cells[address] = formula;
        }
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        const auto row = static_cast<short>(kRowFirstVertex + k);
        line.cells[{kSectionGeometry, row, kGeometryX}] = NumberText(points[k].first - x0);
        line.cells[{kSectionGeometry, row, kGeometryY}] = NumberText(points[k].second - y0);
    }
    return line;
}

DrawingShape MakeRoutedPolyline(int id, std::pair<double, double> begin,
                                std::pair<double, double> end) {
    // The frame and the component cells are kept from this line; the cells of its two vertex rows
    // are overwritten below. The far corner is written with Width and Height, so it follows the
    // end points.
    DrawingShape line = MakeRoutedLine(id, {begin, end});
    line.geometry = {kTagComponent, kTagMoveTo, kTagPolylineTo};
    const short moveTo = kRowFirstVertex;
    const short polylineTo = kRowFirstVertex + 1;
    line.cells[{kSectionGeometry, moveTo, kGeometryX}] = "0";
    line.cells[{kSectionGeometry, moveTo, kGeometryY}] = "0";
    line.cells[{kSectionGeometry, polylineTo, kGeometryX}] = "Width*1";
    line.cells[{kSectionGeometry, polylineTo, kGeometryY}] = "Height*1";
    line.cells[{kSectionGeometry, polylineTo, kGeometryA}] = kNoPolyline;
    return line;
}

void DropKindGeometry(DrawingShape& shape) {
    const GeometryRows& kind = KindGeometry(shape.kind);
    if (shape.geometry != kind.tags) {
        return;
    }
    const auto first = shape.cells.lower_bound({kSectionGeometry, 0, 0});
    const auto last = shape.cells.lower_bound({kSectionGeometry + 1, 0, 0});
    // Keys, formulas and the number of cells must all match, so a single changed, missing or
    // additional cell keeps the shape's own geometry.
    if (!std::equal(first, last, kind.cells.begin(), kind.cells.end())) {
        return;
    }
    shape.cells.erase(first, last);
    shape.geometry.clear();
}

}  // namespace drawing
