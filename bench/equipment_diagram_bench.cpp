// The equipment diagram of a large project, 200 equipment items and 400 streams on one page,
// drawn in a running Visio stand-in through automation and saved, as the equipment add-on draws
// it, in a few bulk calls a page (BM_DrawThroughAutomation); against writing the same drawing,
// read back from that file, directly with the same .vsdx writer in this process
// (BM_WriteDirectly). The goal: automation at most three times the direct write. The stand-in
// runs as its own process on a private bus started for the run and is told to quit at the end.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/visio_bench_environment.h"
#include "platform/win/path_map.h"
#include "src/visio/visio_wrappers.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/equipment_drawing.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/visio/drawing/vsdx.h"

namespace {

constexpr int kEquipment = 200;
constexpr int kStreams = 400;
constexpr int kSteps = 20;

// A plant of 200 items in 20 steps, 400 streams of the four kinds between them, the same on
// every run.
PlantModel LargePlant() {
    PlantModel model;
    model.projectName = "Large plant";
    const char* classes[] = {"Reactor", "Receiver", "Storage tank", "Condenser",
                             "Filter",  "Dryer",    "Crystallizer", "Pump"};
    for (int i = 1; i <= kEquipment; ++i) {
        model.equipment.push_back(PlantEquipment{
            i, "E-" + std::to_string(100 + i), classes[i % 8], 500.0 + 37.0 * (i % 90), "L",
            i % 8 == 3 ? 6.0 : 0.0, "Stainless steel 316L", i % 5 == 0 ? "Glass" : ""});
    }
    for (int s = 1; s <= kSteps; ++s) {
        model.steps.push_back(PlantStep{s, 1, "Large process", s, "Step " + std::to_string(s)});
    }
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<long>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int k = 1; k <= kStreams; ++k) {
        const int kind = k % 8 == 0 ? 0 : k % 8 == 1 ? 1 : k % 8 == 2 ? 3 : 2;
        const long step = 1 + (k - 1) % kSteps;
        // Items of the step (ten a step) and of the next one.
        const long from = (step - 1) * 10 + 1 + next(10);
        const long to = (step % kSteps) * 10 + 1 + next(10);
        model.streams.push_back(PlantStream{k, "Stream " + std::to_string(k), kind,
                                            kind == 0 || kind == 3 ? 0 : from, kind == 1 ? 0 : to,
                                            step, "Material", 100.0 + k});
    }
    return model;
}

struct Setup {
    VisioBenchEnvironment environment{DADERUD_VISIO_PATH};
    CVisioApplication app;
    PlantModel model = LargePlant();
    COptions options;
    EquipmentPlan plan;
    std::filesystem::path file = environment.Folder() / "Large_Equipment_Diagram.vsd";
    drawing::Drawing saved;
    int shapes = 0;

    Setup() {
        options.m_sep_bystep = false;  // the whole plant on one page
        plan = PlanEquipmentDiagram(model, options);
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

void BM_DrawThroughAutomation(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        CVisioDocuments documents;
        CVisioDocument document;
        if (FAILED(s.app.Documents(documents)) || FAILED(documents.Add(CComBSTR(u""), document))) {
            state.SkipWithError("no new drawing");
            return;
        }
        EquipmentPlan plan = s.plan;
        std::vector<LayoutShape> shapes;
        try {
            shapes = DrawEquipmentDiagram(document, plan, s.model, s.options, nullptr);
        } catch (const AddonError& e) {
            // Reported, and the run goes on to its end, which ends the stand-in and the bus.
            state.SkipWithError(e.what());
            return;
        }
        if (FAILED(document.SaveAs(CComBSTR(WindowsPathOf(s.file).str())))) {
            state.SkipWithError("SaveAs failed");
            return;
        }
        state.PauseTiming();
        s.shapes = static_cast<int>(shapes.size());
        document.Close();
        state.ResumeTiming();
    }
    state.counters["layout_shapes"] = s.shapes;
}
BENCHMARK(BM_DrawThroughAutomation)->Unit(benchmark::kMillisecond);

void BM_WriteDirectly(benchmark::State& state) {
    Setup& s = TheSetup();
    if (s.saved.pages.empty()) {
        if (!std::filesystem::exists(s.file)) {
            state.SkipWithError("run BM_DrawThroughAutomation first: it makes the drawing");
            return;
        }
        if (!drawing::LoadVsdx(s.file.string(), s.saved).ok()) {
            state.SkipWithError("the drawing cannot be read back");
            return;
        }
    }
    const std::string direct = (s.environment.Folder() / "direct.vsdx").string();
    for (auto _ : state) {
        if (!drawing::SaveVsdx(s.saved, direct).ok()) {
            state.SkipWithError("SaveVsdx failed");
            return;
        }
    }
    state.counters["shapes"] = static_cast<double>(s.saved.pages.at(0).shapes.size());
}
BENCHMARK(BM_WriteDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The calls the drawing is made of, one at a time: a rectangle drawn (answering a new shape
// object), a text written, a number read.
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
            default:
                shape.getID(id);
                break;
        }
    }
    shape.Release();
    page.Release();
    document.Close();
}
BENCHMARK(BM_OneCall)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
