# The wrappers are tested over the Visio stand-in's objects served in the test's own process.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_visio_model)
