// Reading and writing the formulas of 1,000 cells of a running Visio server under Wine, through
// the component's wrappers over ole32: one bulk call (Page.GetFormulas / SetFormulas) against
// single-cell calls, both as a caller without the bulk calls makes them (Shape.CellsSRC, then
// Cell.Formula, for each cell) and as 1,000 formula reads of cells fetched beforehand. The goal:
// the bulk call at least 10 times faster than the single calls.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/windows/bench_server.h"
#include "src/visio/visio_wrappers.h"

namespace {

constexpr int kCells = 1000;

// One page of shapes and the addresses of 1,000 of their cells, 24 a shape in four rows.
struct Drawing {
    CVisioPage page;
    std::vector<CVisioShape> shapes;
    std::vector<VisioShapeCellAddress> cells;

    Drawing() {
        if (FAILED(TheBenchServer().Application().ActivePage(page))) {
            std::abort();
        }
        const short rows[][2] = {{1, 7}, {2, 5}, {3, 6}, {12, 6}};
        while (static_cast<int>(cells.size()) < kCells) {
            CVisioShape shape;
            short id = 0;
            if (FAILED(page.DrawRectangle(0, 0, 1, 1, shape)) || FAILED(shape.getID(id))) {
                std::abort();
            }
            shapes.push_back(shape);
            for (const auto& [row, columns] : rows) {
                for (short c = 0; c < columns && static_cast<int>(cells.size()) < kCells; ++c) {
                    cells.push_back({id, 1, row, c});
                }
            }
        }
    }
};

Drawing& TheDrawing() {
    static Drawing drawing;
    return drawing;
}

const CVisioShape& ShapeOf(const Drawing& d, const VisioShapeCellAddress& a) {
    return d.shapes[static_cast<std::size_t>(a.shapeId - 1)];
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
BENCHMARK(BM_BulkGetFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SingleCellGetFormulas(benchmark::State& state) {
    Drawing& d = TheDrawing();
    for (auto _ : state) {
        for (const VisioShapeCellAddress& a : d.cells) {
            CVisioCell cell;
            CComBSTR formula;
            if (FAILED(ShapeOf(d, a).CellsSRC(a.section, a.row, a.column, cell)) ||
                FAILED(cell.getFormula(formula))) {
                state.SkipWithError("a single-cell call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SingleCellGetFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

// Exactly one call per cell: the cells are fetched once, before the timing.
void BM_SingleCellFormulaReadsOnly(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::vector<CVisioCell> cells(d.cells.size());
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const VisioShapeCellAddress& a = d.cells[i];
        if (FAILED(ShapeOf(d, a).CellsSRC(a.section, a.row, a.column, cells[i]))) {
            state.SkipWithError("CellsSRC failed");
            return;
        }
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
BENCHMARK(BM_SingleCellFormulaReadsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_BulkSetFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SingleCellSetFormulas(benchmark::State& state) {
    Drawing& d = TheDrawing();
    const CComBSTR formula(u"Width*0.5");
    for (auto _ : state) {
        for (const VisioShapeCellAddress& a : d.cells) {
            CVisioCell cell;
            if (FAILED(ShapeOf(d, a).CellsSRC(a.section, a.row, a.column, cell)) ||
                FAILED(cell.putFormula(formula))) {
                state.SkipWithError("a single-cell call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SingleCellSetFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
