# The Windows test programs (cmake/windows_build.cmake): conformance suites built from the same
# test sources as on Linux, for the pieces that have a Windows form, and the tests of the DLL
# itself (tests/windows/). Each program runs under wine64 in a Wine prefix of its own, a copy of
# one made once per build (tests/windows/run_in_wine.sh), and every Wine process of that prefix
# is ended when it is done. A whole program is one CTest test.
if(NOT DADERUD_WINE64)
    message(FATAL_ERROR "wine64 is needed to run the Windows tests (scripts/install-deps.sh)")
endif()

# GoogleTest from Debian's source package of it (googletest), built with the same toolchain.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# What of tests/support holds on Windows: temporary folders, databases made from the schema
# files, the headless user and the console user, program images made to order (a header).
set(support ${PROJECT_SOURCE_DIR}/tests/support)
add_library(daderud_test_support STATIC ${support}/temp_dir.cpp ${support}/schema_db.cpp
    ${support}/test_ui.cpp ${support}/console_user.cpp ${support}/registry_values.cpp)
target_compile_definitions(daderud_test_support PRIVATE DADERUD_SCHEMA_DIR="Z:${DADERUD_SCHEMA_DIR}")
target_include_directories(daderud_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_test_support PUBLIC daderud_component_core daderud_platform gtest
    gmock)

set(wine_template ${CMAKE_BINARY_DIR}/wine/template)
set(wine_work ${CMAKE_BINARY_DIR}/wine/run)
add_test(NAME wine_prefix_template
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/make_wine_prefix.sh ${DADERUD_WINE64}
        ${wine_template})
set_tests_properties(wine_prefix_template PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)

# Paths the test programs are given: those of the build machine on drive Z:, which Wine maps to /.
set(win_schema_dir "Z:${DADERUD_SCHEMA_DIR}")
set(win_layout_template "Z:${CMAKE_BINARY_DIR}/db/LayoutTemplate.VDB")

# The layout database template, made by daderud-mkdb (the same program as on Linux) under Wine.
add_executable(daderud-mkdb ${PROJECT_SOURCE_DIR}/db/mkdb_main.cpp)
target_link_libraries(daderud-mkdb PRIVATE win_sqlite3)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/db)
add_test(NAME layout_template
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/run_in_wine.sh ${DADERUD_WINE64}
        ${wine_template} ${wine_work} $<TARGET_FILE:daderud-mkdb> ${win_layout_template}
        "Z:${DADERUD_SCHEMA_DIR}/layout.sql")
set_tests_properties(layout_template PROPERTIES FIXTURES_REQUIRED wine_prefix
    FIXTURES_SETUP layout_template TIMEOUT 300)

# Wine's top-level windows need an X server: the test programs that show them have one of their
# own (run_in_wine.sh --xvfb).
find_program(DADERUD_XVFB Xvfb REQUIRED)

# A test program: name, the component library it links (daderud_component_core for the
# internals, daderud_component for the DLL as a host sees it), sources; XVFB among them gives it
# an X server of its own.
function(daderud_windows_test name component)
    cmake_parse_arguments(PARSE_ARGV 2 test "XVFB" "" "")
    set(display)
    if(test_XVFB)
        set(display --xvfb ${DADERUD_XVFB})
    endif()
    add_executable(${name} ${test_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${component} daderud_test_support gmock_main)
    target_compile_definitions(${name} PRIVATE
        DADERUD_SCHEMA_DIR="${win_schema_dir}"
        DADERUD_LAYOUT_TEMPLATE="${win_layout_template}"
        DADERUD_COMPONENT_DLL="Z:$<TARGET_FILE:daderud_component>"
        DADERUD_PLATFORM_DLL="Z:$<TARGET_FILE:daderud_platform>"
        DADERUD_VIS_PROGRAM="Z:$<TARGET_FILE:daderud-vis>")
    add_dependencies(${name} daderud_component daderud-vis daderud-mkdb)
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/run_in_wine.sh ${display} ${DADERUD_WINE64}
            ${wine_template} ${wine_work} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "wine_prefix;layout_template"
        TIMEOUT 600)
endfunction()

set(t ${PROJECT_SOURCE_DIR}/tests)
# daderud-vis.exe's own pieces, in the test's process.
daderud_windows_test(test_windows_host daderud_host ${t}/windows/drawing_report_test.cpp)
daderud_windows_test(test_windows_dll daderud_component
    ${t}/windows/dll_exports_test.cpp ${t}/windows/dll_host_test.cpp
    ${t}/windows/daderud_vis_exe_test.cpp ${t}/windows/vis_run.cpp ${t}/windows/no_desktop_test.cpp
    ${t}/windows/process_winapi.cpp)
