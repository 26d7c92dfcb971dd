/*
 * Checks that decimal amounts add up exactly, parse from Brazilian and plain notation, and round
 * halves away from zero.
 */
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(Currency, DecimalSumsAreExact)
{
    Currency sum = Currency::Parse("17,4") + Currency::Parse("48,8") + Currency::Parse("33,8");
    EXPECT_EQ(sum, Currency(100));
    EXPECT_EQ(Currency::FromDouble(0.1) + Currency::FromDouble(0.2), Currency::FromDouble(0.3));
}

TEST(Currency, ParsesBrazilianAndPlainForms)
{
    struct Case {
        const char *text;
        int64_t raw;
    };
    // Raw counts ten-thousandths: "1.234,56" gives 12345600, and the fifth decimal of "1,23455"
    // rounds up to 12346.
    const Case cases[] = {
        {"1.234,56", 12345600}, {"1234.56", 12345600},        {"-0,5", -5000},
        {"1,23455", 12346},     {"1.234.567,8", 12345678000}, {"  42 ", 420000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::Parse(c.text).Raw(), c.raw) << c.text;
    for (const char *bad : {"", "abc", "1,2,3x", "--1"})
        EXPECT_THROW(Currency::Parse(bad), EConvertError) << bad;
}

TEST(Currency, RoundsHalfAwayFromZero)
{
    // The double nearest 1.005 lies slightly below it, so the value must first settle at four
    // decimals, 1.0050, before it rounds to 1,01.
    EXPECT_EQ(Currency::FromDouble(1.005).ToString(2), "1,01");
    EXPECT_EQ(Currency::FromDouble(-1.005).ToString(2), "-1,01");
    EXPECT_EQ(Currency::Parse("2,345").Cents(), 235);
    EXPECT_EQ((Currency::Parse("10") / Currency(3)).ToString(4), "3,3333");
    EXPECT_EQ((Currency::Parse("1,5") * Currency::Parse("1,5")).ToString(4), "2,2500");
}
