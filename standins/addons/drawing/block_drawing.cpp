#include "standins/addons/drawing/block_drawing.h"

#include <algorithm>
#include <cstdio>

#include "src/visio/visio_constants.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/page_cells.h"
#include "standins/addons/drawing/upright_text.h"

namespace {

constexpr double kMargin = 0.75;
constexpr double kStepWidth = 2.2;
constexpr double kStepHeight = 1.1;
constexpr double kStepGap = 1.1;
constexpr int kStepsPerRow = 5;
constexpr double kOperationWidth = 1.7;
constexpr double kOperationHeight = 0.8;
constexpr double kOperationGap = 0.7;
constexpr double kLaneLabel = 1.9;
constexpr double kLaneHeight = 1.5;
constexpr double kEmissionWidth = 1.5;
constexpr double kEmissionReach = 0.8;  // how far the last column's emissions stand out

std::string Hours(double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g %s", value, unit);
    return text;
}

// A box with its fill and text size.
DrawnShape Block(const CVisioPage& page, PageCells& cells, double x, double y, double w, double h,
                 const std::string& name, const std::string& text, const char* fill, double points,
                 BlockDrawingCount& count) {
    DrawnShape drawn = DrawBox(page, cells, x - w / 2, y - h / 2, x + w / 2, y + h / 2, name, text);
    cells.Set(drawn.id, visSectionObject, visRowFill, visFillForegnd, std::string(fill));
    cells.Set(drawn.id, visSectionCharacter, 0, visCharacterSize, Points(points));
    ++count.boxes;
    return drawn;
}

// A text without outline or fill.
void Caption(const CVisioPage& page, PageCells& cells, double x, double y, double w,
             const std::string& name, const std::string& text, double points) {
    const DrawnShape drawn =
        DrawBox(page, cells, x - w / 2, y - 0.25, x + w / 2, y + 0.25, name, text);
    cells.Set(drawn.id, visSectionObject, visRowLine, visLinePattern, std::string("0"));
    cells.Set(drawn.id, visSectionObject, visRowFill, visFillPattern, std::string("0"));
    cells.Set(drawn.id, visSectionCharacter, 0, visCharacterSize, Points(points));
}

enum class Side { Left, Right, Top, Bottom };

std::string SideX(short id, Side side) {
    const std::string s = "Sheet." + std::to_string(id) + "!";
    switch (side) {
        case Side::Left:
            return s + "PinX-" + s + "Width*0.5";
        case Side::Right:
            return s + "PinX+" + s + "Width*0.5";
        default:
            return s + "PinX";
    }
}

std::string SideY(short id, Side side) {
    const std::string s = "Sheet." + std::to_string(id) + "!";
    switch (side) {
        case Side::Top:
            return s + "PinY+" + s + "Height*0.5";
        case Side::Bottom:
            return s + "PinY-" + s + "Height*0.5";
        default:
            return s + "PinY";
    }
}

// An arrow glued from one side of a box to a side of another.
void Arrow(const CVisioPage& page, PageCells& cells, short from, Side fromSide, short to,
           Side toSide, const std::string& name, const std::string& label, const char* pattern,
           BlockDrawingCount& count) {
    const DrawnShape line = DrawConnector(page, cells, 0, 0, 1, 0, name, label);
    cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DBeginX, SideX(from, fromSide));
    cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DBeginY, SideY(from, fromSide));
    cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DEndX, SideX(to, toSide));
    cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DEndY, SideY(to, toSide));
    cells.Set(line.id, visSectionObject, visRowLine, visLineWeight, Points(1));
    cells.Set(line.id, visSectionObject, visRowLine, visLinePattern, std::string(pattern));
    cells.Set(line.id, visSectionObject, visRowLine, visLineEndArrow, std::string("4"));
    cells.Set(line.id, visSectionCharacter, 0, visCharacterSize, Points(8));
    cells.Set(line.id, visSectionObject, visRowTextXForm, visXFormTxtAngle,
              std::string(kUprightTextAngle));
    ++count.lines;
}

// The text of a step's vapour emissions: a line per component, in kilograms per batch.
std::string EmissionText(const std::vector<EmissionBlock>& emissions) {
    std::string text = "Vapour emissions per batch";
    for (const EmissionBlock& e : emissions) {
        char mass[32];
        std::snprintf(mass, sizeof mass, "%g", e.mass);
        text += "\n" + e.component + " " + mass + " kg";
    }
    return text;
}

