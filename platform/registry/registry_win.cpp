// The Windows form of the registry calls (registry.cpp, registry_values.cpp,
// registry_handles.cpp): each goes to advapi32 through the bridge of registry_winapi.h. A key
// opened here is the system's HKEY itself; the three root keys are markers of this file that
// stand for the system's predefined keys. The system checks handles, rights and sizes, and
// answers with its own error codes; only the arguments the platform's calls do not pass on
// (reserved ones) are checked here.

#include <atomic>
#include <string>

#include "platform/registry/registry.h"
#include "platform/registry/registry_backend.h"
#include "platform/registry/registry_handles.h"
#include "platform/registry/registry_winapi.h"

namespace {

RegKeyHandle g_classesRoot;
RegKeyHandle g_currentUser;
RegKeyHandle g_localMachine;

std::atomic<std::size_t> g_open{0};

thread_local std::string g_errorText;

advapi32::Key System(HKEY key) {
    if (key == &g_classesRoot) {
        return advapi32::RootKey(0);
    }
    if (key == &g_currentUser) {
        return advapi32::RootKey(1);
    }
    if (key == &g_localMachine) {
        return advapi32::RootKey(2);
    }
    return key;
}

bool IsRoot(HKEY key) {
    return key == &g_classesRoot || key == &g_currentUser || key == &g_localMachine;
}

HKEY Ours(advapi32::Key key) {
    g_open.fetch_add(1);
    return static_cast<HKEY>(key);
}

}  // namespace

const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;
const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

std::size_t OpenRegistryHandleCount() {
    return g_open.load();
}

const std::string& GetRegistryErrorText() {
    return g_errorText;
}

void SetRegistryErrorText(std::string text) {
    g_errorText = std::move(text);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*className*/,
                     DWORD options, REGSAM samDesired, LPSECURITY_ATTRIBUTES /*security*/,
                     PHKEY result, LPDWORD disposition) {
    SetRegistryErrorText({});
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    advapi32::Key opened = nullptr;
    const LONG status =
        advapi32::CreateKey(System(key), subKey, options, samDesired, &opened, disposition);
    if (status == ERROR_SUCCESS) {
        *result = Ours(opened);
    }
    return status;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result) {
    SetRegistryErrorText({});
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    advapi32::Key opened = nullptr;
    const LONG status = advapi32::OpenKey(System(key), subKey, options, samDesired, &opened);
    if (status == ERROR_SUCCESS) {
        *result = Ours(opened);
    }
    return status;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    SetRegistryErrorText({});
    return advapi32::SetValue(System(key), valueName, type, data, dataSize);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    SetRegistryErrorText({});
    if (reserved != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return advapi32::QueryValue(System(key), valueName, type, data, dataSize);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars,
                   LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    SetRegistryErrorText({});
    if (reserved != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return advapi32::EnumValue(System(key), index, valueName, valueNameChars, type, data, dataSize);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    SetRegistryErrorText({});
    return advapi32::DeleteValue(System(key), valueName);
}

LONG RegCloseKey(HKEY key) {
    SetRegistryErrorText({});
    if (IsRoot(key)) {
        return ERROR_SUCCESS;
    }
    const LONG status = advapi32::CloseKey(System(key));
    if (status == ERROR_SUCCESS) {
        g_open.fetch_sub(1);
    }
    return status;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                   LPWSTR className, LPDWORD classChars, PFILETIME /*lastWriteTime*/) {
    SetRegistryErrorText({});
    if (reserved != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return advapi32::EnumKey(System(key), index, name, nameChars, className, classChars);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    SetRegistryErrorText({});
    if (subKey == nullptr || *subKey == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    return advapi32::DeleteKey(System(key), subKey);
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    SetRegistryErrorText({});
    return advapi32::DeleteTree(System(key), subKey);
}
