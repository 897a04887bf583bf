# The host stand-in's tests run the built daderud-vis as a real process.
add_dependencies(${DADERUD_TEST_TARGET} daderud-vis)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VIS_PATH="$<TARGET_FILE:daderud-vis>")
# The host's lock and the judging of an action's outcome are tested in the test's process.
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${PROJECT_SOURCE_DIR}/standins/daderud/action_lock.cpp
    ${PROJECT_SOURCE_DIR}/standins/daderud/action_outcome.cpp)
