# The GUI backend's own tests: the GUI test support.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_test_support_gui)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_GUI_REFERENCE_DIR="${CMAKE_CURRENT_LIST_DIR}/reference")
include(${PROJECT_SOURCE_DIR}/tests/support_gui/gui_test.cmake)
