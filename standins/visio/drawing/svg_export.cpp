#include <pugixml.hpp>

#include <cmath>
#include <numbers>
#include <vector>

#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/sheet_values.h"
#include "standins/visio/drawing/svg.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing {

namespace {

constexpr double kPointsPerInch = 72.0;

std::string Points(double inches) {
    // Hundredths of a point are finer than any screen or printer shows.
    return NumberText(std::round(inches * kPointsPerInch * 100.0) / 100.0);
}

// Where a shape sits on the page and how large it is, in inches and radians.
struct Placement {
    double pinX = 0;
    double pinY = 0;
    double width = 0;
    double height = 0;
    double locPinX = 0;
    double locPinY = 0;
    double angle = 0;
};

Placement PlacementOf(const PageValues& values, const DrawingShape& shape) {
    const auto number = [&](CellAddress address, double fallback) {
        return values.Number(&shape, address).value_or(fallback);
    };
    Placement p;
    if (shape.kind == ShapeKind::Line) {
        std::optional<double> bx = values.Number(&shape, kBeginX);
        std::optional<double> by = values.Number(&shape, kBeginY);
        std::optional<double> ex = values.Number(&shape, kEndX);
        std::optional<double> ey = values.Number(&shape, kEndY);
        if (bx && by && ex && ey) {
            // The end points decide where a line is, whatever its transform cells say.
            p.pinX = (*bx + *ex) / 2;
            p.pinY = (*by + *ey) / 2;
            p.width = std::hypot(*ex - *bx, *ey - *by);
            p.locPinX = p.width / 2;
            p.angle = std::atan2(*ey - *by, *ex - *bx);
            return p;
        }
    }
    p.pinX = number(kPinX, 0);
    p.pinY = number(kPinY, 0);
    p.width = number(kWidth, 0);
    p.height = number(kHeight, 0);
    p.locPinX = number(kLocPinX, p.width / 2);
    p.locPinY = number(kLocPinY, p.height / 2);
    p.angle = number(kAngle, 0);
    return p;
}

std::string DashArray(int pattern, double strokePoints) {
    const double unit = std::max(1.0, strokePoints);
    std::vector<double> dashes;
    switch (pattern) {
        case 2:
            dashes = {6, 3};
            break;
        case 3:
            dashes = {1, 2};
            break;
        case 4:
            dashes = {6, 3, 1, 3};
            break;
        case 5:
            dashes = {6, 3, 1, 3, 1, 3};
            break;
        default:
            dashes = {6, 3};
            break;
    }
    std::string text;
    for (double dash : dashes) {
        text += (text.empty() ? "" : " ") + NumberText(dash * unit);
    }
    return text;
}

void StrokeAndFill(pugi::xml_node node, const PageValues& values, const DrawingShape& shape) {
    const double fillPattern = values.Number(&shape, kFillPattern).value_or(1);
    if (shape.kind == ShapeKind::Line || fillPattern == 0) {
        node.append_attribute("fill") = "none";
    } else {
        const std::uint32_t fill = values.Colour(&shape, kFillForegnd).value_or(0xFFFFFF);
        node.append_attribute("fill") = ColourText(fill).c_str();
    }
    const int linePattern = static_cast<int>(values.Number(&shape, kLinePattern).value_or(1));
    if (linePattern == 0) {
        node.append_attribute("stroke") = "none";
        return;
    }
    const std::uint32_t stroke = values.Colour(&shape, kLineColor).value_or(0);
    const double weight = values.Number(&shape, kLineWeight).value_or(0.75 / kPointsPerInch);
    node.append_attribute("stroke") = ColourText(stroke).c_str();
    node.append_attribute("stroke-width") = Points(weight).c_str();
    if (linePattern > 1) {
        node.append_attribute("stroke-dasharray") =
            DashArray(linePattern, weight * kPointsPerInch).c_str();
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(current);
            current.clear();
        } else {
            current += text[i];
        }
    }
    lines.push_back(current);
    return lines;
}

