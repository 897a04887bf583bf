# The benchmarks of the Windows build (cmake/windows_build.cmake), with Google Benchmark built for
# Windows by scripts/build-windows-deps.sh. They run under wine64 in a Wine prefix of their own
# (tests/windows/run_in_wine.sh), against visio_bench_server.exe, a local server built from the
# platform's CDispatchObject that serves the Visio stand-in's members they call. Each runs once,
# briefly, as a test, so that none of them rots; the figures come from a full run. They are timed
# by the wall clock (UseRealTime): a thread that waits for another process's answer uses next to
# no processor time, and the iterations would be counted by it. A full run:
#
#   tests/windows/run_in_wine.sh /usr/lib/wine/wine64 build/windows/wine/template \
#       build/windows/wine/run build/windows/bin/bench_win_attach.exe
find_package(benchmark REQUIRED)
set(b ${PROJECT_SOURCE_DIR}/bench/windows)
add_executable(visio_bench_server ${b}/visio_bench_server.cpp)
target_link_libraries(visio_bench_server PRIVATE daderud_platform)

foreach(stem attach formulas)
    add_executable(bench_win_${stem} ${b}/${stem}_bench.cpp ${b}/direct_winapi.cpp)
    target_link_libraries(bench_win_${stem} PRIVATE daderud_component_core daderud_platform
        benchmark::benchmark benchmark::benchmark_main ole32 oleaut32 uuid)
    target_compile_definitions(bench_win_${stem} PRIVATE
        DADERUD_VISIO_BENCH_SERVER="Z:$<TARGET_FILE:visio_bench_server>")
    add_dependencies(bench_win_${stem} visio_bench_server)
    if(DADERUD_BUILD_TESTS)
        add_test(NAME bench_win_${stem}_runs
            COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/run_in_wine.sh ${DADERUD_WINE64}
                ${wine_template} ${wine_work} $<TARGET_FILE:bench_win_${stem}>
                --benchmark_min_time=0.0001 --benchmark_repetitions=1)
        # A benchmark whose calls fail says so and goes on: the run fails on that line.
        set_tests_properties(bench_win_${stem}_runs PROPERTIES FIXTURES_REQUIRED wine_prefix
            TIMEOUT 300 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
    endif()
endforeach()
