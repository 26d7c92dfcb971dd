// Helpers shared by the units of the suite's stored packages: running a query of the
// routine's own, reading typed arguments as the package's parameters take them, and
// building a registration.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>

namespace orlex::suite {

using RoutineParams = QHash<QString, QVariant>;

// The first column of the first row of a query, Null without a row (or when it is NULL).
QVariant SelectValue(orlex::engine::Connection &connection, const QString &sql,
                     const RoutineParams &params = {});

// The database user of the session, trimmed and in capitals.
QString SessionUser(orlex::engine::Connection &connection);

// A NUMBER parameter: NULL (or a left-out default) reads as 0; anything that is not a number
// raises ORA-06502 naming the routine.
double NumberArgument(const QVariant &value, const QString &routine);
// A DATE parameter: NULL reads as the fallback (the statement's SYSDATE for most of them).
TDateTime DateArgument(const QVariant &value, TDateTime fallback, const QString &routine);
// A DATE parameter whose default is the session's clock now (read only when it is left out).
TDateTime DateArgumentOrNow(orlex::engine::Connection &connection, const QVariant &value,
                            const QString &routine);

// Rounds money to cents as the database does (half away from zero, on the decimal value).
double RoundMoney(double value);

orlex::engine::Routine
MakeRoutine(const char *name, bool isFunction, std::initializer_list<const char *> params,
            int minArgs, orlex::engine::FieldKind kind,
            std::function<QVariant(orlex::engine::Connection &, QVector<QVariant> &)> call);

} // namespace orlex::suite
