/*
 * Turns the page's placed labels into opaque framed boxes, with a leader line where a label asks
 * for one. The cells are only gathered in the caller's PageCells, so nothing set here reaches the
 * page until the caller writes them.
 */
#include "standins/addons/drawing/composition_drawing.h"

#include "src/visio/visio_constants.h"
#include "standins/addons/addon_support.h"

void DrawCompositionLabels(const CVisioPage& page, PageCells& cells, const PlanPage& plan,
                           const COptions& options, const std::string& font) {
    for (const PlanLabel& label : plan.labels) {
        // The colour follows the kind of the label's connector; at() throws if the label's
        // connector index is outside the page.
        const int kind = plan.connectors.at(label.connector).kind;
        const CStreamOptions& so = options.m_streams[kind];
        // x and y are the label's centre: x 3 with width 2 spans 2 to 4.
        const DrawnShape box = DrawBox(page, cells, label.x - label.width / 2,
                                       label.y - label.height / 2, label.x + label.width / 2,
                                       label.y + label.height / 2, label.Name(), label.text);
        // The labels are drawn after the page's lines, so the fill hides a line passing behind the
        // text.
        cells.Set(box.id, visSectionObject, visRowFill, visFillForegnd,
                  std::string("RGB(255,255,255)"));
        cells.Set(box.id, visSectionObject, visRowLine, visLineColor,
                  ColorFormula(so.m_line_color));
        cells.Set(box.id, visSectionObject, visRowLine, visLineWeight, Points(0.5));
        cells.Set(box.id, visSectionCharacter, 0, visCharacterSize, Points(label.fontSize));
        cells.Set(box.id, visSectionCharacter, 0, visCharacterFont, font);
        if (label.leader) {
            const DrawnShape leader =
                DrawConnector(page, cells, label.anchorX, label.anchorY, label.leaderX,
                              label.leaderY, "Leader." + std::to_string(label.stream), "");
            cells.Set(leader.id, visSectionObject, visRowLine, visLineColor,
                      ColorFormula(so.m_line_color));
            cells.Set(leader.id, visSectionObject, visRowLine, visLineWeight, Points(0.5));
            cells.Set(leader.id, visSectionObject, visRowLine, visLinePattern, std::string("3"));
        }
    }
}
