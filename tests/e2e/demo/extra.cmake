# The demo tests run the built daderud-vis as a user does: it makes the demo (registering the
# Visio stand-in and linking the add-ons of this build) and runs the actions. Drawings are read
# back with the stand-in's drawing layer and with vsd2xhtml.
# A test holds the host's action lock while daderud-vis waits for it.
target_sources(${DADERUD_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/demo_machine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expected_pages.cpp
    ${PROJECT_SOURCE_DIR}/standins/daderud/action_lock.cpp)
# The drawing checker judges the saved drawings, and dot lays out the same graphs.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_drawing daderud_drawing_check)
add_dependencies(${DADERUD_TEST_TARGET} daderud-vis daderud-visio daderud-equipment-addon
    daderud-block-addon)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VIS_PATH="$<TARGET_FILE:daderud-vis>")
