#pragma once
// BSTR: the length-prefixed UTF-16 text of automation. The length (in bytes) is stored just
// before the characters, and the characters are followed by a zero, so a BSTR can be read as a
// zero-terminated text; it may hold zeros of its own, which only its length tells. A null BSTR
// is the empty text.

#include <string>
#include <string_view>

#include "platform/com/com_types.h"

using BSTR = OLECHAR*;

// A new BSTR holding the zero-terminated text (null: null).
BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of length characters copied from text; null text leaves them zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Frees a BSTR; null is allowed.
void SysFreeString(BSTR text);
// The length in characters (0 for null).
UINT SysStringLen(BSTR text);
// The length in bytes (0 for null).
UINT SysStringByteLen(BSTR text);

// Owns one BSTR: frees it on destruction and on reassignment.
class CComBSTR {
public:
    CComBSTR() = default;
    explicit CComBSTR(std::u16string_view text);
    CComBSTR(const OLECHAR* text);  // NOLINT: converts like the text it copies
    CComBSTR(const CComBSTR& other);
    CComBSTR(CComBSTR&& other) noexcept;
    CComBSTR& operator=(const CComBSTR& other);
    CComBSTR& operator=(CComBSTR&& other) noexcept;
    ~CComBSTR();

    // The BSTR held, still owned here (null when empty).
    BSTR get() const { return m_str; }
    operator BSTR() const { return m_str; }  // NOLINT: passes as the BSTR it holds
    // Frees what is held and answers the address to receive a new BSTR.
    BSTR* operator&();
    // Takes ownership of text.
    void Attach(BSTR text);
    // Gives up ownership of the BSTR held.
    BSTR Detach();
    UINT Length() const { return SysStringLen(m_str); }
    // The whole text, zeros included.
    std::u16string_view view() const { return {m_str == nullptr ? u"" : m_str, Length()}; }

private:
    BSTR m_str = nullptr;
};
