// The advapi32 bridge (registry_winapi.h): the only file of platform/registry that includes
// <windows.h>.

#include "platform/registry/registry_winapi.h"

#include <windows.h>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(DWORD) == sizeof(std::uint32_t), "32-bit sizes on both sides");
static_assert(sizeof(LONG) == sizeof(std::int32_t), "32-bit error codes on both sides");
static_assert(sizeof(HKEY) == sizeof(void*), "a key is a pointer");

namespace {

HKEY Native(advapi32::Key key) {
    return static_cast<HKEY>(key);
}

LPCWSTR Wide(const char16_t* text) {
    return reinterpret_cast<LPCWSTR>(text);
}

LPWSTR Wide(char16_t* text) {
    return reinterpret_cast<LPWSTR>(text);
}

// A DWORD for an optional 32-bit in-out argument, copied back when the call is done.
class InOut {
public:
    explicit InOut(std::uint32_t* value) : m_value(value), m_dword(value ? *value : 0) {}
    ~InOut() {
        if (m_value != nullptr) {
            *m_value = m_dword;
        }
    }
    InOut(const InOut&) = delete;
    InOut& operator=(const InOut&) = delete;
    DWORD* get() { return m_value != nullptr ? &m_dword : nullptr; }

private:
    std::uint32_t* m_value;
    DWORD m_dword;
};

}  // namespace

namespace advapi32 {

Key RootKey(int index) {
    switch (index) {
        case 0:
            return HKEY_CLASSES_ROOT;
        case 1:
            return HKEY_CURRENT_USER;
        default:
            return HKEY_LOCAL_MACHINE;
    }
}

std::int32_t CreateKey(Key key, const char16_t* subKey, std::uint32_t options, std::uint32_t access,
                       Key* result, std::uint32_t* disposition) {
    HKEY opened = nullptr;
    InOut how(disposition);
    const LONG status = ::RegCreateKeyExW(Native(key), Wide(subKey), 0, nullptr, options, access,
                                          nullptr, &opened, how.get());
    if (status == ERROR_SUCCESS) {
        *result = opened;
    }
    return status;
}

std::int32_t OpenKey(Key key, const char16_t* subKey, std::uint32_t options, std::uint32_t access,
                     Key* result) {
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExW(Native(key), Wide(subKey), options, access, &opened);
    if (status == ERROR_SUCCESS) {
        *result = opened;
    }
    return status;
}

std::int32_t SetValue(Key key, const char16_t* name, std::uint32_t type, const std::uint8_t* data,
                      std::uint32_t size) {
    return ::RegSetValueExW(Native(key), Wide(name), 0, type, data, size);
}

std::int32_t QueryValue(Key key, const char16_t* name, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size) {
    InOut valueType(type);
    InOut valueSize(size);
    return ::RegQueryValueExW(Native(key), Wide(name), nullptr, valueType.get(), data,
                              valueSize.get());
}

std::int32_t EnumValue(Key key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                       std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) {
    InOut chars(nameChars);
    InOut valueType(type);
    InOut valueSize(size);
    return ::RegEnumValueW(Native(key), index, Wide(name), chars.get(), nullptr, valueType.get(),
                           data, valueSize.get());
}

std::int32_t EnumKey(Key key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                     char16_t* className, std::uint32_t* classChars) {
    InOut chars(nameChars);
    InOut classSize(classChars);
    return ::RegEnumKeyExW(Native(key), index, Wide(name), chars.get(), nullptr, Wide(className),
                           classSize.get(), nullptr);
}

std::int32_t DeleteValue(Key key, const char16_t* name) {
    return ::RegDeleteValueW(Native(key), Wide(name));
}

std::int32_t DeleteKey(Key key, const char16_t* subKey) {
    return ::RegDeleteKeyW(Native(key), Wide(subKey));
}

std::int32_t DeleteTree(Key key, const char16_t* subKey) {
    return ::RegDeleteTreeW(Native(key), Wide(subKey));
}

std::int32_t CloseKey(Key key) {
    return ::RegCloseKey(Native(key));
}

}  // namespace advapi32
