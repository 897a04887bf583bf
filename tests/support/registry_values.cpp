#include "tests/support/registry_values.h"

#include <gtest/gtest.h>

#include "src/host/registry_parameters.h"

namespace daderud_test {

namespace {

// A REG_SZ value's text: the data without its terminating zero character.
CString TextOf(const std::vector<BYTE>& data) {
    std::u16string text(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    if (!text.empty() && text.back() == u'\0') {
        text.pop_back();
    }
    return CString(std::move(text));
}

}  // namespace

std::vector<std::pair<CString, CString>> ReadTextValues(HKEY root, const CString& keyPath) {
    std::vector<std::pair<CString, CString>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return values;
    }
    for (DWORD index = 0;; ++index) {
        char16_t name[16384];
        DWORD nameChars = 16384;
        DWORD type = REG_NONE;
        std::vector<BYTE> data(65536);
        DWORD size = static_cast<DWORD>(data.size());
        const LONG r =
            RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data.data(), &size);
        if (r == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (r != ERROR_SUCCESS) {
            ADD_FAILURE() << "value " << index << " of " << keyPath.ToUtf8() << ": error " << r;
            break;
        }
        data.resize(size);
        EXPECT_EQ(REG_SZ, type) << CString(name).ToUtf8();
        values.emplace_back(CString(name, static_cast<int>(nameChars)), TextOf(data));
    }
    RegCloseKey(key);
    return values;
}

std::optional<CString> ReadTextValue(HKEY root, const CString& keyPath, const CString& name) {
    for (const auto& [n, v] : ReadTextValues(root, keyPath)) {
        if (n.CompareNoCase(name) == 0) {
            return v;
        }
    }
    return std::nullopt;
}

void WriteTextValue(HKEY root, const CString& keyPath, const CString& name, const CString& value) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(root, keyPath.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name.GetString(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(value.GetString()),
                                            static_cast<DWORD>((value.GetLength() + 1) * 2)));
    RegCloseKey(key);
}

void DeleteKeyTree(HKEY root, const CString& keyPath) {
    const LONG r = RegDeleteTreeW(root, keyPath.GetString());
    EXPECT_TRUE(r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) << "error " << r;
}

std::vector<std::pair<CString, CString>> ReadParameters() {
    return ReadTextValues(HKEY_CURRENT_USER, RegistryParameterKeyPath());
}

std::optional<CString> ReadParameter(const CString& name) {
    return ReadTextValue(HKEY_CURRENT_USER, RegistryParameterKeyPath(), name);
}

void WriteParameter(const CString& name, const CString& value) {
    WriteTextValue(HKEY_CURRENT_USER, RegistryParameterKeyPath(), name, value);
}

void DeleteParameters() {
    DeleteKeyTree(HKEY_CURRENT_USER, RegistryParameterKeyPath());
}

}  // namespace daderud_test
