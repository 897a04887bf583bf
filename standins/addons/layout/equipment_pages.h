#pragma once
// Which pages the equipment diagram has and what each covers, from the preferences:
// - not separated by step: one page for the whole plant, one column per step;
// - by step: at most m_max_steps steps of one process a page (a new process starts a new
//   page), one column per step;
// - by step and by unit procedure (m_sep_byup, which counts only with m_sep_bystep, and then
//   in place of m_max_steps): at most m_max_ups unit procedures of one step a page, one column
//   per unit procedure; a step without unit procedures has a page of its own.
// A page is named after its process, with the steps (and unit procedures) it shows when it
// shows only part of the process; names are made unique with a number.

#include <string>
#include <vector>

#include "src/options/options.h"
#include "standins/addons/model/plant_model.h"

// A column of a page: the streams of one step, or of one unit procedure of a step.
struct PageColumn {
    long step = 0;
    long unitProcedure = 0;  // 0: the whole step
};

struct PageScope {
    std::string name;
    std::vector<PageColumn> columns;
    bool wholePlant = false;  // the one page of a plant not separated by step: every stream
};

std::vector<PageScope> PlanPageScopes(const PlantModel& model, const COptions& options);

// The column of the page that a stream is drawn in, or -1 when the page does not show it
// (on the whole plant's page, a stream of a step the model does not list has no column either).
int StreamColumn(const PageScope& scope, const PlantStream& stream, const PlantModel& model);

// The unit procedure of its step that a stream belongs to: the one its source item runs in,
// else the one its destination runs in, else the step's first; 0 when the step has none.
long StreamUnitProcedure(const PlantModel& model, const PlantStream& stream);
