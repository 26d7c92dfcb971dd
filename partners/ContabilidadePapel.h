// What the accounting tabs of the role registers (customer and supplier) share: the names of
// the ledger-account types and the writing of a data set's cached changes as one piece of the
// open work.
#pragma once

#include <QString>

class TQuery;

namespace orlex::partners {

// "Despesas", "Receitas", "Custo", "Ativo" or "Passivo" for the type codes D, R, C, A and P
// (blanks around the code ignored); any other code as it stands.
QString NomeTipoContaContabil(const QString &tipo);

// The data set's cached changes written at once inside a savepoint of the given name, in the
// open transaction; the cache is emptied once the piece was kept. A failure undoes the piece
// alone and is raised.
void EscreveCacheJa(TQuery *q, const QString &savepoint);

} // namespace orlex::partners
