// Reading and writing the formulas of 1,000 cells of a running Visio stand-in
// (visio_cells_benchmarks.h): one bulk call against single-cell calls. The stand-in runs as its
// own process on a private bus started for the run, and is told to quit at the end.

#include "bench/visio_bench_environment.h"
#include "bench/visio_cells_benchmarks.h"
#include "platform/com/com_runtime.h"

namespace {

// The stand-in with a new drawing whose page has the shapes drawn on it.
struct StandIn {
    CVisioApplication app;
    visio_cells_bench::CellsDrawing drawing;

    StandIn() : drawing(NewPage(app)) {}
    ~StandIn() {
        drawing.shapes.clear();
        drawing.page.Release();
        app.Quit();
    }

    static CVisioPage NewPage(CVisioApplication& app) {
        if (FAILED(GetVisioApplication(app))) {
            std::abort();
        }
        CVisioDocuments docs;
        CVisioDocument doc;
        CVisioPage page;
        app.Documents(docs);
        docs.Add(CComBSTR(u""), doc);
        app.ActivePage(page);
        return page;
    }
};

visio_cells_bench::CellsDrawing& TheDrawing() {
    static VisioBenchEnvironment environment(DADERUD_VISIO_PATH);
    static StandIn standIn;
    return standIn.drawing;
}

const bool registered = visio_cells_bench::RegisterCellsBenchmarks(TheDrawing, false);

}  // namespace
