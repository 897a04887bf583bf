#pragma once
// The generated plants the equipment diagram's benchmarks draw: n items in steps of ten, two
// streams an item, the same on every run; on pages as the demo's preferences make them (seven
// steps a page) or all on one page.

#include <algorithm>
#include <string>

#include "src/options/options.h"
#include "standins/addons/model/plant_model.h"

namespace bench_plant {

// One stream of each item to the next item of its step (or of the next step), one to an item
// three further on, with one in ten of the second kind running back as a recycle; a few inputs,
// outputs and utilities.
inline PlantModel Plant(int n) {
    PlantModel model;
    model.projectName = "Generated plant";
    const char* classes[] = {"Reactor", "Receiver", "Storage tank", "Condenser",
                             "Filter",  "Dryer",    "Crystallizer", "Pump"};
    for (int i = 1; i <= n; ++i) {
        model.equipment.push_back(PlantEquipment{i, "E-" + std::to_string(100 + i), classes[i % 8],
                                                 500.0 + 37.0 * (i % 90), "L",
                                                 i % 8 == 3 ? 6.0 : 0.0, "Steel", ""});
    }
    const int steps = (n + 9) / 10;
    for (int s = 1; s <= steps; ++s) {
        model.steps.push_back(PlantStep{s, 1, "Process", s, "Step " + std::to_string(s)});
    }
    long id = 0;
    for (int i = 1; i <= n; ++i) {
        const long step = 1 + (i - 1) / 10;
        const long next = i < n ? i + 1 : 0;
        const long far = i % 10 == 7 ? std::max(1, i - 6) : (i + 3 <= n ? i + 3 : 0);
        const int kind = i % 17 == 0 ? 3 : 2;
        model.streams.push_back(PlantStream{++id, "Stream " + std::to_string(id), kind,
                                            kind == 3 ? 0 : i, next == 0 ? 0 : next, step,
                                            "Toluene", 100.0 + i});
        model.streams.push_back(PlantStream{++id, "Stream " + std::to_string(id), far == 0 ? 1 : 2,
                                            i, far, step, "Water", 50.0 + i});
    }
    for (PlantStream& s : model.streams) {
        s.temperature = 20;
        s.pressure = 1.013;
        s.startTime = 1;
        s.endTime = 2;
        s.components = {{"Toluene", Phase::Liquid, 100, 1.09, 115}};
    }
    return model;
}

// The demo's page settings: a page for every seven steps, or the whole plant on one page.
inline COptions Options(bool onePage) {
    COptions o;
    o.m_sep_bystep = !onePage;
    o.m_max_steps = 7;
    return o;
}

}  // namespace bench_plant
