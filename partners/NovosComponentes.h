// The data components the partner register's windows make in their constructors: a query on
// "Data_Base", an update object that a query's cached updates write through, a data source.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"

namespace orlex::partners {

inline TQuery *NovaQuery(TComponent *owner, const char *nome, const QString &sql)
{
    auto *q = new TQuery(owner);
    q->SetName(QLatin1String(nome));
    q->SetDatabaseName(QStringLiteral("Data_Base"));
    q->SQL()->SetText(sql);
    return q;
}

// The query takes cached updates written through the new object.
inline TUpdateSQL *NovaAtualizacao(TComponent *owner, const char *nome, TQuery *query,
                                   const QString &insere, const QString &modifica,
                                   const QString &exclui)
{
    auto *u = new TUpdateSQL(owner);
    u->SetName(QLatin1String(nome));
    u->InsertSQL()->SetText(insere);
    u->ModifySQL()->SetText(modifica);
    u->DeleteSQL()->SetText(exclui);
    query->SetCachedUpdates(true);
    query->SetUpdateObject(u);
    return u;
}

inline TDataSource *NovaFonte(TComponent *owner, const char *nome, TDataSet *dados)
{
    auto *d = new TDataSource(owner);
    d->SetName(QLatin1String(nome));
    d->SetDataSet(dados);
    return d;
}

} // namespace orlex::partners
