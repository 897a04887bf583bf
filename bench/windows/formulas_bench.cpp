// Reading and writing the formulas of 1,000 cells of a running Visio server under Wine, through
// the component's wrappers over ole32 (visio_cells_benchmarks.h): the goal is the bulk call at
// least 10 times faster than the single calls.

#include "bench/visio_cells_benchmarks.h"
#include "bench/windows/bench_server.h"

namespace {

visio_cells_bench::CellsDrawing& TheDrawing() {
    static visio_cells_bench::CellsDrawing drawing([] {
        CVisioPage page;
        if (FAILED(TheBenchServer().Application().ActivePage(page))) {
            std::abort();
        }
        return page;
    }());
    return drawing;
}

// Timed by the wall clock: the client waits on the server.
const bool registered = visio_cells_bench::RegisterCellsBenchmarks(TheDrawing, true);

}  // namespace
