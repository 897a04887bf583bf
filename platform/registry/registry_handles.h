#pragma once
// What a registry handle stands for, the table of open handles, and the helpers the registry
// calls (registry.h) share.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "platform/registry/registry_backend.h"

// A key of a hive, by its path, with the rights it was opened with.
struct RegKeyHandle {
    RegHive hive;
    std::u16string path;
    REGSAM access;
};

// The number of handles opened in this process and not yet closed, so that a test can check
// that code closes every key it opens.
std::size_t OpenRegistryHandleCount();

namespace registry_detail {

// Copies what a handle stands for; false when it is neither a root key nor open. A handle is
// looked up before it is used, so a closed or made-up handle is never followed.
bool Resolve(HKEY key, RegKeyHandle& out);
HKEY NewHandle(RegHive hive, std::u16string path, REGSAM access);

// The key rights that the rights asked for (generic ones included) come to.
REGSAM KeyRights(REGSAM desired);
bool Allows(const RegKeyHandle& handle, REGSAM right);

// The path of subKey below the handle's key. A trailing "\" is allowed; an empty name, a
// leading "\", a name longer than 255 characters or a key more than 512 levels below its root
// is not (ERROR_INVALID_PARAMETER, as Windows answers, with the reason in
// GetRegistryErrorText).
LONG SubKeyPath(const RegKeyHandle& base, LPCWSTR subKey, std::u16string& path);
std::u16string_view ValueName(LPCWSTR name);

// Hands a value's data to a caller's buffer with the size rules of the Win32 calls.
LONG CopyData(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Copies a name and its terminating zero into a buffer of *chars characters.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD chars);

}  // namespace registry_detail
