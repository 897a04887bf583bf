#pragma once
// Draws the composition labels of a page of the equipment diagram, as placed: each a framed
// text named "Composition.<first stream id>" in its stream kind's colour and the label font
// size, and, for a label that stands off its line, a dotted leader "Leader.<first stream id>"
// from the line's middle. Their cells go with the page's others, written in one call.

#include "src/options/options.h"
#include "src/visio/visio_wrappers.h"
#include "standins/addons/drawing/page_cells.h"
#include "standins/addons/layout/equipment_plan.h"

void DrawCompositionLabels(const CVisioPage& page, PageCells& cells, const PlanPage& plan,
                           const COptions& options, const std::string& font);
