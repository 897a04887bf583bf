#pragma once
// What the equipment diagram benchmarks of the Linux build (equipment_diagram_bench.cpp) and of
// the Windows build (windows/equipment_diagram_bench.cpp) share: a laid-out plan drawn by the
// equipment add-on's drawing code into a new drawing of a Visio and saved, and the drawing read
// back from that file written directly with the same .vsdx writer.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/path_map.h"
#include "src/visio/visio_wrappers.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/equipment_drawing.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/visio/drawing/vsdx.h"

namespace equipment_diagram_bench {

// Draws the plan into a new drawing of the application, saves it in the file and closes it
// (untimed); the number of shapes the add-on keeps in the layout store, or -1 once the failure
// is reported on the state.
inline int DrawAndSave(benchmark::State& state, const CVisioApplication& app, EquipmentPlan plan,
                       const PlantModel& model, const COptions& options,
                       const std::filesystem::path& file) {
    CVisioDocuments documents;
    CVisioDocument document;
    if (FAILED(app.Documents(documents)) || FAILED(documents.Add(CComBSTR(u""), document))) {
        state.SkipWithError("no new drawing");
        return -1;
    }
    std::vector<LayoutShape> shapes;
    try {
        shapes = DrawEquipmentDiagram(document, plan, model, options, nullptr);
    } catch (const AddonError& e) {
        // Reported, and the run goes on to its end, which ends the stand-in.
        state.SkipWithError(e.what());
        return -1;
    }
    if (FAILED(document.SaveAs(CComBSTR(WindowsPathOf(file).str())))) {
        state.SkipWithError("SaveAs failed");
        return -1;
    }
    state.PauseTiming();
    document.Close();
    state.ResumeTiming();
    return static_cast<int>(shapes.size());
}

// Writes the drawing saved in file, read back into saved on first use, to direct, with the
// .vsdx writer; drawnBy names the benchmark that makes the file.
inline void WriteDirectly(benchmark::State& state, const std::filesystem::path& file,
                          drawing::Drawing& saved, const std::filesystem::path& direct,
                          const char* drawnBy) {
    if (saved.pages.empty()) {
        if (!std::filesystem::exists(file)) {
            const std::string why = "run " + std::string(drawnBy) + " first: it makes the drawing";
            state.SkipWithError(why.c_str());
            return;
        }
        if (!drawing::LoadVsdx(file.string(), saved).ok()) {
            state.SkipWithError("the drawing cannot be read back");
            return;
        }
    }
    for (auto _ : state) {
        if (!drawing::SaveVsdx(saved, direct.string()).ok()) {
            state.SkipWithError("SaveVsdx failed");
            return;
        }
    }
    std::size_t shapes = 0;
    for (const auto& page : saved.pages) {
        shapes += page.shapes.size();
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}

}  // namespace equipment_diagram_bench
