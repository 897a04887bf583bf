// daderud-reg query, add and delete (reg_command.h).

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/registry/reg_command_parts.h"
#include "platform/registry/reg_file.h"

namespace reg_command {

namespace {

struct TypeEntry {
    const char* name;
    DWORD type;
};

constexpr TypeEntry kTypes[] = {
    {"REG_NONE", REG_NONE},
    {"REG_SZ", REG_SZ},
    {"REG_EXPAND_SZ", REG_EXPAND_SZ},
    {"REG_BINARY", REG_BINARY},
    {"REG_DWORD", REG_DWORD},
    {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
    {"REG_LINK", REG_LINK},
    {"REG_MULTI_SZ", REG_MULTI_SZ},
    {"REG_RESOURCE_LIST", 8},
    {"REG_FULL_RESOURCE_DESCRIPTOR", 9},
    {"REG_RESOURCE_REQUIREMENTS_LIST", 10},
    {"REG_QWORD", REG_QWORD},
};

std::string TypeName(DWORD type) {
    for (const TypeEntry& e : kTypes) {
        if (e.type == type) {
            return e.name;
        }
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(type));
    return buffer;
}

DWORD TypeFromName(const std::string& name) {
    std::string upper;
    for (char c : name) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const DWORD accepted :
         {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE}) {
        if (upper == TypeName(accepted)) {
            return accepted;
        }
    }
    throw Failure("unknown value type \"" + name +
                  "\" (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY or "
                  "REG_NONE)");
}

std::uint64_t Little(const std::vector<BYTE>& data) {
    std::uint64_t value = 0;
    for (std::size_t i = data.size(); i > 0; --i) {
        value = (value << 8) | data[i - 1];
    }
    return value;
}

std::string HexDigits(const std::vector<BYTE>& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (BYTE b : data) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

// The data of a value as reg shows it.
std::string Display(const RegValue& value) {
    char buffer[32];
    switch (value.type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            std::u16string text = RegBytesToText(value.data);
            return Utf8(text.substr(0, text.find(u'\0')));
        }
        case REG_MULTI_SZ: {
            std::u16string text = RegBytesToText(value.data);
            while (!text.empty() && text.back() == u'\0') {
                text.pop_back();
            }
            std::string shown;
            std::size_t start = 0;
            for (;;) {
                const std::size_t cut = text.find(u'\0', start);
                shown += Utf8(std::u16string_view(text).substr(start, cut - start));
                if (cut == std::u16string::npos) {
                    return shown;
                }
                shown += "\\0";
                start = cut + 1;
            }
        }
        case REG_DWORD:
            if (value.data.size() == 4) {
                std::snprintf(buffer, sizeof buffer, "0x%x",
                              static_cast<unsigned>(Little(value.data)));
                return buffer;
            }
            break;
        case REG_QWORD:
            if (value.data.size() == 8) {
                std::snprintf(buffer, sizeof buffer, "0x%llx",
                              static_cast<unsigned long long>(Little(value.data)));
                return buffer;
            }
            break;
        default:
            break;
    }
    return HexDigits(value.data);
}

void PrintValue(std::ostream& out, const RegValue& value) {
    out << "    " << (value.name.empty() ? std::string("(Default)") : Utf8(value.name)) << "    "
        << TypeName(value.type) << "    " << Display(value) << "\n";
}

std::vector<RegValue> ReadValues(HKEY key, const std::string& what) {
    std::vector<RegValue> values;
    std::vector<char16_t> name(kMaxValueNameChars + 1);
    std::vector<BYTE> data(4096);
    for (DWORD index = 0;;) {
        DWORD nameChars = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LONG status =
            RegEnumValueW(key, index, name.data(), &nameChars, nullptr, &type, data.data(), &size);
        if (status == ERROR_NO_MORE_ITEMS) {
            return values;
        }
        if (status == ERROR_MORE_DATA && size > data.size()) {
            data.resize(size);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, what);
        }
        values.push_back(RegValue{std::u16string(name.data(), nameChars), type,
                                  std::vector<BYTE>(data.begin(), data.begin() + size)});
        ++index;
    }
}

std::vector<std::u16string> ReadSubKeys(HKEY key, const std::string& what) {
    std::vector<std::u16string> names;
    char16_t name[kMaxKeyNameChars + 1];
    for (DWORD index = 0;; ++index) {
        DWORD chars = kMaxKeyNameChars + 1;
        const LONG status =
            RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            return names;
        }
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, what);
        }
        names.emplace_back(name, chars);
    }
}

