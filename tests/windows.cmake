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

# What of tests/support holds on Windows: temporary folders and program images made to order.
add_library(daderud_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/temp_dir.cpp)
target_include_directories(daderud_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_test_support PUBLIC daderud_platform gtest gmock)

set(wine_template ${CMAKE_BINARY_DIR}/wine/template)
set(wine_work ${CMAKE_BINARY_DIR}/wine/run)
add_test(NAME wine_prefix_template
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/make_wine_prefix.sh ${DADERUD_WINE64}
        ${wine_template})
set_tests_properties(wine_prefix_template PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)

# A test program: name, the component library it links (daderud_component_core for the
# internals, daderud_component for the DLL as a host sees it), sources.
function(daderud_windows_test name component)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ${component} daderud_test_support gmock_main)
    target_compile_definitions(${name} PRIVATE
        DADERUD_SCHEMA_DIR="${DADERUD_SCHEMA_DIR}"
        DADERUD_COMPONENT_DLL="$<TARGET_FILE:daderud_component>"
        DADERUD_PLATFORM_DLL="$<TARGET_FILE:daderud_platform>")
    add_dependencies(${name} daderud_component)
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/run_in_wine.sh ${DADERUD_WINE64}
            ${wine_template} ${wine_work} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600)
endfunction()

set(t ${PROJECT_SOURCE_DIR}/tests)
daderud_windows_test(test_windows_dll daderud_component
    ${t}/windows/dll_exports_test.cpp ${t}/windows/dll_host_test.cpp)
daderud_windows_test(test_src_host daderud_component_core
    ${t}/src/host/visio_bitness_test.cpp)
