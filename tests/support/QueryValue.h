// The single value a query answers, read straight from a connection.
#pragma once

#include "platform/db/engine/Engine.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace orlex::test {

// The first column of the first row the query answers (with the parameters bound; a NULL is
// QVariant()), or noRow when it answers none.
inline QVariant ValueOf(orlex::engine::Connection &connection, const QString &sql,
                        const QHash<QString, QVariant> &params = {},
                        const QVariant &noRow = QVariant())
{
    auto query = connection.Prepare(sql);
    query->Reset();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->Bind(it.key(), it.value());
    QVariant value = noRow;
    if (query->Step())
        value = query->IsNull(0) ? QVariant() : query->Value(0);
    query->Reset();
    return value;
}

// The first value the query answers as a text to compare: "<no row>" when it answers none,
// "<null>" for NULL, a floating-point number with `digits` significant digits, anything else
// as its text. Errors propagate.
inline QString TextOf(orlex::engine::Connection &connection, const QString &sql,
                      const QHash<QString, QVariant> &params = {}, int digits = 15)
{
    auto query = connection.Prepare(sql);
    query->Reset();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->Bind(it.key(), it.value());
    QString text;
    if (!query->Step())
        text = QStringLiteral("<no row>");
    else if (query->IsNull(0))
        text = QStringLiteral("<null>");
    else {
        const QVariant v = query->Value(0);
        text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', digits)
                                               : v.toString();
    }
    query->Reset();
    return text;
}

// The value of a function's call in an anonymous block, "BEGIN :R := <call>; END;" (with the
// parameters bound), as the module reads one from a block.
inline QVariant BlockValue(orlex::engine::Connection &connection, const QString &call,
                           const QHash<QString, QVariant> &params = {})
{
    auto block = connection.Prepare(QStringLiteral("BEGIN :R := %1; END;").arg(call));
    block->Reset();
    block->Bind(QStringLiteral("R"), QVariant());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        block->Bind(it.key(), it.value());
    block->Step();
    const QVariant value = block->OutValue(QStringLiteral("R"));
    block->Reset();
    return value;
}

} // namespace orlex::test