void NamePage(const CVisioPage& page, const std::string& name) {
    CheckVisio(page.putName(CComBSTR(CString::FromUtf8(name).str())), "naming the page");
}

}  // namespace

BlockDrawingCount DrawProcessBlocks(const CVisioDocument& document, const ProcessBlocks& process,
                                    const std::string& caption, const BlockReports& reports) {
    BlockDrawingCount count;
    const CVisioPage page = PageOf(document, 1);
    NamePage(page, caption.empty() ? process.name : caption);
    const int n = static_cast<int>(process.steps.size());
    const int columns = std::max(1, std::min(n, kStepsPerRow));
    const int rows = std::max(1, (n + kStepsPerRow - 1) / kStepsPerRow);
    const double rowPitch = kStepHeight + 2.6;
    const bool emissions =
        reports.vaporEmissions > 0 &&
        std::any_of(process.steps.begin(), process.steps.end(),
                    [](const ProcessStepBlock& s) { return !s.emissions.empty(); });
    // The emissions stand above the gap right of their step; the last column's need room.
    const double width = 2 * kMargin + columns * kStepWidth + (columns - 1) * kStepGap +
                         (emissions ? kEmissionReach : 0);
    const double height = 2 * kMargin + 1.2 + rows * rowPitch;
    PageCells cells;
    cells.Set(0, visSectionObject, visRowPage, visPageWidth, Number(width));
    cells.Set(0, visSectionObject, visRowPage, visPageHeight, Number(height));
    Caption(page, cells, width / 2, height - kMargin - 0.1, width - 2 * kMargin, "Caption",
            "Process " + std::to_string(process.id) + ": " + process.name +
                (process.project.empty() ? "" : " \u2013 " + process.project),
            16);

    std::vector<DrawnShape> blocks;
    for (int i = 0; i < n; ++i) {
        const ProcessStepBlock& s = process.steps[static_cast<std::size_t>(i)];
        const double x = kMargin + kStepWidth / 2 + (i % kStepsPerRow) * (kStepWidth + kStepGap);
        const double y = height - kMargin - 1.2 - 1.3 - (i / kStepsPerRow) * rowPitch;
        std::string text = std::to_string(s.order) + ". " + s.name;
        if (!s.version.empty()) {
            text += " (" + s.version + ")";
        }
        text += "\n" + s.equipment + ", " + Hours(s.hours, "h");
        blocks.push_back(Block(page, cells, x, y, kStepWidth, kStepHeight,
                               "Step." + std::to_string(s.stepId), text, "RGB(198,219,239)", 10,
                               count));
        if (!s.input.empty()) {
            const DrawnShape input =
                Block(page, cells, x, y + kStepHeight / 2 + 0.75, 1.6, 0.4,
                      "Input." + std::to_string(s.stepId), s.input, "RGB(255,255,255)", 8, count);
            Arrow(page, cells, input.id, Side::Bottom, blocks.back().id, Side::Top,
                  "Feed." + std::to_string(s.stepId), "", "1", count);
        }
        if (emissions && !s.emissions.empty()) {
            const std::string text = EmissionText(s.emissions);
            const double h = 0.15 + 0.125 * static_cast<double>(s.emissions.size() + 1);
            const DrawnShape vent =
                Block(page, cells, x + kStepWidth / 2 + kEmissionWidth / 2 - 0.2,
                      y + kStepHeight / 2 + 0.5 + h / 2, kEmissionWidth, h,
                      "Emissions." + std::to_string(s.stepId), text, "RGB(242,242,242)", 7, count);
            // A dashed arrow up from the step's top, right of its middle, to the emissions.
            const DrawnShape line =
                DrawConnector(page, cells, 0, 0, 1, 0, "Vent." + std::to_string(s.stepId), "");
            const std::string step = "Sheet." + std::to_string(blocks.back().id) + "!";
            cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DBeginX,
                      step + "PinX+" + step + "Width*0.35");
            cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DBeginY,
                      step + "PinY+" + step + "Height*0.5");
            cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DEndX,
                      SideX(vent.id, Side::Bottom));
            cells.Set(line.id, visSectionObject, visRowXForm1D, vis1DEndY,
                      SideY(vent.id, Side::Bottom));
            cells.Set(line.id, visSectionObject, visRowLine, visLineWeight, Points(1));
            cells.Set(line.id, visSectionObject, visRowLine, visLinePattern, std::string("2"));
            cells.Set(line.id, visSectionObject, visRowLine, visLineEndArrow, std::string("4"));
            ++count.lines;
        }
        if (reports.utilities > 0 && !s.utility.empty()) {
            const DrawnShape utility = Block(page, cells, x, y - kStepHeight / 2 - 0.75, 1.6, 0.4,
                                             "Utility." + std::to_string(s.stepId), s.utility,
                                             "RGB(255,245,235)", 8, count);
            Arrow(page, cells, utility.id, Side::Top, blocks.back().id, Side::Bottom,
                  "Supply." + std::to_string(s.stepId), "", "3", count);
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        const ProcessStepBlock& s = process.steps[static_cast<std::size_t>(i)];
        const bool wraps = (i + 1) % kStepsPerRow == 0;
        Arrow(page, cells, blocks[static_cast<std::size_t>(i)].id,
              wraps ? Side::Bottom : Side::Right, blocks[static_cast<std::size_t>(i + 1)].id,
              wraps ? Side::Top : Side::Left, "Flow." + std::to_string(s.stepId),
              reports.streams > 0 ? s.output : "", "1", count);
    }
    cells.Write(page);
    return count;
}

