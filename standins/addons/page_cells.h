#pragma once
// Formulas for many cells of the shapes of one page, gathered while the shapes are drawn and
// written in one call of the page's SetFormulas, which is how the add-ons stay quick: one call
// to Visio per page instead of one per cell. It also counts the shapes drawn on the page: Visio
// numbers the shapes of a new page 1, 2, 3, ... in the order they are drawn, so a shape's
// number is known without asking for it; Write asks once, for the last shape drawn, and fails
// when Visio numbered them otherwise.

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "src/visio/visio_wrappers.h"

class PageCells {
public:
    // The formula of a cell of the shape with number shapeId (0: the page's own sheet).
    void Set(short shapeId, short section, short row, short column, const std::string& formula);
    void Set(short shapeId, short section, short row, short column, const CString& formula);

    bool empty() const { return m_cells.empty(); }
    // Checks the numbering, then writes every gathered formula in one call and forgets them; a
    // failure is an AddonError.
    void Write(const CVisioPage& page);

    // The number the next shape drawn gets, and the shape just drawn.
    short NextShapeId() const { return static_cast<short>(m_drawn + 1); }
    void Drawn(const CVisioShape& shape);

private:
    std::vector<VisioShapeCellAddress> m_cells;
    std::vector<CComBSTR> m_formulas;
    int m_drawn = 0;
    CVisioShape m_last;  // the last shape drawn, until its number is checked
};

// A drawn shape: its wrapper and its number on the page.
struct DrawnShape {
    CVisioShape shape;
    short id = 0;
};

// Draws a rectangle or a line on the page (inches), names it (an empty name keeps the one
// Visio gives it) and gives it its text (nothing is written for an empty one), counting it in
// the page's cells; failures are AddonErrors.
DrawnShape DrawBox(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                   double y2, const std::string& name, const std::string& text);
DrawnShape DrawConnector(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                         double y2, const std::string& name, const std::string& text);

// The page with the number (from 1) of a drawing: the first page is there already, the others
// are added.
CVisioPage PageOf(const CVisioDocument& document, int number);
