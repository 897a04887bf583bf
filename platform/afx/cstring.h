#pragma once
// CString: the text type of the component. It holds UTF-16 code units, has value semantics and
// offers the operations the component uses from the class library's string: the find, extract
// and trim family, ordinal comparison, and a type-safe Format that follows the C library's printf
// rules. Out-of-range character access raises CInvalidArgException.
//
// Text crosses into other encodings only at the edges: FromUtf8/ToUtf8 convert for native paths
// and SQLite; invalid sequences become U+FFFD in both directions.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/win/wintypes.h"

class CString;

namespace afx_detail {

// One argument of Format, with its type kept so that the conversion can be checked against it.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Double, Text, Pointer };
    Kind kind = Kind::Signed;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    std::u16string_view s;
    const void* p = nullptr;
};

FormatArg MakeFormatArg(const CString& s);
FormatArg MakeFormatArg(const char16_t* s);
FormatArg MakeFormatArg(const std::u16string& s);
FormatArg MakeFormatArg(std::u16string_view s);

template <typename T>
FormatArg MakeFormatArg(T value) requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    FormatArg a;
    if constexpr (std::is_enum_v<T>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<std::int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = FormatArg::Kind::Double;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_signed_v<T>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<std::int64_t>(value);
    } else {
        a.kind = FormatArg::Kind::Unsigned;
        a.u = static_cast<std::uint64_t>(value);
    }
    return a;
}

template <typename T>
FormatArg MakeFormatArg(T* value) requires(!std::is_same_v<std::remove_cv_t<T>, char16_t>) {
    FormatArg a;
    a.kind = FormatArg::Kind::Pointer;
    a.p = value;
    return a;
}

// Formats with the C library's printf rules. Throws CInvalidArgException when a conversion has
// no argument or its argument is of the wrong kind.
std::u16string FormatImpl(std::u16string_view format, const FormatArg* args, std::size_t count);

}  // namespace afx_detail

class CString {
public:
    CString() = default;
    CString(const char16_t* text);  // NOLINT: implicit like the class library's
    CString(const char16_t* text, int length);
    CString(char16_t ch, int repeat = 1);
    CString(std::u16string text) : m_text(std::move(text)) {}  // NOLINT
    CString(std::u16string_view text) : m_text(text) {}        // NOLINT

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    // Size and raw access.
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char16_t* GetString() const { return m_text.c_str(); }
    const std::u16string& str() const { return m_text; }
    std::u16string_view view() const { return m_text; }

    // Character access; an index outside 0..length-1 raises CInvalidArgException.
    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t ch);
    char16_t operator[](int index) const { return GetAt(index); }

    // Ordinal comparison of the code units: negative, zero or positive.
    int Compare(const CString& other) const;
    int Compare(const char16_t* other) const;
    // Comparison with ASCII letters folded to lower case; other characters compare ordinally.
    int CompareNoCase(const CString& other) const;

    // Searching. Each answers a zero-based position or -1.
    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const CString& chars) const;

    // Extraction. Counts and positions are clamped to the text, as the class library does.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const CString& chars) const;
    CString SpanExcluding(const CString& chars) const;

    // In-place editing. Each returns the text itself where the class library does.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char16_t ch);
    CString& TrimLeft(char16_t ch);
    CString& TrimRight(char16_t ch);
    // Lower and upper casing of the ASCII letters A-Z, as the C library does in its "C" locale;
    // every other character is left as it is.
    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();
    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    // Formatting with the C library's printf rules for the conversions d i u o x X c s f F e E
    // g G a A p and %%, with flags, width, precision and '*'. %s takes a CString or a UTF-16
    // text; %d and the other integer conversions take any integer and print its whole value
    // (the length modifiers h and hh narrow it as printf does; l, ll, z, j and I64 are accepted).
    // A conversion without an argument, or with one of the wrong kind, raises
    // CInvalidArgException; arguments left over are ignored, as printf ignores them.
    template <typename... Args>
    void Format(const char16_t* format, const Args&... args) {
        const afx_detail::FormatArg packed[] = {afx_detail::MakeFormatArg(args)...,
                                                afx_detail::FormatArg{}};
        m_text = afx_detail::FormatImpl(format, packed, sizeof...(Args));
    }
    template <typename... Args>
    void AppendFormat(const char16_t* format, const Args&... args) {
        const afx_detail::FormatArg packed[] = {afx_detail::MakeFormatArg(args)...,
                                                afx_detail::FormatArg{}};
        m_text += afx_detail::FormatImpl(format, packed, sizeof...(Args));
    }

    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char16_t* other);
    CString& operator+=(char16_t ch) {
        m_text += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_text + b.m_text);
    }
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);
    friend CString operator+(char16_t a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char16_t* b);
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.m_text <=> b.m_text;
    }

private:
    std::u16string m_text;
};

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept {
        return std::hash<std::u16string>()(s.str());
    }
};

// Printing for test diagnostics (GoogleTest finds it through argument-dependent lookup).
void PrintTo(const CString& s, std::ostream* os);
