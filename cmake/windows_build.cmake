# The Windows build (the windows preset, cmake/mingw-w64-x86_64.cmake): the same sources as the
# Linux build, with each piece of the platform in its Windows form.
#
# A piece whose Windows form differs has a file X_win.cpp beside X.cpp, which then replaces it:
# the _win.cpp file includes only the platform's own headers and reaches the system through a
# bridge, a pair X_winapi.h / X_winapi.cpp whose interface has plain types only (UTF-16 code
# units, fixed-width integers, opaque pointers); the _winapi.cpp file alone includes
# <windows.h>. The pieces listed in windows_linux_only below have no Windows form (yet).
#
# Products, in bin/: daderud_platform.dll (every symbol exported, as the Linux platform library),
# daderud_component.dll with its import library (only what carries DADERUD_VIS_API), the test
# programs. The C and C++ run-time libraries of mingw-w64 are linked statically into each of
# them, so nothing but the system's own DLLs needs to travel with them.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "The Windows build is made with mingw-w64's GCC (the windows preset)")
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static)

# SQLite and libsodium, built for Windows by scripts/build-windows-deps.sh.
if(NOT EXISTS ${DADERUD_WINDOWS_DEPS}/lib/libsqlite3.a OR NOT EXISTS ${DADERUD_WINDOWS_DEPS}/lib/libsodium.a)
    message(FATAL_ERROR "SQLite and libsodium for Windows are not in ${DADERUD_WINDOWS_DEPS}: run "
        "scripts/build-windows-deps.sh (scripts/install-deps.sh runs it)")
endif()
find_path(WIN_SQLITE_INCLUDE sqlite3.h REQUIRED)
find_library(WIN_SQLITE_LIBRARY NAMES libsqlite3.a sqlite3 REQUIRED)
find_path(WIN_SODIUM_INCLUDE sodium.h REQUIRED)
find_library(WIN_SODIUM_LIBRARY NAMES libsodium.a sodium REQUIRED)
add_library(win_sqlite3 INTERFACE)
target_include_directories(win_sqlite3 SYSTEM INTERFACE ${WIN_SQLITE_INCLUDE})
target_link_libraries(win_sqlite3 INTERFACE ${WIN_SQLITE_LIBRARY})
add_library(win_sodium INTERFACE)
target_include_directories(win_sodium SYSTEM INTERFACE ${WIN_SODIUM_INCLUDE})
target_compile_definitions(win_sodium INTERFACE SODIUM_STATIC)
target_link_libraries(win_sodium INTERFACE ${WIN_SODIUM_LIBRARY})

# The sources of a ring in their Windows forms.
set(windows_linux_only
    # the registry's file store, its journal, daderud-reg and the in-process stores: the
    # registry is the system's (registry_win.cpp)
    "/platform/registry/(registry|registry_values|registry_handles|registry_backend|memory_registry|file_[a-z_]+|reg_[a-z_]+)\\.cpp$"
    # COM between processes over the message bus (and every other source that includes the bus,
    # found by daderud_windows_sources)
    "/platform/com/com_(activation|apartment[a-z_]*|bus|proxy|wire[a-z_]*)\\.cpp$")
function(daderud_windows_sources out dir)
    daderud_sources(found ${dir})
    file(GLOB_RECURSE win_forms CONFIGURE_DEPENDS ${dir}/*_win.cpp)
    file(GLOB_RECURSE bridges CONFIGURE_DEPENDS ${dir}/*_winapi.cpp)
    foreach(form ${win_forms})
        string(REGEX REPLACE "_win\\.cpp$" ".cpp" replaced ${form})
        list(REMOVE_ITEM found ${replaced})
    endforeach()
    foreach(pattern ${windows_linux_only})
        list(FILTER found EXCLUDE REGEX "${pattern}")
    endforeach()
    # A source that includes the message bus is part of COM between processes, which the
    # Windows build does not have.
    foreach(source ${found})
        file(STRINGS ${source} bus_includes
            REGEX "#include [<\"](systemd/sd-bus\\.h|platform/com/com_(apartment|bus|proxy|wire)\\.h)")
        if(bus_includes)
            list(REMOVE_ITEM found ${source})
        endif()
    endforeach()
    set(${out} ${found} ${win_forms} ${bridges} PARENT_SCOPE)
endfunction()

# The schema files (the tests make their databases from them).
set(DADERUD_SCHEMA_DIR ${PROJECT_SOURCE_DIR}/db/schema CACHE INTERNAL "")

daderud_windows_sources(platform_sources ${PROJECT_SOURCE_DIR}/platform)
add_library(daderud_platform SHARED ${platform_sources})
set_target_properties(daderud_platform PROPERTIES PREFIX "")
target_include_directories(daderud_platform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_platform PUBLIC win_sqlite3 win_sodium PRIVATE advapi32 user32 ole32
    oleaut32 uuid)
target_link_options(daderud_platform PRIVATE -Wl,--export-all-symbols -Wl,--exclude-libs,ALL)

daderud_windows_sources(component_sources ${PROJECT_SOURCE_DIR}/src)
add_library(daderud_component_core STATIC ${component_sources})
target_include_directories(daderud_component_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_component_core PUBLIC daderud_platform)
target_compile_definitions(daderud_component_core PRIVATE DADERUD_VIS_BUILDING
    INTERFACE DADERUD_VIS_STATIC)

add_library(daderud_component SHARED ${PROJECT_SOURCE_DIR}/src/host/module_main.cpp)
set_target_properties(daderud_component PROPERTIES PREFIX "")
target_link_libraries(daderud_component
    PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,daderud_component_core>"
    PUBLIC daderud_platform)
target_include_directories(daderud_component PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(daderud_component PRIVATE DADERUD_VIS_BUILDING)
# Only what carries DADERUD_VIS_API: no symbol of the static run-time libraries either.
target_link_options(daderud_component PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)


# daderud-vis.exe: the host's command line with the actions that need no COM server (bitness,
# preferences); the others say that this build cannot run them yet. CLI11 is a header library:
# its folder alone is put on the include path, not the build machine's whole /usr/include.
find_path(DADERUD_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${cli11_include})
file(CREATE_LINK ${DADERUD_CLI11_DIR}/CLI ${cli11_include}/CLI SYMBOLIC)
set(host_dir ${PROJECT_SOURCE_DIR}/standins/daderud)
add_library(daderud_host STATIC ${host_dir}/daderud_host.cpp ${host_dir}/vis_actions.cpp
    ${host_dir}/vis_command_line.cpp ${host_dir}/vis_settings.cpp ${host_dir}/action_outcome.cpp
    ${PROJECT_SOURCE_DIR}/standins/support/model_set.cpp)
target_include_directories(daderud_host PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(daderud_host SYSTEM PRIVATE ${cli11_include})
target_link_libraries(daderud_host PUBLIC daderud_component daderud_platform)
add_executable(daderud-vis ${host_dir}/daderud_vis_main.cpp)
target_link_libraries(daderud-vis PRIVATE daderud_host)

if(DADERUD_BUILD_TESTS)
    enable_testing()
    include(${PROJECT_SOURCE_DIR}/tests/windows.cmake)
endif()

# The benchmarks under Wine (bench/windows.cmake), with Google Benchmark for Windows.
if(DADERUD_BUILD_BENCH)
    include(${PROJECT_SOURCE_DIR}/bench/windows.cmake)
endif()
