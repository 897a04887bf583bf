# The drawing tests link the drawing library and libzip (to make damaged packages).
pkg_check_modules(TEST_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_drawing PkgConfig::TEST_LIBZIP)
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/drawing_test_support.cpp)
