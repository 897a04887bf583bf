# The add-ons' planning and drawing code, tested in this process, drawing into the Visio
# stand-in's objects served here too.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_addon_core daderud_visio_model)
# ... and the add-on programs, run as Visio runs them.
add_dependencies(${DADERUD_TEST_TARGET} daderud-equipment-addon daderud-block-addon)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_EQUIPMENT_ADDON_PATH="$<TARGET_FILE:daderud-equipment-addon>"
    DADERUD_BLOCK_ADDON_PATH="$<TARGET_FILE:daderud-block-addon>")
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_drawing)
# The drawing checker judges the diagrams drawn, read back from their files.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_drawing_check)
