#pragma once
// Where the composition labels of a page of the equipment diagram stand. Each label is a framed
// text beside the middle of its connector's line, next to the connector's own label: of the
// places around the middle, in rings further and further out (at each distance diagonally,
// beside, above and below), the one that costs least, where a place costs its distance in
// inches and an inch for every line it covers. A label never covers a box, a box's text, a
// connector's own label or a label placed before it, and stays right of the left margin and
// above what stands at the foot of the page (the title box, the stream table); a label that
// finds no such place within a few inches goes above everything. A label that does not touch
// its connector's label gets a leader to it. Sizes are estimated from the text and the font
// size. A connector the layout engine kept room for gets its label there instead
// (EngineLabel), measured with the drawing's font; this placer places the others (a page whose
// boxes were kept or placed by the plant's layout, or one the engine could not lay out).

#include <string>

#include "src/options/options.h"
#include "standins/addons/layout/equipment_plan.h"

// Places a label for every connector of the page that has a composition text, in the order of
// the connectors; labels placed before are replaced.
void PlaceCompositionLabels(PlanPage& page, const COptions& options);

// The room a text takes in a font size (points), in inches: its longest line and its lines.
struct TextExtent {
    double width = 0;
    double height = 0;
};
TextExtent EstimateTextExtent(const std::string& text, double points);

// The point half way along a route.
PlanPoint RouteMiddle(const std::vector<PlanPoint>& route);
// Where a routed connector's own text stands: next to its line in the room the engine kept for
// its labels, else on its route, as near half way as it covers no box of the page (given).
PlanPoint StreamTextPlace(const PlanConnector& c, const COptions& options,
                          const PlanPage* page = nullptr);
// A composition label in the room the engine kept for it, under the stream's own text.
PlanLabel EngineLabel(const PlanPage& page, std::size_t connector, const COptions& options);

// The font size of a kind's composition labels: the kind's label font size, at most 8 points
// (a label lists many lines), 8 when the size is not a positive number.
double CompositionFontSize(const CStreamOptions& options);
