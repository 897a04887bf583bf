#include "src/host/component_module.h"

#include <algorithm>
#include <vector>

#include "platform/afx/extension_module.h"
#include "platform/afx/settings.h"
#include "platform/registry/registry.h"
#include "src/host/version.h"

namespace {

struct ModuleTexts {
    AFX_EXTENSION_MODULE extension;
    CString helpFileName;
    CString projectsPassword;
};

ModuleTexts& Texts() {
    static ModuleTexts texts;
    return texts;
}

void Wipe(CString& secret) {
    for (int i = 0; i < secret.GetLength(); ++i) {
        secret.SetAt(i, u'\0');
    }
    secret.Empty();
}

CString ReadMachineSetting(const CString& valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ProductMachineKeyPath().GetString(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return CString();
    }
    DWORD type = 0;
    DWORD size = 0;
    CString text;
    if (RegQueryValueExW(key, valueName.GetString(), nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(char16_t)) {
        std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
        if (RegQueryValueExW(key, valueName.GetString(), nullptr, &type,
                             reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS) {
            text = CString(buffer.data());
        }
        std::fill(buffer.begin(), buffer.end(), u'\0');
    }
    RegCloseKey(key);
    return text;
}

}  // namespace

CString ProductMachineKeyPath() {
    CString path;
    path.Format(u"Software\\Verovevu\\Daderud\\%s\\DADERUD", kVersionText);
    return path;
}

void ComponentModule::Load() {
    ModuleTexts& t = Texts();
    if (!AfxInitExtensionModule(t.extension, u"DaderudVis")) {
        return;
    }
    t.helpFileName = kUserManualHelpFile;
    if (auto setting = GetSetting("DADERUD_PROJECTS_DB_PASSWORD")) {
        t.projectsPassword = CString::FromUtf8(*setting);
    } else {
        t.projectsPassword = ReadMachineSetting(u"ProjectsDatabasePassword");
    }
}

void ComponentModule::Unload() {
    ModuleTexts& t = Texts();
    if (!t.extension.bInitialized) {
        return;
    }
    AfxTermExtensionModule(t.extension);
    t.helpFileName.Empty();
    Wipe(t.projectsPassword);
}

bool ComponentModule::IsLoaded() {
    return Texts().extension.bInitialized;
}

CString ComponentModule::HelpFileName() {
    return Texts().helpFileName;
}

CString ComponentModule::ProjectsDatabasePassword() {
    return Texts().projectsPassword;
}
