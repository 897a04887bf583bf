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

#include "bench/visio_bench_environment.h"
#include "platform/com/com_runtime.h"
#include "src/visio/visio_wrappers.h"

extern char** environ;

namespace {

constexpr int kCells = 1000;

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
    static VisioBenchEnvironment environment(DADERUD_VISIO_PATH);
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
