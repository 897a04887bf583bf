#include "standins/support/registry_text.h"

#include <vector>

std::optional<CString> ReadRegistryText(HKEY root, const CString& keyPath,
                                        const CString& valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<CString> text;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName.GetString(), nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
        if (RegQueryValueExW(key, valueName.GetString(), nullptr, &type,
                             reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS) {
            text = CString(buffer.data());
        }
    }
    RegCloseKey(key);
    return text;
}

LONG WriteRegistryText(HKEY root, const CString& keyPath, const CString& valueName,
                       const CString& value) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(root, keyPath.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    const DWORD bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
    status = RegSetValueExW(key, valueName.GetString(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(value.GetString()), bytes);
    RegCloseKey(key);
    return status;
}
