// daderud-reg: value types by name, data as reg shows it, and data from the command line.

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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace reg_command
