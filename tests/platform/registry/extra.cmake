# The registry tests run the built daderud-reg as real processes and read registry files kept
# in data/.
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_REG_PATH="$<TARGET_FILE:daderud-reg>"
    DADERUD_REG_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
add_dependencies(${DADERUD_TEST_TARGET} daderud-reg)
