# The window list tests see the windows of com-test-server, a real process.
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_COM_TEST_SERVER="$<TARGET_FILE:com-test-server>")
add_dependencies(${DADERUD_TEST_TARGET} com-test-server)
