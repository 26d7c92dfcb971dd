// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day, exactly as
// the suite stores and computes dates. Core calendar routines.
#pragma once

#include <cstdint>

using TDateTime = double;

// Throws EConvertError for a date or time outside the calendar.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
