#include "platform/afx/cstring.h"

#include <algorithm>
#include <ostream>

#include "platform/afx/exceptions.h"

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
char16_t AsciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

CString::CString(const char16_t* text) {
    if (text != nullptr) {
        m_text = text;
    }
}

CString::CString(const char16_t* text, int length) {
    if (text != nullptr && length > 0) {
        m_text.assign(text, static_cast<std::size_t>(length));
    }
}

CString::CString(char16_t ch, int repeat) {
    if (repeat > 0) {
        m_text.assign(static_cast<std::size_t>(repeat), ch);
    }
}

CString CString::FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const auto n = utf8.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    // An ASCII start, most texts whole, is the same code units widened.
    while (i < n && byte(i) < 0x80) {
        ++i;
    }
    out.assign(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(i));
    while (i < n) {
        const unsigned char b = byte(i);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) { return k < n && (byte(k) & 0xC0) == 0x80; };
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            cp = ((b & 0x1F) << 6) | (byte(i + 1) & 0x3F);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            const char32_t c =
                ((b & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                cp = c;
                len = 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            const char32_t c = ((b & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) |
                               ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
            if (c >= 0x10000 && c <= 0x10FFFF) {
                cp = c;
                len = 4;
            }
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return CString(std::move(out));
}

std::string CString::ToUtf8() const {
    const std::u16string& text = m_text;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // An ASCII start, most texts whole, is the same code units narrowed.
    while (i < text.size() && text[i] < 0x80) {
        ++i;
    }
    out.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i));
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

char16_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        throw CInvalidArgException(u"Character index out of range.");
    }
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char16_t ch) {
    if (index < 0 || index >= GetLength()) {
        throw CInvalidArgException(u"Character index out of range.");
    }
    m_text[static_cast<std::size_t>(index)] = ch;
}

int CString::Compare(const CString& other) const {
    const int c = m_text.compare(other.m_text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::Compare(const char16_t* other) const {
    return Compare(CString(other));
}

int CString::CompareNoCase(const CString& other) const {
    const std::size_t n = std::min(m_text.size(), other.m_text.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t a = AsciiLower(m_text[i]);
        const char16_t b = AsciiLower(other.m_text[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (m_text.size() == other.m_text.size()) {
        return 0;
    }
    return m_text.size() < other.m_text.size() ? -1 : 1;
}

int CString::Find(char16_t ch, int start) const {
    if (start < 0) {
        start = 0;
    }
    if (start > GetLength()) {
        return -1;
    }
    const auto pos = m_text.find(ch, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const CString& sub, int start) const {
    if (start < 0) {
        start = 0;
    }
    if (start > GetLength()) {
        return -1;
    }
    const auto pos = m_text.find(sub.m_text, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    const auto pos = m_text.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const CString& chars) const {
    const auto pos = m_text.find_first_of(chars.m_text);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::SpanIncluding(const CString& chars) const {
    const auto pos = m_text.find_first_not_of(chars.m_text);
    return pos == std::u16string::npos ? *this : Left(static_cast<int>(pos));
}

CString CString::SpanExcluding(const CString& chars) const {
    const auto pos = m_text.find_first_of(chars.m_text);
    return pos == std::u16string::npos ? *this : Left(static_cast<int>(pos));
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft() {
    const auto it = std::find_if_not(m_text.begin(), m_text.end(), IsSpace);
    m_text.erase(m_text.begin(), it);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && IsSpace(m_text.back())) {
        m_text.pop_back();
    }
    return *this;
}

CString& CString::Trim(char16_t ch) {
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::TrimLeft(char16_t ch) {
    const auto pos = m_text.find_first_not_of(ch);
    m_text.erase(0, pos == std::u16string::npos ? m_text.size() : pos);
    return *this;
}

CString& CString::TrimRight(char16_t ch) {
    while (!m_text.empty() && m_text.back() == ch) {
        m_text.pop_back();
    }
    return *this;
}

CString& CString::MakeLower() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeUpper() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiUpper);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
    int count = 0;
    for (auto& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText) {
    if (oldText.IsEmpty()) {
        return 0;
    }
    int count = 0;
    std::u16string out;
    std::size_t from = 0;
    for (;;) {
        const auto pos = m_text.find(oldText.m_text, from);
        if (pos == std::u16string::npos) {
            break;
        }
        out.append(m_text, from, pos - from);
        out += newText.m_text;
        from = pos + oldText.m_text.size();
        ++count;
    }
    if (count > 0) {
        out.append(m_text, from, std::u16string::npos);
        m_text = std::move(out);
    }
    return count;
}

int CString::Remove(char16_t ch) {
    const auto before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char16_t ch) {
    return Insert(index, CString(ch));
}

int CString::Insert(int index, const CString& text) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<std::size_t>(index), text.m_text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    index = std::max(index, 0);
    if (count > 0 && index < GetLength()) {
        count = std::min(count, GetLength() - index);
        m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

CString& CString::operator+=(const char16_t* other) {
    if (other != nullptr) {
        m_text += other;
    }
    return *this;
}

CString operator+(const CString& a, const char16_t* b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char16_t* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char16_t b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(char16_t a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

bool operator==(const CString& a, const char16_t* b) {
    return b == nullptr ? a.IsEmpty() : a.view() == std::u16string_view(b);
}

void PrintTo(const CString& s, std::ostream* os) {
    *os << '"' << s.ToUtf8() << '"';
}
