// Helpers shared by the units of the suite's stored packages: running a query of the
// routine's own, reading typed arguments as the package's parameters take them, and
// building a registration.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/Export.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace orlex::suite {

using RoutineParams = QHash<QString, QVariant>;

// The first column of the first row of a query, Null without a row (or when it is NULL).
ORLEX_SUITE_API QVariant SelectValue(orlex::engine::Connection &connection, const QString &sql,
                                     const RoutineParams &params = {});

// The database user of the session, trimmed and in capitals.
ORLEX_SUITE_API QString SessionUser(orlex::engine::Connection &connection);

// A NUMBER parameter: NULL (or a left-out default) reads as 0; anything that is not a number
// raises ORA-06502 naming the routine.
ORLEX_SUITE_API double NumberArgument(const QVariant &value, const QString &routine);
// A DATE parameter: NULL reads as the fallback (the statement's SYSDATE for most of them).
ORLEX_SUITE_API TDateTime DateArgument(const QVariant &value, TDateTime fallback,
                                       const QString &routine);
// A DATE parameter whose default is the session's clock now (read only when it is left out).
ORLEX_SUITE_API TDateTime DateArgumentOrNow(orlex::engine::Connection &connection,
                                            const QVariant &value, const QString &routine);

// Rounds money to cents as the database does (half away from zero, on the decimal value).
ORLEX_SUITE_API double RoundMoney(double value);

ORLEX_SUITE_API orlex::engine::Routine
MakeRoutine(const char *name, bool isFunction, std::initializer_list<const char *> params,
            int minArgs, orlex::engine::FieldKind kind,
            std::function<QVariant(orlex::engine::Connection &, QVector<QVariant> &)> call);

// The arguments of a call, read the same way whether they came as QVariants (a block, a
// call over a database link) or straight from the statement (a call from SQL).
class ORLEX_SUITE_API ArgumentReader {
public:
    explicit ArgumentReader(const QVector<QVariant> &values) : FVariants(&values) {}
    explicit ArgumentReader(const orlex::engine::RoutineArgs &values) : FArgs(&values) {}
    // NumberArgument of argument i.
    double Number(int i, const QString &routine) const
    {
        if (FArgs && FArgs->IsNumber(i)) {
            const double number = FArgs->Number(i);
            if (std::isfinite(number))
                return number;
        }
        return OtherNumber(i, routine);
    }
    // DateArgumentOrNow of argument i.
    TDateTime MomentOrNow(orlex::engine::Connection &connection, int i,
                          const QString &routine) const
    {
        if (FArgs && FArgs->IsNumber(i)) {
            const double date = FArgs->Number(i);
            if (std::isfinite(date))
                return date;
        }
        return OtherMoment(connection, i, routine);
    }

private:
    // The arguments that are not a finite number given straight from the statement.
    double OtherNumber(int i, const QString &routine) const;
    TDateTime OtherMoment(orlex::engine::Connection &connection, int i,
                          const QString &routine) const;

    const QVector<QVariant> *FVariants = nullptr;
    const orlex::engine::RoutineArgs *FArgs = nullptr;
};

// A function whose result is always a real number: one body behind both of the engine's
// roads (Call and NumberCall), so that both answer alike. The body is called as
// `double body(Connection &, const ArgumentReader &)`.
template <typename Body>
orlex::engine::Routine MakeNumberRoutine(const char *name,
                                         std::initializer_list<const char *> params, int minArgs,
                                         Body body)
{
    orlex::engine::Routine routine =
        MakeRoutine(name, true, params, minArgs, orlex::engine::FieldKind::Float,
                    [body](orlex::engine::Connection &c, QVector<QVariant> &args) -> QVariant {
                        return body(c, ArgumentReader(args));
                    });
    routine.NumberCall = [body](orlex::engine::Connection &c,
                                const orlex::engine::RoutineArgs &args) -> std::optional<double> {
        return body(c, ArgumentReader(args));
    };
    return routine;
}

} // namespace orlex::suite
