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

# The libraries built for Windows by scripts/build-windows-deps.sh, and Debian's mingw-w64 zlib;
# each an interface target named win_<library>.
foreach(lib sqlite3 sodium zip pugixml freetype expat graphviz_layout)
    if(NOT EXISTS ${DADERUD_WINDOWS_DEPS}/lib/lib${lib}.a)
        message(FATAL_ERROR "lib${lib}.a for Windows is not in ${DADERUD_WINDOWS_DEPS}: run "
            "scripts/build-windows-deps.sh (scripts/install-deps.sh runs it)")
    endif()
endforeach()
function(daderud_windows_library name header library)
    string(TOUPPER ${name} upper)
    find_path(WIN_${upper}_INCLUDE ${header} PATH_SUFFIXES ${ARGN} REQUIRED)
    find_library(WIN_${upper}_LIBRARY NAMES lib${library}.a REQUIRED)
    add_library(${name} INTERFACE)
    target_include_directories(${name} SYSTEM INTERFACE ${WIN_${upper}_INCLUDE})
    target_link_libraries(${name} INTERFACE ${WIN_${upper}_LIBRARY})
endfunction()
daderud_windows_library(win_sqlite3 sqlite3.h sqlite3)
daderud_windows_library(win_sodium sodium.h sodium)
target_compile_definitions(win_sodium INTERFACE SODIUM_STATIC)
daderud_windows_library(win_zlib zlib.h z)
daderud_windows_library(win_zip zip.h zip)
target_compile_definitions(win_zip INTERFACE ZIP_STATIC)
target_link_libraries(win_zip INTERFACE win_zlib)
daderud_windows_library(win_pugixml pugixml.hpp pugixml)
daderud_windows_library(win_freetype ft2build.h freetype freetype2)
target_link_libraries(win_freetype INTERFACE win_zlib)
daderud_windows_library(win_expat expat.h expat)
target_compile_definitions(win_expat INTERFACE XML_STATIC)
# Graphviz's layout library, static, with its layout plugins in it (the program hands them to
# gvContextPlugins).
daderud_windows_library(win_graphviz graphviz/gvc.h graphviz_layout)
find_library(WIN_GRAPHVIZ_REGEX_LIBRARY NAMES libgraphviz_regex.a REQUIRED)
target_link_libraries(win_graphviz INTERFACE ${WIN_GRAPHVIZ_REGEX_LIBRARY} win_expat win_zlib)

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
target_link_libraries(daderud_platform PUBLIC win_sqlite3 win_sodium PRIVATE advapi32 ole32
    oleaut32 uuid user32 gdi32 shell32)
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

# The Visio stand-in's drawing files (.vsdx with libzip and pugixml, SVG previews) and the text
# metrics they wrap texts with: FreeType, over a font lookup of their own (font_files_win.cpp).
# Carlito and Liberation Sans, the metric twins of Calibri and Arial, travel in bin/fonts, where
# the lookup finds them beside the programs; they are Debian's (fonts-crosextra-carlito,
# fonts-liberation2).
set(support_dir ${PROJECT_SOURCE_DIR}/standins/support)
add_library(daderud_text_metrics STATIC ${support_dir}/text_metrics.cpp
    ${support_dir}/text_wrap.cpp ${support_dir}/font_files_win.cpp
    ${support_dir}/font_files_winapi.cpp)
