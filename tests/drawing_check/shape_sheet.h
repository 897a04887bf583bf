#pragma once
// The cells of a shape, a page or a style as a drawing file gives them, and a shape's frame:
// what the checker's reader (checked_drawing.h) works from. Lengths are inches.

#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/drawing_check/plane.h"

namespace drawing_check::sheet {

// A number as the file writes it; nothing for anything else.
std::optional<double> ParseNumber(std::string_view text);

// The cells of one sheet as the file gives them: a Cell's value (V) and formula (F) by name,
// those of the first Character and Paragraph rows, and the Geometry sections.
struct CellValue {
    std::string value;
    std::string formula;
};
using Cells = std::map<std::string, CellValue, std::less<>>;

struct GeometryRow {
    std::string type;
    Cells cells;
};
struct Geometry {
    Cells cells;  // NoFill, NoLine, NoShow
    std::vector<GeometryRow> rows;
};

struct Sheet {
    Cells cells;
    Cells character;
    Cells paragraph;
    std::vector<Geometry> geometry;
    int lineStyle = -1;
    int fillStyle = -1;
    int textStyle = -1;
};

// The sheet of a Shape, PageSheet or StyleSheet element.
Sheet ReadSheet(const pugi::xml_node& node);

// A cell's value as a number, or the fallback when the cells lack it or it is no number.
double Number(const Cells& cells, std::string_view name, double fallback);

// The local frame of a shape and the map from it to the page.
struct Frame {
    double pinX = 0, pinY = 0, width = 0, height = 0, locPinX = 0, locPinY = 0, angle = 0;
    bool flipX = false, flipY = false;

    Point ToPage(Point local) const {
        double x = local.x - locPinX;
        double y = local.y - locPinY;
        if (flipX) {
            x = -x;
        }
        if (flipY) {
            y = -y;
        }
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        return {pinX + x * c - y * s, pinY + x * s + y * c};
    }
};

// Follows one Geometry section's rows, in the shape's frame, into paths on the page; false,
// with the reason, at a row it does not follow or cannot read.
bool FollowGeometry(const Geometry& g, const Frame& f, std::vector<Path>& paths,
                    std::vector<bool>& closed, std::string& why);

}  // namespace drawing_check::sheet
