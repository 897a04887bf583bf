#include "platform/registry/registry.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/registry/registry_backend.h"

// What a handle stands for: a key of a hive, by its path, with the rights it was opened with.
struct RegKeyHandle {
    RegHive hive;
    std::u16string path;
    REGSAM access;
};

namespace {

RegKeyHandle g_classesRoot{RegHive::ClassesRoot, u"", KEY_ALL_ACCESS};
RegKeyHandle g_currentUser{RegHive::CurrentUser, u"", KEY_ALL_ACCESS};
RegKeyHandle g_localMachine{RegHive::LocalMachine, u"", KEY_ALL_ACCESS};

bool IsPredefined(HKEY key) {
    return key == &g_classesRoot || key == &g_currentUser || key == &g_localMachine;
}

// The handles opened and not yet closed. A handle is looked up here before it is used, so a
// closed or made-up handle answers ERROR_INVALID_HANDLE instead of being followed.
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HKEY, std::unique_ptr<RegKeyHandle>> open;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

bool Resolve(HKEY key, RegKeyHandle& out) {
    if (IsPredefined(key)) {
        out = *key;
        return true;
    }
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto it = table.open.find(key);
    if (it == table.open.end()) {
        return false;
    }
    out = *it->second;
    return true;
}

HKEY NewHandle(RegHive hive, std::u16string path, REGSAM access) {
    auto handle = std::make_unique<RegKeyHandle>(RegKeyHandle{hive, std::move(path), access});
    HKEY key = handle.get();
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    table.open.emplace(key, std::move(handle));
    return key;
}

REGSAM KeyRights(REGSAM desired) {
    REGSAM rights = desired & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
    if ((rights & (GENERIC_ALL | MAXIMUM_ALLOWED)) != 0) {
        rights |= KEY_ALL_ACCESS;
    }
    if ((rights & GENERIC_READ) != 0) {
        rights |= KEY_READ;
    }
    if ((rights & GENERIC_WRITE) != 0) {
        rights |= KEY_WRITE;
    }
    return rights;
}

bool Allows(const RegKeyHandle& handle, REGSAM right) {
    return (handle.access & right) == right;
}

// The path of subKey below the handle's key. A trailing "\" is allowed; an empty name, a
// leading "\" or a name longer than 255 characters is not.
LONG SubKeyPath(const RegKeyHandle& base, LPCWSTR subKey, std::u16string& path) {
    std::u16string_view sub = subKey != nullptr ? std::u16string_view(subKey) : u"";
    if (!sub.empty() && sub.back() == u'\\') {
        sub.remove_suffix(1);
    }
    if (!CheckRegKeyPath(sub)) {
        return ERROR_INVALID_PARAMETER;
    }
    path = base.path;
    if (!sub.empty()) {
        if (!path.empty()) {
            path += u'\\';
        }
        path += sub;
    }
    return ERROR_SUCCESS;
}

std::u16string_view ValueName(LPCWSTR name) {
    return name != nullptr ? std::u16string_view(name) : u"";
}

// Hands a value's data to a caller's buffer with the size rules of the Win32 calls.
LONG CopyData(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (type != nullptr) {
        *type = value.type;
    }
    if (dataSize == nullptr) {
        return ERROR_SUCCESS;
    }
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data != nullptr) {
        if (*dataSize < needed) {
            *dataSize = needed;
            return ERROR_MORE_DATA;
        }
        if (needed != 0) {
            std::memcpy(data, value.data.data(), needed);
        }
    }
    *dataSize = needed;
    return ERROR_SUCCESS;
}

// Copies a name and its terminating zero into a buffer of *chars characters.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD chars) {
    if (name.size() + 1 > *chars) {
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *chars = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

}  // namespace

