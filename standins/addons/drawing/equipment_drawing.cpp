#include "standins/addons/drawing/equipment_drawing.h"

#include <algorithm>

#include "src/visio/visio_constants.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/composition_drawing.h"
#include "standins/addons/drawing/held_shapes.h"
#include "standins/addons/drawing/page_cells.h"
#include "standins/addons/drawing/upright_text.h"
#include "standins/addons/layout/graph_layout.h"
#include "standins/addons/layout/label_placement.h"
#include "standins/addons/layout/text_room.h"

namespace {

int LineCount(const std::string& text) {
    return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Where a box's text stands, in the box's own coordinates, and its size: the block the layout
// kept room for beside the box, measured with the drawing's font; over the box, the box.
void LabelCells(PageCells& cells, short id, const PlanBox& box) {
    const TextRoom room = TextBlockRoom(box.text, box.fontSize, kBoxTextSlackPoints);
    const double textHeight =
        std::max(room.height, box.fontSize / 72.0 * 1.2 * std::max(1, LineCount(box.text)));
    const double textWidth = box.labelPos == 4 ? std::max(box.width, room.width) : room.width;
    double x = box.width / 2;
    double y = box.height / 2;
    switch (box.labelPos) {
        case 0:
            y = -textHeight / 2;
            break;
        case 1:
            y = box.height + textHeight / 2;
            break;
        case 2:
            x = -textWidth / 2;
            break;
        case 3:
            x = box.width + textWidth / 2;
            break;
        default:
            break;
    }
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtPinX, Number(x));
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtPinY, Number(y));
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtWidth, Number(textWidth));
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtHeight, Number(textHeight));
    cells.Set(id, visSectionCharacter, 0, visCharacterSize, Points(box.fontSize));
}

// The number of the font every text names, asked of the drawing once.
short DrawingFontId(const CVisioDocument& document) {
    CVisioFonts fonts;
    CheckVisio(document.Fonts(fonts), "reading the drawing's fonts");
    CVisioFont font;
    CheckVisio(fonts.Item(CComVariant(CComBSTR(CString::FromUtf8(kDrawingFont).str())), font),
               std::string("finding the font ") + kDrawingFont);
    short id = 0;
    CheckVisio(font.getID(id), std::string("reading the number of the font ") + kDrawingFont);
    return id;
}

// A routed connector's ends, glued to their boxes where they have them: the box's pin plus the
// end's offset from it, so that the end moves with the box.
EndFormulas RoutedEnds(const PlanConnector& c, const PlanPage& plan,
                       const std::vector<DrawnShape>& boxes) {
    EndFormulas ends;
    const auto end = [&](const PlanPoint& p, int index, std::string& x, std::string& y) {
        x = Number(p.x).ToUtf8();
        y = Number(p.y).ToUtf8();
        if (index >= 0) {
            const PlanBox& box = plan.boxes[static_cast<std::size_t>(index)];
            const std::string sheet =
                "Sheet." + std::to_string(boxes[static_cast<std::size_t>(index)].id) + "!";
            x = sheet + "PinX+" + Number(p.x - box.x).ToUtf8();
            y = sheet + "PinY+" + Number(p.y - box.y).ToUtf8();
        }
    };
    end(c.route.front(), c.from, ends[0], ends[1]);
    end(c.route.back(), c.to, ends[2], ends[3]);
    return ends;
}

// A routed line's text, upright with a background, where the layout kept room for it, in the
// line's frame (its origin at the begin point).
void RoutedTextCells(PageCells& cells, short id, const PlanConnector& c, const COptions& o,
                     const PlanPage& page) {
    if (c.label.empty()) {
        return;
    }
    const PlanPoint begin = c.route.front();
    const PlanPoint at = StreamTextPlace(c, o, &page);
    const TextRoom room = StreamTextRoom(c.label, o.m_streams[c.kind].m_font_size);
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtPinX, Number(at.x - begin.x));
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtPinY, Number(at.y - begin.y));
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtWidth, Number(room.width));
    cells.Set(id, visSectionObject, visRowTextXForm, visXFormTxtHeight, Number(room.height));
    cells.Set(id, visSectionObject, visRowText, visTxtBlkBkgnd, std::string("RGB(255,255,255)"));
}

// The page's routed lines, each gathered along its route to be dropped with the page's other
// shapes, ahead of its straight lines; answers their numbers by connector, 0 for a connector
// without a route.
std::vector<short> DrawRoutedLines(const CVisioPage& page, PageCells& cells, const PlanPage& plan,
                                   const std::vector<DrawnShape>& boxes, const COptions& o) {
    std::vector<short> ids(plan.connectors.size(), 0);
    std::vector<std::pair<double, double>> route;
    for (std::size_t i = 0; i < plan.connectors.size(); ++i) {
        const PlanConnector& c = plan.connectors[i];
        if (c.route.size() < 2) {
            continue;
        }
        route.clear();
        for (const PlanPoint& p : c.route) {
            route.emplace_back(p.x, p.y);
        }
        ids[i] = DrawRoute(page, cells, route, RoutedEnds(c, plan, boxes), c.label).id;
        RoutedTextCells(cells, ids[i], c, o, plan);
    }
    return ids;
}

