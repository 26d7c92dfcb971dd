/*
 * Checks date and time values held as a number of days, from encoding through calendar arithmetic
 * to formatting and parsing. Most tests build a value with an Encode function, transform it and
 * compare its formatted text, so the formatter takes part in nearly all of them. Values before day
 * zero get special attention, because their time fraction counts away from zero. The clock and the
 * format settings are global state: tests that change them must restore them, or later tests would
 * see the difference.
 */
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>
#include <limits>

TEST(DateUtils, EncodesAndDecodesKnownSerials)
{
    struct Case {
        int y, m, d;
        double serial;
    };
    // Day 0 is 1899-12-30, and earlier dates are negative.
    const Case cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},    {1900, 1, 1, 2},      {1997, 10, 7, 35710},
        {2000, 2, 29, 36585}, {2025, 2, 22, 45710}, {1800, 1, 1, -36522},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        // The time of day adds to the magnitude, whatever the sign: 18:00 on 1800-01-01 is
        // -36522.75, not -36521.25.
        DecodeDate(c.serial + (c.serial < 0 ? -0.75 : 0.75), y, m, d);
        // Packs the parts into one number, such as 20000229, so that one comparison covers all
        // three.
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
    // The fraction for 999 ms is not exact in binary, so cutting it off instead of rounding could
    // lose a millisecond.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    int y, m, d;
    // The fraction is less than a microsecond short of midnight, so the date itself must move,
    // here across a year's end.
    DecodeDate(EncodeDate(2024, 12, 31) + 0.99999999999, y, m, d); // rounds to next midnight
    EXPECT_EQ(y * 10000 + m * 100 + d, 20250101);
}

namespace {

// Fixes the clock for one test and gives the real one back afterwards.
class FixedClock : public ::testing::Test {
protected:
    void SetUp() override { SetNowForTests(EncodeDateTime(2026, 3, 15, 14, 5, 9, 250)); }
    // GoogleTest runs this even when the test body has failed, so a fixed clock never leaks into
    // later tests.
    void TearDown() override { SetNowForTests(std::nullopt); }
};

// Shows a value down to the millisecond, which keeps comparisons readable and free of binary
// fractions.
QString Ymd(TDateTime value)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), value);
}

} // namespace

TEST(DateUtils, IncMonthClampsToTheEndOfShorterMonths)
{
    struct Case {
        int y, m, d, months;
        const char *expected;
    };
    // The day is kept where the target month has it and otherwise becomes that month's last day:
    // 18 months back from 31 August 2024 is 28 February 2023. Leap years count on both sides, so
    // 29 February plus 12 months gives the 28th.
    const Case cases[] = {
        {2024, 1, 31, 1, "2024-02-29"},   {2023, 1, 31, 1, "2023-02-28"},
        {2024, 3, 31, -1, "2024-02-29"},  {2024, 5, 31, 1, "2024-06-30"},
        {2024, 11, 15, 3, "2025-02-15"},  {2024, 12, 31, -12, "2023-12-31"},
        {2024, 1, 10, -1, "2023-12-10"},  {2024, 2, 29, 12, "2025-02-28"},
        {2024, 8, 31, -18, "2023-02-28"}, {2024, 6, 30, 0, "2024-06-30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"),
                                 IncMonth(EncodeDate(c.y, c.m, c.d), c.months)),
                  QLatin1String(c.expected))
            << c.y << "-" << c.m << "-" << c.d << " + " << c.months;
    // The time of day survives, also before the epoch.
    EXPECT_EQ(Ymd(IncMonth(EncodeDateTime(2024, 1, 31, 10, 30, 0, 0))), "2024-02-29 10:30:00.000");
    // Crosses from -30.25 to 0.25. The fraction changes sign with the day, so adding a plain
    // number of days would shift the time.
    EXPECT_EQ(Ymd(IncMonth(EncodeDateTime(1899, 11, 30, 6, 0, 0, 0))), "1899-12-30 06:00:00.000");
    EXPECT_EQ(Ymd(IncYear(EncodeDate(2024, 2, 29))), "2025-02-28 00:00:00.000");
    // One month further would be year 10000. Among the year counts below, 178956971 is the first
    // whose twelvefold, 2147483652, exceeds a 32-bit int.
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1)), EConvertError);
    // A count of years whose months overflow an int is out of range, not wrapped around.
    for (int years : {2000000000, -2000000000, 178956971, 10000, -10000})
        EXPECT_THROW(IncYear(EncodeDate(2024, 1, 1), years), EConvertError) << years;
    EXPECT_EQ(Ymd(IncYear(EncodeDate(9999, 1, 1), -9998)), "0001-01-01 00:00:00.000");
}

