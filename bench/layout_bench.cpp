// The equipment diagram's layout step against the engine alone, for generated plants of 30 to
// 3,000 items with two streams an item, ten items a step: BM_LayoutStep plans every page as the
// add-on does (pages of seven steps, as the demo's preferences make them; the engine run in its
// two worker processes, each page handed over in two orders, the answers read back and finished
// as drawn, labels placed, pages fitted); BM_DotAlone runs dot alone, once a page, in this
// process, on the same graphs (the pages' boxes as listed, the order the layout step keeps where
// the two cross alike). The goal: the layout step at most 1.5 times dot alone. BM_DotAloneReversed
// runs dot on the reversed order, the one the layout step hands over second, on which dot takes
// longer on these plants: a page alone cannot be laid out sooner than that. The OnePage variants
// put the whole plant on one page, up to the largest that stays under two seconds (about 1,000
// items; 1,500 take 5 s); the ListedOrderOnly variant shows what the second order costs, the
// Clusters variant what a cluster per step costs. The layout step's counters are the pairs of
// routes that cross, over all pages and on the page crossing most (DADERUD_BENCH_PAGE_CROSSINGS
// set: each page's on standard error, with a digest of the page's drawing), so that a faster
// layout step is seen to draw as well, or the same.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/generated_plant.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/layout/graph_layout.h"
#include "standins/addons/layout/route_geometry.h"

namespace {

using bench_plant::Options;
using bench_plant::Plant;

// A digest of where the page's boxes, routes and labels stand, to the last bit: two builds that
// draw a page alike give it the same digest.
unsigned long long Digest(const PlanPage& page) {
    unsigned long long h = 1469598103934665603ULL;  // FNV-1a over the numbers' bits
    const auto mix = [&](double v) {
        unsigned long long bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ULL;
    };
    for (const PlanBox& b : page.boxes) {
        mix(b.x);
        mix(b.y);
    }
    for (const PlanConnector& c : page.connectors) {
        for (const PlanPoint& p : c.route) {
            mix(p.x);
            mix(p.y);
        }
        mix(c.labelAt.x);
        mix(c.labelAt.y);
        mix(c.labelWidth);
    }
    for (const PlanLabel& l : page.labels) {
        mix(l.x);
        mix(l.y);
    }
    return h;
}

void Run(benchmark::State& state, bool onePage, bool clusters, const char* orders = "both") {
    const PlantModel model = Plant(static_cast<int>(state.range(0)));
    const COptions o = Options(onePage);
    setenv("DADERUD_LAYOUT_CLUSTERS", clusters ? "1" : "0", 1);
    setenv("DADERUD_LAYOUT_ORDERS", orders, 1);
    setenv("DADERUD_LAYOUT_DEADLINE", "600", 1);
    EquipmentPlan plan;
    for (auto _ : state) {
        plan = PlanEquipmentDiagram(model, o);
        benchmark::DoNotOptimize(plan);
    }
    // What the drawing gets: the pairs of routes that cross, over all pages, and on the page
    // crossing most.
    int crossings = 0, most = 0;
    for (const PlanPage& page : plan.pages) {
        std::vector<std::vector<PlanPoint>> routes;
        for (const PlanConnector& c : page.connectors) {
            routes.push_back(c.route);
        }
        const int n = RouteCrossings(routes, kCrossingMargin);
        crossings += n;
        most = std::max(most, n);
        if (std::getenv("DADERUD_BENCH_PAGE_CROSSINGS") != nullptr) {
            std::fprintf(stderr, "%s: %d crossings, drawing %016llx\n", page.name.c_str(), n,
                         Digest(page));
        }
    }
    state.counters["crossings"] = crossings;
    state.counters["most_on_a_page"] = most;
    state.SetComplexityN(state.range(0));
}

void RunDot(benchmark::State& state, bool onePage, bool reversed = false) {
    const PlantModel model = Plant(static_cast<int>(state.range(0)));
    const COptions o = Options(onePage);
    setenv("DADERUD_LAYOUT_DEADLINE", "600", 1);
    setenv("DADERUD_LAYOUT_CLUSTERS", "0", 1);
    setenv("DADERUD_LAYOUT_ORDERS", "both", 1);
    const EquipmentPlan plan = PlanEquipmentDiagram(model, o);
    EngineSettings settings;
    settings.orders = reversed ? EngineSettings::Orders::Reversed : EngineSettings::Orders::Listed;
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
void BM_DotAloneReversed(benchmark::State& state) {
    RunDot(state, false, true);
}
void BM_LayoutStepListedOrderOnly(benchmark::State& state) {
    Run(state, false, false, "listed");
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
BENCHMARK(BM_DotAloneReversed)
    ->Arg(30)
    ->Arg(300)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LayoutStepListedOrderOnly)
    ->Arg(30)
    ->Arg(300)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LayoutStepClusters)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutStepOnePage)
    ->Arg(30)
    ->Arg(90)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Arg(1500)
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
