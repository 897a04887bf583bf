// The Windows form of visio_window_pages.cpp: the window shows no page. The page painter draws
// with cairo, which the Windows build does not have, so the window's client area stays white and
// the page keys do nothing. A change of the drawing repaints nothing either: a repaint for each
// call that changes it (an erased client area, under Wine through the X server) would cost
// several times the call itself.

#include "standins/visio/visio_window.h"

namespace visio_standin {

void VisioWindow::ShowPages(WindowHandlers&) {}

void VisioWindow::Changed() {}

}  // namespace visio_standin
