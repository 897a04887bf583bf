// Many `daderud-vis equipment` actions at once, each on a project of its own, against one
// running Visio (the stand-in): the action lock lets one run at a time, so all of them save
// their drawings; what the lock may cost is the difference to the same actions run one after
// another. Each iteration runs the actions both ways and reports both wall times and their
// ratio (sequential_ms, concurrent_ms, ratio; the time measured is the concurrent one). The goal
// is a ratio of at most 1.2. DADERUD_BENCH_ACTIONS sets how many actions (default 32). Runs on
// a private bus and registry of its own; the demo and its copies are made in a temporary folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/visio_bench_environment.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int ActionCount() {
    if (auto text = GetSetting("DADERUD_BENCH_ACTIONS")) {
        const int n = std::atoi(text->c_str());
        return n > 0 ? n : 32;
    }
    return 32;
}

struct Projects {
    VisioBenchEnvironment environment{nullptr};
    ScopedSetting config{"XDG_CONFIG_HOME", (environment.Folder() / "config").string()};
    ScopedSetting ui{"DADERUD_UI", "console"};
    fs::path demo = environment.Folder() / "demo";
    std::vector<fs::path> copies;

    explicit Projects(int n) {
        // The demo, and a first diagram that puts the add-ons path right and leaves Visio
        // running for the actions measured.
        if (WaitForExit(StartQuietly({DADERUD_VIS_PATH, "demo", demo.string()})) != 0 ||
            WaitForExit(StartQuietly({DADERUD_VIS_PATH, "equipment", "--answer", "yes"})) != 0) {
            std::abort();
        }
        for (int i = 0; i < n; ++i) {
            copies.push_back(environment.Folder() / ("project-" + std::to_string(i)));
            fs::copy(demo / "project", copies.back(), fs::copy_options::recursive);
        }
    }

    std::vector<std::string> Action(const fs::path& project) const {
        return {DADERUD_VIS_PATH, "equipment",
                "--project",      (project / "Riverside.prj").string(),
                "--projects-db",  (project / "Projects.mdb").string(),
                "--home",         (demo / "install").string()};
    }
    fs::path Drawing(const fs::path& project) const {
        return project / "work" / "Riverside_Equipment_Diagram.vsd";
    }

    // Runs every action, all at once or one after another; answers whether each exited 0 and
    // saved its own drawing.
    bool RunAll(bool together) const {
        for (const fs::path& p : copies) {
            std::error_code ec;
            fs::remove(Drawing(p), ec);
        }
        bool all = true;
        std::vector<pid_t> started;
        for (const fs::path& p : copies) {
            started.push_back(StartQuietly(Action(p)));
            if (!together) {
                all = WaitForExit(started.back()) == 0 && all;
            }
        }
        if (together) {
            for (pid_t pid : started) {
                all = WaitForExit(pid) == 0 && all;
            }
        }
        for (const fs::path& p : copies) {
            all = fs::is_regular_file(Drawing(p)) && all;
        }
        return all;
    }
};

void BM_ConcurrentEquipmentActions(benchmark::State& state) {
    static Projects projects(ActionCount());
    double sequentialMs = 0;
    double concurrentMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!projects.RunAll(false)) {
            state.SkipWithError("an action run alone did not save its drawing");
            return;
        }
        const double sequential =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        start = Clock::now();
        if (!projects.RunAll(true)) {
            state.SkipWithError("an action run with the others did not save its drawing");
            return;
        }
        const double concurrent =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(concurrent / 1000.0);
        sequentialMs += sequential;
        concurrentMs += concurrent;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["actions"] = static_cast<double>(projects.copies.size());
    state.counters["sequential_ms"] = sequentialMs / n;
    state.counters["concurrent_ms"] = concurrentMs / n;
    state.counters["ratio"] = sequentialMs > 0 ? concurrentMs / sequentialMs : 0;
}
BENCHMARK(BM_ConcurrentEquipmentActions)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
