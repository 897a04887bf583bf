# The console tests run console-dialog-child as a real process, on a terminal of its own and
# without one.
add_executable(console-dialog-child ${CMAKE_CURRENT_LIST_DIR}/console_child_main.cpp)
target_link_libraries(console-dialog-child PRIVATE daderud_component_core daderud_platform)
target_include_directories(console-dialog-child PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_CONSOLE_CHILD="$<TARGET_FILE:console-dialog-child>")
add_dependencies(${DADERUD_TEST_TARGET} console-dialog-child)
