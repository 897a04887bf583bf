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

// The "C" locale, whatever locale the process has set.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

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
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr)) {
        return std::strtod(utf8.c_str(), nullptr);
    }
    return strtod_l(utf8.c_str(), nullptr, c);
}
