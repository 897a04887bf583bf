#pragma once
// Draws an equipment diagram plan into a drawing open in Visio, page by page, through the Visio
// wrappers: the boxes first (dropped, named and given their texts and cells in a few bulk calls
// a page), then, where the layout store has a saved place for a box, that place restored into
// the shape (in one call a page); then, where restored boxes stand or measure otherwise, the
// page's labels placed and the page fitted anew (the plan comes fitted from PlanEquipmentDiagram,
// for the same model and options); the page's texts, and the connectors, glued to their boxes by
// their end formulas. Answers every shape of the
// layout, for the store, each holding its layout cells as one call a page read them.

#include <vector>

#include "src/options/options.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/store/layout_store.h"

std::vector<LayoutShape> DrawEquipmentDiagram(const CVisioDocument& document, EquipmentPlan& plan,
                                              const PlantModel& model, const COptions& options,
                                              LayoutStore* savedLayout);
