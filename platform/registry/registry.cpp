// The registry calls on keys: create, open, list, delete (registry.h).

#include "platform/registry/registry.h"

#include <iterator>

#include "platform/registry/registry_handles.h"

using namespace registry_detail;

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
