# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour, whose C++
# library has std::thread and std::mutex). The libraries the Windows build links are looked for
# in build/windows-deps/prefix, where scripts/build-windows-deps.sh builds them (with this same
# file as their toolchain), and among Debian's mingw-w64 libraries; tests run under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DADERUD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DADERUD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DADERUD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DADERUD_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${DADERUD_MINGW_TRIPLET}-ar)
set(CMAKE_RANLIB ${DADERUD_MINGW_TRIPLET}-ranlib)

get_filename_component(_daderud_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(DADERUD_WINDOWS_DEPS "${_daderud_root}/build/windows-deps/prefix" CACHE PATH
    "Where the Windows builds of the libraries are")
set(CMAKE_FIND_ROOT_PATH /usr/${DADERUD_MINGW_TRIPLET} ${DADERUD_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine (wine64 is not on the PATH in Debian's package).
find_program(DADERUD_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
