/*
 * Turns one XML element into a Sheet of named cells and later reads numbers out of it. ReadSheet
 * takes the element's own cells first, then walks its sections, and ReadCells looks at direct
 * children only, so a row's cells never mix with its section's. Values stay text until Number
 * parses them, so a malformed one shows up as a fallback at lookup, not as an error while reading.
 */
#include "tests/drawing_check/shape_sheet.h"

#include <charconv>

#include "standins/visio/drawing/xml_part.h"

namespace drawing_check::sheet {

namespace {

using drawing::vsdx::LocalName;

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    // The parse must use up the whole text: "1.5" gives 1.5, while "1.5 in" stops at the space and
    // gives nothing.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

namespace {

void ReadCells(const pugi::xml_node& parent, Cells& cells) {
    for (pugi::xml_node cell : parent.children()) {
        if (LocalName(cell) == "Cell") {
            // A name that comes twice keeps its last cell.
            cells[cell.attribute("N").value()] = {cell.attribute("V").value(),
                                                  cell.attribute("F").value()};
        }
    }
}

int StyleAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    // -1 marks an absent attribute, which keeps it apart from style 0.
    return a ? a.as_int(-1) : -1;
}

}  // namespace

Sheet ReadSheet(const pugi::xml_node& node) {
    Sheet sheet;
    ReadCells(node, sheet.cells);
    sheet.lineStyle = StyleAttribute(node, "LineStyle");
    sheet.fillStyle = StyleAttribute(node, "FillStyle");
    sheet.textStyle = StyleAttribute(node, "TextStyle");
    for (pugi::xml_node section : node.children()) {
        if (LocalName(section) != "Section") {
            continue;
        }
        const std::string_view name = section.attribute("N").value();
        if (name == "Character" || name == "Paragraph") {
            for (pugi::xml_node row : section.children()) {
                // The row is picked by index, not position; one without IX counts as 0.
                if (LocalName(row) == "Row" && row.attribute("IX").as_int(0) == 0) {
                    ReadCells(row, name == "Character" ? sheet.character : sheet.paragraph);
                }
            }
        } else if (name == "Geometry") {
            Geometry geometry;
            ReadCells(section, geometry.cells);
            for (pugi::xml_node row : section.children()) {
                // Rows marked deleted are dropped, the others keep their document order.
                if (LocalName(row) != "Row" || row.attribute("Del").as_int(0) == 1) {
                    continue;
                }
                GeometryRow r;
                r.type = row.attribute("T").value();
                ReadCells(row, r.cells);
                geometry.rows.push_back(std::move(r));
            }
            sheet.geometry.push_back(std::move(geometry));
        }
    }
    return sheet;
}

double Number(const Cells& cells, std::string_view name, double fallback) {
    const auto found = cells.find(name);
    if (found == cells.end()) {
        return fallback;
    }
    // A cell that is present but empty gives the fallback too.
    return ParseNumber(found->second.value).value_or(fallback);
}

}  // namespace drawing_check::sheet
