// The registry calls on values: set, query, list, delete (registry.h).

#include "platform/registry/registry.h"

#include "platform/registry/registry_handles.h"

using namespace registry_detail;

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    SetRegistryErrorText({});
    RegKeyHandle handle;
    if (!Resolve(key, handle)) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(handle, KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    const std::u16string_view name = ValueName(valueName);
    if ((data == nullptr && dataSize != 0) || name.size() > kMaxValueNameChars) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<BYTE> bytes(data, data + (data != nullptr ? dataSize : 0));
    return GetRegistryBackend().Update(handle.hive, RegWriteKind::SetValue,
                                       [&](RegTree& tree, bool& changed) -> LONG {
                                           RegKeyNode* node = tree.Find(handle.path);
                                           if (node == nullptr) {
                                               return ERROR_KEY_DELETED;
                                           }
                                           node->SetValue(name, type, bytes);
                                           changed = true;
                                           return ERROR_SUCCESS;
                                       });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    SetRegistryErrorText({});
    RegKeyHandle handle;
    if (!Resolve(key, handle)) {
        return ERROR_INVALID_HANDLE;
    }
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!Allows(handle, KEY_QUERY_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    RegValue value;
    const LONG status = GetRegistryBackend().Read(handle.hive, [&](const RegTree& tree) -> LONG {
        const RegKeyNode* node = tree.Find(handle.path);
        if (node == nullptr) {
            return ERROR_KEY_DELETED;
        }
        const RegValue* found = node->FindValue(ValueName(valueName));
        if (found == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        value = *found;
        return ERROR_SUCCESS;
    });
    return status != ERROR_SUCCESS ? status : CopyData(value, type, data, dataSize);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars,
                   LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    SetRegistryErrorText({});
    RegKeyHandle handle;
    if (!Resolve(key, handle)) {
        return ERROR_INVALID_HANDLE;
    }
    if (valueName == nullptr || valueNameChars == nullptr || reserved != nullptr ||
        (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!Allows(handle, KEY_QUERY_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    RegValue value;
    const LONG status = GetRegistryBackend().Read(handle.hive, [&](const RegTree& tree) -> LONG {
        const RegKeyNode* node = tree.Find(handle.path);
        if (node == nullptr) {
            return ERROR_KEY_DELETED;
        }
        if (index >= node->Values().size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        value = node->Values()[index];
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (const LONG copied = CopyName(value.name, valueName, valueNameChars);
        copied != ERROR_SUCCESS) {
        return copied;
    }
    return CopyData(value, type, data, dataSize);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    SetRegistryErrorText({});
    RegKeyHandle handle;
    if (!Resolve(key, handle)) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(handle, KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    return GetRegistryBackend().Update(handle.hive, RegWriteKind::DeleteValue,
                                       [&](RegTree& tree, bool& changed) -> LONG {
                                           RegKeyNode* node = tree.Find(handle.path);
                                           if (node == nullptr) {
                                               return ERROR_KEY_DELETED;
                                           }
                                           if (!node->DeleteValue(ValueName(valueName))) {
                                               return ERROR_FILE_NOT_FOUND;
                                           }
                                           changed = true;
                                           return ERROR_SUCCESS;
                                       });
}
