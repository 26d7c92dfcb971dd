// The data components the partner register's windows make in their constructors: a query on
// "Data_Base", an update object that a query's cached updates write through, a data source;
// and the statements and queries of one use that their routines run on "Data_Base".
#pragma once

#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"

#include <QHash>
#include <QVariant>

#include <memory>

namespace orlex::partners {

// A query of the window on "Data_Base", named, holding the statement.
inline TQuery *NovaQuery(TComponent *owner, const char *nome, const QString &sql)
{
    return frame::NovaConsulta(owner, QLatin1String(nome), {sql});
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

// Binds the parameters of a query by name: a parameter's type follows its value, a text as
// SetAsString takes it (an empty text is Null).
inline void VinculaParametros(TQuery &q, const QHash<QString, QVariant> &parametros)
{
    for (auto p = parametros.cbegin(); p != parametros.cend(); ++p)
        if (p.value().typeId() == QMetaType::QString)
            q.ParamByName(p.key())->SetAsString(p.value().toString());
        else
            q.ParamByName(p.key())->SetValue(p.value());
}

// A query of one use on "Data_Base" with its text and parameters, opened.
inline std::unique_ptr<TQuery> AbreConsulta(const QString &sql,
                                            const QHash<QString, QVariant> &parametros = {})
{
    std::unique_ptr<TQuery> q = frame::NovaConsulta({sql});
    VinculaParametros(*q, parametros);
    q->Open();
    return q;
}

// The first column of the first row a query of one use answers, Null when none.
inline QVariant ValorDaConsulta(const QString &sql, const QHash<QString, QVariant> &parametros = {})
{
    const std::unique_ptr<TQuery> q = AbreConsulta(sql, parametros);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

// A statement of one use on "Data_Base" with its parameters bound by name.
inline void ExecutaComando(const QString &sql, const QHash<QString, QVariant> &parametros = {})
{
    const std::unique_ptr<TQuery> q = frame::NovaConsulta({sql});
    VinculaParametros(*q, parametros);
    q->ExecSQL();
}

// Looks a postal code's city up with the window's city query (parameter CEP; columns
// DESCRICAO and UF; closed again) and writes its description and state into the two fields
// when the code has a city, or always when asked (both emptied when it has none). True when
// the code has a city.
inline bool PoeCidadeDoCep(TQuery &cidades, const QString &cep, TField *cidade, TField *uf,
                           bool sempre)
{
    cidades.Close();
    cidades.ParamByName(QStringLiteral("CEP"))->SetAsString(cep);
    cidades.Open();
    const bool achou = !cidades.IsEmpty();
    const QVariant descricao =
        achou ? cidades.FieldByName(QStringLiteral("DESCRICAO"))->Value() : QVariant();
    const QVariant estado = achou ? cidades.FieldByName(QStringLiteral("UF"))->Value() : QVariant();
    cidades.Close();
    if (achou || sempre) {
        cidade->SetValue(descricao);
        uf->SetValue(estado);
    }
    return achou;
}

} // namespace orlex::partners
