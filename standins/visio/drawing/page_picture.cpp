#include "standins/visio/drawing/page_picture.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "standins/support/text_wrap.h"
#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/formula.h"
#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/sheet_values.h"

namespace drawing {

namespace {

void Place(const PageValues& values, const DrawingShape& shape, PictureShape& p) {
    const auto number = [&](CellAddress address, double fallback) {
        return values.Number(&shape, address).value_or(fallback);
    };
    if (shape.kind == ShapeKind::Line && shape.geometry.empty()) {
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
            return;
        }
    }
    p.pinX = number(kPinX, 0);
    p.pinY = number(kPinY, 0);
    p.width = number(kWidth, 0);
    p.height = number(kHeight, 0);
    p.locPinX = number(kLocPinX, p.width / 2);
    p.locPinY = number(kLocPinY, p.height / 2);
    p.angle = number(kAngle, 0);
}

void Style(const PageValues& values, const DrawingShape& shape, PictureShape& p) {
    const double fillPattern = values.Number(&shape, kFillPattern).value_or(1);
    p.filled = shape.kind != ShapeKind::Line && fillPattern != 0;
    if (p.filled) {
        p.fill = values.Colour(&shape, kFillForegnd).value_or(0xFFFFFF);
    }
    p.linePattern = static_cast<int>(values.Number(&shape, kLinePattern).value_or(1));
    p.stroked = p.linePattern != 0;
    p.stroke = values.Colour(&shape, kLineColor).value_or(0);
    p.lineWeight = values.Number(&shape, kLineWeight).value_or(0.75 / kPointsPerInch);
    if (shape.kind == ShapeKind::Line) {
        const auto index = [&](CellAddress address, int fallback) {
            const double v = values.Number(&shape, address).value_or(fallback);
            return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 255.0)) : fallback;
        };
        p.beginArrow = index(kBeginArrow, 0);
        p.endArrow = index(kEndArrow, 0);
        p.beginArrowSize = std::min(index(kBeginArrowSize, 2), 6);
        p.endArrowSize = std::min(index(kEndArrowSize, 2), 6);
    }
}

// The points of a shape's own geometry: each vertex row's end point, after the points a
// PolylineTo row passes through on its way there.
void Route(const PageValues& values, const DrawingShape& shape, PictureShape& p) {
    for (std::size_t r = kRowFirstVertex; r < shape.geometry.size(); ++r) {
        const auto row = static_cast<short>(r);
        const std::optional<double> x = values.Number(&shape, {kSectionGeometry, row, kGeometryX});
        const std::optional<double> y = values.Number(&shape, {kSectionGeometry, row, kGeometryY});
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
            continue;
        }
        for (const auto& [innerX, innerY] : RowInnerPoints(shape, row, p.width, p.height)) {
            if (std::isfinite(innerX) && std::isfinite(innerY)) {
                p.route.push_back({innerX, innerY});
            }
        }
        p.route.push_back({*x, *y});
    }
}

}  // namespace

PagePicture PictureOf(const DrawingPage& page) {
    static const std::vector<std::string> kFonts = Drawing().fonts;
    return PictureOf(page, kFonts);
}

PagePicture PictureOf(const DrawingPage& page, const std::vector<std::string>& fonts) {
    const PageValues values(page);
    PagePicture picture;
    picture.name = page.name;
    picture.width = values.Number(nullptr, kPageWidth).value_or(8.5);
    picture.height = values.Number(nullptr, kPageHeight).value_or(11.0);
    for (const DrawingShape& shape : page.shapes) {
        PictureShape p;
        p.id = shape.id;
        p.name = shape.name;
        p.kind = shape.kind;
        Place(values, shape, p);
        Style(values, shape, p);
        p.text = shape.text;
        p.textX = values.Number(&shape, kTxtPinX).value_or(p.width / 2);
        p.textY = values.Number(&shape, kTxtPinY).value_or(p.height / 2);
        p.textAngle = values.Number(&shape, kTxtAngle).value_or(0);
        p.textWidth = values.Number(&shape, kTxtWidth).value_or(p.width);
        p.textHeight = values.Number(&shape, kTxtHeight).value_or(p.height);
        // A text background of 0 is none; a colour's index counts from 1, an RGB formula is
        // the colour itself.
        if (const std::string* background = values.Formula(&shape, kTextBkgnd)) {
            const std::optional<double> index = values.NumberOf(&shape, *background);
            if (index && *index >= 1 && *index <= 24 && *index == std::floor(*index)) {
                p.textBackground = true;
                p.textBackgroundColour = StandardColour(static_cast<int>(*index) - 1).value_or(0);
            } else if (!index) {
                if (std::optional<std::uint32_t> rgb = values.ColourOf(&shape, *background)) {
                    p.textBackground = true;
                    p.textBackgroundColour = *rgb;
                }
            }
        }
        const double font = values.Number(&shape, kCharFont).value_or(0);
        p.font = font >= 0 && font < static_cast<double>(fonts.size())
                     ? fonts[static_cast<std::size_t>(font)]
                 : fonts.empty() ? std::string()
                                 : fonts.front();
        Route(values, shape, p);
        p.charSize = values.Number(&shape, kCharSize).value_or(12.0 / kPointsPerInch);
        p.charColour = values.Colour(&shape, kCharColor).value_or(0);
        if (!p.text.empty()) {
            const auto margin = [&](short column) {
                return values.Number(&shape, {kSectionObject, kRowText, column}).value_or(0);
            };
            const double room = p.textWidth - margin(0) - margin(1);
            p.lines = text_metrics::WrapText(p.text, p.font, p.charSize * kPointsPerInch,
                                             room * kPointsPerInch);
        }
        picture.shapes.push_back(std::move(p));
    }
    return picture;
}

std::vector<double> DashPattern(int pattern, double strokePoints) {
    const double unit = std::max(1.0, strokePoints);
    std::vector<double> dashes;
    switch (pattern) {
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
    for (double& dash : dashes) {
        dash *= unit;
    }
    return dashes;
}

ArrowHead ArrowHeadOf(int arrow, int size, double strokePoints) {
    ArrowHead head;
    if (arrow <= 0) {
        return head;
    }
    head.filled = arrow > 3;
    head.length = (4.0 + 2.0 * std::clamp(size, 0, 6)) * std::max(1.0, strokePoints);
    head.halfWidth = 0.4 * head.length;
    return head;
}

std::vector<std::string> TextLines(const std::string& text) {
    return text_metrics::TextLines(text);
}

}  // namespace drawing
