#include "src/host/visio_window.h"

#include "platform/ui/message_box.h"
#include "platform/win/window.h"

bool BringVisioWindowToFront() {
    HWND window = FindWindowW(u"VISIOA", nullptr);
    if (window == nullptr) {
        AfxMessageBox(u"Couldn't find Visio window", MB_OK);
        return false;
    }
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    BringWindowToTop(window);
    return true;
}
