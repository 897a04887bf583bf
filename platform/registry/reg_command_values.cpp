// daderud-reg query, add and delete (reg_command.h).

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/registry/reg_command_parts.h"
#include "platform/registry/reg_file.h"

namespace reg_command {

namespace {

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
            !Confirm(a, "Value " + (a.valueName->empty() ? "(Default)" : Utf8(*a.valueName)) +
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
        if (!a.force &&
            !Confirm(a, "Delete the registry value " +
                            (a.valueName->empty() ? "(Default)" : Utf8(*a.valueName)) + "?")) {
            throw Failure("the operation was cancelled; nothing was changed");
        }
        const LONG status = RegDeleteValueW(key.get(), a.valueName->c_str());
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, what);
        }
    } else if (a.allValues) {
        if (!a.force &&
            !Confirm(a, "Delete all values under the registry key " + Utf8(name.Full()) + "?")) {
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
            !Confirm(a, "Permanently delete the registry key " + Utf8(name.Full()) + "?")) {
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