// A value outside the calendar has no date or time: decoding it raises instead of converting a
// number that fits no integer.
TEST(DateUtils, AValueOutsideTheCalendarIsRefused)
{
    // 2958466 is one day after 9999-12-31, and -693595.5 falls two days before 0001-01-01. The
    // huge values, NaN and infinity must be caught before any conversion to an integer.
    for (double value :
         {-4.30779e+227, 1e300, -1e19, 2958466.0, -693595.5,
          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), value), EConvertError);
        int y, m, d;
        EXPECT_THROW(DecodeDate(value, y, m, d), EConvertError);
    }
    // The last and first valid days are still accepted, the last one even with a time of day.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), 2958465.5), "31/12/9999");
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), -693593.0), "01/01/0001");
}

TEST(DateUtils, DayArithmeticAndParts)
{
    EXPECT_EQ(Ymd(IncDay(EncodeDateTime(2024, 2, 28, 8, 0, 0, 0), 2)), "2024-03-01 08:00:00.000");
    // Noon on day 0 is 0.5 and noon the day before is -1.5. Simply subtracting 1 would give -0.5,
    // which is noon on day 0 again. The next check makes the same crossing upwards.
    EXPECT_EQ(Ymd(IncDay(EncodeDateTime(1899, 12, 30, 12, 0, 0, 0), -1)),
              "1899-12-29 12:00:00.000");
    EXPECT_EQ(Ymd(IncDay(EncodeDateTime(1899, 12, 29, 12, 0, 0, 0), 1)), "1899-12-30 12:00:00.000");

    const TDateTime a = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    // Only full 24-hour spans count, so one millisecond short of a day is 0.
    EXPECT_EQ(DaysBetween(a, EncodeDateTime(2024, 3, 2, 9, 59, 59, 999)), 0);
    EXPECT_EQ(DaysBetween(a, EncodeDateTime(2024, 3, 2, 10, 0, 0, 0)), 1);
    // The order of the arguments does not matter, and leap year 2024 spans 366 days.
    EXPECT_EQ(DaysBetween(EncodeDate(2025, 1, 1), EncodeDate(2024, 1, 1)), 366);
    EXPECT_EQ(DaysBetween(EncodeDate(1899, 12, 29), EncodeDate(1900, 1, 1)), 3);

    const TDateTime t = EncodeDateTime(2024, 2, 10, 17, 45, 30, 0);
    EXPECT_EQ(Ymd(StartOfTheMonth(t)), "2024-02-01 00:00:00.000");
    // The end of a month or day is its last millisecond, not the following midnight.
    EXPECT_EQ(Ymd(EndOfTheMonth(t)), "2024-02-29 23:59:59.999");
    EXPECT_EQ(Ymd(DateOf(t)), "2024-02-10 00:00:00.000");
    EXPECT_EQ(Ymd(EndOfTheDay(t)), "2024-02-10 23:59:59.999");
    EXPECT_EQ(YearOf(t) * 10000 + MonthOf(t) * 100 + DayOf(t), 20240210);
    EXPECT_EQ(HourOf(t) * 10000 + MinuteOf(t) * 100 + SecondOf(t), 174530);
    EXPECT_EQ(DaysInMonth(t), 29);
}

