# The stand-in's tests serve its objects in their own process and run it as a real program,
# with a small add-on program that reports the arguments it was given.
add_executable(visio_test_addon ${CMAKE_CURRENT_LIST_DIR}/test_addon_main.cpp)
target_link_libraries(visio_test_addon PRIVATE daderud_platform)
target_include_directories(visio_test_addon PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_visio_model)
add_dependencies(${DADERUD_TEST_TARGET} visio_test_addon)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_TEST_ADDON="$<TARGET_FILE:visio_test_addon>")
add_dependencies(${DADERUD_TEST_TARGET} daderud-visio)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VISIO_PATH="$<TARGET_FILE:daderud-visio>")
# The window's page is drawn with cairo, whose text goes through fontconfig: what fontconfig
# keeps for the life of the process is not reported as a leak under the sanitizers.
include(${PROJECT_SOURCE_DIR}/tests/support_gui/gui_test.cmake)
# The automation example runs with Debian's Python, whose python3-dbus it uses (a Python of the
# user's own earlier in PATH may lack it).
find_program(DADERUD_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(DADERUD_SYSTEM_PYTHON3 python3 REQUIRED)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_PYTHON3="${DADERUD_SYSTEM_PYTHON3}"
    DADERUD_AUTOMATION_EXAMPLE="${PROJECT_SOURCE_DIR}/examples/automation/visio_client.py"
    DADERUD_REG_PATH="$<TARGET_FILE:daderud-reg>")
add_dependencies(${DADERUD_TEST_TARGET} daderud-reg)
