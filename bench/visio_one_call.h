#pragma once
// The calls an equipment diagram is made of, one at a time, against a running Visio, shared by
// the Linux build (equipment_diagram_bench.cpp) and the Windows build
// (windows/equipment_diagram_bench.cpp): a rectangle drawn (answering a new shape object), a
// text written, a number read, and a stream's line drawn along a route of 14 points (answering
// a new shape object; the add-ons drop their routed lines with the page's other shapes
// instead). The argument picks the call.

#include <benchmark/benchmark.h>

#include <vector>

#include "src/visio/visio_wrappers.h"

namespace visio_one_call {

inline void OneCall(benchmark::State& state, const CVisioApplication& app) {
    CVisioDocuments documents;
    CVisioDocument document;
    CVisioPage page;
    CVisioShape shape;
    if (FAILED(app.Documents(documents)) || FAILED(documents.Add(CComBSTR(u""), document)) ||
        FAILED(app.ActivePage(page)) || FAILED(page.DrawRectangle(0, 0, 1, 1, shape))) {
        state.SkipWithError("no page to draw on");
        return;
    }
    short id = 0;
    std::vector<double> route;
    for (int i = 0; i < 14; ++i) {
        route.insert(route.end(), {1.0 + 0.5 * (i / 2), 1.0 + 0.5 * ((i + 1) / 2)});
    }
    for (auto _ : state) {
        HRESULT hr = S_OK;
        switch (state.range(0)) {
            case 0: {
                CVisioShape drawn;
                hr = page.DrawRectangle(0, 0, 1, 1, drawn);
                break;
            }
            case 1:
                hr = shape.putText(CComBSTR(u"Text"));
                break;
            case 3: {
                CVisioShape line;
                hr = page.DrawPolyline(route, visPolyline1D, line);
                break;
            }
            default:
                hr = shape.getID(id);
                break;
        }
        if (FAILED(hr)) {
            state.SkipWithError("the call failed");
            break;
        }
    }
    shape.Release();
    page.Release();
    document.Close();
}

}  // namespace visio_one_call
