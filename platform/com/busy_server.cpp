#include "platform/com/busy_server.h"

#include <cstdio>
#include <cstdlib>

#include "platform/afx/message_filter.h"
#include "platform/afx/settings.h"
#include "platform/ui/message_box.h"

namespace com_busy {

std::chrono::milliseconds RetryTimeout() {
    if (auto text = GetSetting("DADERUD_COM_RETRY_TIMEOUT_MS")) {
        char* end = nullptr;
        const long long value = std::strtoll(text->c_str(), &end, 10);
        if (end != text->c_str() && *end == 0 && value >= 0) {
            return std::chrono::milliseconds(value);
        }
    }
    return std::chrono::milliseconds(10000);
}

bool AskToKeepWaiting() {
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    if (filter == nullptr || !filter->IsBusyDialogEnabled()) {
        return false;
    }
    const CString text(
        u"This action cannot be completed because the other program is busy.\n\n"
        u"Do you want to keep waiting for it?");
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ReportRejected(std::string_view what) {
    std::fprintf(stderr,
                 "daderud: %.*s was rejected: the other program stayed busy for %lld ms "
                 "(DADERUD_COM_RETRY_TIMEOUT_MS)\n",
                 static_cast<int>(what.size()), what.data(),
                 static_cast<long long>(RetryTimeout().count()));
    std::fflush(stderr);
}

}  // namespace com_busy