# The suites of the pieces with a Windows form, from their Linux sources. Where a folder's other
# files are not listed, they test what has no Windows form: the memory and file stores of the
# registry, COM between processes, the drive table of the Windows-path mapping, POSIX
# permissions and processes.
daderud_windows_test(test_src_host daderud_component_core
    ${t}/src/host/visio_bitness_test.cpp)
daderud_windows_test(test_platform_registry daderud_component_core
    ${t}/platform/registry/registry_conformance_test.cpp)
daderud_windows_test(test_platform_com daderud_component_core
    ${t}/platform/com/bstr_test.cpp ${t}/platform/com/guid_test.cpp
    ${t}/platform/com/variant_test.cpp ${t}/platform/com/dispatch_object_test.cpp)
daderud_windows_test(test_platform_win daderud_component_core
    ${t}/platform/win/binary_type_test.cpp ${t}/windows/child_process_test.cpp)
# Programs started through the platform (child_process.h): argument_echo.exe (below) says what
# it got.
target_compile_definitions(test_platform_win PRIVATE
    DADERUD_ARGUMENT_ECHO="Z:$<TARGET_FILE:argument_echo>")
add_dependencies(test_platform_win argument_echo)
daderud_windows_test(test_platform_afx daderud_component_core
    ${t}/platform/afx/cstring_test.cpp ${t}/platform/afx/afx_state_test.cpp)
daderud_windows_test(test_src_options daderud_component_core
    ${t}/src/options/hash_test.cpp ${t}/src/options/option_codec_test.cpp
    ${t}/src/options/option_number_test.cpp ${t}/src/options/options_test.cpp
    ${t}/src/options/equip_serial_slots_test.cpp)
daderud_windows_test(test_src_paths daderud_component_core ${t}/src/paths/paths_test.cpp)
daderud_windows_test(test_platform_dao daderud_component_core
    ${t}/platform/dao/damaged_file_test.cpp ${t}/platform/dao/database_execute_test.cpp
    ${t}/platform/dao/fault_injection_test.cpp ${t}/platform/dao/recordset_edit_test.cpp
    ${t}/platform/dao/recordset_fields_test.cpp ${t}/platform/dao/recordset_lifetime_test.cpp
    ${t}/platform/dao/recordset_walk_test.cpp ${t}/platform/dao/database_open_test.cpp
    ${t}/platform/dao/password_test.cpp ${t}/platform/dao/suite_support_test.cpp
    ${t}/windows/protected_file_test.cpp ${t}/windows/file_acl_winapi.cpp)
daderud_windows_test(test_e2e_preferences daderud_component_core
    ${t}/e2e/preferences/console_preferences_test.cpp
    ${t}/e2e/preferences/preferences_entry_test.cpp)

# The COM client against a real local server of another process, written directly against
# Windows' API (com_test_server.exe), which the test registers in its own Wine prefix.
add_executable(com_test_server ${t}/windows/com_test_server.cpp)
target_compile_options(com_test_server PRIVATE -municode)
target_link_options(com_test_server PRIVATE -municode)
target_link_libraries(com_test_server PRIVATE ole32 oleaut32 uuid)
daderud_windows_test(test_windows_com daderud_component_core ${t}/windows/com_client_test.cpp)
target_compile_definitions(test_windows_com PRIVATE
    DADERUD_COM_TEST_SERVER="Z:$<TARGET_FILE:com_test_server>")
add_dependencies(test_windows_com com_test_server)

# Serving: a local server built from the platform's own CDispatchObject (platform_com_server.exe),
# reached through the platform's client, with the server above for objects of the test's process.
add_executable(platform_com_server ${t}/windows/platform_com_server.cpp)
target_link_libraries(platform_com_server PRIVATE daderud_platform)
daderud_windows_test(test_windows_com_server daderud_component_core
    ${t}/windows/com_server_test.cpp ${t}/windows/process_winapi.cpp)
target_compile_definitions(test_windows_com_server PRIVATE
    DADERUD_PLATFORM_COM_SERVER="Z:$<TARGET_FILE:platform_com_server>"
    DADERUD_COM_TEST_SERVER="Z:$<TARGET_FILE:com_test_server>")
target_link_libraries(test_windows_com_server PRIVATE ole32 oleaut32 uuid)
add_dependencies(test_windows_com_server platform_com_server com_test_server)

# Message boxes are the system's: shown under an X server of the test's own, found and clicked
# from another thread.
daderud_windows_test(test_windows_message_box daderud_component_core XVFB
    ${t}/windows/message_box_test.cpp ${t}/windows/dialog_winapi.cpp)