TEST(DateUtils, DayOfWeekCountsFromSunday)
{
    struct Case {
        int y, m, d, dow;
    };
    const Case cases[] = {
        {1899, 12, 30, 7}, {1899, 12, 31, 1}, {2024, 3, 15, 6}, {2024, 3, 17, 1},
        {2024, 3, 18, 2},  {1800, 1, 1, 4},   {2000, 1, 1, 7},
    };
    for (const auto &c : cases) {
        // Noon gives dates before day 0 a negative fraction: 1800-01-01 becomes -36522.5, where
        // rounding down would land on the previous day.
        const TDateTime date = EncodeDateTime(c.y, c.m, c.d, 12, 0, 0, 0);
        EXPECT_EQ(DayOfWeek(date), c.dow) << c.y << "-" << c.m << "-" << c.d;
        // The other function counts from Monday, so Sunday turns from 1 into 7 and the rest drop
        // by one.
        EXPECT_EQ(DayOfTheWeek(date), c.dow == 1 ? 7 : c.dow - 1);
    }
}

TEST_F(FixedClock, NowDateAndTimeFollowTheTestClock)
{
    EXPECT_EQ(Ymd(Now()), "2026-03-15 14:05:09.250");
    EXPECT_EQ(Date(), EncodeDate(2026, 3, 15));
    // A time alone is a fraction of day 0, hence the 1899 date.
    EXPECT_EQ(Ymd(Time()), "1899-12-30 14:05:09.250");
}

TEST(DateUtils, RealClockIsBackAfterTheTestClock)
{
    SetNowForTests(EncodeDate(2000, 1, 1));
    SetNowForTests(std::nullopt);
    // The real date varies, so only a lower bound can be checked; the fixed year 2000 would fail
    // it.
    EXPECT_GE(YearOf(Now()), 2024);
}

TEST(DateUtils, FormatDateTimeMasks)
{
    const TDateTime t = EncodeDateTime(2024, 3, 5, 9, 7, 3, 45);
    struct Case {
        const char *format;
        const char *expected;
    };
    // The mask ignores letter case. "mm" means the month except after an hour, where it means
    // minutes: in "dd-mm-yyyy hh:mm dd/mm" the three give 03, 07 and 03. Quoted text is copied as
    // it stands, so its letters are not read as codes.
    const Case cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"DD/MM/YYYY", "05/03/2024"},
        {"hh:nn:ss", "09:07:03"},
        {"hh:mm", "09:07"},
        {"h:n:s.zzz", "9:7:3.045"},
        {"yyyy", "2024"},
        {"yyyymmdd", "20240305"},
        {"mmmm", "março"},
        {"mmm/yyyy", "mar/2024"},
        {"ddd", "ter"},
        {"dddd", "terça-feira"},
        {"dd \"de\" mmmm \"de\" yyyy", "05 de março de 2024"},
        {"dd 'de' mmmm", "05 de março"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "terça-feira, 5 de março de 2024"},
        {"c", "05/03/2024 09:07:03"},
        {"t", "09:07"},
        {"tt", "09:07:03"},
        {"hh\"h\"nn", "09h07"},
        {"dd-mm-yyyy hh:mm dd/mm", "05-03-2024 09:07 05/03"},
        {"mm/yyyy", "03/2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.expected))
            << c.format;
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy"), EncodeDate(1, 1, 1)), "0001");
}

TEST(DateUtils, DateToStrAndDateTimeToStr)
{
    EXPECT_EQ(DateToStr(EncodeDateTime(2024, 12, 1, 10, 0, 0, 0)), "01/12/2024");
    // A time of exactly midnight is left out; a single second brings it back.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 12, 1)), "01/12/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 12, 1, 0, 0, 1, 0)), "01/12/2024 00:00:01");
    EXPECT_EQ(TimeToStr(EncodeTime(23, 4, 5, 0)), "23:04:05");
}

