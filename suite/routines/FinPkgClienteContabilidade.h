// The suite's packages that the customer register's accounting and commercial tabs call.
//
// ORLEX_FIS.PKG_PARAMETRO_CLIENTE (a company E's chart is E's own accounts and those of the
// companies whose branch E is, ORLEX_FIS.FILIAL):
// - EXISTE_CONTA_CONTABIL_CLIENTE(company, customer): 'S' when an account of the company's
//   chart was made for the customer (ORLEX_FIS.CONTA_CONTABIL_CLIENTE), else 'N'.
// - EXISTE_CONTA_VINCULADA(company, customer): 'S' when the customer row names an account, or
//   the customer has an account for the company in ORLEX_FIS.PARAMETRO_CLIENTE, else 'N'.
// - INSERE_CONTA_ANALITICA_CLIENTE(company, customer, synthetic account's number): makes a new
//   last-level account under the synthetic account of the company's chart (number: the
//   highest of its sub-accounts + 1, the next free one; name: the customer's; the synthetic's
//   type; classification: the synthetic's and the sub-account's position), records it as made
//   for the customer, and puts it on the customer row and on the customer's account for that
//   company in ORLEX_FIS.PARAMETRO_CLIENTE, if it has one. ORA-20001 for a customer or
//   synthetic account that does not exist, or an account that is inactive or has no
//   sub-accounts. Writes inside the caller's transaction; commits nothing.
// ORLEX_FIN.PKG_TIPO_CLIENTE:
// - ATUALIZAR_TABELA_PRECO_CLIENTE(customer type key, customer): when the type imposes its
//   price table (UTILIZA_TABELA_PRECO_PADRAO 1 and a table), the customer's price tables
//   (ORLEX_FIN.CLIENTE_TABELA_PRECO) become that one table, as the default; otherwise nothing
//   changes. Commits nothing.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgClienteContabilidade(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
