# The library test loads the component's shared library itself, as the host does.
add_dependencies(${DADERUD_TEST_TARGET} daderud_component)
target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE
    DADERUD_COMPONENT_LIBRARY="$<TARGET_FILE:daderud_component>")
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE ${CMAKE_DL_LIBS})
