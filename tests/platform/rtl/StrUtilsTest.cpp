/*
 * Pins the 1-based search and slicing helpers at their edges, where offsets and counts outside the
 * string give a shorter or empty result.
 */
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

TEST(StrUtils, PositionsAndPieces)
{
    struct Case {
        const char *sub;
        const char *s;
        int offset;
        int expected;
    };
    // The offset says where the search starts, but the result counts from the string's start: from
    // 3, the next "a" is at 4.
    for (const Case &c : {Case{"a", "banana", 1, 2},
                          {"a", "banana", 3, 4},
                          {"a", "banana", 7, 0},
                          {"a", "banana", 0, 0},
                          {"", "banana", 1, 0},
                          {"na", "banana", 6, 0},
                          {"na", "banana", 5, 5}})
        EXPECT_EQ(PosEx(c.sub, c.s, c.offset), c.expected) << c.sub << " " << c.offset;
    EXPECT_EQ(DupeString("ab", 3), "ababab");
    EXPECT_EQ(DupeString("ab", -1), "");
    EXPECT_EQ(LeftStr("abcdef", 2), "ab");
    EXPECT_EQ(LeftStr("ab", 5), "ab");
    EXPECT_EQ(LeftStr("ab", -1), "");
    EXPECT_EQ(RightStr("abcdef", 2), "ef");
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(RightStr("ab", -2), "");
    EXPECT_EQ(MidStr("abcdef", 2, 3), "bcd");
    // An index of 0 is read as 1 and the count stays whole.
    EXPECT_EQ(MidStr("abcdef", 0, 2), "ab");
    EXPECT_EQ(MidStr("abcdef", 9, 2), "");
}