void DrawText(const CVisioPage& page, PageCells& cells, const PlanText& text,
              const std::string& name, const std::string& font) {
    if (text.text.empty()) {
        return;
    }
    const DrawnShape drawn =
        DrawBox(page, cells, text.x - text.width / 2, text.y - text.height / 2,
                text.x + text.width / 2, text.y + text.height / 2, name, text.text);
    if (!text.framed) {
        cells.Set(drawn.id, visSectionObject, visRowLine, visLinePattern, std::string("0"));
        cells.Set(drawn.id, visSectionObject, visRowFill, visFillPattern, std::string("0"));
        cells.Set(drawn.id, visSectionCharacter, 0, visCharacterSize, Points(16));
    } else {
        cells.Set(drawn.id, visSectionObject, visRowFill, visFillForegnd,
                  std::string("RGB(255,255,255)"));
        cells.Set(drawn.id, visSectionCharacter, 0, visCharacterSize, Points(9));
    }
    cells.Set(drawn.id, visSectionCharacter, 0, visCharacterFont, font);
}

// Writes the places of the boxes that moved clear of the kept ones.
void MoveUnkeptBoxes(const CVisioPage& page, const PlanPage& plan,
                     const std::vector<std::size_t>& moved, const std::vector<DrawnShape>& boxes) {
    if (moved.empty()) {
        return;
    }
    PageCells cells;
    for (std::size_t i : moved) {
        const PlanBox& b = plan.boxes[i];
        cells.Set(boxes[i].id, visSectionObject, visRowXFormOut, visXFormPinX, Number(b.x));
        cells.Set(boxes[i].id, visSectionObject, visRowXFormOut, visXFormPinY, Number(b.y));
    }
    cells.Write(page);
}

}  // namespace

