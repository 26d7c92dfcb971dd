// ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR: the supplier's accounts, as the supplier register's
// accounting tab calls them (a company E's chart is E's own accounts and those of the companies
// whose branch E is, ORLEX_FIS.FILIAL):
// - EXISTE_CONTA_CONTABIL_FORNEC(company, supplier): 'S' when an account of the company's chart
//   was made for the supplier (ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR), else 'N'.
// - EXISTE_CONTA_VINCULADA(company, supplier): 'S' when the supplier row names an account, or
//   the supplier has an account for the company in ORLEX_FIS.PARAMETRO_FORNECEDOR, else 'N'.
// - INSERE_CONTA_ANALITICA_FORNEC(company, supplier, synthetic account's number): makes the
//   supplier's last-level account under the synthetic account (ContaAnaliticaPapel.h), puts it
//   on the supplier row and on its account for that company, if it has one. Writes inside the
//   caller's transaction; commits nothing.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFisPkgParametroFornecedor(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