// The value of that name, or nothing when the key has none.
std::optional<RegValue> FindValue(HKEY key, const std::u16string& name, const std::string& what) {
    RegValue value{name, REG_NONE, {}};
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.data.resize(size);
        status =
            RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (status == ERROR_SUCCESS) {
            value.data.resize(size);
            return value;
        }
    }
    if (status == ERROR_FILE_NOT_FOUND) {
        return std::nullopt;
    }
    throw Failure::FromCode(status, what);
}

void Open(OpenKey& key, const KeyName& name, REGSAM access) {
    const LONG status = RegOpenKeyExW(RootKey(name.hive), name.path.c_str(), 0, access, key.out());
    if (status != ERROR_SUCCESS) {
        throw Failure::FromCode(status, "the key " + Utf8(name.Full()));
    }
}

std::string ValueWhat(const std::u16string& name) {
    return name.empty() ? std::string("the default value") : "the value " + Utf8(name);
}

void PrintKey(std::ostream& out, HKEY key, const std::u16string& full, bool recurse) {
    const std::string what = "the key " + Utf8(full);
    out << "\n" << Utf8(full) << "\n";
    for (const RegValue& value : ReadValues(key, what)) {
        PrintValue(out, value);
    }
    const std::vector<std::u16string> subKeys = ReadSubKeys(key, what);
    if (!recurse) {
        if (!subKeys.empty()) {
            out << "\n";
        }
        for (const std::u16string& sub : subKeys) {
            out << Utf8(full + u'\\' + sub) << "\n";
        }
        return;
    }
    for (const std::u16string& sub : subKeys) {
        OpenKey child;
        const LONG status = RegOpenKeyExW(key, sub.c_str(), 0, KEY_READ, child.out());
        if (status == ERROR_FILE_NOT_FOUND) {
            continue;  // deleted meanwhile
        }
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, "the key " + Utf8(full + u'\\' + sub));
        }
        PrintKey(out, child.get(), full + u'\\' + sub, true);
    }
}

std::uint64_t ParseNumber(const std::u16string& text, std::uint64_t max, const char* type) {
    const std::string s = Utf8(text);
    std::size_t pos = 0;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        pos = 2;
    }
    if (pos == s.size()) {
        throw Failure(std::string("the data of a ") + type + " must be a number");
    }
    std::uint64_t value = 0;
    for (; pos < s.size(); ++pos) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[pos])));
        const int digit = (c >= '0' && c <= '9')                 ? c - '0'
                          : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                                 : -1;
        if (digit < 0 || value > (max - static_cast<std::uint64_t>(digit)) / base) {
            throw Failure("\"" + s + "\" is not a valid " + type + " (a number from 0 to " +
                          std::to_string(max) + ", decimal or 0x hexadecimal)");
        }
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::vector<BYTE> DataFor(DWORD type, const std::u16string& text, const std::u16string& separator) {
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return RegTextToBytes(text, true);
        case REG_MULTI_SZ: {
            if (separator.empty()) {
                throw Failure("the separator of /s must not be empty");
            }
            std::u16string joined;
            std::size_t start = 0;
            while (!text.empty()) {
                const std::size_t cut = text.find(separator, start);
                joined += text.substr(start, cut - start);
                joined += u'\0';
                if (cut == std::u16string::npos) {
                    break;
                }
                start = cut + separator.size();
            }
            return RegTextToBytes(joined, true);
        }
        case REG_DWORD:
        case REG_QWORD: {
            const bool dword = type == REG_DWORD;
            std::uint64_t value =
                ParseNumber(text, dword ? 0xFFFFFFFFull : ~0ull, dword ? "REG_DWORD" : "REG_QWORD");
            std::vector<BYTE> bytes;
            for (int i = 0; i < (dword ? 4 : 8); ++i, value >>= 8) {
                bytes.push_back(static_cast<BYTE>(value & 0xFF));
            }
            return bytes;
        }
        default: {
            const std::string s = Utf8(text);
            const auto digit = [](char c) {
                const int lower = std::tolower(static_cast<unsigned char>(c));
                return (lower >= '0' && lower <= '9')   ? lower - '0'
                       : (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10
                                                        : -1;
            };
            std::vector<BYTE> bytes;
            for (std::size_t i = 0; i < s.size(); i += 2) {
                const int hi = digit(s[i]);
                const int lo = i + 1 < s.size() ? digit(s[i + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    throw Failure("\"" + s +
                                  "\" is not binary data (an even number of hexadecimal digits)");
                }
                bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
            }
            return bytes;
        }
    }
}

}  // namespace

