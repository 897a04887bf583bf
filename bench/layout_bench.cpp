// The equipment diagram's layout step against the engine alone, for generated plants of 30 to
// 3,000 items with two streams an item, ten items a step: BM_LayoutStep plans every page as the
// add-on does (pages of seven steps, as the demo's preferences make them; the engine run in its
// child process, its answer read back, labels placed, pages fitted); BM_DotAlone runs dot
// alone, in this process, on the same graphs. The goal: the layout step at most 1.5 times dot
// alone. The OnePage variants put the whole plant on one page, up to the largest that stays
// under two seconds; the Clusters variant shows what a cluster per step costs.

#include <benchmark/benchmark.h>

#include <string>

#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/graph_layout.h"

namespace {

// A plant of n items in steps of ten, two streams an item: one to the next item of its step (or
// of the next step), one to an item three further on, with one in ten of the second kind
// running back as a recycle; a few inputs, outputs and utilities; the same on every run.
PlantModel Plant(int n) {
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

COptions Options(bool onePage) {
    COptions o;
    o.m_sep_bystep = !onePage;
    o.m_max_steps = 7;
    return o;
}

void Run(benchmark::State& state, bool onePage, bool clusters) {
    const PlantModel model = Plant(static_cast<int>(state.range(0)));
    const COptions o = Options(onePage);
    setenv("DADERUD_LAYOUT_CLUSTERS", clusters ? "1" : "0", 1);
    setenv("DADERUD_LAYOUT_DEADLINE", "600", 1);
    for (auto _ : state) {
        EquipmentPlan plan = PlanEquipmentDiagram(model, o);
        benchmark::DoNotOptimize(plan);
    }
    state.SetComplexityN(state.range(0));
}

void RunDot(benchmark::State& state, bool onePage) {
    const PlantModel model = Plant(static_cast<int>(state.range(0)));
    const COptions o = Options(onePage);
    setenv("DADERUD_LAYOUT_DEADLINE", "600", 1);
    setenv("DADERUD_LAYOUT_CLUSTERS", "0", 1);
    const EquipmentPlan plan = PlanEquipmentDiagram(model, o);
    EngineSettings settings;
    for (auto _ : state) {
        for (const PlanPage& page : plan.pages) {
            benchmark::DoNotOptimize(RunDotInProcess(page, o, settings));
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_LayoutStep(benchmark::State& state) {
    Run(state, false, false);
}
void BM_DotAlone(benchmark::State& state) {
    RunDot(state, false);
}
void BM_LayoutStepClusters(benchmark::State& state) {
    Run(state, false, true);
}
void BM_LayoutStepOnePage(benchmark::State& state) {
    Run(state, true, false);
}
void BM_DotAloneOnePage(benchmark::State& state) {
    RunDot(state, true);
}

}  // namespace

BENCHMARK(BM_LayoutStep)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();
BENCHMARK(BM_DotAlone)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();
BENCHMARK(BM_LayoutStepClusters)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutStepOnePage)
    ->Arg(30)
    ->Arg(90)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DotAloneOnePage)
    ->Arg(30)
    ->Arg(90)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
