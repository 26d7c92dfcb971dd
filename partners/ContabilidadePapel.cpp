/*
 * Looks up ledger-account type names in a small table and writes cached updates under a savepoint.
 */
#include "partners/ContabilidadePapel.h"

#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"

#include <utility>

namespace orlex::partners {

QString NomeTipoContaContabil(const QString &tipo)
{
    const std::pair<const char *, const char *> nomes[] = {
        {"D", "Despesas"}, {"R", "Receitas"}, {"C", "Custo"}, {"A", "Ativo"}, {"P", "Passivo"}};
    for (const auto &[codigo, nome] : nomes)
        if (tipo.trimmed() == QLatin1String(codigo))
            return QString::fromUtf8(nome);
    return tipo;
}

void EscreveCacheJa(TQuery *q, const QString &savepoint)
{
    TSavepointGuard trabalho(q->Database(), savepoint);
    q->ApplyUpdates();
    // Keep stands before CommitUpdates: if applying or keeping throws, the cache still holds the
    // changes and they can be written again.
    trabalho.Keep();
    q->CommitUpdates();
}

} // namespace orlex::partners
