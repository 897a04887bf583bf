#include "standins/addons/drawing/equipment_drawing.h"

#include <algorithm>

#include "src/visio/visio_constants.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/composition_drawing.h"
#include "standins/addons/drawing/held_shapes.h"
#include "standins/addons/drawing/page_cells.h"
#include "standins/addons/drawing/upright_text.h"

namespace {

int LineCount(const std::string& text) {
    return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Where a box's text stands, in the box's own coordinates, and its size.
void LabelCells(PageCells& cells, short id, const PlanBox& box) {
    const double lineHeight = box.fontSize / 72.0 * 1.25;
    const double textHeight = std::max(1, LineCount(box.text)) * lineHeight + 0.1;
    const double textWidth = box.labelPos == 4 ? box.width : std::max(box.width * 1.8, 1.8);
    double x = box.width / 2;
    double y = box.height / 2;
    switch (box.labelPos) {
        case 0:
            y = -textHeight / 2 - 0.05;
            break;
        case 1:
            y = box.height + textHeight / 2 + 0.05;
            break;
        case 2:
            x = -textWidth / 2 - 0.05;
            break;
        case 3:
            x = box.width + textWidth / 2 + 0.05;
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

void DrawText(const CVisioPage& page, PageCells& cells, const PlanText& text,
              const std::string& name) {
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
}

}  // namespace

std::vector<LayoutShape> DrawEquipmentDiagram(const CVisioDocument& document, EquipmentPlan& plan,
                                              const PlantModel& model, const COptions& options,
                                              LayoutStore* savedLayout) {
    std::vector<LayoutShape> layout;
    const int pageCount = static_cast<int>(plan.pages.size());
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
            boxes.push_back(std::move(drawn));
        }
        cells.Write(page);

        // Saved places, where the user left the boxes, restored into held shapes whose cells
        // reach Visio in one call.
        if (savedLayout != nullptr && options.m_use_saved) {
            PageCellsWrite restored;
            for (std::size_t i = 0; i < planPage.boxes.size(); ++i) {
                PlanBox& box = planPage.boxes[i];
                CVisioShape held = restored.Shape(boxes[i].id);
                const std::optional<SavedPlace> place =
                    savedLayout->Restore(held, pageNumber, box.ShapeType(), box.id);
                if (place) {
                    box.x = place->pinX.value_or(box.x);
                    box.y = place->pinY.value_or(box.y);
                    box.width = place->width.value_or(box.width);
                    box.height = place->height.value_or(box.height);
                }
            }
            restored.Write(page);
        }

        FitPage(planPage, model, p + 1, pageCount, options);
        cells.Set(0, visSectionObject, visRowPage, visPageWidth, Number(planPage.width));
        cells.Set(0, visSectionObject, visRowPage, visPageHeight, Number(planPage.height));
        DrawText(page, cells, planPage.header, "Header");
        DrawText(page, cells, planPage.titleBox, "Title");
        DrawText(page, cells, planPage.streamTable, "Stream table");

        std::vector<short> ids;
        for (const DrawnShape& b : boxes) {
            ids.push_back(b.id);
        }
        const std::vector<ConnectorEnds> ends = ConnectorEndFormulas(planPage, ids, options);
        std::vector<DrawnShape> lines;
        for (std::size_t i = 0; i < planPage.connectors.size(); ++i) {
            const PlanConnector& c = planPage.connectors[i];
            const CStreamOptions& so = options.m_streams[c.kind];
            // Lines keep the names Visio gives them: the layout finds them by their number.
            DrawnShape drawn = DrawConnector(page, cells, 0, 0, 1, 0, "", c.label);
            cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DBeginX, ends[i].beginX);
            cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DBeginY, ends[i].beginY);
            cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DEndX, ends[i].endX);
            cells.Set(drawn.id, visSectionObject, visRowXForm1D, vis1DEndY, ends[i].endY);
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
                      std::string(kUprightTextAngle));
            cells.Set(drawn.id, visSectionCharacter, 0, visCharacterSize, Points(so.m_font_size));
            cells.Set(drawn.id, visSectionCharacter, 0, visCharacterColor,
                      ColorFormula(so.m_line_color));
            lines.push_back(std::move(drawn));
        }
        DrawCompositionLabels(page, cells, planPage, options);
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
