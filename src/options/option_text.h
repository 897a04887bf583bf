#pragma once
// The C library's wide-text-to-number conversions, as the options codec and the option pages
// read numbers. Neither reports an error: text without a number gives 0.

#include "platform/afx/cstring.h"

// Skips leading white space (space, tab, line feed, vertical tab, form feed, carriage return),
// takes an optional sign, then the ASCII digits up to the first other character. Text without
// digits gives 0; a value beyond the int range gives INT_MAX or INT_MIN.
int OptionTextToInt(const CString& text);

// The C library's text-to-double conversion in the "C" locale (point as decimal separator):
// leading white space, sign, decimal or hexadecimal digits with exponent, "inf", "nan". Text
// without a number gives 0.0; a value beyond the double range gives plus or minus HUGE_VAL.
double OptionTextToDouble(const CString& text);