# The Visio stand-in's drawing files: .vsdx packages written and read back under Wine, damaged
# packages, formulas, SVG previews; the suites of the Linux build.
set(drawing_tests ${t}/standins/visio/drawing)
daderud_windows_test(test_standins_visio_drawing daderud_component_core
    ${drawing_tests}/drawing_test_support.cpp ${drawing_tests}/formula_test.cpp
    ${drawing_tests}/svg_test.cpp ${drawing_tests}/vsdx_damage_test.cpp
    ${drawing_tests}/vsdx_file_test.cpp)
target_link_libraries(test_standins_visio_drawing PRIVATE daderud_drawing win_zip)

# Text metrics: the suites of the Linux build that need no cairo, and the widths of the Linux
# build compared with this build's. The Linux figures come from text_widths_main.cpp built with
# the build machine's compiler over the Linux form of the text metrics (fontconfig and FreeType
# of the build machine) and run while this build is made; text_widths.exe is the same program
# for Windows, which a test runs after putting a font in the system's Fonts folder.
find_program(DADERUD_HOST_CXX NAMES g++ c++ PATHS /usr/bin NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(DADERUD_HOST_PKG_CONFIG pkg-config PATHS /usr/bin NO_CMAKE_FIND_ROOT_PATH REQUIRED)
execute_process(COMMAND env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR
        ${DADERUD_HOST_PKG_CONFIG} --cflags --libs freetype2 fontconfig
    OUTPUT_VARIABLE host_font_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(host_font_flags UNIX_COMMAND "${host_font_flags}")
set(host_dir ${CMAKE_BINARY_DIR}/linux)
file(MAKE_DIRECTORY ${host_dir})
set(host_text_widths_sources ${t}/windows/text_widths_main.cpp
    ${PROJECT_SOURCE_DIR}/standins/support/text_metrics.cpp
    ${PROJECT_SOURCE_DIR}/standins/support/font_files.cpp)
add_custom_command(OUTPUT ${host_dir}/text_widths.txt
    COMMAND ${DADERUD_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}
        ${host_text_widths_sources} ${host_font_flags} -o ${host_dir}/text_widths
    COMMAND ${host_dir}/text_widths > ${host_dir}/text_widths.txt
    DEPENDS ${host_text_widths_sources} ${PROJECT_SOURCE_DIR}/standins/support/text_metrics.h
        ${PROJECT_SOURCE_DIR}/standins/support/font_files.h
    COMMENT "Measuring texts with the Linux build's text metrics" VERBATIM)
add_custom_target(linux_text_widths DEPENDS ${host_dir}/text_widths.txt)
find_file(DADERUD_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_executable(text_widths ${t}/windows/text_widths_main.cpp)
target_link_libraries(text_widths PRIVATE daderud_text_metrics)
set(support_tests ${t}/standins/support)
daderud_windows_test(test_standins_support daderud_component_core
    ${support_tests}/text_metrics_test.cpp ${support_tests}/text_wrap_test.cpp
    ${t}/windows/text_metrics_win_test.cpp)
target_link_libraries(test_standins_support PRIVATE daderud_text_metrics)
target_compile_definitions(test_standins_support PRIVATE
    DADERUD_LINUX_TEXT_WIDTHS="Z:${host_dir}/text_widths.txt"
    DADERUD_TEXT_WIDTHS_PROGRAM="Z:$<TARGET_FILE:text_widths>"
    DADERUD_DEJAVU_SANS="Z:${DADERUD_DEJAVU_SANS}")
add_dependencies(test_standins_support linux_text_widths text_widths)

# The Visio stand-in as a Windows program (daderud-visio.exe), its add-on runner and trust check,
# and the user32 windows they stand on; with an X server of their own (Xvfb) for user32.
# argument_echo.exe splits its own command line with the system's CommandLineToArgvW.
add_executable(argument_echo ${t}/windows/argument_echo.cpp)
target_compile_options(argument_echo PRIVATE -municode)
target_link_options(argument_echo PRIVATE -municode)
target_link_libraries(argument_echo PRIVATE shell32)
daderud_windows_test(test_windows_visio daderud_component_core XVFB
    ${t}/windows/visio_server_test.cpp ${t}/windows/addon_runner_test.cpp
    ${t}/windows/window_user32_test.cpp ${t}/windows/visio_test_winapi.cpp)
target_link_libraries(test_windows_visio PRIVATE daderud_visio_model daderud_drawing advapi32
    shell32 gdi32 user32)
target_compile_definitions(test_windows_visio PRIVATE
    DADERUD_VISIO_PROGRAM="Z:$<TARGET_FILE:daderud-visio>"
    DADERUD_ARGUMENT_ECHO="Z:$<TARGET_FILE:argument_echo>")
add_dependencies(test_windows_visio daderud-visio argument_echo)

# daderud-vis.exe's actions on the demo, with Visio started through ole32 (an X server of its own
# for the stand-in's window): test_windows_demo installs the demo, opens a drawing the Linux build
# saved and plays the launch sequence's failures; test_windows_demo_drawings holds the diagrams
# drawn under Wine to the Linux build's. linux_demo_drawings.sh runs the Linux build's daderud-vis
# (DADERUD_LINUX_VIS; scripts/test.sh builds the default preset before this one) on the same demo
# before either program runs.
set(DADERUD_LINUX_VIS ${PROJECT_SOURCE_DIR}/build/default/standins/daderud/daderud-vis CACHE
    FILEPATH "The Linux build's daderud-vis, whose drawings the Windows build's are held to")
set(linux_drawings ${CMAKE_BINARY_DIR}/linux/demo-drawings)
add_test(NAME linux_demo_drawings
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/linux_demo_drawings.sh ${DADERUD_LINUX_VIS}
        ${linux_drawings})
set_tests_properties(linux_demo_drawings PROPERTIES FIXTURES_SETUP linux_demo_drawings
    TIMEOUT 300)
foreach(demo_test demo demo_drawings)
    daderud_windows_test(test_windows_${demo_test} daderud_component_core XVFB
        ${t}/windows/${demo_test}_test.cpp ${t}/windows/windows_demo.cpp ${t}/windows/vis_run.cpp
        ${t}/windows/process_winapi.cpp)
    target_compile_definitions(test_windows_${demo_test} PRIVATE
        DADERUD_LINUX_DRAWINGS="Z:${linux_drawings}")
    add_dependencies(test_windows_${demo_test} daderud-visio daderud-equipment-addon
        daderud-block-addon daderud-layout-engine)
    set_tests_properties(test_windows_${demo_test} PROPERTIES
        FIXTURES_REQUIRED "wine_prefix;layout_template;linux_demo_drawings")
endforeach()
target_link_libraries(test_windows_demo_drawings PRIVATE win_zip)

# The equipment diagram's layout: the graph layout suite of the Linux build, and the engine
# process against the Linux build's engine. The Windows test writes the graphs of a plant's two
# pages and their answers into wine/layout-figures; layout_check, built for the build machine
# over the Linux build's engine and its Graphviz, lays the same graphs out and compares
# (linux_layout_check).
set(layout_figures ${CMAKE_BINARY_DIR}/wine/layout-figures)
daderud_windows_test(test_standins_addons_layout daderud_component_core
    ${t}/standins/addons/graph_layout_test.cpp ${t}/windows/graph_layout_win_test.cpp)
target_link_libraries(test_standins_addons_layout PRIVATE daderud_addon_core)
target_compile_definitions(test_standins_addons_layout PRIVATE
    DADERUD_LAYOUT_FIGURES="Z:${layout_figures}")
add_dependencies(test_standins_addons_layout daderud-layout-engine)
set_tests_properties(test_standins_addons_layout PROPERTIES FIXTURES_SETUP layout_figures)
# The add-on programs, run as Visio runs them.
daderud_windows_test(test_windows_addons daderud_component_core
    ${t}/windows/addon_programs_test.cpp)
target_compile_definitions(test_windows_addons PRIVATE
    DADERUD_EQUIPMENT_ADDON="Z:$<TARGET_FILE:daderud-equipment-addon>"
    DADERUD_BLOCK_ADDON="Z:$<TARGET_FILE:daderud-block-addon>")
add_dependencies(test_windows_addons daderud-equipment-addon daderud-block-addon)
execute_process(COMMAND env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR
        ${DADERUD_HOST_PKG_CONFIG} --cflags --libs libgvc libcgraph
    OUTPUT_VARIABLE host_graphviz_flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(host_graphviz_flags UNIX_COMMAND "${host_graphviz_flags}")
set(layout_dir ${PROJECT_SOURCE_DIR}/standins/addons/layout)
set(host_layout_check_sources ${t}/windows/layout_check_main.cpp ${layout_dir}/graph_engine.cpp
    ${layout_dir}/graph_plugins.cpp)
add_custom_command(OUTPUT ${host_dir}/layout_check
    COMMAND ${DADERUD_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}
        ${host_layout_check_sources} ${host_graphviz_flags} -o ${host_dir}/layout_check
    DEPENDS ${host_layout_check_sources} ${layout_dir}/graph_engine.h
        ${layout_dir}/graph_plugins.h
    COMMENT "Building the Linux build's layout engine for the comparison" VERBATIM)
add_custom_target(linux_layout_check_program ALL DEPENDS ${host_dir}/layout_check)
add_test(NAME linux_layout_check
    COMMAND ${host_dir}/layout_check ${layout_figures}/page1.recipe ${layout_figures}/page1.windows
        ${layout_figures}/page2.recipe ${layout_figures}/page2.windows)
set_tests_properties(linux_layout_check PROPERTIES FIXTURES_REQUIRED layout_figures TIMEOUT 120)
