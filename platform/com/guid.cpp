#include "platform/com/guid.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/registry/registry.h"

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr int kGuidTextLength = 38;  // braces included, zero excluded

void PutHex(char16_t*& out, std::uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        *out++ = kHexDigits[(value >> (4 * i)) & 0xF];
    }
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

bool ReadHex(LPCOLESTR text, int from, int digits, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = HexValue(text[from + i]);
        if (v < 0) {
            return false;
        }
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and nothing after it.
bool ParseBraced(LPCOLESTR text, GUID& g) {
    if (text == nullptr) {
        return false;
    }
    for (int i = 0; i < kGuidTextLength; ++i) {
        if (text[i] == 0) {
            return false;
        }
    }
    if (text[kGuidTextLength] != 0 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
        return false;
    }
    std::uint32_t v = 0;
    GUID out{};
    if (!ReadHex(text, 1, 8, v)) {
        return false;
    }
    out.Data1 = v;
    if (!ReadHex(text, 10, 4, v)) {
        return false;
    }
    out.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(text, 15, 4, v)) {
        return false;
    }
    out.Data3 = static_cast<std::uint16_t>(v);
    constexpr std::array<int, 8> kBytePositions = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < kBytePositions.size(); ++i) {
        if (!ReadHex(text, kBytePositions[i], 2, v)) {
            return false;
        }
        out.Data4[i] = static_cast<std::uint8_t>(v);
    }
    g = out;
    return true;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
    if (buffer == nullptr || cchMax < kGuidTextLength + 1) {
        return 0;
    }
    char16_t* out = buffer;
    *out++ = u'{';
    PutHex(out, guid.Data1, 8);
    *out++ = u'-';
    PutHex(out, guid.Data2, 4);
    *out++ = u'-';
    PutHex(out, guid.Data3, 4);
    *out++ = u'-';
    PutHex(out, guid.Data4[0], 2);
    PutHex(out, guid.Data4[1], 2);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i) {
        PutHex(out, guid.Data4[i], 2);
    }
    *out++ = u'}';
    *out = 0;
    return kGuidTextLength + 1;
}

HRESULT IIDFromString(LPCOLESTR text, IID* result) {
    if (result == nullptr) {
        return E_INVALIDARG;
    }
    *result = IID{};
    return ParseBraced(text, *result) ? S_OK : E_INVALIDARG;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* result) {
    if (result == nullptr) {
        return E_INVALIDARG;
    }
    *result = CLSID{};
    return ParseBraced(text, *result) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID result) {
    if (progId == nullptr || result == nullptr) {
        return E_INVALIDARG;
    }
    *result = CLSID{};
    std::u16string subKey(progId);
    subKey += u"\\CLSID";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return CO_E_CLASSSTRING;
    }
    // Room for the braced text, its zero and one more character, so that a longer value is
    // told apart from an identifier.
    std::array<char16_t, kGuidTextLength + 2> text{};
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(text.size() * sizeof(char16_t));
    const LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type,
                                     reinterpret_cast<LPBYTE>(text.data()), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        return CO_E_CLASSSTRING;
    }
    text.back() = 0;
    return CLSIDFromString(text.data(), result);
}
