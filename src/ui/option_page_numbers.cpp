#include "src/ui/option_page_numbers.h"

#include <climits>
#include <cmath>

#include "src/options/option_number.h"

int OptionTextToCount(const CString& text) {
    const double value = std::trunc(ParseOptionNumber(text));
    if (std::isnan(value)) {
        return 0;
    }
    if (value > static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value < static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
