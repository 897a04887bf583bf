#pragma once
// The values of the cells of one page: a shape's own formula where it has one, else the
// document style's (line, fill and text defaults that every shape of a drawing file inherits),
// evaluated with the names of the shape's other cells, the page's ("ThePage!PageWidth") and
// other shapes' ("Sheet.2!PinX").

#include <cstdint>
#include <optional>
#include <string>

#include "standins/visio/drawing/drawing.h"

namespace drawing {

// The formulas of the document style that a drawing file declares and its shapes inherit.
const CellMap& StyleCells();
// The formulas a shape of a kind has where it holds none of its own: the local pin and the
// text block at the middle of the shape, the text block as large as the shape; for a line, the
// transform that follows its end points.
const CellMap& KindCells(ShapeKind kind);
// The formulas a page sheet falls back on: a letter-sized page, scales of one inch.
const CellMap& PageDefaultCells();

class PageValues {
public:
    explicit PageValues(const DrawingPage& page) : m_page(page) {}

    // The formula of a cell of a shape (null: of the page sheet): its own, else its kind's,
    // else the style's; nullptr when there is none.
    const std::string* Formula(const DrawingShape* shape, CellAddress address) const;
    // The formula the cell would have without the shape's own: its kind's, else the style's.
    const std::string* InheritedFormula(const DrawingShape* shape, CellAddress address) const;
    // The cell's value: inches for a length, radians for an angle.
    std::optional<double> Number(const DrawingShape* shape, CellAddress address) const;
    std::optional<std::uint32_t> Colour(const DrawingShape* shape, CellAddress address) const;
    // The value of a formula met in a cell of shape (null: of the page sheet).
    std::optional<double> NumberOf(const DrawingShape* shape, const std::string& formula) const;
    std::optional<std::uint32_t> ColourOf(const DrawingShape* shape,
                                          const std::string& formula) const;

    const DrawingPage& page() const { return m_page; }

private:
    std::optional<double> Resolve(const DrawingShape* shape, std::string_view name) const;

    const DrawingPage& m_page;
    // How deep cell references are followed at the moment; a cycle ends at the limit.
    mutable int m_depth = 0;
    // How many references one value has followed so far; formulas that name the same cells
    // over and over end at the limit instead of taking forever.
    mutable int m_steps = 0;
};

}  // namespace drawing
