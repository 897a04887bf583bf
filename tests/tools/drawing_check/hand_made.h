#pragma once
// Drawings made by hand for the checker's tests: a Visio XML package written from nothing but
// the file format, page by page, with boxes, lines along routes, labels tied to their lines and
// texts in the fonts they name, so that each test shows one defect, or none, in a few shapes.

#include <string>
#include <vector>

#include "tests/drawing_check/plane.h"

namespace drawing_check_test {

using drawing_check::Point;

struct TextOptions {
    std::string font = "Calibri";  // empty: the text names none
    double points = 10;
    bool background = true;
    // The text block, in the shape's own frame (from its lower left corner); width 0: the
    // shape's width, and its height the shape's, centred on the shape.
    double blockX = 0, blockY = 0, blockWidth = 0, blockHeight = 0;
    bool block = false;
};

class HandMadeDrawing {
public:
    // Starts a new page, inches.
    HandMadeDrawing& Page(const std::string& name, double width, double height);

    // A box between two corners; stroked and filled unless told otherwise.
    HandMadeDrawing& Box(int id, const std::string& name, Point low, Point high,
                         const std::string& text = "", const TextOptions& t = {},
                         bool shows = true);
    // A line through the points given (its begin point first), glued at its ends to the shapes
    // given (0: none), with an arrowhead at its end unless a leader, and its text in the middle.
    HandMadeDrawing& Line(int id, const std::string& name, const std::vector<Point>& route,
                          int begin, int end, const std::string& text = "",
                          const TextOptions& t = {}, bool arrow = true, int pattern = 1);
    // The same route written as one PolylineTo row, or as a NURBSTo row of degree 1.
    HandMadeDrawing& PolylineLine(int id, const std::vector<Point>& route, int begin, int end);
    HandMadeDrawing& NurbsLine(int id, const std::vector<Point>& route, int begin, int end);
    // Ties a box to a line as Visio ties a callout to its shape.
    HandMadeDrawing& Callout(int label, int target);
    // A shape as Visio writes one dropped from a master.
    HandMadeDrawing& MasterShape(int id);
    // A shape with a geometry row of this kind.
    HandMadeDrawing& RowOfKind(int id, const std::string& type);

    // The package's bytes.
    std::string Bytes() const;
    // Written to a file.
    void Save(const std::string& path) const;

private:
    struct HandPage {
        std::string name;
        double width = 0;
        double height = 0;
        std::string shapes;
        std::string connects;
    };
    std::string& Shapes() { return m_pages.back().shapes; }
    HandMadeDrawing& AnyLine(int id, const std::string& name, const std::vector<Point>& route,
                             int begin, int end, const std::string& text, const TextOptions& t,
                             bool arrow, int pattern, int geometry);
    std::vector<HandPage> m_pages;
};

}  // namespace drawing_check_test
