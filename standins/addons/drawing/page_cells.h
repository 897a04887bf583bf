#pragma once
// The shapes of one page and formulas for many cells of them, gathered while a drawing is worked
// out and sent to Visio in a few calls a page, which is how the add-ons stay quick: Write drops
// the shapes gathered in one DropMany call, names them and gives them their texts in one call
// each, and writes the formulas in one SetFormulas call. Visio numbers the shapes of a new page
// 1, 2, 3, ... in the order they are dropped, so a shape's number is known when it is gathered,
// for the formulas that name it; Write checks the numbers Visio answers and fails when they
// differ.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"
#include "src/visio/visio_wrappers.h"

class PageCells {
public:
    // The formula of a cell of the shape with number shapeId (0: the page's own sheet).
    void Set(short shapeId, short section, short row, short column, const std::string& formula);
    void Set(short shapeId, short section, short row, short column, const CString& formula);

    bool empty() const { return m_cells.empty() && m_masters.empty(); }
    // Sends the shapes and the formulas gathered to the page and forgets them; a failure, and
    // shapes gathered for another page, are AddonErrors.
    void Write(const CVisioPage& page);

    // The number the next shape gathered gets.
    short NextShapeId() const { return static_cast<short>(m_drawn + 1); }
    // Gathers a shape to drop on page: an instance of the master (Visio's "Rectangle", "Line"
    // or "Polyline") with its pin at (x, y), in inches, its name and its text (an empty name
    // keeps the one Visio gives it; an empty text writes none). Answers its number.
    short Drop(const CVisioPage& page, const char16_t* master, double x, double y,
               const std::string& name, const std::string& text);

private:
    std::vector<VisioShapeCellAddress> m_cells;
    std::vector<CComBSTR> m_formulas;
    CVisioPage m_page;  // where the shapes gathered go
    std::vector<CComBSTR> m_masters;
    std::vector<double> m_xy;
    std::vector<short> m_namedIds;
    std::vector<CComBSTR> m_names;
    std::vector<short> m_textIds;
    std::vector<CComBSTR> m_texts;
    int m_drawn = 0;  // the shapes gathered for the page so far, dropped or not
};

// A shape gathered for a page, by its number there.
struct DrawnShape {
    short id = 0;
};

// Gathers a rectangle or a line between two points of the page (inches), with its name (an
// empty name keeps the one Visio gives it) and its text (empty: none), as DrawRectangle and
// DrawLine would draw it.
DrawnShape DrawBox(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                   double y2, const std::string& name, const std::string& text);
DrawnShape DrawConnector(const CVisioPage& page, PageCells& cells, double x1, double y1, double x2,
                         double y2, const std::string& name, const std::string& text);

// The formulas of a line's end points: BeginX, BeginY, EndX and EndY.
using EndFormulas = std::array<std::string, 4>;

// Gathers a line along a route through points of the page (inches, at least two), with its text
// (empty: none), as DrawPolyline draws it but dropped with the page's other shapes: an instance
// of the "Polyline" master, whose frame is not turned and as wide and high as its end points are
// apart, so that its origin is the begin point, and whose geometry is a MoveTo there; its end
// points get the formulas given (the route's first and last points, as numbers or glued), its
// PolylineTo row the last point and the points between, as offsets from the first in inches.
DrawnShape DrawRoute(const CVisioPage& page, PageCells& cells,
                     const std::vector<std::pair<double, double>>& route, const EndFormulas& ends,
                     const std::string& text);

// The page with the number (from 1) of a drawing: the first page is there already, the others
// are added.
CVisioPage PageOf(const CVisioDocument& document, int number);
