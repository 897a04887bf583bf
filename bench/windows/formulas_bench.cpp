// Reading and writing the formulas of 1,000 cells of the running Visio stand-in
// (daderud-visio.exe) under Wine, through the component's wrappers over ole32
// (visio_cells_benchmarks.h): the goal is the bulk call at least 10 times faster than the
// single calls.

#include "bench/visio_cells_benchmarks.h"
#include "bench/windows/running_standin.h"

namespace {

// The shapes are drawn on the page of a new drawing; they are let go before the stand-in quits.
struct Drawing {
    visio_cells_bench::CellsDrawing cells{NewPage()};

    ~Drawing() {
        cells.shapes.clear();
        cells.page.Release();
    }

    static CVisioPage NewPage() {
        const CVisioApplication& app = bench_standin::TheStandIn().Application();
        CVisioDocuments documents;
        CVisioDocument document;
        CVisioPage page;
        if (FAILED(app.Documents(documents)) || FAILED(documents.Add(CComBSTR(u""), document)) ||
            FAILED(app.ActivePage(page))) {
            bench_standin::Fail("no new drawing");
        }
        return page;
    }
};

visio_cells_bench::CellsDrawing& TheDrawing() {
    static Drawing drawing;
    return drawing.cells;
}

// Timed by the wall clock: the client waits on the server.
const bool registered = visio_cells_bench::RegisterCellsBenchmarks(TheDrawing, true);

}  // namespace
