#pragma once
// A drawing as plain data: pages, each with its page sheet and its shapes; each shape with its
// cells, its text and, for a line, the shapes its ends are glued to. This is what a drawing
// file holds and what the Visio stand-in keeps for each of its documents; the file layer
// (vsdx.h, svg.h) reads and writes it and nothing else.
//
// A cell is addressed as Visio addresses it, by section, row and column (cells.h names them)
// and holds the text of its formula: "1.5", "1.5 in", "Width*0.5", "#FF0000", "RGB(255,0,0)".

#include <compare>
#include <map>
#include <string>
#include <vector>

namespace drawing {

struct CellAddress {
    short section = 0;
    short row = 0;
    short column = 0;
    auto operator<=>(const CellAddress&) const = default;
};

// Formula texts by cell address.
using CellMap = std::map<CellAddress, std::string>;

enum class ShapeKind {
    Rectangle,  // a box with a rectangle geometry
    Line,       // a one-dimensional shape from (BeginX, BeginY) to (EndX, EndY)
    Other,      // a shape without geometry of its own (text only)
};

struct DrawingShape {
    int id = 0;  // unique on its page, from 1
    std::string name;
    ShapeKind kind = ShapeKind::Other;
    std::string text;
    CellMap cells;
    // For a line: the id of the shape its begin or end point is glued to; 0 when not glued.
    int beginConnectedTo = 0;
    int endConnectedTo = 0;
    // The tags of the rows of the shape's own geometry (the first geometry section, section
    // 10), by row: row 0 is the component row, then a MoveTo row and its LineTo or NURBSTo rows,
    // whose cells (X, Y and a NURBS row's A to E) are among the cells. Empty: the shape is drawn
    // as its kind is, a box along its frame, a line along its width.
    std::vector<short> geometry;

    bool operator==(const DrawingShape&) const = default;

    // The formula of a cell, or nullptr when the shape has no such cell.
    const std::string* Formula(CellAddress address) const;
    void SetFormula(CellAddress address, std::string formula) {
        cells[address] = std::move(formula);
    }
};

struct DrawingPage {
    std::string name;
    CellMap cells;  // the page sheet: page width and height, page and drawing scales
    std::vector<DrawingShape> shapes;

    bool operator==(const DrawingPage&) const = default;

    // The shape with this id, or nullptr; found at once where the shapes are numbered in order.
    DrawingShape* FindShape(int id);
    const DrawingShape* FindShape(int id) const;
    // One more than the largest shape id on the page.
    int NextShapeId() const;
};

struct Drawing {
    std::string title;  // the document's title property
    std::vector<DrawingPage> pages;
    // The fonts the drawing's texts name: the Font cell of a character row holds a font's
    // number, its place in this table. The first is the document's own font.
    std::vector<std::string> fonts{"Calibri"};

    bool operator==(const Drawing&) const = default;
};

// A page with its size and scales set as Visio sets a new page's: the sizes in inches, both
// scales "1 in".
DrawingPage MakePage(std::string name, double widthInches, double heightInches);

// A rectangle between two corners, in page inches, with the cells Visio gives a drawn
// rectangle: pin at the centre, width and height, local pin and text pin at the centre, no
// rotation.
DrawingShape MakeRectangle(int id, double x1, double y1, double x2, double y2);

// A line from (x1, y1) to (x2, y2), in page inches, with the cells Visio gives a drawn line:
// the four end-point cells as numbers and the transform derived from them by formulas.
DrawingShape MakeLine(int id, double x1, double y1, double x2, double y2);

// A number as a formula text: the shortest text that reads back as the same double.
std::string NumberText(double value);

}  // namespace drawing