const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;
const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*className*/,
                     DWORD /*options*/, REGSAM samDesired, LPSECURITY_ATTRIBUTES /*security*/,
                     PHKEY result, LPDWORD disposition) {
    SetRegistryErrorText({});
    RegKeyHandle base;
    if (!Resolve(key, base)) {
        return ERROR_INVALID_HANDLE;
    }
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string path;
    if (const LONG bad = SubKeyPath(base, subKey, path); bad != ERROR_SUCCESS) {
        return bad;
    }
    bool created = false;
    const LONG status = GetRegistryBackend().Update(base.hive, RegWriteKind::CreateKey,
                                                    [&](RegTree& tree, bool& changed) -> LONG {
                                                        created = false;
                                                        if (tree.Find(base.path) == nullptr) {
                                                            return ERROR_KEY_DELETED;
                                                        }
                                                        if (tree.Find(path) != nullptr) {
                                                            return ERROR_SUCCESS;
                                                        }
                                                        if (!Allows(base, KEY_CREATE_SUB_KEY)) {
                                                            return ERROR_ACCESS_DENIED;
                                                        }
                                                        tree.Create(path, created);
                                                        changed = true;
                                                        return ERROR_SUCCESS;
                                                    });
    if (status != ERROR_SUCCESS) {
        return status;
    }
    *result = NewHandle(base.hive, std::move(path), KeyRights(samDesired));
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM samDesired, PHKEY result) {
    SetRegistryErrorText({});
    RegKeyHandle base;
    if (!Resolve(key, base)) {
        return ERROR_INVALID_HANDLE;
    }
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string path;
    if (const LONG bad = SubKeyPath(base, subKey, path); bad != ERROR_SUCCESS) {
        return bad;
    }
    const LONG status = GetRegistryBackend().Read(base.hive, [&](const RegTree& tree) -> LONG {
        if (tree.Find(base.path) == nullptr) {
            return ERROR_KEY_DELETED;
        }
        return tree.Find(path) != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (status != ERROR_SUCCESS) {
        return status;
    }
    *result = NewHandle(base.hive, std::move(path), KeyRights(samDesired));
    return ERROR_SUCCESS;
}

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

LONG RegCloseKey(HKEY key) {
    SetRegistryErrorText({});
    if (IsPredefined(key)) {
        return ERROR_SUCCESS;
    }
    std::unique_ptr<RegKeyHandle> closing;
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto it = table.open.find(key);
    if (it == table.open.end()) {
        return ERROR_INVALID_HANDLE;
    }
    closing = std::move(it->second);
    table.open.erase(it);
    return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                   LPWSTR className, LPDWORD classChars, PFILETIME /*lastWriteTime*/) {
    SetRegistryErrorText({});
    RegKeyHandle handle;
    if (!Resolve(key, handle)) {
        return ERROR_INVALID_HANDLE;
    }
    if (name == nullptr || nameChars == nullptr || reserved != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!Allows(handle, KEY_ENUMERATE_SUB_KEYS)) {
        return ERROR_ACCESS_DENIED;
    }
    std::u16string subName;
    const LONG status = GetRegistryBackend().Read(handle.hive, [&](const RegTree& tree) -> LONG {
        const RegKeyNode* node = tree.Find(handle.path);
        if (node == nullptr) {
            return ERROR_KEY_DELETED;
        }
        if (index >= node->SubKeys().size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        subName = std::next(node->SubKeys().begin(), index)->second->Name();
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (const LONG copied = CopyName(subName, name, nameChars); copied != ERROR_SUCCESS) {
        return copied;
    }
    if (className != nullptr && classChars != nullptr) {
        if (*classChars > 0) {
            className[0] = 0;
        }
        *classChars = 0;
    }
    return ERROR_SUCCESS;
}

namespace {

// Deletes the key at path below the handle's key; tree also deletes what lies below it.
LONG DeleteKeyAt(const RegKeyHandle& base, const std::u16string& path, bool tree) {
    return GetRegistryBackend().Update(
        base.hive, RegWriteKind::DeleteKey, [&](RegTree& hive, bool& changed) -> LONG {
            if (hive.Find(base.path) == nullptr) {
                return ERROR_KEY_DELETED;
            }
            const RegKeyNode* target = hive.Find(path);
            if (target == nullptr) {
                return ERROR_FILE_NOT_FOUND;
            }
            if (!tree && !target->SubKeys().empty()) {
                return ERROR_ACCESS_DENIED;
            }
            const std::size_t cut = path.rfind(u'\\');
            RegKeyNode* parent =
                cut == std::u16string::npos ? &hive : hive.Find(path.substr(0, cut));
            parent->RemoveSubKey(cut == std::u16string::npos ? path : path.substr(cut + 1));
            changed = true;
            return ERROR_SUCCESS;
        });
}

}  // namespace

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    SetRegistryErrorText({});
    RegKeyHandle base;
    if (!Resolve(key, base)) {
        return ERROR_INVALID_HANDLE;
    }
    if (subKey == nullptr || *subKey == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string path;
    if (const LONG bad = SubKeyPath(base, subKey, path); bad != ERROR_SUCCESS) {
        return bad;
    }
    return DeleteKeyAt(base, path, false);
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    SetRegistryErrorText({});
    RegKeyHandle base;
    if (!Resolve(key, base)) {
        return ERROR_INVALID_HANDLE;
    }
    if (subKey != nullptr && *subKey != 0) {
        std::u16string path;
        if (const LONG bad = SubKeyPath(base, subKey, path); bad != ERROR_SUCCESS) {
            return bad;
        }
        return DeleteKeyAt(base, path, true);
    }
    if (!Allows(base, KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    return GetRegistryBackend().Update(
        base.hive, RegWriteKind::DeleteKey, [&](RegTree& tree, bool& changed) -> LONG {
            RegKeyNode* node = tree.Find(base.path);
            if (node == nullptr) {
                return ERROR_KEY_DELETED;
            }
            changed = !node->Values().empty() || !node->SubKeys().empty();
            node->Clear();
            return ERROR_SUCCESS;
        });
}
