# The benchmarks of the Windows build (cmake/windows_build.cmake), with Google Benchmark built for
# Windows by scripts/build-windows-deps.sh. They run under wine64 in a Wine prefix of their own
# (tests/windows/run_in_wine.sh) with an X server of their own for the stand-in's window, against
# the Visio stand-in daderud-visio.exe, registered in that prefix by its own /RegServer, started
# once through ole32 and quit at the end (bench/windows/running_standin.h). Each runs once,
# briefly, as a test, so that none of them rots; the figures come from a full run. They are timed
# by the wall clock (UseRealTime): a thread that waits for another process's answer uses next to
# no processor time, and the iterations would be counted by it. A full run:
#
#   tests/windows/run_in_wine.sh --xvfb /usr/bin/Xvfb /usr/lib/wine/wine64 \
#       build/windows/wine/template build/windows/wine/run build/windows/bin/bench_win_attach.exe
#
# (bench_win_formulas.exe, bench_win_equipment_diagram.exe the same way; the equipment diagram's
# demo needs the layout template that the layout_template test makes, build/windows/db.)
find_package(benchmark REQUIRED)
set(b ${PROJECT_SOURCE_DIR}/bench/windows)

foreach(stem attach formulas equipment_diagram)
    add_executable(bench_win_${stem} ${b}/${stem}_bench.cpp
        ${PROJECT_SOURCE_DIR}/tests/windows/visio_test_winapi.cpp)
    target_link_libraries(bench_win_${stem} PRIVATE daderud_component_core daderud_platform
        benchmark::benchmark benchmark::benchmark_main advapi32 shell32 gdi32 user32)
    target_compile_definitions(bench_win_${stem} PRIVATE
        DADERUD_VISIO_PROGRAM="Z:$<TARGET_FILE:daderud-visio>")
    add_dependencies(bench_win_${stem} daderud-visio)
    if(DADERUD_BUILD_TESTS)
        add_test(NAME bench_win_${stem}_runs
            COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/run_in_wine.sh --xvfb ${DADERUD_XVFB}
                ${DADERUD_WINE64} ${wine_template} ${wine_work} $<TARGET_FILE:bench_win_${stem}>
                --benchmark_min_time=0.0001 --benchmark_repetitions=1)
        # A benchmark whose calls fail says so and goes on: the run fails on that line.
        set_tests_properties(bench_win_${stem}_runs PROPERTIES FIXTURES_REQUIRED wine_prefix
            TIMEOUT 300 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
    endif()
endforeach()

# The attach is also made directly on Windows' API (direct_winapi.cpp).
target_sources(bench_win_attach PRIVATE ${b}/direct_winapi.cpp)
target_link_libraries(bench_win_attach PRIVATE ole32 oleaut32 uuid)

# The equipment diagram: the demo made and drawn by daderud-vis.exe with the add-on programs,
# the add-on's drawing code and the stand-in's object model in the benchmark's own process.
target_link_libraries(bench_win_equipment_diagram PRIVATE daderud_addon_core daderud_visio_model
    daderud_drawing win_zip)
target_compile_definitions(bench_win_equipment_diagram PRIVATE
    DADERUD_VIS_PROGRAM="Z:$<TARGET_FILE:daderud-vis>")
add_dependencies(bench_win_equipment_diagram daderud-vis daderud-equipment-addon
    daderud-block-addon daderud-layout-engine)
if(DADERUD_BUILD_TESTS)
    set_tests_properties(bench_win_equipment_diagram_runs PROPERTIES
        FIXTURES_REQUIRED "wine_prefix;layout_template")
endif()
