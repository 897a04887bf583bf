# The X11 window tests see the window of window-test-client, a real process, on a desktop of
# their own.
add_executable(window-test-client ${CMAKE_CURRENT_LIST_DIR}/window_client_main.cpp)
target_link_libraries(window-test-client PRIVATE daderud_platform)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_WINDOW_TEST_CLIENT="$<TARGET_FILE:window-test-client>")
add_dependencies(${DADERUD_TEST_TARGET} window-test-client)
