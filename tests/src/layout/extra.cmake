# The shape cell serializers work on the Visio stand-in's shapes, served in the test's process.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_visio_model)
