#pragma once
// The formula benchmarks over 1,000 cells of a running Visio's page, shared by the Linux build
// (visio_cells_bench.cpp) and the Windows build (windows/formulas_bench.cpp): one bulk call
// (Page.GetFormulas / SetFormulas) against single-cell calls, both as a caller without the bulk
// calls makes them (Shape.CellsSRC, then Cell.Formula, for each cell) and as 1,000 formula reads
// of cells fetched beforehand.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "src/visio/visio_wrappers.h"

namespace visio_cells_bench {

constexpr int kCells = 1000;

// Shapes drawn on a page and the addresses of 1,000 of their cells, 24 a shape in four rows.
struct CellsDrawing {
    CVisioPage page;
    std::vector<CVisioShape> shapes;
    std::vector<VisioShapeCellAddress> cells;

    explicit CellsDrawing(CVisioPage drawnOn) : page(std::move(drawnOn)) {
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

    const CVisioShape& ShapeOf(const VisioShapeCellAddress& a) const {
        return shapes[static_cast<std::size_t>(a.shapeId - 1)];
    }
};

using DrawingOf = CellsDrawing& (*)();

inline void BulkGetFormulas(benchmark::State& state, DrawingOf drawing) {
    CellsDrawing& d = drawing();
    std::vector<CComBSTR> formulas;
    for (auto _ : state) {
        if (FAILED(d.page.GetFormulas(d.cells, formulas)) || formulas.size() != kCells) {
            state.SkipWithError("GetFormulas failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

inline void SingleCellGetFormulas(benchmark::State& state, DrawingOf drawing) {
    CellsDrawing& d = drawing();
    for (auto _ : state) {
        for (const VisioShapeCellAddress& a : d.cells) {
            CVisioCell cell;
            CComBSTR formula;
            if (FAILED(d.ShapeOf(a).CellsSRC(a.section, a.row, a.column, cell)) ||
                FAILED(cell.getFormula(formula))) {
                state.SkipWithError("a single-cell call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

// Exactly one call per cell: the cells are fetched once, before the timing.
inline void SingleCellFormulaReadsOnly(benchmark::State& state, DrawingOf drawing) {
    CellsDrawing& d = drawing();
    std::vector<CVisioCell> cells(d.cells.size());
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const VisioShapeCellAddress& a = d.cells[i];
        if (FAILED(d.ShapeOf(a).CellsSRC(a.section, a.row, a.column, cells[i]))) {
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

inline void BulkSetFormulas(benchmark::State& state, DrawingOf drawing) {
    CellsDrawing& d = drawing();
    const std::vector<CComBSTR> formulas(kCells, CComBSTR(u"Width*0.5"));
    for (auto _ : state) {
        if (FAILED(d.page.SetFormulas(d.cells, formulas))) {
            state.SkipWithError("SetFormulas failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

inline void SingleCellSetFormulas(benchmark::State& state, DrawingOf drawing) {
    CellsDrawing& d = drawing();
    const CComBSTR formula(u"Width*0.5");
    for (auto _ : state) {
        for (const VisioShapeCellAddress& a : d.cells) {
            CVisioCell cell;
            if (FAILED(d.ShapeOf(a).CellsSRC(a.section, a.row, a.column, cell)) ||
                FAILED(cell.putFormula(formula))) {
                state.SkipWithError("a single-cell call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

// Registers the five benchmarks over the drawing that drawing answers (made on first use), in
// milliseconds; timed by the wall clock when realTime is set.
inline bool RegisterCellsBenchmarks(DrawingOf drawing, bool realTime) {
    const struct {
        const char* name;
        void (*run)(benchmark::State&, DrawingOf);
    } benchmarks[] = {{"BM_BulkGetFormulas", BulkGetFormulas},
                      {"BM_SingleCellGetFormulas", SingleCellGetFormulas},
                      {"BM_SingleCellFormulaReadsOnly", SingleCellFormulaReadsOnly},
                      {"BM_BulkSetFormulas", BulkSetFormulas},
                      {"BM_SingleCellSetFormulas", SingleCellSetFormulas}};
    for (const auto& b : benchmarks) {
        auto* registered = benchmark::RegisterBenchmark(b.name, b.run, drawing);
        registered->Unit(benchmark::kMillisecond);
        if (realTime) {
            registered->UseRealTime();
        }
    }
    return true;
}

}  // namespace visio_cells_bench
