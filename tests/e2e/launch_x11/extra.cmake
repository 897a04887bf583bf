# The launch on a desktop: the launch tests' machine (the Visio stand-in as a real program,
# found through the registry) with an X server and a window manager of the test's own.
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/e2e/launch/launch_fixture.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/launch/launch_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/launch_x11_windows.cpp)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_visio_model)
add_dependencies(${DADERUD_TEST_TARGET} visio_test_addon daderud-visio)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_TEST_ADDON="$<TARGET_FILE:visio_test_addon>"
    DADERUD_VISIO_PATH="$<TARGET_FILE:daderud-visio>")
# The stand-in draws its page's text through fontconfig (see tests/support_gui/gui_test.cmake).
include(${PROJECT_SOURCE_DIR}/tests/support_gui/gui_test.cmake)
