/*
 * Supplies the Portuguese regional defaults, an ISO-style variant and the one shared settings
 * object. The factories return independent copies, so changing one leaves the settings in force
 * alone, while CurrentFormatSettings and the global reference reach the same object.
 */
#include "platform/rtl/FormatSettings.h"

// The order counts: days start at Sunday, so DayOfWeek 3 (Tuesday) is found at index 2, "ter".
TFormatSettings::TFormatSettings()
    : ShortMonthNames{QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"),
                      QStringLiteral("abr"), QStringLiteral("mai"), QStringLiteral("jun"),
                      QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                      QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")},
      LongMonthNames{
          QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
          QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
          QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
          QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")},
      ShortDayNames{QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                    QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                    QStringLiteral("sáb")},
      LongDayNames{QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
                   QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
                   QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                   QStringLiteral("sábado")}
{
}

TFormatSettings TFormatSettings::PtBr()
{
    return TFormatSettings();
}

TFormatSettings TFormatSettings::Invariant()
{
    // What is not assigned below keeps its Portuguese value: the colon in times, and names such as
    // "fev".
    TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'-';
    s.ListSeparator = u',';
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    s.LongDateFormat = QStringLiteral("yyyy-mm-dd");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.CurrencyString = QStringLiteral("$");
    return s;
}

namespace orlex::rtl {
TFormatSettings &CurrentFormatSettings()
{
    // Built on the first call, so static initialisation elsewhere gets a finished object in
    // whatever order it runs.
    static TFormatSettings settings;
    return settings;
}
} // namespace orlex::rtl

TFormatSettings &FormatSettings = orlex::rtl::CurrentFormatSettings();