target_include_directories(daderud_text_metrics PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_text_metrics PRIVATE win_freetype uuid ole32 shell32)
find_file(DADERUD_CARLITO Carlito-Regular.ttf PATHS /usr/share/fonts/truetype/crosextra
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(DADERUD_LIBERATION_SANS LiberationSans-Regular.ttf
    PATHS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fonts)
file(COPY ${DADERUD_CARLITO} ${DADERUD_LIBERATION_SANS} DESTINATION ${CMAKE_BINARY_DIR}/bin/fonts)
daderud_windows_sources(drawing_sources ${PROJECT_SOURCE_DIR}/standins/visio/drawing)
add_library(daderud_drawing STATIC ${drawing_sources})
target_include_directories(daderud_drawing PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_drawing PUBLIC win_pugixml PRIVATE win_zip daderud_text_metrics)

# daderud-visio.exe: the Visio stand-in as a Windows local server. Its automation objects are
# the same sources as on Linux (daderud_visio_model); the window is a user32 window without the
# page's picture (visio_window_pages_win.cpp): the page painter and the viewer it paints for
# draw with cairo, which the Windows build does not have. The add-ons run as Windows
# processes (addon_runner_win.cpp) and are trusted by their owners and access lists
# (addon_trust_win.cpp).
daderud_windows_sources(visio_sources ${PROJECT_SOURCE_DIR}/standins/visio)
list(FILTER visio_sources EXCLUDE REGEX "/standins/visio/drawing/")
list(FILTER visio_sources EXCLUDE REGEX "/(page_painter|page_viewer|visio_window[a-z_]*)\\.cpp$")
add_library(daderud_visio_model STATIC ${visio_sources})
target_include_directories(daderud_visio_model PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_visio_model PUBLIC daderud_platform daderud_drawing PRIVATE advapi32)
add_executable(daderud-visio ${PROJECT_SOURCE_DIR}/standins/visio/daderud_visio_main.cpp
    ${PROJECT_SOURCE_DIR}/standins/visio/visio_window.cpp
    ${PROJECT_SOURCE_DIR}/standins/visio/visio_window_pages_win.cpp)
target_link_libraries(daderud-visio PRIVATE daderud_visio_model)

# The two add-ons, the programs the Visio stand-in runs, with what they share with the host
# stand-in, and the layout engine's worker (daderud-layout-engine.exe), which the add-ons start
# at their first page and keep from page to page (standins/addons/layout/engine_worker_win.cpp).
add_library(daderud_standin_support STATIC ${support_dir}/registry_text.cpp
    ${support_dir}/model_set.cpp)
target_include_directories(daderud_standin_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_standin_support PUBLIC daderud_platform)
set(addons_dir ${PROJECT_SOURCE_DIR}/standins/addons)
daderud_windows_sources(addon_sources ${addons_dir})
add_library(daderud_addon_core STATIC ${addon_sources})
target_include_directories(daderud_addon_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(daderud_addon_core PUBLIC daderud_component_core daderud_standin_support
    daderud_platform daderud_text_metrics PRIVATE win_graphviz)
add_executable(daderud-layout-engine ${addons_dir}/layout_engine_main.cpp)
target_link_libraries(daderud-layout-engine PRIVATE daderud_addon_core)
add_executable(daderud-equipment-addon ${addons_dir}/equipment_addon_main.cpp)
target_link_libraries(daderud-equipment-addon PRIVATE daderud_addon_core)
add_dependencies(daderud-equipment-addon daderud-layout-engine)
add_executable(daderud-block-addon ${addons_dir}/block_addon_main.cpp)
target_link_libraries(daderud-block-addon PRIVATE daderud_addon_core)

# daderud-vis.exe: the host's command line, every action of the Linux build's, from the same
# sources with the Windows forms of its pieces (host_processes_win.cpp, action_lock_win.cpp). The
# programs a demo installation is made from are found beside it in bin/ (the layout database
# template in db/, where the layout_template test makes it). CLI11 is a header library: its
# folder alone is put on the include path, not the build machine's whole /usr/include.
find_path(DADERUD_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${cli11_include})
file(CREATE_LINK ${DADERUD_CLI11_DIR}/CLI ${cli11_include}/CLI SYMBOLIC)
include(${PROJECT_SOURCE_DIR}/cmake/schema_texts.cmake)
daderud_embed_schemas(schema_texts)
daderud_windows_sources(host_sources ${PROJECT_SOURCE_DIR}/standins/daderud)
add_library(daderud_host STATIC ${host_sources} ${schema_texts})
target_include_directories(daderud_host PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(daderud_host SYSTEM PRIVATE ${cli11_include})
target_link_libraries(daderud_host PUBLIC daderud_component daderud_platform
    daderud_standin_support daderud_drawing)
target_compile_definitions(daderud_host PRIVATE
    DADERUD_INSTALLED_VISIO="daderud-visio.exe"
    DADERUD_INSTALLED_EQUIPMENT_ADDON="daderud-equipment-addon.exe"
    DADERUD_INSTALLED_BLOCK_ADDON="daderud-block-addon.exe"
    DADERUD_INSTALLED_LAYOUT_TEMPLATE="LayoutTemplate.VDB"
    DADERUD_INSTALLED_DOCS="doc"
    DADERUD_BUILT_VISIO="daderud-visio.exe"
    DADERUD_BUILT_EQUIPMENT_ADDON="daderud-equipment-addon.exe"
    DADERUD_BUILT_BLOCK_ADDON="daderud-block-addon.exe"
    DADERUD_BUILT_LAYOUT_TEMPLATE="../db/LayoutTemplate.VDB")
add_dependencies(daderud_host daderud-visio daderud-equipment-addon daderud-block-addon
    daderud-layout-engine)
add_executable(daderud-vis ${PROJECT_SOURCE_DIR}/standins/daderud/daderud_vis_main.cpp)
target_link_libraries(daderud-vis PRIVATE daderud_host)

if(DADERUD_BUILD_TESTS)
    enable_testing()
    include(${PROJECT_SOURCE_DIR}/tests/windows.cmake)
endif()

# The benchmarks under Wine (bench/windows.cmake), with Google Benchmark for Windows.
if(DADERUD_BUILD_BENCH)
    include(${PROJECT_SOURCE_DIR}/bench/windows.cmake)
endif()
