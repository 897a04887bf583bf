# The equipment diagram on a desktop: the demo tests' machine (daderud-vis run as a user runs
# it) with an X server and a window manager of the test's own, real windows, and a user who
# types into them from outside the program. The window's page is painted again with the
# stand-in's painter to compare.
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/e2e/demo/demo_machine.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/demo/expected_pages.cpp)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_visio_model daderud_drawing)
add_dependencies(${DADERUD_TEST_TARGET} daderud-vis daderud-visio daderud-equipment-addon
    daderud-block-addon)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VIS_PATH="$<TARGET_FILE:daderud-vis>")
# daderud-vis loads the real-window backend when it is asked for real windows; without it the
# tests skip, saying so.
if(DADERUD_HAVE_WX)
    add_dependencies(${DADERUD_TEST_TARGET} daderud_platform_wx)
    target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE DADERUD_GUI_BUILT)
endif()
include(${PROJECT_SOURCE_DIR}/tests/support_gui/gui_test.cmake)
