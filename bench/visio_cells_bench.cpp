// Reading and writing the formulas of 1,000 cells of a running Visio stand-in: one bulk call
// (Page.GetFormulas / SetFormulas) against single-cell calls, both as a caller without the bulk
// calls makes them (Shape.CellsSRC, then Cell.Formula, for each cell) and as 1,000 formula reads
// of cells fetched beforehand. The stand-in runs as its own
// process on a private bus started for the run, and is told to quit at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/com/com_bus.h"
#include "platform/com/com_runtime.h"
#include "src/visio/visio_wrappers.h"

extern char** environ;

namespace {

constexpr int kCells = 1000;

// A private dbus-daemon for the run, and a registry folder of its own.
class BenchEnvironment {
public:
    BenchEnvironment() {
        char pattern[] = "/tmp/daderud-visio-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_registry =
            std::make_unique<ScopedSetting>("DADERUD_REGISTRY_DIR", (m_dir / "registry").string());
        const std::filesystem::path config = m_dir / "bus.conf";
        std::ofstream(config) << com_internal::BusConfiguration(m_dir / "bus.socket");
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            std::abort();
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string configArg = "--config-file=" + config.string();
        const char* argv[] = {
            "/usr/bin/dbus-daemon", configArg.c_str(),   "--nofork", "--nopidfile",
            "--nosyslog",           "--print-address=1", nullptr};
        posix_spawn(&m_bus, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string address;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        close(out[0]);
        m_address = std::make_unique<ScopedSetting>("DADERUD_BUS_ADDRESS", address);
        const char* reg[] = {DADERUD_VISIO_PATH, "/RegServer", nullptr};
        pid_t pid = 0;
        int status = 0;
        posix_spawn(&pid, DADERUD_VISIO_PATH, nullptr, nullptr, const_cast<char**>(reg), environ);
        waitpid(pid, &status, 0);
        CoInitialize(nullptr);
    }

    ~BenchEnvironment() {
        CoUninitialize();
        if (m_bus > 0) {
            kill(m_bus, SIGTERM);
            waitpid(m_bus, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<ScopedSetting> m_registry;
    std::unique_ptr<ScopedSetting> m_address;
    pid_t m_bus = 0;
};

// The stand-in with one page of drawn shapes and the addresses of 1,000 of their cells.
struct Drawing {
    CVisioApplication app;
    CVisioPage page;
    std::vector<CVisioShape> shapes;
    std::vector<VisioShapeCellAddress> cells;

    Drawing() {
        if (FAILED(GetVisioApplication(app))) {
            std::abort();
        }
        CVisioDocuments docs;
        CVisioDocument doc;
        app.Documents(docs);
        docs.Add(CComBSTR(u""), doc);
        app.ActivePage(page);
        // Each shape has 24 cells in its four rows.
        const short rows[][2] = {{1, 7}, {2, 5}, {3, 6}, {12, 6}};
        while (static_cast<int>(cells.size()) < kCells) {
            CVisioShape shape;
            page.DrawRectangle(0, 0, 1, 1, shape);
            short id = 0;
            shape.getID(id);
            shapes.push_back(shape);
            for (const auto& [row, columns] : rows) {
                for (short c = 0; c < columns && static_cast<int>(cells.size()) < kCells; ++c) {
                    cells.push_back({id, 1, row, c});
                }
            }
        }
    }

    ~Drawing() {
        shapes.clear();
        page.Release();
        app.Quit();
    }
};

Drawing& TheDrawing() {
    static BenchEnvironment environment;
    static Drawing drawing;
    return drawing;
}

void BM_BulkGetFormulas(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::vector<CComBSTR> formulas;
    for (auto _ : state) {
        if (FAILED(d.page.GetFormulas(d.cells, formulas)) || formulas.size() != kCells) {
            state.SkipWithError("GetFormulas failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_BulkGetFormulas)->Unit(benchmark::kMillisecond);

void BM_SingleCellGetFormulas(benchmark::State& state) {
    Drawing& d = TheDrawing();
    for (auto _ : state) {
        for (const VisioShapeCellAddress& a : d.cells) {
            CVisioCell cell;
            CComBSTR formula;
            if (FAILED(d.shapes[static_cast<std::size_t>(a.shapeId - 1)].CellsSRC(
                    a.section, a.row, a.column, cell)) ||
                FAILED(cell.getFormula(formula))) {
                state.SkipWithError("a single-cell call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SingleCellGetFormulas)->Unit(benchmark::kMillisecond);

// Exactly one call per cell: the cells are fetched once, before the timing, and only their
// formulas are read.
void BM_SingleCellFormulaReadsOnly(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::vector<CVisioCell> cells(d.cells.size());
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const VisioShapeCellAddress& a = d.cells[i];
        d.shapes[static_cast<std::size_t>(a.shapeId - 1)].CellsSRC(a.section, a.row, a.column,
                                                                   cells[i]);
    }
    for (auto _ : state) {
        for (const CVisioCell& cell : cells) {
            CComBSTR formula;
            if (FAILED(cell.getFormula(formula))) {
                state.SkipWithError("a formula read failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SingleCellFormulaReadsOnly)->Unit(benchmark::kMillisecond);

void BM_BulkSetFormulas(benchmark::State& state) {
    Drawing& d = TheDrawing();
    const std::vector<CComBSTR> formulas(kCells, CComBSTR(u"Width*0.5"));
    for (auto _ : state) {
        if (FAILED(d.page.SetFormulas(d.cells, formulas))) {
            state.SkipWithError("SetFormulas failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_BulkSetFormulas)->Unit(benchmark::kMillisecond);

void BM_SingleCellSetFormulas(benchmark::State& state) {
    Drawing& d = TheDrawing();
    const CComBSTR formula(u"Width*0.5");
    for (auto _ : state) {
        for (const VisioShapeCellAddress& a : d.cells) {
            CVisioCell cell;
            if (FAILED(d.shapes[static_cast<std::size_t>(a.shapeId - 1)].CellsSRC(
                    a.section, a.row, a.column, cell)) ||
                FAILED(cell.putFormula(formula))) {
                state.SkipWithError("a single-cell call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SingleCellSetFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
