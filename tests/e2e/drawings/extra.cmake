# Generated plants drawn by the equipment add-on's code into a Visio stand-in served in this
# process, saved, and judged by the drawing checker against dot's layout of the same graphs;
# the preferences are the demo's.
target_link_libraries(${DADERUD_TEST_TARGET} PRIVATE daderud_addon_core daderud_visio_model
    daderud_drawing daderud_drawing_check daderud_host)
