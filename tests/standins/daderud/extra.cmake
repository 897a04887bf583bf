# The host stand-in's tests run the built daderud-vis as a real process.
add_dependencies(${DADERUD_TEST_TARGET} daderud-vis)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_VIS_PATH="$<TARGET_FILE:daderud-vis>")
