# The installation tests install this build into folders of their own (cmake --install), package
# it (cpack) and build a host against the installed tree, so every installed part must be built.
foreach(part daderud-vis daderud-reg daderud-visio daderud-equipment-addon daderud-block-addon
        daderud_layout_template daderud_man_pages)
    if(TARGET ${part})
        add_dependencies(${DADERUD_TEST_TARGET} ${part})
    endif()
endforeach()
find_program(DADERUD_PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
find_program(DADERUD_READELF readelf REQUIRED)
find_program(DADERUD_DPKG_DEB dpkg-deb)
string(REPLACE ";" " " header_list "${DADERUD_PUBLIC_HEADERS}")
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_BUILD_DIR="${CMAKE_BINARY_DIR}"
    DADERUD_CMAKE="${CMAKE_COMMAND}"
    DADERUD_CPACK="${CMAKE_CPACK_COMMAND}"
    DADERUD_CXX="${CMAKE_CXX_COMPILER}"
    DADERUD_GENERATOR="${CMAKE_GENERATOR}"
    DADERUD_MAKE_PROGRAM="${CMAKE_MAKE_PROGRAM}"
    DADERUD_PKG_CONFIG="${DADERUD_PKG_CONFIG}"
    DADERUD_READELF="${DADERUD_READELF}"
    DADERUD_DPKG_DEB="$<$<BOOL:${DADERUD_DPKG_DEB}>:${DADERUD_DPKG_DEB}>"
    DADERUD_HOST_SANITIZE="$<$<BOOL:${DADERUD_SANITIZE}>:-fsanitize=address,undefined>"
    DADERUD_INSTALLED_LIBDIR="${DADERUD_INSTALL_LIBDIR}"
    DADERUD_INSTALLED_BINDIR="${DADERUD_INSTALL_BINDIR}"
    DADERUD_INSTALLED_INCLUDEDIR="${DADERUD_INSTALL_INCLUDEDIR}"
    DADERUD_INSTALLED_DOCDIR="${DADERUD_INSTALL_DOCDIR}"
    DADERUD_PUBLIC_HEADER_LIST="${header_list}"
    DADERUD_MAN_PAGES=$<BOOL:$<TARGET_EXISTS:daderud_man_pages>>)
