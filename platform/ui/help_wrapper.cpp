#include "platform/ui/help_wrapper.h"

#include "platform/ui/ui_backend.h"

void HelpWrapper::displayHelp(CString helpFile, long contextId) {
    GetUiBackend().DisplayHelp(helpFile, contextId);
}
