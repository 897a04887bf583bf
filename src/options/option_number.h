#pragma once
// The number texts of the option pages' edit fields.

#include "platform/afx/cstring.h"

// A value as an edit field shows it: with two decimals ("%.2f") when its part above its
// truncation toward zero is positive, otherwise the truncated value as a whole number ("%d").
// So 12.0 gives "12", 0.25 "0.25", 0.9 "0.90" and -1.5 "-1". A value whose truncation lies
// outside the int range follows the same rule with the whole number written in full ("%.0f"),
// so 1e10 gives "10000000000"; infinities and NaN give the C library's "inf" and "nan" texts.
CString FormatOptionNumber(double value);

// The number typed into an edit field: only ASCII digits and at most one point are accepted
// ("12", "0.25", ".5", "5."), read with the C library's text-to-double conversion. Every other
// text, the empty one included, gives 0.0 ("-1", "1e3", " 5", "1,5", "1.2.3").
double ParseOptionNumber(const CString& text);
