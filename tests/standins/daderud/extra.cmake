# The host stand-in's tests run the built daderud-vis as a real process, with the product's other
# programs for what every program has in common (--version), and the shell for its completion.
add_dependencies(${DADERUD_TEST_TARGET} daderud-vis daderud-reg daderud-visio
    daderud-equipment-addon daderud-block-addon)
find_program(DADERUD_BASH bash)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VIS_PATH="$<TARGET_FILE:daderud-vis>"
    DADERUD_REG_PATH="$<TARGET_FILE:daderud-reg>"
    DADERUD_VISIO_PATH="$<TARGET_FILE:daderud-visio>"
    DADERUD_EQUIPMENT_ADDON_PATH="$<TARGET_FILE:daderud-equipment-addon>"
    DADERUD_BLOCK_ADDON_PATH="$<TARGET_FILE:daderud-block-addon>"
    DADERUD_BASH="$<$<BOOL:${DADERUD_BASH}>:${DADERUD_BASH}>"
    DADERUD_COMPLETION_DIR="${PROJECT_SOURCE_DIR}/packaging/completion")
# The host's lock and the judging of an action's outcome are tested in the test's process.
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${PROJECT_SOURCE_DIR}/standins/daderud/action_lock.cpp
    ${PROJECT_SOURCE_DIR}/standins/daderud/action_outcome.cpp)
