// The equipment diagram of a generated plant (bench/generated_plant.h) drawn in a running Visio
// stand-in through automation and saved, as the equipment add-on draws it, in a few bulk calls a
// page (BM_DrawThroughAutomation), against writing the same drawing, laid out the same way and
// read back from that file, directly with the same .vsdx writer in this process
// (BM_WriteDirectly): 300 items on pages as the demo's preferences make them, and 200 items on
// one page. The goal: automation at most twice the direct write. BM_WholeDiagram is the whole
// of the add-on's work on a plant already read: laying the pages out, drawing them through
// automation and saving, from 30 to 3,000 items on pages as the preferences make them, and on
// one page up to the largest that stays under two seconds. The stand-in runs as its own process
// on a private bus started for the run and is told to quit at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/generated_plant.h"
#include "bench/visio_bench_environment.h"
#include "platform/win/path_map.h"
#include "src/visio/visio_wrappers.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/equipment_drawing.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/visio/drawing/vsdx.h"

namespace {

struct Setup {
    VisioBenchEnvironment environment{DADERUD_VISIO_PATH};
    CVisioApplication app;

    Setup() {
        setenv("DADERUD_LAYOUT_DEADLINE", "600", 1);
        if (FAILED(GetVisioApplication(app))) {
            std::abort();
        }
    }
    ~Setup() {
        app.Quit();
        app.Release();
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// A plant of that many items, on pages or on one page, laid out once; the file its drawing is
// saved in, and that file read back.
struct Case {
    PlantModel model;
    COptions options;
    EquipmentPlan plan;
    std::filesystem::path file;
    drawing::Drawing saved;
    int shapes = 0;
};

Case& CaseOf(const benchmark::State& state) {
    static std::map<std::pair<long, long>, std::unique_ptr<Case>> cases;
    std::unique_ptr<Case>& c = cases[{state.range(0), state.range(1)}];
    if (!c) {
        c = std::make_unique<Case>();
        c->model = bench_plant::Plant(static_cast<int>(state.range(0)));
        c->options = bench_plant::Options(state.range(1) != 0);
        c->plan = PlanEquipmentDiagram(c->model, c->options);
        c->file = TheSetup().environment.Folder() /
                  ("Equipment_Diagram_" + std::to_string(state.range(0)) +
                   (state.range(1) != 0 ? "_one_page" : "") + ".vsd");
    }
    return *c;
}

// Draws the plan into a new drawing through automation and saves it in the case's file; the
// shapes the add-on keeps in the layout store.
bool DrawAndSave(benchmark::State& state, Case& c, EquipmentPlan plan) {
    Setup& s = TheSetup();
    CVisioDocuments documents;
    CVisioDocument document;
    if (FAILED(s.app.Documents(documents)) || FAILED(documents.Add(CComBSTR(u""), document))) {
        state.SkipWithError("no new drawing");
        return false;
    }
    std::vector<LayoutShape> shapes;
    try {
        shapes = DrawEquipmentDiagram(document, plan, c.model, c.options, nullptr);
    } catch (const AddonError& e) {
        // Reported, and the run goes on to its end, which ends the stand-in and the bus.
        state.SkipWithError(e.what());
        return false;
    }
    if (FAILED(document.SaveAs(CComBSTR(WindowsPathOf(c.file).str())))) {
        state.SkipWithError("SaveAs failed");
        return false;
    }
    state.PauseTiming();
    c.shapes = static_cast<int>(shapes.size());
    document.Close();
    state.ResumeTiming();
    return true;
}

void BM_DrawThroughAutomation(benchmark::State& state) {
    Case& c = CaseOf(state);
    for (auto _ : state) {
        if (!DrawAndSave(state, c, c.plan)) {
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(c.plan.pages.size());
    state.counters["layout_shapes"] = c.shapes;
}

void BM_WriteDirectly(benchmark::State& state) {
    Case& c = CaseOf(state);
    if (c.saved.pages.empty()) {
        if (!std::filesystem::exists(c.file)) {
            state.SkipWithError("run BM_DrawThroughAutomation first: it makes the drawing");
            return;
        }
        if (!drawing::LoadVsdx(c.file.string(), c.saved).ok()) {
            state.SkipWithError("the drawing cannot be read back");
            return;
        }
    }
    const std::string direct = (TheSetup().environment.Folder() / "direct.vsdx").string();
    for (auto _ : state) {
        if (!drawing::SaveVsdx(c.saved, direct).ok()) {
            state.SkipWithError("SaveVsdx failed");
            return;
        }
    }
    std::size_t shapes = 0;
    for (const auto& page : c.saved.pages) {
        shapes += page.shapes.size();
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}

void BM_WholeDiagram(benchmark::State& state) {
    Case& c = CaseOf(state);
    for (auto _ : state) {
        EquipmentPlan plan = PlanEquipmentDiagram(c.model, c.options);
        if (!DrawAndSave(state, c, std::move(plan))) {
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(c.plan.pages.size());
    state.SetComplexityN(state.range(0));
}

}  // namespace

// {items, on one page}
BENCHMARK(BM_DrawThroughAutomation)
    ->Args({300, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WriteDirectly)
    ->Args({300, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WholeDiagram)
    ->Args({30, 0})
    ->Args({100, 0})
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();
BENCHMARK(BM_WholeDiagram)
    ->Args({30, 1})
    ->Args({90, 1})
    ->Args({300, 1})
    ->Args({600, 1})
    ->Args({800, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace {

// Calls one at a time: a rectangle drawn (answering a new shape object), a text written, a
// number read, and a line drawn along a route of 14 points by DrawPolyline (answering a new
// shape object; the add-ons drop their routed lines with the page's other shapes instead).
void BM_OneCall(benchmark::State& state) {
    Setup& s = TheSetup();
    CVisioDocuments documents;
    CVisioDocument document;
    s.app.Documents(documents);
    documents.Add(CComBSTR(u""), document);
    CVisioPage page;
    s.app.ActivePage(page);
    CVisioShape shape;
    page.DrawRectangle(0, 0, 1, 1, shape);
    short id = 0;
    std::vector<double> route;
    for (int i = 0; i < 14; ++i) {
        route.insert(route.end(), {1.0 + 0.5 * (i / 2), 1.0 + 0.5 * ((i + 1) / 2)});
    }
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0: {
                CVisioShape drawn;
                page.DrawRectangle(0, 0, 1, 1, drawn);
                break;
            }
            case 1:
                shape.putText(CComBSTR(u"Text"));
                break;
            case 3: {
                CVisioShape line;
                page.DrawPolyline(route, visPolyline1D, line);
                break;
            }
            default:
                shape.getID(id);
                break;
        }
    }
    shape.Release();
    page.Release();
    document.Close();
}
BENCHMARK(BM_OneCall)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
