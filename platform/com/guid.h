#pragma once
// Identifiers in their text form ("{00021A20-0000-0000-C000-000000000046}"), and the class
// identifier that the registry's class table gives a programmatic identifier.

#include "platform/com/com_types.h"

// Writes the braced, upper-case text form of the identifier and its terminating zero into
// buffer. Answers the number of characters written, zero included (39), or 0 when cchMax is
// smaller than that.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);

// Reads a braced identifier text, in either letter case. Anything else answers E_INVALIDARG
// (IIDFromString) or CO_E_CLASSSTRING (CLSIDFromString) and leaves the result zero.
HRESULT IIDFromString(LPCOLESTR text, IID* result);
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* result);

// The class identifier registered for a programmatic identifier: the default value of
// HKEY_CLASSES_ROOT\<progId>\CLSID. A missing key or value answers CO_E_CLASSSTRING; a value
// that is not an identifier answers CO_E_CLASSSTRING as well; null arguments E_INVALIDARG.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID result);

// Parses a compile-time identifier text such as "00021A20-0000-0000-C000-000000000046"
// (without braces). Throws at compile time on a malformed text.
consteval GUID MakeGuid(const char (&text)[37]) {
    auto hex = [](char c) -> std::uint32_t {
        if (c >= '0' && c <= '9') {
            return static_cast<std::uint32_t>(c - '0');
        }
        if (c >= 'a' && c <= 'f') {
            return static_cast<std::uint32_t>(c - 'a' + 10);
        }
        if (c >= 'A' && c <= 'F') {
            return static_cast<std::uint32_t>(c - 'A' + 10);
        }
        throw "not a hexadecimal digit";
    };
    auto read = [&](int from, int digits) {
        std::uint32_t v = 0;
        for (int i = 0; i < digits; ++i) {
            v = (v << 4) | hex(text[from + i]);
        }
        return v;
    };
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        throw "misplaced separator";
    }
    GUID g{};
    g.Data1 = read(0, 8);
    g.Data2 = static_cast<std::uint16_t>(read(9, 4));
    g.Data3 = static_cast<std::uint16_t>(read(14, 4));
    g.Data4[0] = static_cast<std::uint8_t>(read(19, 2));
    g.Data4[1] = static_cast<std::uint8_t>(read(21, 2));
    for (int i = 0; i < 6; ++i) {
        g.Data4[2 + i] = static_cast<std::uint8_t>(read(24 + 2 * i, 2));
    }
    return g;
}