// The text at the shape's text pin, in the shape's own frame (x right, y up from its corner).
void WriteText(pugi::xml_node group, const PageValues& values, const DrawingShape& shape,
               const Placement& p) {
    if (shape.text.empty()) {
        return;
    }
    const double textX = values.Number(&shape, kTxtPinX).value_or(p.width / 2);
    const double textY = values.Number(&shape, kTxtPinY).value_or(p.height / 2);
    const double size = values.Number(&shape, kCharSize).value_or(12.0 / kPointsPerInch);
    const std::uint32_t colour = values.Colour(&shape, kCharColor).value_or(0);
    pugi::xml_node text = group.append_child("text");
    const std::string x = Points(textX - p.locPinX);
    text.append_attribute("x") = x.c_str();
    text.append_attribute("y") = Points(p.locPinY - textY).c_str();
    text.append_attribute("font-family") = "Calibri, Arial, sans-serif";
    text.append_attribute("font-size") = Points(size).c_str();
    text.append_attribute("fill") = ColourText(colour).c_str();
    text.append_attribute("text-anchor") = "middle";
    text.append_attribute("dominant-baseline") = "central";
    const std::vector<std::string> lines = Lines(shape.text);
    if (lines.size() == 1) {
        text.text() = shape.text.c_str();
        return;
    }
    // Lines one and a fifth of the font size apart, the block centred on the text pin.
    const double first = -0.6 * static_cast<double>(lines.size() - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        pugi::xml_node span = text.append_child("tspan");
        span.append_attribute("x") = x.c_str();
        span.append_attribute("dy") = (NumberText(i == 0 ? first : 1.2) + "em").c_str();
        span.text() = lines[i].c_str();
    }
}

void WriteShape(pugi::xml_node svg, const PageValues& values, const DrawingShape& shape,
                double pageHeight) {
    const Placement p = PlacementOf(values, shape);
    pugi::xml_node group = svg.append_child("g");
    group.append_attribute("id") = ("shape" + std::to_string(shape.id)).c_str();
    group.append_attribute("class") = "shape";
    std::string transform = "translate(" + Points(p.pinX) + "," + Points(pageHeight - p.pinY) + ")";
    if (p.angle != 0) {
        transform += " rotate(" + NumberText(-p.angle * 180.0 / std::numbers::pi) + ")";
    }
    group.append_attribute("transform") = transform.c_str();
    if (!shape.name.empty()) {
        group.append_child("title").text() = shape.name.c_str();
    }
    if (shape.kind == ShapeKind::Rectangle) {
        pugi::xml_node rect = group.append_child("rect");
        rect.append_attribute("x") = Points(-p.locPinX).c_str();
        rect.append_attribute("y") = Points(p.locPinY - p.height).c_str();
        rect.append_attribute("width") = Points(p.width).c_str();
        rect.append_attribute("height") = Points(p.height).c_str();
        StrokeAndFill(rect, values, shape);
    } else if (shape.kind == ShapeKind::Line) {
        pugi::xml_node line = group.append_child("line");
        line.append_attribute("x1") = Points(-p.locPinX).c_str();
        line.append_attribute("y1") = Points(p.locPinY).c_str();
        line.append_attribute("x2") = Points(p.width - p.locPinX).c_str();
        line.append_attribute("y2") = Points(p.locPinY).c_str();
        StrokeAndFill(line, values, shape);
    }
    WriteText(group, values, shape, p);
}

}  // namespace

std::string PageSvg(const DrawingPage& page) {
    const PageValues values(page);
    const double width = values.Number(nullptr, kPageWidth).value_or(8.5);
    const double height = values.Number(nullptr, kPageHeight).value_or(11.0);
    pugi::xml_document document;
    pugi::xml_node svg = document.append_child("svg");
    svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
    svg.append_attribute("version") = "1.1";
    svg.append_attribute("width") = (NumberText(width) + "in").c_str();
    svg.append_attribute("height") = (NumberText(height) + "in").c_str();
    svg.append_attribute("viewBox") = ("0 0 " + Points(width) + " " + Points(height)).c_str();
    if (!page.name.empty()) {
        svg.append_child("title").text() = page.name.c_str();
    }
    pugi::xml_node background = svg.append_child("rect");
    background.append_attribute("class") = "page";
    background.append_attribute("width") = Points(width).c_str();
    background.append_attribute("height") = Points(height).c_str();
    background.append_attribute("fill") = "#FFFFFF";
    for (const DrawingShape& shape : page.shapes) {
        WriteShape(svg, values, shape, height);
    }
    return vsdx::PartText(document);
}

FileResult ExportSvg(const DrawingPage& page, const std::string& nativePath) {
    for (const DrawingShape& shape : page.shapes) {
        if (!vsdx::IsXmlText(shape.text) || !vsdx::IsXmlText(shape.name)) {
            return FileResult::Fail(FileError::InvalidDrawing,
                                    "The text of shape " + std::to_string(shape.id) +
                                        " holds characters that an SVG file cannot keep.");
        }
    }
    if (!vsdx::IsXmlText(page.name)) {
        return FileResult::Fail(FileError::InvalidDrawing,
                                "The page's name holds characters that an SVG file cannot keep.");
    }
    return WriteFileAtomically(nativePath, PageSvg(page));
}

}  // namespace drawing
