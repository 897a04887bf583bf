// The Windows form of visio_window_pages.cpp: the window shows no page. The page painter draws
// with cairo, which the Windows build does not have, so the window's client area stays white and
// the page keys do nothing.

#include "standins/visio/visio_window.h"

namespace visio_standin {

void VisioWindow::ShowPages(WindowHandlers&) {}

}  // namespace visio_standin
