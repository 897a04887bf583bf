# What every GUI test program gets: under the sanitizers, the leaks of the toolkit's own
# libraries (GTK, GLib, fontconfig, Pango, cairo, X) are not ours and are suppressed; ours are
# still reported.
set(DADERUD_TEST_EXTRA_ENV
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support_gui/lsan.supp:print_suppressions=0")
