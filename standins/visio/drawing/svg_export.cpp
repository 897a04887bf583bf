#include <pugixml.hpp>

#include <cmath>
#include <numbers>
#include <vector>

#include "standins/visio/drawing/file_io.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/page_picture.h"
#include "standins/visio/drawing/svg.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing {

namespace {

std::string Points(double inches) {
    // Hundredths of a point are finer than any screen or printer shows.
    return NumberText(std::round(inches * kPointsPerInch * 100.0) / 100.0);
}

std::string DashArray(int pattern, double strokePoints) {
    std::string text;
    for (double dash : DashPattern(pattern, strokePoints)) {
        text += (text.empty() ? "" : " ") + NumberText(dash);
    }
    return text;
}

void StrokeAndFill(pugi::xml_node node, const PictureShape& shape) {
    node.append_attribute("fill") = shape.filled ? ColourText(shape.fill).c_str() : "none";
    if (!shape.stroked) {
        node.append_attribute("stroke") = "none";
        return;
    }
    node.append_attribute("stroke") = ColourText(shape.stroke).c_str();
    node.append_attribute("stroke-width") = Points(shape.lineWeight).c_str();
    if (shape.linePattern > 1) {
        node.append_attribute("stroke-dasharray") =
            DashArray(shape.linePattern, shape.lineWeight * kPointsPerInch).c_str();
    }
}

// The head at an end of a line: its tip at (tipX, y) in the shape's frame, pointing away from the
// line (direction +1 for the end, -1 for the beginning).
void WriteArrowHead(pugi::xml_node group, const PictureShape& p, int arrow, int size, double tipX,
                    double y, double direction) {
    const ArrowHead head = ArrowHeadOf(arrow, size, p.lineWeight * kPointsPerInch);
    if (head.length <= 0 || !p.stroked) {
        return;
    }
    const double back = tipX - direction * head.length / kPointsPerInch;
    const double side = head.halfWidth / kPointsPerInch;
    const std::string points = Points(back) + "," + Points(y - side) + " " + Points(tipX) + "," +
                               Points(y) + " " + Points(back) + "," + Points(y + side);
    pugi::xml_node node = group.append_child(head.filled ? "polygon" : "polyline");
    node.append_attribute("class") = "arrow";
    node.append_attribute("points") = points.c_str();
    node.append_attribute("fill") = head.filled ? ColourText(p.stroke).c_str() : "none";
    node.append_attribute("stroke") = ColourText(p.stroke).c_str();
    node.append_attribute("stroke-width") = Points(p.lineWeight).c_str();
}

// The text at the shape's text pin, in the shape's own frame (x right, y up from its corner).
void WriteText(pugi::xml_node group, const PictureShape& p) {
    if (p.text.empty()) {
        return;
    }
    const std::string x = Points(p.textX - p.locPinX);
    const std::string y = Points(p.locPinY - p.textY);
    const std::string turn = p.textAngle == 0
                                 ? std::string()
                                 : "rotate(" + NumberText(-p.textAngle * 180.0 / std::numbers::pi) +
                                       "," + x + "," + y + ")";
    if (p.textBackground) {
        pugi::xml_node back = group.append_child("rect");
        back.append_attribute("class") = "text-background";
        back.append_attribute("x") = Points(p.textX - p.locPinX - p.textWidth / 2).c_str();
        back.append_attribute("y") = Points(p.locPinY - p.textY - p.textHeight / 2).c_str();
        back.append_attribute("width") = Points(p.textWidth).c_str();
        back.append_attribute("height") = Points(p.textHeight).c_str();
        back.append_attribute("fill") = ColourText(p.textBackgroundColour).c_str();
        if (!turn.empty()) {
            back.append_attribute("transform") = turn.c_str();
        }
    }
    pugi::xml_node text = group.append_child("text");
    text.append_attribute("x") = x.c_str();
    text.append_attribute("y") = y.c_str();
    if (!turn.empty()) {
        text.append_attribute("transform") = turn.c_str();
    }
    text.append_attribute("font-family") =
        ((p.font.empty() ? std::string() : p.font + ", ") + "Calibri, Arial, sans-serif").c_str();
    text.append_attribute("font-size") = Points(p.charSize).c_str();
    text.append_attribute("fill") = ColourText(p.charColour).c_str();
    text.append_attribute("text-anchor") = "middle";
    text.append_attribute("dominant-baseline") = "central";
    // The lines as the text block wraps them.
    const std::vector<std::string>& lines = p.lines;
    if (lines.size() == 1) {
        text.text() = lines.front().c_str();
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

void WriteShape(pugi::xml_node svg, const PictureShape& p, double pageHeight) {
    pugi::xml_node group = svg.append_child("g");
    group.append_attribute("id") = ("shape" + std::to_string(p.id)).c_str();
    group.append_attribute("class") = "shape";
    std::string transform = "translate(" + Points(p.pinX) + "," + Points(pageHeight - p.pinY) + ")";
    if (p.angle != 0) {
        transform += " rotate(" + NumberText(-p.angle * 180.0 / std::numbers::pi) + ")";
    }
    group.append_attribute("transform") = transform.c_str();
    if (!p.name.empty()) {
        group.append_child("title").text() = p.name.c_str();
    }
    if (p.kind == ShapeKind::Rectangle) {
        pugi::xml_node rect = group.append_child("rect");
        rect.append_attribute("x") = Points(-p.locPinX).c_str();
        rect.append_attribute("y") = Points(p.locPinY - p.height).c_str();
        rect.append_attribute("width") = Points(p.width).c_str();
        rect.append_attribute("height") = Points(p.height).c_str();
        StrokeAndFill(rect, p);
    } else if (p.route.size() >= 2) {
        // Along the shape's own geometry; an arrowhead lies along the segment it ends.
        std::string points;
        for (const PictureShape::Point& point : p.route) {
            points += (points.empty() ? "" : " ") + Points(point.x - p.locPinX) + "," +
                      Points(p.locPinY - point.y);
        }
        pugi::xml_node line = group.append_child("polyline");
        line.append_attribute("points") = points.c_str();
        StrokeAndFill(line, p);
        const auto head = [&](const PictureShape::Point& tip, const PictureShape::Point& from,
                              int arrow, int size) {
            const double turn =
                std::atan2(-(tip.y - from.y), tip.x - from.x) * 180.0 / std::numbers::pi;
            pugi::xml_node at = group.append_child("g");
            at.append_attribute("transform") =
                ("translate(" + Points(tip.x - p.locPinX) + "," + Points(p.locPinY - tip.y) +
                 ") rotate(" + NumberText(turn) + ")")
                    .c_str();
            WriteArrowHead(at, p, arrow, size, 0, 0, 1);
        };
        head(p.route.front(), p.route[1], p.beginArrow, p.beginArrowSize);
        head(p.route.back(), p.route[p.route.size() - 2], p.endArrow, p.endArrowSize);
    } else if (p.kind == ShapeKind::Line) {
        pugi::xml_node line = group.append_child("line");
        line.append_attribute("x1") = Points(-p.locPinX).c_str();
        line.append_attribute("y1") = Points(p.locPinY).c_str();
        line.append_attribute("x2") = Points(p.width - p.locPinX).c_str();
        line.append_attribute("y2") = Points(p.locPinY).c_str();
        StrokeAndFill(line, p);
        WriteArrowHead(group, p, p.beginArrow, p.beginArrowSize, -p.locPinX, p.locPinY, -1);
        WriteArrowHead(group, p, p.endArrow, p.endArrowSize, p.width - p.locPinX, p.locPinY, 1);
    }
    WriteText(group, p);
}

}  // namespace

std::string PageSvg(const DrawingPage& page) {
    return PageSvg(page, Drawing().fonts);
}

std::string PageSvg(const DrawingPage& page, const std::vector<std::string>& fonts) {
    const PagePicture picture = PictureOf(page, fonts);
    pugi::xml_document document;
    pugi::xml_node svg = document.append_child("svg");
    svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
    svg.append_attribute("version") = "1.1";
    svg.append_attribute("width") = (NumberText(picture.width) + "in").c_str();
    svg.append_attribute("height") = (NumberText(picture.height) + "in").c_str();
    svg.append_attribute("viewBox") =
        ("0 0 " + Points(picture.width) + " " + Points(picture.height)).c_str();
    if (!picture.name.empty()) {
        svg.append_child("title").text() = picture.name.c_str();
    }
    pugi::xml_node background = svg.append_child("rect");
    background.append_attribute("class") = "page";
    background.append_attribute("width") = Points(picture.width).c_str();
    background.append_attribute("height") = Points(picture.height).c_str();
    background.append_attribute("fill") = "#FFFFFF";
    for (const PictureShape& shape : picture.shapes) {
        WriteShape(svg, shape, picture.height);
    }
    return vsdx::PartText(document);
}

FileResult ExportSvg(const DrawingPage& page, const std::string& nativePath) {
    return ExportSvg(page, Drawing().fonts, nativePath);
}

FileResult ExportSvg(const DrawingPage& page, const std::vector<std::string>& fonts,
                     const std::string& nativePath) {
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
    return WriteFileAtomically(nativePath, PageSvg(page, fonts));
}

}  // namespace drawing
