# The backend choice tests load the real-window library when it is built.
if(DADERUD_HAVE_WX)
    target_compile_definitions(${DADERUD_TEST_TARGET} PRIVATE DADERUD_HAVE_WX)
    add_dependencies(${DADERUD_TEST_TARGET} daderud_platform_wx)
endif()
