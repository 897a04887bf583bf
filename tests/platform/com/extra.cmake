# The runtime's tests start com-test-server as a real process: registered as a local server,
# started directly, and as a client of another server.
add_executable(com-test-server ${CMAKE_CURRENT_LIST_DIR}/com_test_server_main.cpp)
target_link_libraries(com-test-server PRIVATE daderud_platform)
target_include_directories(com-test-server PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_COM_TEST_SERVER="$<TARGET_FILE:com-test-server>")
add_dependencies(${DADERUD_TEST_TARGET} com-test-server)
