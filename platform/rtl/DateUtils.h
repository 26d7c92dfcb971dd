// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day, exactly as
// the suite stores and computes dates. Calendar routines, the clock (with a fixed clock for
// tests), date arithmetic, and the formatting and parsing of dates with FormatSettings.
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>
#include <optional>

using TDateTime = double;

// Throws EConvertError for a date or time outside the calendar.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

// The clock: the local date and time of the machine, or the fixed instant set for tests.
TDateTime Now();
TDateTime Date(); // Now() without the time
TDateTime Time(); // the time of Now() only
// Fixes the value that Now, Date and Time return (std::nullopt gives the real clock back).
// Meant for tests; the module never calls it.
void SetNowForTests(std::optional<TDateTime> value);

// Parts of a date.
TDateTime DateOf(TDateTime value); // midnight of the same day
TDateTime TimeOf(TDateTime value); // the time of day only
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
// ISO numbering: 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime value);
int DaysInMonth(TDateTime value);

// Arithmetic. IncMonth keeps the time and clamps the day to the end of a shorter month
// (31/01 + 1 month is 28/02 or 29/02).
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncDay(TDateTime value, int days = 1);
// Whole days between two instants, never negative (the time of day counts: from 10:00 to
// 09:00 of the next day is 0).
int DaysBetween(TDateTime now, TDateTime then);
TDateTime StartOfTheMonth(TDateTime value); // first day, 00:00:00.000
TDateTime EndOfTheMonth(TDateTime value);   // last day, 23:59:59.999
TDateTime StartOfTheDay(TDateTime value);   // 00:00:00.000
TDateTime EndOfTheDay(TDateTime value);     // 23:59:59.999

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
QString FormatDateTime(const QString &format, TDateTime value);
QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings);
QString DateToStr(TDateTime value);     // short date, "15/03/2024"
QString TimeToStr(TDateTime value);     // long time, "14:05:09"
QString DateTimeToStr(TDateTime value); // "15/03/2024 14:05:09", the time left out at midnight

// Parses the short date format's order of day, month and year with the date separator
// ("15/03/2024", "5/3/24"; "15/03" is in the current year); two-digit years follow
// TwoDigitYearCenturyWindow. A time may follow the date in StrToDateTime ("15/03/2024 14:05",
// "15/03/2024 14:05:09.250"), or stand alone (date 0). Surrounding blanks are ignored.
// The Str* forms throw EConvertError "'x' is not a valid date" (", time", " and time").
TDateTime StrToDate(const QString &text);
TDateTime StrToDate(const QString &text, const TFormatSettings &settings);
TDateTime StrToDateDef(const QString &text, TDateTime defaultValue);
bool TryStrToDate(const QString &text, TDateTime &result);
bool TryStrToDate(const QString &text, TDateTime &result, const TFormatSettings &settings);
TDateTime StrToTime(const QString &text);
bool TryStrToTime(const QString &text, TDateTime &result);
TDateTime StrToDateTime(const QString &text);
TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue);
bool TryStrToDateTime(const QString &text, TDateTime &result);
bool TryStrToDateTime(const QString &text, TDateTime &result, const TFormatSettings &settings);
