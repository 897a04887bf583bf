# The add-ons' planning code, tested in this process.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_addon_core)
