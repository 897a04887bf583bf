#include "src/host/visio_attach.h"

#include "platform/ui/message_box.h"

namespace {

constexpr int kAttempts = 4;

}  // namespace

bool attachVisio(CVisioApplication& application) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        GetVisioApplication(application);
        if (application.IsSet()) {
            return true;
        }
    }
    AfxMessageBox(CString(u"Failed to find an instance of Visio.\n\n") +
                      u"Please check Visio is installed\n" +
                      u"or if you have visio installed, please reboot.",
                  MB_OK);
    return false;
}