std::vector<LayoutShape> DrawEquipmentDiagram(const CVisioDocument& document, EquipmentPlan& plan,
                                              const PlantModel& model, const COptions& options,
                                              LayoutStore* savedLayout) {
    std::vector<LayoutShape> layout;
    const int pageCount = static_cast<int>(plan.pages.size());
    const std::string font = std::to_string(DrawingFontId(document));
    for (int p = 0; p < pageCount; ++p) {
        PlanPage& planPage = plan.pages[static_cast<std::size_t>(p)];
        const long pageNumber = p + 1;
        const CVisioPage page = PageOf(document, p + 1);
        CheckVisio(page.putName(CComBSTR(CString::FromUtf8(planPage.name).str())),
                   "naming page " + planPage.name);
        PageCells cells;
        std::vector<DrawnShape> boxes;
        for (const PlanBox& box : planPage.boxes) {
            DrawnShape drawn = DrawBox(page, cells, box.Left(), box.Bottom(), box.Right(),
                                       box.Top(), box.Name(), box.text);
            cells.Set(drawn.id, visSectionObject, visRowFill, visFillForegnd, box.fill);
            cells.Set(drawn.id, visSectionObject, visRowLine, visLineWeight,
                      Points(box.kind == BoxKind::Equipment ? 1.5 : 0.75));
            if (box.kind != BoxKind::Equipment) {
                cells.Set(drawn.id, visSectionObject, visRowLine, visLinePattern, std::string("2"));
            }
            LabelCells(cells, drawn.id, box);
            cells.Set(drawn.id, visSectionCharacter, 0, visCharacterFont, font);
            boxes.push_back(std::move(drawn));
        }
        cells.Write(page);

        // Saved places, where the user left the boxes, restored into held shapes whose cells
        // reach Visio in one call.
        bool moved = false;
        bool resized = false;
        if (savedLayout != nullptr && options.m_use_saved) {
            PageCellsWrite restored;
            for (std::size_t i = 0; i < planPage.boxes.size(); ++i) {
                PlanBox& box = planPage.boxes[i];
                CVisioShape held = restored.Shape(boxes[i].id);
                const std::optional<SavedPlace> place =
                    savedLayout->Restore(held, pageNumber, box.ShapeType(), box.id);
                if (place) {
                    const double oldX = box.x, oldY = box.y;
                    const double oldWidth = box.width, oldHeight = box.height;
                    box.kept = true;
                    box.x = place->pinX.value_or(box.x);
                    box.y = place->pinY.value_or(box.y);
                    box.width = place->width.value_or(box.width);
                    box.height = place->height.value_or(box.height);
                    moved = moved || box.x != oldX || box.y != oldY;
                    resized = resized || box.width != oldWidth || box.height != oldHeight;
                }
            }
            restored.Write(page);
        }
        if (moved) {
            // Kept boxes stand where they were; the others move clear of them, and every
            // stream is routed anew over the places the boxes now have.
            const std::vector<std::size_t> cleared = MoveClearOfKept(planPage);
            MoveUnkeptBoxes(page, planPage, cleared, boxes);
            LayOutWithEngine(planPage, options, true);
        }

        // The plan's pages come fitted, their labels placed: only boxes that now stand or
        // measure otherwise call for labels placed and the page fitted anew.
        if (moved || resized) {
            FitPage(planPage, model, p + 1, pageCount, options);
        }
        cells.Set(0, visSectionObject, visRowPage, visPageWidth, Number(planPage.width));
        cells.Set(0, visSectionObject, visRowPage, visPageHeight, Number(planPage.height));
        DrawText(page, cells, planPage.header, "Header", font);
        DrawText(page, cells, planPage.titleBox, "Title", font);
        DrawText(page, cells, planPage.streamTable, "Stream table", font);

        std::vector<short> ids;
        for (const DrawnShape& b : boxes) {
            ids.push_back(b.id);
        }
        const std::vector<ConnectorEnds> ends = ConnectorEndFormulas(planPage, ids, options);
        std::vector<DrawnShape> lines;
        std::vector<short> lineIds = DrawRoutedLines(page, cells, planPage, boxes, options);
        for (std::size_t i = 0; i < planPage.connectors.size(); ++i) {
            const PlanConnector& c = planPage.connectors[i];
            const CStreamOptions& so = options.m_streams[c.kind];
            const bool routed = c.route.size() >= 2;
            // Lines keep the names Visio gives them: the layout finds them by their number.
            DrawnShape drawn{lineIds[i]};
            if (!routed) {
                drawn = DrawConnector(page, cells, 0, 0, 1, 0, "", c.label);
                lineIds[i] = drawn.id;
                cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DBeginX, ends[i].beginX);
                cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DBeginY, ends[i].beginY);
                cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DEndX, ends[i].endX);
                cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DEndY, ends[i].endY);
            }
            cells.Set(drawn.id, visSectionObject, visRowLine, visLineColor,
                      ColorFormula(so.m_line_color));
            cells.Set(drawn.id, visSectionObject, visRowLine, visLineWeight,
                      Points(so.m_line_weight));
            cells.Set(drawn.id, visSectionObject, visRowLine, visLinePattern,
                      Number(so.m_line_pattern));
            cells.Set(drawn.id, visSectionObject, visRowLine, visLineRounding,
                      Number(so.m_line_round));
            cells.Set(drawn.id, visSectionObject, visRowLine, visLineEndArrow, std::string("4"));
            cells.Set(drawn.id, visSectionObject, visRowTextXForm, visXFormTxtAngle,
                      std::string(routed ? "0 deg" : kUprightTextAngle));
            cells.Set(drawn.id, visSectionCharacter, 0, visCharacterFont, font);
            cells.Set(drawn.id, visSectionCharacter, 0, visCharacterSize, Points(so.m_font_size));
            cells.Set(drawn.id, visSectionCharacter, 0, visCharacterColor,
                      ColorFormula(so.m_line_color));
            lines.push_back(std::move(drawn));
        }
        DrawCompositionLabels(page, cells, planPage, options, font);
        cells.Write(page);

        // The layout of the page: its own sheet, its boxes and its streams' lines, their
        // cells read in one call and held for the store.
        PageCellsRead laid;
        laid.Add(0, PageSheetCells());
        for (const DrawnShape& shape : boxes) {
            laid.Add(shape.id, LayoutCells());
        }
        for (const DrawnShape& shape : lines) {
            laid.Add(shape.id, LayoutCells());
        }
        CheckVisio(laid.Read(page), "reading the layout cells of page " + planPage.name);
        layout.push_back(LayoutShape{laid.Shape(0), 0, pageNumber, 0, 0, std::string()});
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const PlanBox& box = planPage.boxes[i];
            layout.push_back(LayoutShape{laid.Shape(boxes[i].id), box.id, pageNumber,
                                         box.ShapeType(), boxes[i].id, box.Name()});
        }
        // Lines are never placed from the layout: their rows tell which stream kinds the
        // diagram shows.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const PlanConnector& c = planPage.connectors[i];
            layout.push_back(LayoutShape{laid.Shape(lines[i].id), c.streams.front(), pageNumber,
                                         StreamShapeType(c.kind), lines[i].id, std::string()});
        }
    }
    return layout;
}
