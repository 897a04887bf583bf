# The drawing tests link the drawing library and libzip (to make damaged packages), and run the
# other programs that read drawing files when this machine has them.
pkg_check_modules(TEST_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_drawing PkgConfig::TEST_LIBZIP)
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/drawing_test_support.cpp)
find_program(DADERUD_VSD2XHTML vsd2xhtml)
find_program(DADERUD_SOFFICE soffice)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VSD2XHTML="$<$<BOOL:${DADERUD_VSD2XHTML}>:${DADERUD_VSD2XHTML}>"
    DADERUD_SOFFICE="$<$<BOOL:${DADERUD_SOFFICE}>:${DADERUD_SOFFICE}>")
