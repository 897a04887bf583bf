#include "standins/addons/equipment_drawing.h"

#include <algorithm>

#include "src/visio/visio_constants.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/composition_drawing.h"
#include "standins/addons/page_cells.h"
#include "standins/addons/upright_text.h"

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

        // Saved places, where the user left the boxes.
        if (savedLayout != nullptr && options.m_use_saved) {
            for (std::size_t i = 0; i < planPage.boxes.size(); ++i) {
                PlanBox& box = planPage.boxes[i];
                const std::optional<SavedPlace> place =
                    savedLayout->Restore(boxes[i].shape, pageNumber, box.ShapeType(), box.id);
                if (place) {
                    box.x = place->pinX.value_or(box.x);
                    box.y = place->pinY.value_or(box.y);
                    box.width = place->width.value_or(box.width);
                    box.height = place->height.value_or(box.height);
                }
            }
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

        // The layout of the page: its own sheet, its boxes and its streams' lines.
        LayoutShape sheet;
        CheckVisio(page.PageSheet(sheet.shape), "reaching a page's sheet");
        sheet.page = pageNumber;
        layout.push_back(std::move(sheet));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const PlanBox& box = planPage.boxes[i];
            layout.push_back(LayoutShape{
                boxes[i].shape, box.id, pageNumber, box.ShapeType(), boxes[i].id, box.Name(), {}});
        }
        // The lines' layout cells in one call: lines are never placed from the layout, so
        // their rows only tell which stream kinds the diagram shows.
        std::vector<VisioShapeCellAddress> lineCells;
        for (const DrawnShape& line : lines) {
            for (const VisioCellAddress& a : LayoutCells()) {
                lineCells.push_back(VisioShapeCellAddress{line.id, a.section, a.row, a.column});
            }
        }
        std::vector<CComBSTR> formulas;
        if (!lineCells.empty()) {
            CheckVisio(page.GetFormulas(lineCells, formulas), "reading the lines' cells");
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const PlanConnector& c = planPage.connectors[i];
            LayoutShape shape{
                lines[i].shape, c.streams.front(), pageNumber, StreamShapeType(c.kind),
                lines[i].id,    std::string(),     {}};
            for (std::size_t k = 0; k < 11 && i * 11 + k < formulas.size(); ++k) {
                shape.cells.emplace_back(formulas[i * 11 + k].view());
            }
            layout.push_back(std::move(shape));
        }
    }
    return layout;
}
