#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(DateUtils, EncodesAndDecodesKnownSerials)
{
    struct Case { int y, m, d; double serial; };
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1997, 10, 7, 35710},
        {2000, 2, 29, 36585}, {2025, 2, 22, 45710}, {1800, 1, 1, -36522},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.serial + (c.serial < 0 ? -0.75 : 0.75), y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(DateUtils, RejectsImpossibleDates)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateUtils, TimeRoundsToTheMillisecond)
{
    int h, n, s, ms;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    int y, m, d;
    DecodeDate(EncodeDate(2024, 12, 31) + 0.99999999999, y, m, d); // rounds to next midnight
    EXPECT_EQ(y * 10000 + m * 100 + d, 20250101);
}
