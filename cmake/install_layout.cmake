# Where an installation keeps each part, relative to its prefix (GNUInstallDirs), and the
# relative paths between them that the programs and libraries find each other by: nothing
# installed holds the prefix or a build path, so an installed tree runs from any folder.
include(GNUInstallDirs)

set(DADERUD_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
set(DADERUD_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
# The add-ons are programs that the Visio stand-in runs, not commands of the user's.
set(DADERUD_INSTALL_ADDONDIR ${CMAKE_INSTALL_LIBEXECDIR}/daderud)
# The layout database template, the schemas.
set(DADERUD_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/daderud)
set(DADERUD_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/daderud)
# The public headers keep the source tree's folders below include/daderud, which is their one
# include root.
set(DADERUD_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/daderud)
set(DADERUD_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Daderud)

# out = the path that leads from the installed folder from to the installed file or folder to.
function(daderud_install_relative out from to)
    file(RELATIVE_PATH rel /prefix/${from} /prefix/${to})
    if(rel STREQUAL "")
        set(rel .)
    endif()
    set(${out} ${rel} PARENT_SCOPE)
endfunction()

# Programs and libraries find the shared libraries beside them through $ORIGIN (ELF only).
if(UNIX AND NOT APPLE)
    daderud_install_relative(bin_to_lib ${DADERUD_INSTALL_BINDIR} ${DADERUD_INSTALL_LIBDIR})
    daderud_install_relative(addon_to_lib ${DADERUD_INSTALL_ADDONDIR} ${DADERUD_INSTALL_LIBDIR})
    set(DADERUD_BIN_RUNPATH "$ORIGIN/${bin_to_lib}")
    set(DADERUD_ADDON_RUNPATH "$ORIGIN/${addon_to_lib}")
    set(DADERUD_LIB_RUNPATH "$ORIGIN")
endif()
