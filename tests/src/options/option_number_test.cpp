// The number texts of the option pages' edit fields.

#include "src/options/option_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the number texts in both directions, FormatOptionNumber from a double and
// ParseOptionNumber back to one. The tests are tables of independent cases. The two functions are
// not full inverses: negative numbers can be formatted, but their sign is refused on parsing.
TEST(OptionNumber, FormatShowsDecimalsOnlyForAPositiveFraction) {
    struct Case {
        double value;
        const char16_t* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A negative value loses its fraction towards zero, so -1.5 gives -1 and -0.25 gives 0 without
    // a sign. A positive fraction shows two decimals even when they round to 0.00.
    const Case cases[] = {
        {12.0, u"12"},
        {8.0, u"8"},
        {0.0, u"0"},
        {-0.0, u"0"},
        {0.25, u"0.25"},
        {0.9, u"0.90"},
        {0.004, u"0.00"},
        {-1.5, u"-1"},
        {-0.25, u"0"},
        {8421504.0, u"8421504"},
        {2147483647.0, u"2147483647"},
        {-2147483648.0, u"-2147483648"},
        {2147483647.5, u"2147483647.50"},
        {1e10, u"10000000000"},
        {-1e10, u"-10000000000"},
        {3e9 + 0.5, u"3000000000.50"},
        {-3e9 - 0.5, u"-3000000000"},
        {inf, u"inf"},
        {-inf, u"-inf"},
        {std::numeric_limits<double>::quiet_NaN(), u"nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), FormatOptionNumber(c.value)) << c.value;
    }
}

TEST(OptionNumber, ParseAcceptsOnlyDigitsAndOnePoint) {
    struct Case {
        const char16_t* text;
        double value;
    };
    // A refused text gives 0.0, the same as a real zero, and 12a is refused whole, not read as 12.
    const Case cases[] = {
        {u"12", 12.0},           {u"0.25", 0.25},  {u".5", 0.5}, {u"5.", 5.0},  {u"007", 7.0},
        {u"8421504", 8421504.0}, {u"", 0.0},       {u".", 0.0},  {u"-1", 0.0},  {u"+1", 0.0},
        {u"1e3", 0.0},           {u" 5", 0.0},     {u"5 ", 0.0}, {u"1,5", 0.0}, {u"1.2.3", 0.0},
        {u"12a", 0.0},           {u"\uFF11", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, ParseOptionNumber(c.text)) << CString(c.text).ToUtf8();
    }
}

TEST(OptionNumber, FormattedWholeAndTwoDecimalValuesParseBack) {
    // Limited to values that two decimals hold: 0.9 becomes 0.90 and parses to 0.9 again.
    for (const double v : {0.0, 1.0, 8.0, 12.0, 0.25, 0.9, 2.5, 123.75}) {
        EXPECT_EQ(v, ParseOptionNumber(FormatOptionNumber(v))) << v;
    }
}

}  // namespace
