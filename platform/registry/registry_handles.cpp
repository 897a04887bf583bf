// The registry's handle table and the helpers the registry calls share (registry_handles.h).

#include "platform/registry/registry_handles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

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

}  // namespace

std::size_t OpenRegistryHandleCount() {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    return table.open.size();
}

const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;
const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

namespace registry_detail {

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

LONG SubKeyPath(const RegKeyHandle& base, LPCWSTR subKey, std::u16string& path) {
    std::u16string_view sub = subKey != nullptr ? std::u16string_view(subKey) : u"";
    if (!sub.empty() && sub.back() == u'\\') {
        sub.remove_suffix(1);
    }
    const RegPathFault fault = FindRegKeyPathFault(sub, RegKeyDepth(base.path));
    if (fault != RegPathFault::None) {
        SetRegistryErrorText("Invalid key name: " + DescribeRegPathFault(fault));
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

}  // namespace registry_detail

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
