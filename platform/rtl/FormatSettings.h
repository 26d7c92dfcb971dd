// The regional settings that every formatting and parsing routine of the runtime library reads:
// separators, date and time formats, month and day names. The module runs with the pt-BR
// settings (decimal ",", thousands ".", short date "dd/mm/yyyy"); code may change them at will.
#pragma once

#include "platform/rtl/Export.h"

#include <QChar>
#include <QString>
#include <array>

struct ORLEX_PLATFORM_API TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u';';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString = QStringLiteral("R$");
    int CurrencyDecimals = 2;
    // A two-digit year is taken within this many years before the current year and the
    // remaining years after it (50: in 2026, "75" is 2075 and "77" is 1977).
    int TwoDigitYearCenturyWindow = 50;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    // Index 0 is Sunday, as DayOfWeek counts.
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;

    TFormatSettings();
    // The Brazilian settings the module runs with.
    static TFormatSettings PtBr();
    // Point decimal, no thousands, ISO dates: for files and protocols that must not follow the
    // user's settings.
    static TFormatSettings Invariant();
};

// The settings in force. Set to the pt-BR values when the library loads; the routines that take
// no settings argument read this object. Code that runs during static initialisation uses
// orlex::rtl::CurrentFormatSettings() instead (this reference may not be bound yet).
extern ORLEX_PLATFORM_API TFormatSettings &FormatSettings;

namespace orlex::rtl {
// The same object as FormatSettings, safe to use during static initialisation.
ORLEX_PLATFORM_API TFormatSettings &CurrentFormatSettings();
} // namespace orlex::rtl
