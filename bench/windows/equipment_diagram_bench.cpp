// The equipment diagram of the demo under Wine: the plant and the preferences that
// `daderud-vis.exe demo` makes, laid out once, drawn by the equipment add-on's drawing code in
// the running Visio stand-in (daderud-visio.exe, another process) through ole32 and saved
// (BM_DrawThroughOle32), against the same drawing, read back from that file, written directly
// with the same .vsdx writer in this process (BM_WriteDirectly). The goal: through ole32 at most
// three times the direct write. The others place the cost: the same drawing code against the
// stand-in's object model served in this process (BM_DrawInProcess: the calls without ole32 and
// another process between); the equipment add-on program run by the stand-in as the component
// runs it (BM_AddonProgram: the program's start, reading the project, laying out, drawing,
// saving and storing the layout; the add-on's own phases are its counters, in milliseconds);
// and the kinds of call the drawing is made of, one at a time through ole32
// (BM_OneCallThroughOle32, visio_one_call.h).
//
// The setup, untimed, is a person's first diagram: the demo made in a folder of the run's own,
// then `daderud-vis.exe equipment`, which starts the stand-in through ole32, puts its add-ons
// path right (restarting it), runs the add-on and leaves the stand-in running; the benchmarks
// attach to it, and it is told to quit at the end.

#include <benchmark/benchmark.h>
#include <process.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/equipment_diagram_benchmarks.h"
#include "bench/visio_one_call.h"
#include "bench/windows/running_standin.h"
#include "platform/afx/settings.h"
#include "platform/win/command_line.h"
#include "standins/addons/model/plant_model.h"
#include "standins/addons/store/layout_store.h"
#include "standins/visio/served_application.h"
#include "standins/visio/visio_server.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kAddonName[] = u"Daderud 38.0 EquipmentDiagrams";

// Runs daderud-vis.exe with these arguments and waits for it; its exit code.
long RunVis(const std::vector<std::u16string>& arguments) {
    std::vector<std::u16string> args = {bench_standin::WindowsText(DADERUD_VIS_PROGRAM)};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::u16string commandLine;
    if (!MakeCommandLine(args, commandLine)) {
        return -1;
    }
    return daderud_test::RunProgram(args[0], commandLine);
}

std::u16string Argument(const fs::path& path) {
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

// The run's folder, the demo made in it and its first diagram drawn; the settings of the runs,
// which the stand-in and the add-on it runs inherit.
struct Demo {
    fs::path folder = fs::temp_directory_path() / ("daderud-bench-" + std::to_string(_getpid()));
    fs::path times = folder / "addon-times.txt";
    std::vector<std::unique_ptr<ScopedSetting>> settings;

    Demo() {
        fs::remove_all(folder);
        fs::create_directories(folder / "config");
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"APPDATA", (folder / "config").string()},
                 {"DADERUD_UI", "console"},
                 {"DADERUD_COM_SERVER_LOG", (folder / "servers.log").string()},
                 {"DADERUD_ADDON_TIMES", times.string()},
                 // No page of the demo falls back to the planned columns on a loaded machine.
                 {"DADERUD_LAYOUT_DEADLINE", "600"},
             }) {
            settings.push_back(std::make_unique<ScopedSetting>(name, value));
        }
        if (RunVis({u"demo", Argument(folder / "demo")}) != 0) {
            bench_standin::Fail("daderud-vis.exe demo failed");
        }
        if (RunVis({u"equipment", u"--answer", u"yes"}) != 0) {
            bench_standin::Fail("the first equipment diagram failed");
        }
    }
    ~Demo() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    fs::path Project() const { return folder / "demo" / "project"; }
    fs::path Installation() const { return folder / "demo" / "install"; }
};

// The demo, the stand-in it left running, and its plant and preferences laid out once.
struct Setup {
    Demo demo;
    // The add-ons path stays as the first diagram put it.
    bench_standin::RunningStandIn standIn{nullptr};
    PlantModel model;
    COptions options;
    EquipmentPlan plan;
    fs::path drawn = demo.folder / "Equipment_Diagram.vsd";
    drawing::Drawing saved;
    int shapes = 0;

