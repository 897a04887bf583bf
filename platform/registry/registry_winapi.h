#pragma once
// The advapi32 registry calls of the Windows build, through plain types only, so that the
// platform's registry names (registry.h) and <windows.h> (which registry_winapi.cpp alone
// includes) never meet in one file. A key is the system's HKEY as an opaque pointer; names and
// texts are UTF-16 code units; sizes and types are 32-bit; each function answers the system
// error code of the Reg*W call of the same name.

#include <cstdint>

namespace advapi32 {

using Key = void*;

// The predefined keys, by the platform's order: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER,
// 2 HKEY_LOCAL_MACHINE.
Key RootKey(int index);

std::int32_t CreateKey(Key key, const char16_t* subKey, std::uint32_t options, std::uint32_t access,
                       Key* result, std::uint32_t* disposition);
std::int32_t OpenKey(Key key, const char16_t* subKey, std::uint32_t options, std::uint32_t access,
                     Key* result);
std::int32_t SetValue(Key key, const char16_t* name, std::uint32_t type, const std::uint8_t* data,
                      std::uint32_t size);
// type, data and size may be null as in RegQueryValueExW.
std::int32_t QueryValue(Key key, const char16_t* name, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size);
std::int32_t EnumValue(Key key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                       std::uint32_t* type, std::uint8_t* data, std::uint32_t* size);
std::int32_t EnumKey(Key key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                     char16_t* className, std::uint32_t* classChars);
std::int32_t DeleteValue(Key key, const char16_t* name);
std::int32_t DeleteKey(Key key, const char16_t* subKey);
std::int32_t DeleteTree(Key key, const char16_t* subKey);
std::int32_t CloseKey(Key key);

}  // namespace advapi32
