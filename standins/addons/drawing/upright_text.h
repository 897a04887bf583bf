#pragma once
// The text of a line runs along it; on a line that runs leftward, or straight down, it would
// read upside down. This text angle turns it half round there, so that it always reads from
// below or from the right, and keeps doing so when the line's ends move with the boxes they are
// glued to: (90 deg - Angle) / 180 deg lies in [0, 1) exactly when the line's angle lies in
// (-90 deg, 90 deg].

inline constexpr const char* kUprightTextAngle = "ABS(INT((90 deg-Angle)/(180 deg)))*180 deg";
