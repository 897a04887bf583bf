# What every GUI test program gets: under the sanitizers, what fontconfig keeps for the life of
# the process is not reported as a leak; everything else still is.
set(DADERUD_TEST_EXTRA_ENV
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support_gui/lsan.supp:print_suppressions=0")
