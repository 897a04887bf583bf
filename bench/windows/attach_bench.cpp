// Attaching to the running Visio stand-in (daderud-visio.exe) under Wine and reading its
// AddonPaths: through the component's wrappers (GetVisioApplication, then
// CVisioApplication::getAddonPaths, over the platform's COM on ole32) against the same calls
// made directly on Windows' API (GetActiveObject, QueryInterface, GetIDsOfNames, Invoke) in the
// same run. The goal: the
// wrappers at most 1.5 times the direct calls. A property read on an object already attached is
// measured both ways too (the wrapper keeps the member's id; the direct calls look it up once).

#include <benchmark/benchmark.h>

#include "bench/windows/direct_winapi.h"
#include "bench/windows/running_standin.h"

namespace {

void BM_AttachAndReadAddonPaths_Wrappers(benchmark::State& state) {
    bench_standin::TheStandIn();
    // GetVisioApplication attaches to the running stand-in (it would start one otherwise): the
    // running object answers the application interface across processes.
    CComPtr<IUnknown> running;
    IDispatch* application = nullptr;
    if (FAILED(GetActiveObject(CLSID_VisioApplication, nullptr, &running)) ||
        FAILED(
            running->QueryInterface(IID_IVApplication, reinterpret_cast<void**>(&application)))) {
        state.SkipWithError("the running stand-in does not answer the application interface");
        return;
    }
    application->Release();
    running.Release();
    for (auto _ : state) {
        CVisioApplication app;
        CComBSTR paths;
        if (FAILED(GetVisioApplication(app)) || FAILED(app.getAddonPaths(paths)) ||
            paths.view() != bench_standin::kAddonPaths) {
            state.SkipWithError("the attach through the wrappers failed");
            break;
        }
        benchmark::DoNotOptimize(paths.Length());
    }
}
BENCHMARK(BM_AttachAndReadAddonPaths_Wrappers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AttachAndReadAddonPaths_WindowsApi(benchmark::State& state) {
    bench_standin::TheStandIn();
    for (auto _ : state) {
        std::u16string paths;
        if (FAILED(
                bench_direct::ReadRunningProperty(&CLSID_VisioApplication, u"AddonPaths", paths)) ||
            paths != bench_standin::kAddonPaths) {
            state.SkipWithError("the direct attach failed");
            break;
        }
        benchmark::DoNotOptimize(paths.data());
    }
}
BENCHMARK(BM_AttachAndReadAddonPaths_WindowsApi)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadAddonPathsOfAnAttachedApplication_Wrappers(benchmark::State& state) {
    const CVisioApplication& app = bench_standin::TheStandIn().Application();
    for (auto _ : state) {
        CComBSTR paths;
        if (FAILED(app.getAddonPaths(paths)) || paths.view() != bench_standin::kAddonPaths) {
            state.SkipWithError("the read failed");
            break;
        }
        benchmark::DoNotOptimize(paths.Length());
    }
}
BENCHMARK(BM_ReadAddonPathsOfAnAttachedApplication_Wrappers)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
