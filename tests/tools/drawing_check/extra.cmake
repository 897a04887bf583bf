# The drawing checker, its command, and the hand-made drawings it is tried on.
target_sources(${DADERUD_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/hand_made.cpp)
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_drawing_check daderud_drawing)
add_dependencies(${DADERUD_TEST_TARGET} daderud-drawing-check)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_DRAWING_CHECK_PATH="$<TARGET_FILE:daderud-drawing-check>")
