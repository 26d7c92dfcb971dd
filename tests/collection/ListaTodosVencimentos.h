// The follow-up desk's list query over every due date, as the desk tests and the desk's
// benchmark run it on a connection without the screen.
#pragma once

#include "collection/AcompanhamentoSql.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"

#include <QString>

namespace orlex::test {

// The list text with its due-date period written in and its parameters in the engine's form.
inline QString SqlListaTodosVencimentos(const QStringList &texto)
{
    QString sql = texto.join(u'\n');
    sql.replace(QStringLiteral("/*PERIODO_VENCIMENTO(R)"), QString())
        .replace(QStringLiteral("PERIODO_VENCIMENTO(R)*/"), QString())
        .replace(QStringLiteral("::"), QStringLiteral(":"));
    return sql;
}

// Binds the list's parameters: due dates from 2000 to 2100, criterion 1, the day `data`, and 0
// for every other parameter (every company and filter left open).
inline void LigaParametrosTodosVencimentos(orlex::engine::Statement &st, TDateTime data)
{
    for (const QString &p : st.ParamNames()) {
        const QString u = p.toUpper();
        if (u == QLatin1String("INI_VENCIMENTO"))
            st.Bind(p, EncodeDate(2000, 1, 1));
        else if (u == QLatin1String("FIM_VENCIMENTO"))
            st.Bind(p, EncodeDate(2100, 1, 1));
        else if (u == QLatin1String("CRITERIO"))
            st.Bind(p, 1);
        else if (u == QLatin1String("DATA"))
            st.Bind(p, data);
        else
            st.Bind(p, 0);
    }
}

} // namespace orlex::test
