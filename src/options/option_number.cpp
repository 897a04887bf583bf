#include "src/options/option_number.h"

#include <climits>
#include <cmath>

#include "src/options/option_text.h"

CString FormatOptionNumber(double value) {
    CString text;
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX)) {
        const int t = static_cast<int>(whole);
        if (value - t > 0) {
            text.Format(u"%.2f", value);
        } else {
            text.Format(u"%d", t);
        }
        return text;
    }
    // Beyond the int range (or not a number): the same rule, without narrowing to an int.
    if (value - whole > 0) {
        text.Format(u"%.2f", value);
    } else {
        text.Format(u"%.0f", whole);
    }
    return text;
}

double ParseOptionNumber(const CString& text) {
    if (text.IsEmpty()) {
        return 0.0;
    }
    int points = 0;
    for (const char16_t ch : text.view()) {
        if (ch == u'.') {
            if (++points > 1) {
                return 0.0;
            }
        } else if (ch < u'0' || ch > u'9') {
            return 0.0;
        }
    }
    return OptionTextToDouble(text);
}
