#pragma once
// Draws an equipment diagram plan into a drawing open in Visio, page by page, through the Visio
// wrappers: the boxes first (each drawn, named and given its text; their cells written in one
// call per page), then, where the layout store has a saved place for a box, that place restored
// into the shape; then the page fitted around the boxes, the page's texts, and the connectors,
// glued to their boxes by their end formulas. Answers every shape of the layout, for the store.

#include <vector>

#include "src/options/options.h"
#include "standins/addons/equipment_plan.h"
#include "standins/addons/layout_store.h"

std::vector<LayoutShape> DrawEquipmentDiagram(const CVisioDocument& document, EquipmentPlan& plan,
                                              const PlantModel& model, const COptions& options,
                                              LayoutStore* savedLayout);
