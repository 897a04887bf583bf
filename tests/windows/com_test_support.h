#pragma once
// What the tests of COM between Windows processes share: registering a test server as a class's
// local server in the test's own Wine prefix, and reading the texts calls answer.

#include <gtest/gtest.h>

#include <string>

#include "platform/com/variant.h"
#include "platform/registry/registry.h"

namespace daderud_test {

// A path of the build machine in Windows' spelling.
inline std::u16string WindowsPath(const char* text) {
    std::u16string wide;
    for (const char* c = text; *c != 0; ++c) {
        wide += *c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(*c));
    }
    return wide;
}

// Sets the default value of HKEY_CLASSES_ROOT\subKey.
inline void SetClassesDefault(const std::u16string& subKey, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Registers program as the local server of the class, started with the class as its argument.
inline void RegisterLocalServer(const char16_t* clsid, const char* program) {
    SetClassesDefault(std::u16string(u"CLSID\\") + clsid + u"\\LocalServer32",
                      u"\"" + WindowsPath(program) + u"\" " + clsid);
}

// The text a value holds (a failure when it holds none).
inline std::u16string Text(const VARIANT& v) {
    EXPECT_EQ(v.vt, VT_BSTR);
    return v.vt == VT_BSTR ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : u"";
}

}  // namespace daderud_test
