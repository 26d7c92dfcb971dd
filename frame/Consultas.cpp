/*
 * Both overloads set the connection name and the SQL through one helper and differ in who frees
 * the query: the holder of the unique_ptr, or the owning component.
 */
#include "frame/Consultas.h"

namespace orlex::frame {

namespace {

void Prepara(TQuery *query, const QStringList &linhas)
{
    query->SetDatabaseName(QStringLiteral("Data_Base"));
    if (!linhas.isEmpty())
        query->SQL()->SetText(linhas.join(u'\n'));
}

} // namespace

std::unique_ptr<TQuery> NovaConsulta(const QStringList &linhas)
{
    auto query = std::make_unique<TQuery>();
    Prepara(query.get(), linhas);
    return query;
}

TQuery *NovaConsulta(TComponent *owner, const QString &nome, const QStringList &linhas)
{
    auto *query = new TQuery(owner);
    query->SetName(nome);
    Prepara(query, linhas);
    return query;
}

} // namespace orlex::frame
