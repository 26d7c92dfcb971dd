// String routines with 1-based positions: searching from a
// position, repeating, and taking the left, right or middle of a text.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

// Position of `sub` in `s` from `offset` on (1-based); 0 when absent, when `sub` is empty or
// when `offset` is outside the text.
ORLEX_PLATFORM_API int PosEx(const QString &sub, const QString &s, int offset = 1);
ORLEX_PLATFORM_API QString DupeString(const QString &s, int count);
// The first or last `count` characters (all of them when the text is shorter, "" for count <= 0).
ORLEX_PLATFORM_API QString LeftStr(const QString &s, int count);
ORLEX_PLATFORM_API QString RightStr(const QString &s, int count);
// As Copy: `count` characters from `start` (1-based).
ORLEX_PLATFORM_API QString MidStr(const QString &s, int start, int count);
