#include "standins/visio/drawing/drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "standins/visio/drawing/cells.h"

namespace drawing {

const std::string* DrawingShape::Formula(CellAddress address) const {
    auto it = cells.find(address);
    return it == cells.end() ? nullptr : &it->second;
}

DrawingShape* DrawingPage::FindShape(int id) {
    // Shapes are numbered 1, 2, 3, ... in the order they are added, so the shape is most often
    // where its number says.
    if (id >= 1 && static_cast<std::size_t>(id) <= shapes.size() &&
        shapes[static_cast<std::size_t>(id - 1)].id == id) {
        return &shapes[static_cast<std::size_t>(id - 1)];
    }
    for (DrawingShape& shape : shapes) {
        if (shape.id == id) {
            return &shape;
        }
    }
    return nullptr;
}

const DrawingShape* DrawingPage::FindShape(int id) const {
    return const_cast<DrawingPage*>(this)->FindShape(id);
}

int DrawingPage::NextShapeId() const {
    int largest = 0;
    for (const DrawingShape& shape : shapes) {
        largest = std::max(largest, shape.id);
    }
    return largest + 1;
}

std::string NumberText(double value) {
    if (value == 0.0) {
        return "0";  // also for -0
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

DrawingPage MakePage(std::string name, double widthInches, double heightInches) {
    DrawingPage page;
    page.name = std::move(name);
    page.cells[kPageWidth] = NumberText(widthInches) + " in";
    page.cells[kPageHeight] = NumberText(heightInches) + " in";
    page.cells[kPageScale] = "1 in";
    page.cells[kDrawingScale] = "1 in";
    return page;
}

DrawingShape MakeRectangle(int id, double x1, double y1, double x2, double y2) {
    DrawingShape shape;
    shape.id = id;
    shape.kind = ShapeKind::Rectangle;
    shape.cells[kPinX] = NumberText((x1 + x2) / 2);
    shape.cells[kPinY] = NumberText((y1 + y2) / 2);
    shape.cells[kWidth] = NumberText(std::fabs(x2 - x1));
    shape.cells[kHeight] = NumberText(std::fabs(y2 - y1));
    shape.cells[kLocPinX] = "Width*0.5";
    shape.cells[kLocPinY] = "Height*0.5";
    shape.cells[kAngle] = "0 deg";
    shape.cells[kTxtPinX] = "Width*0.5";
    shape.cells[kTxtPinY] = "Height*0.5";
    return shape;
}

DrawingShape MakeLine(int id, double x1, double y1, double x2, double y2) {
    DrawingShape shape;
    shape.id = id;
    shape.kind = ShapeKind::Line;
    shape.cells[kBeginX] = NumberText(x1);
    shape.cells[kBeginY] = NumberText(y1);
    shape.cells[kEndX] = NumberText(x2);
    shape.cells[kEndY] = NumberText(y2);
    shape.cells[kPinX] = "GUARD((BeginX+EndX)/2)";
    shape.cells[kPinY] = "GUARD((BeginY+EndY)/2)";
    shape.cells[kWidth] = "GUARD(SQRT((EndX-BeginX)^2+(EndY-BeginY)^2))";
    shape.cells[kHeight] = "0";
    shape.cells[kLocPinX] = "GUARD(Width*0.5)";
    shape.cells[kLocPinY] = "GUARD(Height*0.5)";
    shape.cells[kAngle] = "GUARD(ATAN2(EndY-BeginY,EndX-BeginX))";
    shape.cells[kTxtPinX] = "Width*0.5";
    shape.cells[kTxtPinY] = "Height*0.5";
    return shape;
}

}  // namespace drawing
