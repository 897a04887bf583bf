#pragma once
// What the equipment diagram shows, worked out before anything is drawn: its pages, and on each
// page the boxes (equipment items and the inventories that streams come from or go to), the
// connectors (one per stream, or per group of combined streams) and the page's texts, all placed
// in page inches (Visio's: x to the right, y up from the bottom of the page).
//
// Pages: by step, by unit procedure or one for the plant, as equipment_pages.h says. A page
// shows the streams of its steps or unit procedures (of the kinds shown) and the equipment they
// join; equipment that no stream joins is shown, when m_show_orphans is set, on the last page.
// Items stand in one column per step or unit procedure, the column of the first that uses
// them, in the order the streams name them, or, with m_show_3D, where the plant's 3D layout
// has them (spatial_layout.h); inventories stand beside the item they feed or take from. Each
// connector may carry a detailed composition label (composition_label.h), placed beside its line
// when the page is fitted (label_placement.h).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "src/options/options.h"
#include "standins/addons/model/plant_model.h"

// VisEquipment's ShapeType codes of what the diagram draws: 1 to 4 the streams of the kinds
// intermediate, input, output and utility; 5 an equipment item; 6 and 7 an input and an
// output inventory.
inline constexpr short kShapeTypeEquipment = 5;
inline constexpr short kShapeTypeInputInventory = 6;
inline constexpr short kShapeTypeOutputInventory = 7;
short StreamShapeType(int kind);

enum class BoxKind { Equipment, InputInventory, OutputInventory };

// A point of the page, inches.
struct PlanPoint {
    double x = 0;
    double y = 0;
};

struct PlanBox {
    BoxKind kind = BoxKind::Equipment;
    long id = 0;   // the equipment item's id, or the stream's for an inventory
    double x = 0;  // centre
    double y = 0;
    double width = 0;
    double height = 0;
    std::string text;
    std::string fill;  // a colour formula
    int labelPos = 0;  // where the text stands: 0 below, 1 above, 2 left, 3 right, 4 over
    double fontSize = 12;
    int column = -1;    // the step or unit procedure column it belongs to; -1: none
    bool kept = false;  // standing where the layout store kept it

    short ShapeType() const;
    // The shape's name in the drawing: "Equipment.<id>", "Inventory.<stream id>".
    std::string Name() const;
    double Left() const { return x - width / 2; }
    double Right() const { return x + width / 2; }
    double Top() const { return y + height / 2; }
    double Bottom() const { return y - height / 2; }
};

struct PlanConnector {
    int kind = 2;
    std::vector<long> streams;  // the streams it stands for, by id
    int from = -1;              // index of the box it leaves, -1 when it starts free
    int to = -1;                // index of the box it reaches, -1 when it ends free
    std::string label;
    std::string composition;   // the detailed composition label; empty: none
    std::string Name() const;  // "Stream.<first stream id>"
    // Where the layout engine routed it: from the outline of the box it leaves (or its free
    // start) to the tip of its arrow on the outline of the box it reaches; empty: not routed.
    std::vector<PlanPoint> route;
    // The room kept beside the route for its labels (the stream's own text above its
    // composition label), centred here; placed when labelWidth > 0.
    PlanPoint labelAt;
    double labelWidth = 0;
    double labelHeight = 0;
    // Whether the route passes below that room (the engine runs a route along one side of its
    // label): the stream's own text then stands at the foot of the room, next to its line, with
    // the composition above it; otherwise the other way round.
    bool routeBelowLabel = true;
};

// A connector's detailed composition label, placed: a framed text beside the line's middle,
// with a leader from the middle when it had to stand further off.
struct PlanLabel {
    std::size_t connector = 0;  // index in the page's connectors
    long stream = 0;            // the connector's first stream
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;  // centre and size
    double fontSize = 8;
    bool leader = false;
    // Where the leader starts (the edge of the connector's own label nearest this one, or
    // the line's middle) and ends (the nearest point of this label's outline).
    double anchorX = 0, anchorY = 0;
    double leaderX = 0, leaderY = 0;
    std::string Name() const;  // "Composition.<first stream id>"
};

struct PlanText {
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;  // centre and size
    bool framed = false;                         // drawn with an outline (the title box)
};

struct PlanPage {
    std::string name;
    double width = 11;
    double height = 8.5;
    std::vector<PlanBox> boxes;
    std::vector<PlanConnector> connectors;
    // The page header, title box and stream table, as the options ask; empty texts are left out.
    PlanText header;
    PlanText titleBox;
    PlanText streamTable;
    std::vector<PlanLabel> labels;  // placed by FitPage
};

struct EquipmentPlan {
    std::vector<PlanPage> pages;
};

EquipmentPlan PlanEquipmentDiagram(const PlantModel& model, const COptions& options);

// Lays the page out with the layout engine (graph_layout.h), or, with keepPlaces, routes its
// streams over the places its boxes have; falls back as the engine's runs fail, saying so on
// standard error. The engine's settings come from DADERUD_LAYOUT_CLUSTERS ("1": a cluster per
// column) and DADERUD_LAYOUT_DEADLINE (seconds a run may take, 30 unless set).
void LayOutWithEngine(PlanPage& page, const COptions& options, bool keepPlaces);
// Makes and lays out every page as LayOutWithEngine does, the pages laid out by the engine
// handed to its workers one after the other (LayOutPages): make(i) makes page i in place, in
// the order of the pages, as the workers come to it, and answers whether it keeps its places
// (routed over them); `dress`, when given, is done to each page once it has its places and
// routes, to those the engine lays out while the workers are at the next pages.
void LayOutPagesWithEngine(std::vector<PlanPage>& pages, const COptions& options,
                           const std::function<bool(std::size_t)>& make,
                           const std::function<void(PlanPage&)>& dress = nullptr);
// Moves the page's routes and label places by (dx, dy) inches.
void ShiftRoutes(PlanPage& page, double dx, double dy);

// Places the page's composition labels beside their lines, then sets the page's size around
// its boxes and labels and places its texts: with m_show_resize the page fits its content with
// a margin; otherwise it is at least 17 by 11 inches. Boxes are not moved, so boxes placed by a
// saved layout keep their places.
void FitPage(PlanPage& page, const PlantModel& model, int pageNumber, int pageCount,
             const COptions& options);

// A connector's end points as cell formulas: an end at a box refers to the box's cells (which
// glues it there), a free end is a number. Ends that reach the same side of a box are spread
// along it, m_alg_ll apart.
struct ConnectorEnds {
    std::string beginX, beginY, endX, endY;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the same ends as numbers, in page inches
};
std::vector<ConnectorEnds> ConnectorEndFormulas(const PlanPage& page,
                                                const std::vector<short>& shapeIds,
                                                const COptions& options);
