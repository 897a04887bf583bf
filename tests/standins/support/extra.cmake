# The text metrics tests measure with the module and, to compare, with cairo.
pkg_check_modules(TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_text_metrics PkgConfig::TEST_CAIRO)
