# The registry tests run the built daderud-reg as real processes.
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_REG_PATH="$<TARGET_FILE:daderud-reg>")
add_dependencies(${DADERUD_TEST_TARGET} daderud-reg)
