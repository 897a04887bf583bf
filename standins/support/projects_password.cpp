#include "standins/support/projects_password.h"

#include "platform/afx/settings.h"
#include "standins/support/registry_text.h"

CString ConfiguredProjectsPassword() {
    if (auto setting = GetSetting("DADERUD_PROJECTS_DB_PASSWORD")) {
        return CString::FromUtf8(*setting);
    }
    return ReadRegistryText(HKEY_LOCAL_MACHINE, kProductMachineKey, kProjectsPasswordValue)
        .value_or(CString());
}
