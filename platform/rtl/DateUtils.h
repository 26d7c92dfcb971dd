// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day, exactly as
// the suite stores and computes dates. Calendar routines, the clock (with a fixed clock for
// tests), date arithmetic, and the formatting and parsing of dates with FormatSettings.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>
#include <optional>

using TDateTime = double;

// Throws EConvertError for a date or time outside the calendar.
ORLEX_PLATFORM_API TDateTime EncodeDate(int year, int month, int day);
ORLEX_PLATFORM_API TDateTime EncodeTime(int hour, int min, int sec, int msec);
ORLEX_PLATFORM_API TDateTime EncodeDateTime(int year, int month, int day, int hour, int min,
                                            int sec, int msec);
ORLEX_PLATFORM_API bool TryEncodeDate(int year, int month, int day, TDateTime &result);
ORLEX_PLATFORM_API bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result);
ORLEX_PLATFORM_API void DecodeDate(TDateTime value, int &year, int &month, int &day);
ORLEX_PLATFORM_API void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
ORLEX_PLATFORM_API bool IsLeapYear(int year);
ORLEX_PLATFORM_API int DaysInAMonth(int year, int month);

// The clock: the local date and time of the machine, or the fixed instant set for tests.
ORLEX_PLATFORM_API TDateTime Now();
ORLEX_PLATFORM_API TDateTime Date(); // Now() without the time
ORLEX_PLATFORM_API TDateTime Time(); // the time of Now() only
// Fixes the value that Now, Date and Time return (std::nullopt gives the real clock back).
// Meant for tests; the module never calls it.
ORLEX_PLATFORM_API void SetNowForTests(std::optional<TDateTime> value);

// Parts of a date.
ORLEX_PLATFORM_API TDateTime DateOf(TDateTime value); // midnight of the same day
ORLEX_PLATFORM_API TDateTime TimeOf(TDateTime value); // the time of day only
ORLEX_PLATFORM_API int YearOf(TDateTime value);
ORLEX_PLATFORM_API int MonthOf(TDateTime value);
ORLEX_PLATFORM_API int DayOf(TDateTime value);
ORLEX_PLATFORM_API int HourOf(TDateTime value);
ORLEX_PLATFORM_API int MinuteOf(TDateTime value);
ORLEX_PLATFORM_API int SecondOf(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
ORLEX_PLATFORM_API int DayOfWeek(TDateTime value);
// ISO numbering: 1 = Monday ... 7 = Sunday.
ORLEX_PLATFORM_API int DayOfTheWeek(TDateTime value);
ORLEX_PLATFORM_API int DaysInMonth(TDateTime value);

// Arithmetic. IncMonth keeps the time and clamps the day to the end of a shorter month
// (31/01 + 1 month is 28/02 or 29/02).
ORLEX_PLATFORM_API TDateTime IncMonth(TDateTime value, int months = 1);
ORLEX_PLATFORM_API TDateTime IncYear(TDateTime value, int years = 1);
ORLEX_PLATFORM_API TDateTime IncDay(TDateTime value, int days = 1);
// Whole days between two instants, never negative (the time of day counts: from 10:00 to
// 09:00 of the next day is 0).
ORLEX_PLATFORM_API int DaysBetween(TDateTime now, TDateTime then);
ORLEX_PLATFORM_API TDateTime StartOfTheMonth(TDateTime value); // first day, 00:00:00.000
ORLEX_PLATFORM_API TDateTime EndOfTheMonth(TDateTime value);   // last day, 23:59:59.999
ORLEX_PLATFORM_API TDateTime StartOfTheDay(TDateTime value);   // 00:00:00.000
ORLEX_PLATFORM_API TDateTime EndOfTheDay(TDateTime value);     // 23:59:59.999

// Formats with the masks of the platform the module comes from:
//   d dd ddd dddd   day, two-digit day, short and long day name; ddddd short date,
//                   dddddd long date
//   m mm mmm mmmm   month, two-digit month, short and long month name (right after an
//                   hour, m and mm are minutes)
//   yy yyyy         two- and four-digit year
//   h hh n nn s ss  hour, minute, second; z zzz milliseconds
//   c               short date and, when the time is not midnight, the long time
//   t tt            short and long time
//   / :             the date and time separators of the settings
//   "xx" 'xx'       literal text; any other character is copied
// Letters are case-insensitive. Names come from the settings (Portuguese by default).
ORLEX_PLATFORM_API QString FormatDateTime(const QString &format, TDateTime value);
ORLEX_PLATFORM_API QString FormatDateTime(const QString &format, TDateTime value,
                                          const TFormatSettings &settings);
ORLEX_PLATFORM_API QString DateToStr(TDateTime value); // short date, "15/03/2024"
ORLEX_PLATFORM_API QString TimeToStr(TDateTime value); // long time, "14:05:09"
ORLEX_PLATFORM_API QString
DateTimeToStr(TDateTime value); // "15/03/2024 14:05:09", the time left out at midnight

// Parses the short date format's order of day, month and year with the date separator
// ("15/03/2024", "5/3/24"; "15/03" is in the current year); two-digit years follow
// TwoDigitYearCenturyWindow. A time may follow the date in StrToDateTime ("15/03/2024 14:05",
// "15/03/2024 14:05:09.250"), or stand alone (date 0). Surrounding blanks are ignored.
// The Str* forms throw EConvertError "'x' não é uma data válida" ("hora", "data e hora").
ORLEX_PLATFORM_API TDateTime StrToDate(const QString &text);
ORLEX_PLATFORM_API TDateTime StrToDate(const QString &text, const TFormatSettings &settings);
ORLEX_PLATFORM_API TDateTime StrToDateDef(const QString &text, TDateTime defaultValue);
ORLEX_PLATFORM_API bool TryStrToDate(const QString &text, TDateTime &result);
ORLEX_PLATFORM_API bool TryStrToDate(const QString &text, TDateTime &result,
                                     const TFormatSettings &settings);
ORLEX_PLATFORM_API TDateTime StrToTime(const QString &text);
ORLEX_PLATFORM_API bool TryStrToTime(const QString &text, TDateTime &result);
ORLEX_PLATFORM_API TDateTime StrToDateTime(const QString &text);
ORLEX_PLATFORM_API TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue);
ORLEX_PLATFORM_API bool TryStrToDateTime(const QString &text, TDateTime &result);
ORLEX_PLATFORM_API bool TryStrToDateTime(const QString &text, TDateTime &result,
                                         const TFormatSettings &settings);