void RunQuery(const Arguments& a, std::ostream& out) {
    const KeyName name = ParseKey(a.positional[0]);
    OpenKey key;
    Open(key, name, KEY_READ);
    if (a.valueName) {
        const auto value = FindValue(key.get(), *a.valueName, ValueWhat(*a.valueName));
        if (!value) {
            throw Failure(ValueWhat(*a.valueName) + " was not found in the key " +
                          Utf8(name.Full()));
        }
        out << "\n" << Utf8(name.Full()) << "\n";
        PrintValue(out, *value);
        out << "\n";
        return;
    }
    PrintKey(out, key.get(), name.Full(), a.recurse);
    out << "\n";
}

void RunAdd(const Arguments& a, std::ostream& out) {
    const KeyName name = ParseKey(a.positional[0]);
    const DWORD type = a.type ? TypeFromName(*a.type) : REG_SZ;
    const std::vector<BYTE> data =
        DataFor(type, a.data.value_or(u""), a.separator.value_or(u"\\0"));
    OpenKey key;
    const LONG status =
        RegCreateKeyExW(RootKey(name.hive), name.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
    if (status != ERROR_SUCCESS) {
        throw Failure::FromCode(status, "the key " + Utf8(name.Full()));
    }
    if (a.valueName) {
        const std::string what = ValueWhat(*a.valueName);
        if (!a.force && FindValue(key.get(), *a.valueName, what) &&
            !Confirm("Value " + (a.valueName->empty() ? "(Default)" : Utf8(*a.valueName)) +
                     " exists, overwrite?")) {
            throw Failure("the operation was cancelled; nothing was changed");
        }
        const LONG set = RegSetValueExW(key.get(), a.valueName->c_str(), 0, type, data.data(),
                                        static_cast<DWORD>(data.size()));
        if (set != ERROR_SUCCESS) {
            throw Failure::FromCode(set, what);
        }
    }
    out << "The operation completed successfully.\n";
}

void RunDelete(const Arguments& a, std::ostream& out) {
    const KeyName name = ParseKey(a.positional[0]);
    const std::string keyWhat = "the key " + Utf8(name.Full());
    OpenKey key;
    Open(key, name, KEY_READ | KEY_SET_VALUE);
    if (a.valueName) {
        const std::string what = ValueWhat(*a.valueName);
        if (!FindValue(key.get(), *a.valueName, what)) {
            throw Failure(what + " was not found in " + keyWhat);
        }
        if (!a.force && !Confirm("Delete the registry value " +
                                 (a.valueName->empty() ? "(Default)" : Utf8(*a.valueName)) + "?")) {
            throw Failure("the operation was cancelled; nothing was changed");
        }
        const LONG status = RegDeleteValueW(key.get(), a.valueName->c_str());
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, what);
        }
    } else if (a.allValues) {
        if (!a.force &&
            !Confirm("Delete all values under the registry key " + Utf8(name.Full()) + "?")) {
            throw Failure("the operation was cancelled; nothing was changed");
        }
        for (const RegValue& value : ReadValues(key.get(), keyWhat)) {
            const LONG status = RegDeleteValueW(key.get(), value.name.c_str());
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
                throw Failure::FromCode(status, ValueWhat(value.name));
            }
        }
    } else {
        if (name.path.empty()) {
            throw Failure("a root key cannot be deleted");
        }
        if (!a.force &&
            !Confirm("Permanently delete the registry key " + Utf8(name.Full()) + "?")) {
            throw Failure("the operation was cancelled; nothing was changed");
        }
        const LONG status = RegDeleteTreeW(RootKey(name.hive), name.path.c_str());
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, keyWhat);
        }
    }
    out << "The operation completed successfully.\n";
}

}  // namespace reg_command
