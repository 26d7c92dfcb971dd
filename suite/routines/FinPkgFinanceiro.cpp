#include "suite/routines/FinPkgFinanceiro.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"
#include "suite/routines/SaldosCache.h"

#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

TDateTime VencimentoProrrogado(Connection &connection, double company, TDateTime date)
{
    SaldosCache &calendar = SaldosCache::Of(connection);
    return VencimentoProrrogado(calendar, calendar.Usavel(), company, date);
}

TDateTime VencimentoProrrogado(SaldosCache &calendar, bool usavel, double company, TDateTime date)
{
    const TDateTime due = std::floor(date);
    // the copy keeps the answers for its holidays: many titles fall due on a day
    if (usavel)
        if (const TDateTime *kept = calendar.Prorrogado(company, due))
            return *kept;
    TDateTime day = due;
    // A company has few holidays in a row; a year without a working day means a broken
    // calendar, which is reported instead of looping.
    for (int step = 0; step < 366; ++step, day += 1) {
        const int weekDay = DayOfWeek(day); // 1 Sunday .. 7 Saturday
        if (weekDay == 1 || weekDay == 7)
            continue;
        if (!calendar.Feriado(company, day, usavel)) {
            if (usavel)
                calendar.GuardaProrrogado(company, due, day);
            return day;
        }
    }
    throw EDatabaseError(
        QStringLiteral("ORA-20001: Calendário sem dia útil após %1").arg(DateToStr(date)), 20001);
}

void RegisterFinPkgFinanceiro(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO", true, {"P_CODIGO_EMPRESA", "P_DATA"}, 2,
        FieldKind::Date, [](Connection &connection, QVector<QVariant> &args) -> QVariant {
            const QString name = QStringLiteral("ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO");
            if (args.value(1).isNull())
                return {};
            return VencimentoProrrogado(connection, NumberArgument(args.value(0), name),
                                        DateArgument(args.value(1), 0, name));
        }));
}

} // namespace orlex::suite
