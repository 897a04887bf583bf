#pragma once
// The equipment diagram in the plant's 3D layout (m_show_3D, "Use 3D animation spatial
// configuration if available"): the items of a page that the layout places stand as a person
// sees the plant from its long side, a little from above: along the building to the right,
// height upwards, and what stands further back a little right and up (half a metre and 0.3 of
// a metre for each metre back), half an inch to the metre. Items that would touch move right
// until they keep the block-to-block spacing. Items the layout does not place keep their
// columns, moved right of the placed ones. Inventories are placed afterwards, beside their
// items, as always.

#include <vector>

#include "src/options/options.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/model/plant_model.h"

// Moves the page's equipment boxes (before any inventory is added) into the plant's layout;
// answers whether any item was placed by it.
bool PlaceBySpatialLayout(std::vector<PlanBox>& boxes, const PlantModel& model,
                          const COptions& options);