    Setup() {
        try {
            model = ReadPlantModel(demo.Project() / "Riverside.prj");
            LayoutStore layout(demo.Project() / "Riverside.VDB",
                               demo.Installation() / "LayoutTemplate.VDB");
            options = layout.ReadOptions();
            plan = PlanEquipmentDiagram(model, options);
        } catch (const std::exception& e) {
            bench_standin::Fail(std::string("the demo's plant cannot be laid out: ") + e.what());
        }
    }

    // The average of each phase of the add-on's runs over the lines its times file got since
    // line from.
    std::map<std::string, double> Phases(std::size_t from, std::size_t& lines) const {
        std::ifstream in(demo.times);
        std::map<std::string, double> sums;
        std::string line;
        lines = 0;
        for (std::size_t n = 0; std::getline(in, line); ++n) {
            if (n < from) {
                continue;
            }
            ++lines;
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                const auto eq = word.find('=');
                sums[word.substr(0, eq)] += std::stod(word.substr(eq + 1));
            }
        }
        for (auto& [name, sum] : sums) {
            sum = lines == 0 ? 0 : sum / static_cast<double>(lines);
        }
        return sums;
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// Draws the laid-out plan into a new drawing of the application and saves it in the file.
bool DrawAndSave(benchmark::State& state, const CVisioApplication& app, const fs::path& file) {
    Setup& s = TheSetup();
    const int shapes =
        equipment_diagram_bench::DrawAndSave(state, app, s.plan, s.model, s.options, file);
    if (shapes < 0) {
        return false;
    }
    s.shapes = shapes;
    return true;
}

void BM_DrawThroughOle32(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        if (!DrawAndSave(state, s.standIn.Application(), s.drawn)) {
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(s.plan.pages.size());
    state.counters["layout_shapes"] = s.shapes;
}

// The drawing measured is the demo's: the pages the add-on program drew in the setup.
void BM_WriteDirectly(benchmark::State& state) {
    Setup& s = TheSetup();
    equipment_diagram_bench::WriteDirectly(state, s.drawn, s.saved, s.demo.folder / "direct.vsdx",
                                           "BM_DrawThroughOle32");
    drawing::Drawing addons;
    const fs::path byAddon = s.demo.Project() / "work" / "Riverside_Equipment_Diagram.vsd";
    if (!state.error_occurred() &&
        (!drawing::LoadVsdx(byAddon.string(), addons).ok() || addons.pages != s.saved.pages)) {
        state.SkipWithError("the drawing is not the one the add-on program drew");
    }
}

void BM_DrawInProcess(benchmark::State& state) {
    Setup& s = TheSetup();
    auto server = std::make_shared<visio_standin::VisioServer>(
        visio_standin::VisioFaults{}, visio_standin::CallLog(std::nullopt));
    server->StartUp();
    CVisioApplication app;
    app.Attach(new visio_standin::CServedApplication(server));
    for (auto _ : state) {
        if (!DrawAndSave(state, app, s.demo.folder / "in_process.vsd")) {
            return;
        }
    }
}

void BM_AddonProgram(benchmark::State& state) {
    Setup& s = TheSetup();
    std::size_t from = 0;
    s.Phases(0, from);
    // The argument the component gives the add-on: the installation folder.
    CString argument = WindowsPathOf(s.demo.Installation());
    if (argument.Right(1) != u"\\") {
        argument += u"\\";
    }
    for (auto _ : state) {
        CVisioAddons addons;
        CVisioAddon addon;
        if (FAILED(s.standIn.Application().Addons(addons)) ||
            FAILED(addons.Item(CComVariant(kAddonName), addon)) ||
            addon.Run(CComBSTR(argument.str())) != S_OK) {
            state.SkipWithError("the add-on did not run");
            return;
        }
    }
    std::size_t lines = 0;
    for (const auto& [name, ms] : s.Phases(from, lines)) {
        state.counters["addon_" + name + "_ms"] = ms;
    }
}

void BM_OneCallThroughOle32(benchmark::State& state) {
    visio_one_call::OneCall(state, TheSetup().standIn.Application());
}

}  // namespace

BENCHMARK(BM_DrawThroughOle32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddonProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
// {0: a rectangle, 1: a text written, 2: a number read, 3: a line along a route}
BENCHMARK(BM_OneCallThroughOle32)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
