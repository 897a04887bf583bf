#include "src/host/registry_parameters.h"

#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "src/host/version.h"
#include "src/host/vis_instance.h"

CString RegistryParameterKeyPath() {
    CString path;
    path.Format(u"Software\\Verovevu\\Daderud\\%s\\DADERUD\\Visio", kVersionText);
    return path;
}

void VisInstance::createRegistryKey(const CString& valueName, const CString& value) {
    const CString keyPath = RegistryParameterKeyPath();
    HKEY key = nullptr;
    DWORD disposition = 0;
    char16_t emptyClass[] = u"";
    LONG result =
        RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.GetString(), 0, emptyClass,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (result == ERROR_SUCCESS) {
        // The stored size counts the terminating zero character.
        const DWORD bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
        result = RegSetValueExW(key, valueName.GetString(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(value.GetString()), bytes);
        RegCloseKey(key);
    }
    if (result != ERROR_SUCCESS) {
        AfxMessageBox(kRegistryKeyFailedMessage, MB_OK);
    }
}

void VisInstance::createRegistryKey(const CString& valueName, long value) {
    CString text;
    text.Format(u"%d", value);
    createRegistryKey(valueName, text);
}
