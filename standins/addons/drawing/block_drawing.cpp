#include "standins/addons/drawing/block_drawing.h"

#include <algorithm>
#include <cstdio>

#include "src/visio/visio_constants.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/page_cells.h"
#include "standins/addons/drawing/upright_text.h"
#include "standins/support/text_metrics.h"
#include "standins/support/text_wrap.h"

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
// Below a step: its utility, 0.75 in down to the box's middle, half of the box's 0.4 in.
constexpr double kUtilityReach = 0.95;
// Above a step: its input, likewise, and its emissions from 0.5 in up.
constexpr double kInputReach = 0.95;
constexpr double kEmissionRise = 0.5;
// The channel between two rows of steps that the arrow from the end of one row to the start of
// the next runs along, clear of every box and arrow; and how far beside the steps it turns.
constexpr double kChannel = 0.6;
constexpr double kTurnOut = 0.35;
// The margins of every text block, 4 pt a side, as the document's style has them.
constexpr double kTextMargins = 8.0 / 72;
// Every text is in Calibri, the drawing's first font.
constexpr const char* kFont = "Calibri";
constexpr const char* kFontNumber = "0";

// The height a text needs in a box w inches wide at points: its lines as the box wraps them,
// and the margins.
double NeededHeight(const std::string& text, double points, double w) {
    const std::size_t lines =
        text_metrics::WrapText(text, kFont, points, (w - kTextMargins) * 72).size();
    return static_cast<double>(lines) * text_metrics::TextMetrics::LineHeight(points) / 72 +
           kTextMargins;
}

// The width a text needs on one line at points, with the margins.
double NeededWidth(const std::string& text, double points) {
    return text_metrics::TextMetrics::For(kFont).Measure(text, points).width / 72 + kTextMargins;
}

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
    cells.Set(drawn.id, visSectionCharacter, 0, visCharacterFont, std::string(kFontNumber));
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
    cells.Set(drawn.id, visSectionCharacter, 0, visCharacterFont, std::string(kFontNumber));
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
DrawnShape Arrow(const CVisioPage& page, PageCells& cells, short from, Side fromSide, short to,
                 Side toSide, const std::string& name, const std::string& label,
                 const char* pattern, BlockDrawingCount& count) {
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
    if (!label.empty()) {
        // On a background of its own, in a block as wide as its text, so that no reader wraps
        // it and the arrow does not run through it.
        cells.Set(line.id, visSectionCharacter, 0, visCharacterFont, std::string(kFontNumber));
        cells.Set(line.id, visSectionObject, visRowText, visTxtBlkBkgnd,
                  std::string("RGB(255,255,255)"));
        cells.Set(line.id, visSectionObject, visRowTextXForm, visXFormTxtWidth,
                  Number(NeededWidth(label, 8) + 0.02));
        cells.Set(line.id, visSectionObject, visRowTextXForm, visXFormTxtHeight,
                  Number(NeededHeight(label, 8, 100)));
    }
    ++count.lines;
    return line;
}

// A glued arrow's route, once its shape is on the page: through the points given (offsets
// from its begin point, in page directions) to its end, as rows of its geometry; its label, if
// any, at the middle of its longest stretch.
struct Route {
    short line = 0;
    std::vector<std::pair<double, double>> points;
};

