#include "platform/registry/deployment.h"

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/registry/registry.h"

namespace {

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

CString ReadMachinePassword() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductMachineKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return CString();
    }
    CString password;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, kProjectsPasswordValue, nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        IsText(type) && size >= sizeof(char16_t)) {
        // One more unit than the value holds, so that a value stored without its zero ends too.
        std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
        if (RegQueryValueExW(key, kProjectsPasswordValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS &&
            IsText(type)) {
            password = CString(buffer.data());
        }
        sodium_memzero(buffer.data(), buffer.size() * sizeof(char16_t));
    }
    RegCloseKey(key);
    return password;
}

}  // namespace

CString ConfiguredProjectsPassword() {
    if (std::optional<std::string> setting = GetSetting(kProjectsPasswordSetting)) {
        CString password = CString::FromUtf8(*setting);
        sodium_memzero(setting->data(), setting->size());
        return password;
    }
    return ReadMachinePassword();
}
