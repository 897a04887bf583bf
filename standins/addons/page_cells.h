#pragma once
// Formulas for many cells of the shapes of one page, gathered while the shapes are drawn and
// written in one call of the page's SetFormulas, which is how the add-ons stay quick: one call
// to Visio per page instead of one per cell.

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
    // Writes every gathered formula in one call and forgets them; a failure is an AddonError.
    void Write(const CVisioPage& page);

private:
    std::vector<VisioShapeCellAddress> m_cells;
    std::vector<CComBSTR> m_formulas;
};

// A drawn shape: its wrapper and its number on the page.
struct DrawnShape {
    CVisioShape shape;
    short id = 0;
};

// Draws a rectangle or a line through the page (inches) and names it and gives it its text
// (nothing is set for an empty one); failures are AddonErrors.
DrawnShape DrawBox(const CVisioPage& page, double x1, double y1, double x2, double y2,
                   const std::string& name, const std::string& text);
DrawnShape DrawConnector(const CVisioPage& page, double x1, double y1, double x2, double y2,
                         const std::string& name, const std::string& text);

// The page with the number (from 1) of a drawing: the first page is there already, the others
// are added.
CVisioPage PageOf(const CVisioDocument& document, int number);
