// The rules a drawing keeps to be written: ids, glue and texts.

#include <set>

#include "standins/visio/drawing/geometry.h"
#include "standins/visio/drawing/vsdx.h"
#include "standins/visio/drawing/xml_part.h"

namespace drawing {

using vsdx::IsXmlText;

namespace {

FileResult Invalid(std::string message) {
    return FileResult::Fail(FileError::InvalidDrawing, std::move(message));
}

FileResult CheckCells(const CellMap& cells, const std::string& owner) {
    for (const auto& [address, formula] : cells) {
        if (address.section < 0 || address.row < 0 || address.column < 0) {
            return Invalid(owner + " has a cell at a negative address.");
        }
        if (!IsXmlText(formula)) {
            return Invalid("A formula of " + owner +
                           " holds characters that a drawing file cannot keep.");
        }
    }
    return FileResult::Ok();
}

// A geometry of its own: the component row, a MoveTo row, then vertex rows of kinds the file
// keeps.
FileResult CheckGeometry(const DrawingShape& shape, const std::string& owner) {
    const std::vector<short>& tags = shape.geometry;
    if (tags.empty()) {
        return FileResult::Ok();
    }
    if (tags.size() < 2 || tags[0] != kTagComponent || tags[1] != kTagMoveTo) {
        return Invalid("The geometry of " + owner +
                       " does not start with a component row and a MoveTo row.");
    }
    for (std::size_t r = 2; r < tags.size(); ++r) {
        if (tags[r] == kTagComponent || ColumnsOf(tags[r]) == 0) {
            return Invalid("Row " + std::to_string(r) + " of the geometry of " + owner +
                           " is of a kind a drawing file does not keep.");
        }
    }
    return FileResult::Ok();
}

}  // namespace

FileResult CheckDrawing(const Drawing& drawing) {
    if (!IsXmlText(drawing.title)) {
        return Invalid("The drawing's title holds characters that a drawing file cannot keep.");
    }
    if (drawing.fonts.empty()) {
        return Invalid("The drawing names no font.");
    }
    for (const std::string& font : drawing.fonts) {
        if (font.empty() || !IsXmlText(font)) {
            return Invalid(
                "A font name of the drawing is empty or holds characters that a "
                "drawing file cannot keep.");
        }
    }
    for (size_t p = 0; p < drawing.pages.size(); ++p) {
        const DrawingPage& page = drawing.pages[p];
        const std::string pageName = "page " + std::to_string(p + 1);
        if (!IsXmlText(page.name)) {
            return Invalid("The name of " + pageName +
                           " holds characters that a drawing file cannot keep.");
        }
        if (FileResult cells = CheckCells(page.cells, "the sheet of " + pageName); !cells) {
            return cells;
        }
        std::set<int> ids;
        for (const DrawingShape& shape : page.shapes) {
            if (shape.id < 1) {
                return Invalid("A shape on " + pageName + " has the id " +
                               std::to_string(shape.id) + "; ids start at 1.");
            }
            if (!ids.insert(shape.id).second) {
                return Invalid("Two shapes on " + pageName + " have the id " +
                               std::to_string(shape.id) + ".");
            }
        }
        for (const DrawingShape& shape : page.shapes) {
            const std::string owner = "shape " + std::to_string(shape.id) + " on " + pageName;
            if (!IsXmlText(shape.name) || !IsXmlText(shape.text)) {
                return Invalid("The name or text of " + owner +
                               " holds characters that a drawing file cannot keep.");
            }
            if (FileResult cells = CheckCells(shape.cells, owner); !cells) {
                return cells;
            }
            if (FileResult geometry = CheckGeometry(shape, owner); !geometry) {
                return geometry;
            }
            for (int target : {shape.beginConnectedTo, shape.endConnectedTo}) {
                if (target == 0) {
                    continue;
                }
                if (shape.kind != ShapeKind::Line) {
                    return Invalid(owner + " is glued to a shape but is not a line.");
                }
                if (target == shape.id || ids.count(target) == 0) {
                    return Invalid(owner + " is glued to shape " + std::to_string(target) +
                                   ", which is not another shape of the page.");
                }
            }
        }
    }
    return FileResult::Ok();
}

}  // namespace drawing