TEST_F(FixedClock, StrToDateReadsTheShortDateFormat)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // A missing year comes from the clock, fixed at 2026. Two-digit years are placed in a century,
    // 75 becoming 2075 but 77 becoming 1977, while four digits are taken literally, so 0024 stays
    // year 24. One trailing separator is tolerated.
    const Case cases[] = {
        {"15/03/2024", "2024-03-15"}, {"5/3/2024", "2024-03-05"}, {" 05/03/2024 ", "2024-03-05"},
        {"29/02/2024", "2024-02-29"}, {"15/03", "2026-03-15"},    {"15/03/24", "2024-03-15"},
        {"15/03/75", "2075-03-15"},   {"15/03/77", "1977-03-15"}, {"15/03/2024/", "2024-03-15"},
        {"01/01/0024", "0024-01-01"},
    };
    for (const auto &c : cases) {
        TDateTime d = -1;
        ASSERT_TRUE(TryStrToDate(QString::fromUtf8(c.text), d)) << c.text;
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), d), QLatin1String(c.expected))
            << c.text;
    }
    for (const char *bad : {"", "abc", "29/02/2023", "32/01/2024", "15-03-2024", "15/13/2024",
                            "15/03/2024 10:00", "15/03/20245", "1503/2024", "15/"}) {
        // A marker value: a failed parse must leave the caller's variable untouched.
        TDateTime d = 7;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(bad), d)) << bad;
        EXPECT_EQ(d, 7) << bad;
        EXPECT_EQ(StrToDateDef(QString::fromUtf8(bad), 0), 0);
    }
    try {
        StrToDate(QStringLiteral("x"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'x' não é uma data válida");
    }
}

TEST_F(FixedClock, StrToDateTimeAndTime)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // Without a date the result lies on day 0. 06:00 on 01/01/1899 is -363.25, so the parser has
    // to subtract the time there instead of adding it.
    const Case cases[] = {
        {"15/03/2024 14:05", "2024-03-15 14:05:00.000"},
        {"15/03/2024 14:05:09", "2024-03-15 14:05:09.000"},
        {"15/03/2024 14:05:09.250", "2024-03-15 14:05:09.250"},
        {"15/03/2024", "2024-03-15 00:00:00.000"},
        {"14:05", "1899-12-30 14:05:00.000"},
        {"01/01/1899 06:00", "1899-01-01 06:00:00.000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ymd(StrToDateTime(QString::fromUtf8(c.text))), QLatin1String(c.expected))
            << c.text;
    for (const char *bad : {"15/03/2024 25:00", "15/03/2024 x", "14:60", ""}) {
        TDateTime d;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(bad), d)) << bad;
    }
    EXPECT_EQ(StrToDateTimeDef(QStringLiteral("?"), 3), 3);
    EXPECT_EQ(Ymd(StrToTime(QStringLiteral("08:30:15"))), "1899-12-30 08:30:15.000");
    EXPECT_THROW(StrToTime(QStringLiteral("8h30")), EConvertError);
    // What DateTimeToStr writes, StrToDateTime reads back.
    const TDateTime t = EncodeDateTime(2031, 7, 9, 23, 59, 58, 0);
    // The value has no milliseconds because DateTimeToStr does not write them; with some, the
    // round trip would not be equal.
    EXPECT_EQ(StrToDateTime(DateTimeToStr(t)), t);
}

TEST(DateUtils, SettingsObjectDrivesFormattingAndParsing)
{
    TFormatSettings iso = TFormatSettings::Invariant();
    const TDateTime t = EncodeDate(2024, 3, 5);
    // "ddddd" stands for the short date format of the settings passed in, and the global ones stay
    // as they were.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), t, iso), "2024-03-05");
    EXPECT_EQ(StrToDate(QStringLiteral("2024-03-05"), iso), t);
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
    // The slash in a mask stands for the date separator, so this one change alters both writing
    // and reading while ShortDateFormat keeps its slashes.
    FormatSettings.DateSeparator = u'.';
    EXPECT_EQ(DateToStr(t), "05.03.2024");
    EXPECT_EQ(StrToDate(QStringLiteral("05.03.2024")), t);
    // Restores the global settings, which other tests in the same process rely on.
    FormatSettings = TFormatSettings::PtBr();
    EXPECT_EQ(DateToStr(t), "05/03/2024");
}
