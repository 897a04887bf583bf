// `daderud-vis equipment` on the demo project with Visio (the stand-in) already running, and its
// time split into the parts of the road it takes: attaching to the running Visio
// (BM_AttachToRunningVisio), checking the add-ons path (BM_AddonsPathCheck), and running the
// equipment add-on as the launch does (BM_AddonRun), whose own phases the add-on reports
// (DADERUD_ADDON_TIMES): reading the model and the preferences, connecting to Visio, capturing
// the last layout, drawing, saving and storing the layout. The add-on's start (its process and
// libraries) is the run's time less the add-on's own. The whole command (BM_VisEquipment)
// adds the host's start, the registry parameters and the project file's launch option. Runs
// on a private bus and registry of its own; the demo is made in a temporary folder.

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>

#include "bench/visio_bench_environment.h"
#include "src/host/addons_path.h"
#include "src/visio/visio_wrappers.h"

namespace {

int Run(const std::vector<std::string>& args) {
    return WaitForExit(StartQuietly(args));
}

struct Demo {
    VisioBenchEnvironment environment{nullptr};
    std::filesystem::path times = environment.Folder() / "addon-times.txt";
    ScopedSetting config{"XDG_CONFIG_HOME", (environment.Folder() / "config").string()};
    ScopedSetting timesSetting{"DADERUD_ADDON_TIMES", times.string()};
    ScopedSetting ui{"DADERUD_UI", "console"};
    CVisioApplication app;

    Demo() {
        const std::string demo = (environment.Folder() / "demo").string();
        // The demo, and a first diagram that puts the add-ons path right and leaves Visio
        // running.
        if (Run({DADERUD_VIS_PATH, "demo", demo}) != 0 ||
            Run({DADERUD_VIS_PATH, "equipment", "--answer", "yes"}) != 0 ||
            FAILED(GetVisioApplication(app))) {
            std::abort();
        }
    }
    ~Demo() {
        app.Quit();
        app.Release();
    }

    // The averages of the add-on's phases over the lines added since from.
    std::map<std::string, double> Phases(std::size_t from, std::size_t& lines) const {
        std::ifstream in(times);
        std::string line;
        std::map<std::string, double> sums;
        lines = 0;
        std::size_t n = 0;
        while (std::getline(in, line)) {
            if (n++ < from) {
                continue;
            }
            ++lines;
            std::istringstream words(line);
            std::string word;
            while (words >> word) {
                const auto eq = word.find('=');
                sums[word.substr(0, eq)] += std::stod(word.substr(eq + 1));
            }
        }
        for (auto& [name, sum] : sums) {
            sum = lines == 0 ? 0 : sum / static_cast<double>(lines);
        }
        return sums;
    }
    std::size_t TimesLines() const {
        std::size_t lines = 0;
        Phases(0, lines);
        return lines;
    }
};

Demo& TheDemo() {
    static Demo demo;
    return demo;
}

void ReportPhases(benchmark::State& state, std::size_t from) {
    std::size_t lines = 0;
    for (const auto& [name, ms] : TheDemo().Phases(from, lines)) {
        state.counters["addon_" + name + "_ms"] = ms;
    }
}

void BM_VisEquipment(benchmark::State& state) {
    Demo& d = TheDemo();
    const std::size_t from = d.TimesLines();
    for (auto _ : state) {
        if (Run({DADERUD_VIS_PATH, "equipment"}) != 0) {
            state.SkipWithError("daderud-vis equipment failed");
            return;
        }
    }
    ReportPhases(state, from);
}
BENCHMARK(BM_VisEquipment)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AttachToRunningVisio(benchmark::State& state) {
    TheDemo();
    for (auto _ : state) {
        CVisioApplication app;
        if (FAILED(GetVisioApplication(app))) {
            state.SkipWithError("no Visio");
            return;
        }
    }
}
BENCHMARK(BM_AttachToRunningVisio)->Unit(benchmark::kMillisecond);

void BM_AddonsPathCheck(benchmark::State& state) {
    Demo& d = TheDemo();
    CComBSTR paths;
    d.app.getAddonPaths(paths);
    const CString base = CString(paths.view()).Left(CString(paths.view()).Find(u"bin;"));
    for (auto _ : state) {
        CComBSTR now;
        if (FAILED(d.app.getAddonPaths(now))) {
            state.SkipWithError("AddonPaths failed");
            return;
        }
        const AddonsPathUpdate update = UpdateAddonsPath(CString(now.view()), base, false);
        if (update.write || update.restartNeeded) {
            state.SkipWithError("the add-ons path is not right");
            return;
        }
    }
}
BENCHMARK(BM_AddonsPathCheck)->Unit(benchmark::kMillisecond);

void BM_AddonRun(benchmark::State& state) {
    Demo& d = TheDemo();
    CComBSTR paths;
    d.app.getAddonPaths(paths);
    const CString argument = CString(paths.view()).Left(CString(paths.view()).Find(u"bin;"));
    const std::size_t from = d.TimesLines();
    for (auto _ : state) {
        CVisioAddons addons;
        CVisioAddon addon;
        if (FAILED(d.app.Addons(addons)) ||
            FAILED(addons.Item(CComVariant(u"Daderud 38.0 EquipmentDiagrams"), addon)) ||
            addon.Run(CComBSTR(argument.str())) != S_OK) {
            state.SkipWithError("the add-on did not run");
            return;
        }
    }
    ReportPhases(state, from);
}
BENCHMARK(BM_AddonRun)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
