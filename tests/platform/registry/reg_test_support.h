#pragma once
// Helpers of the registry tests: an owning key handle, value reading, registry files written
// byte by byte as the registry editor writes them, and a fixture with a fresh file store.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#ifndef _WIN32
#include "platform/registry/file_registry.h"
#endif
#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace reg_test {

// A key handle closed when it goes.
class Key {
public:
    Key() = default;
    ~Key() { Close(); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_key; }
    PHKEY out() {
        Close();
        return &m_key;
    }
    void Close() {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
            m_key = nullptr;
        }
    }

private:
    HKEY m_key = nullptr;
};

struct Value {
    DWORD type = 0;
    std::vector<BYTE> data;
    friend bool operator==(const Value&, const Value&) = default;
};

inline void PrintTo(const Value& v, std::ostream* os) {
    *os << "type " << v.type << ", " << v.data.size() << " bytes:";
    for (BYTE b : v.data) {
        *os << ' ' << std::hex << static_cast<int>(b) << std::dec;
    }
}

inline std::vector<BYTE> Utf16Bytes(std::u16string_view text, bool terminate = true) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminate) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

inline Value Sz(std::u16string_view text) {
    return Value{REG_SZ, Utf16Bytes(text)};
}

inline Value Dword(DWORD n) {
    return Value{REG_DWORD,
                 {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
                  static_cast<BYTE>(n >> 24)}};
}

// Creates (or opens) a key with every right.
inline LONG Create(HKEY root, const char16_t* path, Key& key, DWORD* disposition = nullptr) {
    return RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           key.out(), disposition);
}

inline LONG Set(HKEY key, const char16_t* name, const Value& value) {
    return RegSetValueExW(key, name, 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size()));
}

// A value read back in two calls, its size and then its data; nothing when the call fails.
inline std::optional<Value> Get(HKEY key, const char16_t* name, LONG* status = nullptr) {
    Value value;
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        value.data.resize(size);
        result = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
    }
    if (status != nullptr) {
        *status = result;
    }
    if (result != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

// Opens the key for reading and reads one value.
inline std::optional<Value> Read(HKEY root, const char16_t* path, const char16_t* name) {
    Key key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.out()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return Get(key.get(), name);
}

// Lines joined with CRLF and encoded as UTF-16LE with a byte-order mark, as the registry editor
// writes its files.
inline std::string RegeditFile(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const std::u16string& line : lines) {
        text += line;
        text += u"\r\n";
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

inline constexpr const char16_t* kHeader = u"Windows Registry Editor Version 5.00";

#ifndef _WIN32
// A fresh registry folder with the file store over it, for one test.
class FileStoreTest : public testing::Test {
protected:
    std::filesystem::path HiveFile() const { return m_folder / "HKEY_CURRENT_USER.reg"; }

    daderud_test::TempDir m_dir;
    std::filesystem::path m_folder = m_dir / "registry";
    ScopedSetting m_setting{"DADERUD_REGISTRY_DIR", m_folder.string()};
    daderud_test::TestUi m_ui;
    FileRegistry m_store{m_folder};
    ScopedRegistryOverride m_override{m_store};
};
#endif

// The text of a registry file, without its byte-order mark.
inline std::u16string FileText(const std::filesystem::path& file) {
    const std::string bytes = daderud_test::ReadFileBytes(file);
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

}  // namespace reg_test