void WriteRoutes(const CVisioPage& page, const std::vector<Route>& routes) {
    if (routes.empty()) {
        return;
    }
    CVisioShapes shapes;
    CheckVisio(page.Shapes(shapes), "reaching the shapes of the page");
    PageCells cells;
    for (const Route& route : routes) {
        CVisioShape shape;
        CheckVisio(shapes.ItemFromID(route.line, shape), "reaching a routed arrow");
        // The drawn line has its move and one line row; one more row a point.
        short first = 0;
        CheckVisio(shape.AddRows(visSectionFirstComponent, visRowLast, visTagLineTo,
                                 static_cast<short>(route.points.size()), first),
                   "adding the rows of an arrow's route");
        // The frame in page directions, its origin the begin point.
        cells.Set(route.line, visSectionObject, visRowXFormOut, visXFormAngle,
                  std::string("0 deg"));
        cells.Set(route.line, visSectionObject, visRowXFormOut, visXFormWidth,
                  std::string("GUARD(EndX-BeginX)"));
        cells.Set(route.line, visSectionObject, visRowXFormOut, visXFormHeight,
                  std::string("GUARD(EndY-BeginY)"));
        short row = visRowVertex + 1;
        for (const auto& [x, y] : route.points) {
            cells.Set(route.line, visSectionFirstComponent, row, visX, Number(x));
            cells.Set(route.line, visSectionFirstComponent, row, visY, Number(y));
            ++row;
        }
        cells.Set(route.line, visSectionFirstComponent, row, visX, std::string("Width*1"));
        cells.Set(route.line, visSectionFirstComponent, row, visY, std::string("Height*1"));
        // The label on the longest stretch, upright.
        std::pair<double, double> at{0, 0};
        double longest = -1;
        std::pair<double, double> previous{0, 0};
        for (const auto& point : route.points) {
            const double length =
                std::abs(point.first - previous.first) + std::abs(point.second - previous.second);
            if (length > longest) {
                longest = length;
                at = {(point.first + previous.first) / 2, (point.second + previous.second) / 2};
            }
            previous = point;
        }
        cells.Set(route.line, visSectionObject, visRowTextXForm, visXFormTxtPinX, Number(at.first));
        cells.Set(route.line, visSectionObject, visRowTextXForm, visXFormTxtPinY,
                  Number(at.second));
        cells.Set(route.line, visSectionObject, visRowTextXForm, visXFormTxtAngle,
                  std::string("0 deg"));
    }
    cells.Write(page);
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
    const bool emissions =
        reports.vaporEmissions > 0 &&
        std::any_of(process.steps.begin(), process.steps.end(),
                    [](const ProcessStepBlock& s) { return !s.emissions.empty(); });

    // What each box holds, and how large the texts make the boxes: every step as tall as the
    // tallest text needs, the gap between steps as wide as the widest label of what they hand
    // on, the room above the steps as high as the highest emissions.
    std::vector<std::string> texts;
    double stepHeight = kStepHeight;
    double stepGap = kStepGap;
    double above = kInputReach;
    for (const ProcessStepBlock& s : process.steps) {
        std::string text = std::to_string(s.order) + ". " + s.name;
        if (!s.version.empty()) {
            text += " (" + s.version + ")";
        }
        text += "\n" + s.equipment + ", " + Hours(s.hours, "h");
        stepHeight = std::max(stepHeight, NeededHeight(text, 10, kStepWidth));
        texts.push_back(std::move(text));
        if (reports.streams > 0 && !s.output.empty()) {
            stepGap = std::max(stepGap, NeededWidth(s.output, 8) + 0.4);
        }
        if (emissions && !s.emissions.empty()) {
            above = std::max(
                above, kEmissionRise +
                           std::max(0.15 + 0.125 * static_cast<double>(s.emissions.size() + 1),
                                    NeededHeight(EmissionText(s.emissions), 7, kEmissionWidth)));
        }
    }
    // Between two rows: the utilities below the upper row, the channel, what stands above the
    // lower row.
    const double rowGap = std::max(2.6, kUtilityReach + kChannel + above);
    const double rowPitch = stepHeight + rowGap;
    const double width = 2 * kMargin + columns * kStepWidth + (columns - 1) * stepGap +
                         (emissions ? kEmissionReach : 0);
    const double captionRoom = 0.55;
    const double height = 2 * kMargin + captionRoom + above + rows * stepHeight +
                          (rows - 1) * rowGap + kUtilityReach + 0.2;
    PageCells cells;
    cells.Set(0, visSectionObject, visRowPage, visPageWidth, Number(width));
    cells.Set(0, visSectionObject, visRowPage, visPageHeight, Number(height));
    Caption(page, cells, width / 2, height - kMargin - 0.1, width - 2 * kMargin, "Caption",
            "Process " + std::to_string(process.id) + ": " + process.name +
                (process.project.empty() ? "" : " \u2013 " + process.project),
            16);

    std::vector<DrawnShape> blocks;
    std::vector<std::pair<double, double>> centres;
    for (int i = 0; i < n; ++i) {
        const ProcessStepBlock& s = process.steps[static_cast<std::size_t>(i)];
        const double x = kMargin + kStepWidth / 2 + (i % kStepsPerRow) * (kStepWidth + stepGap);
        const double y =
            height - kMargin - captionRoom - above - stepHeight / 2 - (i / kStepsPerRow) * rowPitch;
        centres.emplace_back(x, y);
        blocks.push_back(Block(page, cells, x, y, kStepWidth, stepHeight,
                               "Step." + std::to_string(s.stepId),
                               texts[static_cast<std::size_t>(i)], "RGB(198,219,239)", 10, count));
        if (!s.input.empty()) {
            const double h = std::max(0.4, NeededHeight(s.input, 8, 1.6));
            const DrawnShape input =
                Block(page, cells, x, y + stepHeight / 2 + 0.75, 1.6, h,
                      "Input." + std::to_string(s.stepId), s.input, "RGB(255,255,255)", 8, count);
            Arrow(page, cells, input.id, Side::Bottom, blocks.back().id, Side::Top,
                  "Feed." + std::to_string(s.stepId), "", "1", count);
        }
        if (emissions && !s.emissions.empty()) {
            const std::string text = EmissionText(s.emissions);
            const double h = std::max(0.15 + 0.125 * static_cast<double>(s.emissions.size() + 1),
                                      NeededHeight(text, 7, kEmissionWidth));
            const DrawnShape vent =
                Block(page, cells, x + kStepWidth / 2 + kEmissionWidth / 2 - 0.2,
                      y + stepHeight / 2 + kEmissionRise + h / 2, kEmissionWidth, h,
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
            const double h = std::max(0.4, NeededHeight(s.utility, 8, 1.6));
            const DrawnShape utility = Block(page, cells, x, y - stepHeight / 2 - 0.75, 1.6, h,
                                             "Utility." + std::to_string(s.stepId), s.utility,
                                             "RGB(255,245,235)", 8, count);
            Arrow(page, cells, utility.id, Side::Top, blocks.back().id, Side::Bottom,
                  "Supply." + std::to_string(s.stepId), "", "3", count);
        }
    }
    // Steps follow each other left to right; from the end of a row the arrow runs out of the
    // last step's right side, down into the channel below the row's utilities, back along it
    // and down to the left side of the next row's first step.
    std::vector<Route> routes;
    for (int i = 0; i + 1 < n; ++i) {
        const ProcessStepBlock& s = process.steps[static_cast<std::size_t>(i)];
        const bool wraps = (i + 1) % kStepsPerRow == 0;
        const DrawnShape line = Arrow(page, cells, blocks[static_cast<std::size_t>(i)].id,
                                      Side::Right, blocks[static_cast<std::size_t>(i + 1)].id,
                                      Side::Left, "Flow." + std::to_string(s.stepId),
                                      reports.streams > 0 ? s.output : "", "1", count);
        if (wraps) {
            const auto [x0, y0] = centres[static_cast<std::size_t>(i)];
            const auto [x1, y1] = centres[static_cast<std::size_t>(i + 1)];
            const double bx = x0 + kStepWidth / 2;
            const double channel = y0 - stepHeight / 2 - kUtilityReach - kChannel / 2;
            const double back = x1 - kStepWidth / 2 - kTurnOut;
            routes.push_back({line.id,
                              {{kTurnOut, 0},
                               {kTurnOut, channel - y0},
                               {back - bx, channel - y0},
                               {back - bx, y1 - y0}}});
        }
    }
    cells.Write(page);
    WriteRoutes(page, routes);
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
    // Every operation as tall as the tallest text needs, every lane as tall as its operations
    // and its label need.
    double operationHeight = kOperationHeight;
    double laneHeight = kLaneHeight;
    for (const UnitProcedureBlock& up : step.procedures) {
        most = std::max(most, up.operations.size());
        laneHeight =
            std::max(laneHeight, NeededHeight(up.label + "\n" + up.name, 10, kLaneLabel - 0.2));
        for (const OperationBlock& op : up.operations) {
            operationHeight =
                std::max(operationHeight,
                         NeededHeight(op.name + "\n" + op.type + ", " + Hours(op.minutes, "min"), 9,
                                      kOperationWidth));
        }
    }
    laneHeight = std::max(laneHeight, operationHeight + 0.7);
    const double laneWidth =
        kLaneLabel + static_cast<double>(most) * (kOperationWidth + kOperationGap);
    const double width = 2 * kMargin + laneWidth;
    const double height =
        2 * kMargin + 1.6 +
        static_cast<double>(std::max<std::size_t>(1, step.procedures.size())) * (laneHeight + 0.3);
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
    double previousX = 0;
    double previousY = 0;
    std::vector<Route> routes;
    for (std::size_t u = 0; u < step.procedures.size(); ++u) {
        const UnitProcedureBlock& up = step.procedures[u];
        const double top = height - kMargin - 1.3 - static_cast<double>(u) * (laneHeight + 0.3);
        const double y = top - laneHeight / 2;
        // The lane: a frame with the unit procedure's label at its left.
        const DrawnShape lane =
            DrawBox(page, cells, kMargin, top - laneHeight, kMargin + laneWidth, top,
                    "UnitProcedure." + std::to_string(up.id), up.label + "\n" + up.name);
        cells.Set(lane.id, visSectionObject, visRowFill, visFillForegnd,
                  std::string("RGB(247,247,247)"));
        cells.Set(lane.id, visSectionObject, visRowTextXForm, visXFormTxtPinX,
                  Number(kLaneLabel / 2));
        cells.Set(lane.id, visSectionObject, visRowTextXForm, visXFormTxtWidth,
                  Number(kLaneLabel - 0.2));
        cells.Set(lane.id, visSectionCharacter, 0, visCharacterSize, Points(10));
        cells.Set(lane.id, visSectionCharacter, 0, visCharacterFont, std::string(kFontNumber));
        ++count.boxes;
        for (std::size_t k = 0; k < up.operations.size(); ++k) {
            const OperationBlock& op = up.operations[k];
            const double x = kMargin + kLaneLabel + kOperationWidth / 2 +
                             static_cast<double>(k) * (kOperationWidth + kOperationGap);
            const DrawnShape block =
                Block(page, cells, x, y, kOperationWidth, operationHeight,
                      "Operation." + std::to_string(op.id),
                      op.name + "\n" + op.type + ", " + Hours(op.minutes, "min"),
                      "RGB(199,233,192)", 9, count);
            if (previous != 0) {
                const bool sameLane = k != 0;
                const DrawnShape line =
                    Arrow(page, cells, previous, sameLane ? Side::Right : Side::Bottom, block.id,
                          sameLane ? Side::Left : Side::Top, "Sequence." + std::to_string(op.id),
                          "", "1", count);
                if (!sameLane) {
                    // From the lane before, down into the gap between the lanes, along it and
                    // down into this operation.
                    const double by = previousY - operationHeight / 2;
                    const double gap = top + 0.15;
                    routes.push_back({line.id, {{0, gap - by}, {x - previousX, gap - by}}});
                }
            }
            previous = block.id;
            previousX = x;
            previousY = y;
        }
    }
    cells.Write(page);
    WriteRoutes(page, routes);
    return count;
}
