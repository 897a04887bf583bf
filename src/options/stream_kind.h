#pragma once
// The kinds of stream a diagram draws. The values index every per-kind array of the option
// records (0 to 3); Undefined marks a stream whose kind is not known.

#include "platform/afx/cstring.h"

enum StreamKind : int {
    Undefined = -1,
    Input = 0,
    Output = 1,
    Intermediate = 2,
    Utility = 3,
};

// The number of defined stream kinds, Input to Utility.
inline constexpr int kStreamKindCount = 4;

// The display name of a stream kind ("Undefined", "Input", "Output", "Intermediate",
// "Utility"), as a new string; any value outside -1 to 3 gives the empty string.
CString StreamKindName(int kind);
