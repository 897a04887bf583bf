# The Wine conformance test asks Wine's own GetBinaryTypeW through a small Windows program that
# the build makes with clang and lld (no Windows C library needed). Without Wine or those tools
# the test is built all the same and skips.
file(GLOB llvm_bins /usr/lib/llvm-*/bin)
find_program(DADERUD_CLANG NAMES clang clang-16 clang-15 clang-14 HINTS ${llvm_bins})
find_program(DADERUD_LLD_LINK NAMES lld-link HINTS ${llvm_bins})
find_program(DADERUD_DLLTOOL NAMES llvm-dlltool HINTS ${llvm_bins})
find_program(DADERUD_WINE NAMES wine64 wine HINTS /usr/lib/wine /usr/lib64/wine)
find_program(DADERUD_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine /usr/lib64/wine)
if(DADERUD_CLANG AND DADERUD_LLD_LINK AND DADERUD_DLLTOOL AND DADERUD_WINE AND DADERUD_WINESERVER)
    set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/wine_probe)
    set(probe ${probe_dir}/binary_type_probe.exe)
    set(probe_src ${CMAKE_CURRENT_LIST_DIR}/binary_type_probe.c)
    add_custom_command(OUTPUT ${probe}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${probe_dir}
        COMMAND ${DADERUD_CLANG} -target x86_64-pc-windows-msvc -ffreestanding -fno-builtin
                -fno-stack-protector -O1 -c ${probe_src} -o ${probe_dir}/probe.obj
        COMMAND ${DADERUD_DLLTOOL} -m i386:x86-64 -d ${CMAKE_CURRENT_LIST_DIR}/probe_kernel32.def
                -l ${probe_dir}/kernel32.lib
        COMMAND ${DADERUD_LLD_LINK} /nologo /entry:ProbeMain /subsystem:console /nodefaultlib
                ${probe_dir}/probe.obj ${probe_dir}/kernel32.lib /out:${probe}
        DEPENDS ${probe_src} ${CMAKE_CURRENT_LIST_DIR}/probe_kernel32.def
        COMMENT "Building the Windows probe of the Wine conformance test")
    add_custom_target(${DADERUD_TEST_TARGET}_probe DEPENDS ${probe})
    add_dependencies(${DADERUD_TEST_TARGET} ${DADERUD_TEST_TARGET}_probe)
    target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
        DADERUD_WINE_PROBE="${probe}"
        DADERUD_WINE="${DADERUD_WINE}"
        DADERUD_WINESERVER="${DADERUD_WINESERVER}")
endif()
