// The work-row list of the settlement being prepared ("Q_Recebimento_Titulo"): the rows of
// ORLEX_FIN.WORK_RECEBIMENTO whose three keys are above 0, each with its title, the title's
// species, the account numbers (CONTA_CA1, CONTA_CA2, CONTA_CD1, CONTA_CD2) of its four account
// keys, the title's open value (VALOR_ABERTO) and the sums ACRESCIMOS and DESCONTOS. Its cached
// updates write the work table; before a row is posted each account number becomes the key of
// that account of the settlement's company, or of a company it is listed for as a branch.
#pragma once

#include "platform/db/DBTables.h"

#include <QStringList>
#include <QVector>

#include <functional>

namespace orlex::receivables {

// The list's statement as designed, without a condition on the titles.
QStringList SqlListaTrabalho();

// The list, owned by the component and named "Q_Recebimento_Titulo"; `empresa` answers the
// company of the settlement whenever a row is posted. Not opened.
TQuery *NovaListaTrabalho(TComponent *owner, std::function<double()> empresa);

// Gives the list its designed SQL restricted to the work rows of the placeholder movement 1
// whose titles are those given (values bound), and opens it on its first row.
void AbreListaTrabalho(TQuery *lista, const QVector<double> &titulos);

// Gives the list its designed SQL (every work row) and opens it.
void AbreListaTrabalho(TQuery *lista);

} // namespace orlex::receivables
