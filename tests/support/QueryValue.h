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

} // namespace orlex::test
