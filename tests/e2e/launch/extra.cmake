# The launch tests run the Visio stand-in as a real program, found through the registry, with
# the stand-in's test add-on as the product's add-ons.
# Saved drawings are written with the stand-in's own drawing code.
target_sources(${DADERUD_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/launch_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/launch_windows.cpp)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_visio_model)
add_dependencies(${DADERUD_TEST_TARGET} visio_test_addon daderud-visio)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_TEST_ADDON="$<TARGET_FILE:visio_test_addon>"
    DADERUD_VISIO_PATH="$<TARGET_FILE:daderud-visio>")