BlockDrawingCount DrawStepBlocks(const CVisioDocument& document, const StepBlocks& step,
                                 const std::string& caption) {
    BlockDrawingCount count;
    const CVisioPage page = PageOf(document, 1);
    const std::string title =
        step.name + (step.version.empty() ? std::string() : " (" + step.version + ")");
    NamePage(page, caption.empty() ? title : caption);
    std::size_t most = 1;
    for (const UnitProcedureBlock& up : step.procedures) {
        most = std::max(most, up.operations.size());
    }
    const double laneWidth =
        kLaneLabel + static_cast<double>(most) * (kOperationWidth + kOperationGap);
    const double width = 2 * kMargin + laneWidth;
    const double height =
        2 * kMargin + 1.6 +
        static_cast<double>(std::max<std::size_t>(1, step.procedures.size())) * (kLaneHeight + 0.3);
    PageCells cells;
    cells.Set(0, visSectionObject, visRowPage, visPageWidth, Number(width));
    cells.Set(0, visSectionObject, visRowPage, visPageHeight, Number(height));
    Caption(page, cells, width / 2, height - kMargin - 0.1, width - 2 * kMargin, "Caption",
            "Step " + std::to_string(step.id) + ": " + title, 16);
    if (!caption.empty() && caption != title) {
        Caption(page, cells, width / 2, height - kMargin - 0.65, width - 2 * kMargin,
                "Page caption", caption, 11);
    }
    short previous = 0;
    for (std::size_t u = 0; u < step.procedures.size(); ++u) {
        const UnitProcedureBlock& up = step.procedures[u];
        const double top = height - kMargin - 1.3 - static_cast<double>(u) * (kLaneHeight + 0.3);
        const double y = top - kLaneHeight / 2;
        // The lane: a frame with the unit procedure's label at its left.
        const DrawnShape lane =
            DrawBox(page, cells, kMargin, top - kLaneHeight, kMargin + laneWidth, top,
                    "UnitProcedure." + std::to_string(up.id), up.label + "\n" + up.name);
        cells.Set(lane.id, visSectionObject, visRowFill, visFillForegnd,
                  std::string("RGB(247,247,247)"));
        cells.Set(lane.id, visSectionObject, visRowTextXForm, visXFormTxtPinX,
                  Number(kLaneLabel / 2));
        cells.Set(lane.id, visSectionObject, visRowTextXForm, visXFormTxtWidth,
                  Number(kLaneLabel - 0.2));
        cells.Set(lane.id, visSectionCharacter, 0, visCharacterSize, Points(10));
        ++count.boxes;
        for (std::size_t k = 0; k < up.operations.size(); ++k) {
            const OperationBlock& op = up.operations[k];
            const double x = kMargin + kLaneLabel + kOperationWidth / 2 +
                             static_cast<double>(k) * (kOperationWidth + kOperationGap);
            const DrawnShape block =
                Block(page, cells, x, y, kOperationWidth, kOperationHeight,
                      "Operation." + std::to_string(op.id),
                      op.name + "\n" + op.type + ", " + Hours(op.minutes, "min"),
                      "RGB(199,233,192)", 9, count);
            if (previous != 0) {
                const bool sameLane = k != 0;
                Arrow(page, cells, previous, sameLane ? Side::Right : Side::Bottom, block.id,
                      sameLane ? Side::Left : Side::Top, "Sequence." + std::to_string(op.id), "",
                      "1", count);
            }
            previous = block.id;
        }
    }
    cells.Write(page);
    return count;
}
