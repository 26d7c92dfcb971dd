/*
 * Turns loosely typed values into what routine bodies compute with, and refuses what does not fit
 * with ORA-06502. ArgumentReader answers finite numbers from a statement in its inline methods;
 * the rest comes here, where the Other methods sort out NULLs and texts and end in the same
 * NumberArgument and DateArgument that serve QVariants, so both roads fail alike. MakeRoutine
 * fills the record that a registration hands to the engine.
 */
#include "suite/routines/RoutineSupport.h"

#include "platform/db/engine/Functions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;

QVariant SelectValue(Connection &connection, const QString &sql, const RoutineParams &params)
{
    std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(sql);
    query->Reset();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->Bind(it.key(), it.value());
    QVariant result;
    // No row and a NULL both leave the result invalid, so a caller cannot tell them apart; later
    // rows are not read.
    if (query->Step() && !query->IsNull(0))
        result = query->Value(0);
    query->Reset();
    return result;
}

QString SessionUser(Connection &connection)
{
    return connection.Context().User.trimmed().toUpper();
}

double NumberArgument(const QVariant &value, const QString &routine)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The text "12.5" passes as 12.5 and "abc" fails; "inf" converts with ok set, so only the
    // finite check stops it.
    if (!ok || !std::isfinite(number))
        throw EDatabaseError(
            QStringLiteral("ORA-06502: PL/SQL: numeric or value error: %1 expects a number")
                .arg(routine),
            6502);
    return number;
}

TDateTime DateArgument(const QVariant &value, TDateTime fallback, const QString &routine)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    bool ok = false;
    const double date = value.toDouble(&ok);
    if (!ok || !std::isfinite(date))
        throw EDatabaseError(
            QStringLiteral("ORA-06502: PL/SQL: numeric or value error: %1 expects a date")
                .arg(routine),
            6502);
    return date;
}

TDateTime DateArgumentOrNow(Connection &connection, const QVariant &value, const QString &routine)
{
    if (!value.isValid() || value.isNull())
        return connection.Context().Now();
    // NULL has been answered above, so the fallback 0 is not reached.
    return DateArgument(value, 0, routine);
}

double RoundMoney(double value)
{
    return orlex::engine::OraRound(value, 2);
}

orlex::engine::Routine MakeRoutine(const char *name, bool isFunction,
                                   std::initializer_list<const char *> params, int minArgs,
                                   orlex::engine::FieldKind kind,
                                   std::function<QVariant(Connection &, QVector<QVariant> &)> call)
{
    orlex::engine::Routine routine;
    routine.Name = QLatin1String(name);
    routine.IsFunction = isFunction;
    for (const char *param : params)
        routine.Params.append(QLatin1String(param));
    routine.MinArgs = minArgs;
    // The names given set the upper limit: one name with minArgs 1 means exactly one argument.
    routine.MaxArgs = int(routine.Params.size());
    routine.ResultKind = kind;
    routine.Call = std::move(call);
    return routine;
}

double ArgumentReader::OtherNumber(int i, const QString &routine) const
{
    // QVector::value gives an invalid QVariant past the end, so a left-out argument reads as 0.
    if (FVariants)
        return NumberArgument(FVariants->value(i), routine);
    if (FArgs->IsNull(i))
        return 0;
    if (FArgs->IsNumber(i))
        return NumberArgument(FArgs->Number(i), routine); // not finite: refused
    return NumberArgument(FArgs->Value(i), routine);
}

TDateTime ArgumentReader::OtherMoment(Connection &connection, int i, const QString &routine) const
{
    // An index past the end counts as left out too and gets the session's clock.
    if (FVariants)
        return DateArgumentOrNow(connection, FVariants->value(i), routine);
    if (FArgs->IsNull(i))
        return connection.Context().Now();
    if (FArgs->IsNumber(i))
        return DateArgument(FArgs->Number(i), 0, routine); // not finite: refused
    return DateArgument(FArgs->Value(i), 0, routine);
}

} // namespace orlex::suite
