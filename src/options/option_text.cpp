#include "src/options/option_text.h"

#include <locale.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsCSpace(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

// The "C" locale, whatever locale the process has set: the C library's, or on Windows the C
// run-time library's, which spells the same calls with a leading underscore.
#ifdef _WIN32
using CLocaleHandle = _locale_t;
CLocaleHandle CLocale() {
    static const CLocaleHandle c = _create_locale(LC_ALL, "C");
    return c;
}
double ParseInLocale(const char* text, CLocaleHandle c) {
    return _strtod_l(text, nullptr, c);
}
#else
using CLocaleHandle = locale_t;
CLocaleHandle CLocale() {
    static const CLocaleHandle c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
double ParseInLocale(const char* text, CLocaleHandle c) {
    return strtod_l(text, nullptr, c);
}
#endif

}  // namespace

int OptionTextToInt(const CString& text) {
    const std::u16string& s = text.str();
    std::size_t i = 0;
    while (i < s.size() && IsCSpace(s[i])) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // Accumulate the magnitude, stopping once it is beyond every int.
    const std::int64_t limit = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t magnitude = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (s[i] - u'0');
        }
    }
    if (negative) {
        return magnitude >= limit ? INT_MIN : static_cast<int>(-magnitude);
    }
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

double OptionTextToDouble(const CString& text) {
    const std::string utf8 = text.ToUtf8();
    const CLocaleHandle c = CLocale();
    if (c == nullptr) {
        return std::strtod(utf8.c_str(), nullptr);
    }
    return ParseInLocale(utf8.c_str(), c);
}
