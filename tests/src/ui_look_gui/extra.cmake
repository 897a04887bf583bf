# The component's dialogs under a second look of the desktop: another face for every font
# (DejaVu Serif), another desktop font, 100 dots per inch and a text scale of 1.5. The text
# fit and font tests of ui_gui run here again.
include(${PROJECT_SOURCE_DIR}/tests/src/ui_gui/extra.cmake)
target_sources(${DADERUD_TEST_TARGET} PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/src/ui_gui/text_fit_gui_test.cpp)
list(APPEND DADERUD_TEST_EXTRA_ENV
    "DADERUD_TEST_GUI_FAMILY=DejaVu Serif"
    "DADERUD_TEST_GUI_DESKTOP_FONT=DejaVu Serif 11"
    "DADERUD_TEST_GUI_DPI=100"
    "DADERUD_TEST_GUI_DPI_SCALE=1.5")
