#include "standins/visio/visio_faults.h"

#include <cstdlib>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"

namespace visio_standin {

namespace {

bool Flag(const char* name) {
    const auto value = GetSetting(name);
    return value && *value != "0";
}

std::u16string Text(const char* name) {
    const auto value = GetSetting(name);
    return value ? CString::FromUtf8(*value).str() : std::u16string();
}

}  // namespace

VisioFaults VisioFaults::FromSettings() {
    VisioFaults faults;
    faults.failStart = Flag("DADERUD_VISIO_FAIL_START");
    if (const auto busy = GetSetting("DADERUD_VISIO_BUSY_CALLS")) {
        faults.busyCalls = std::strtol(busy->c_str(), nullptr, 10);
    }
    faults.noWindow = Flag("DADERUD_VISIO_NO_WINDOW");
    faults.failDocuments = Flag("DADERUD_VISIO_FAIL_DOCUMENTS");
    faults.failOpen = Flag("DADERUD_VISIO_FAIL_OPEN");
    faults.missingAddon = Text("DADERUD_VISIO_MISSING_ADDON");
    faults.crashIn = Text("DADERUD_VISIO_CRASH_IN");
    return faults;
}

}  // namespace visio_standin
