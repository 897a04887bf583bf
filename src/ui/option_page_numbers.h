#pragma once
// Whole numbers typed into the option pages' edit fields.

#include "platform/afx/cstring.h"

// ParseOptionNumber of the text, truncated toward zero to an int: "2.7" gives 2, "-1" and ""
// give 0. A number beyond the int range gives INT_MAX (the texts the parser accepts carry no
// sign, so nothing falls below zero).
int OptionTextToCount(const CString& text);
