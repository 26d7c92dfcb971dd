// ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE, the customer's punctuality situation, and
// ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE, the refresh of the replicated credit history.
//
// The suite's inner working, as far as the module relies on it:
// - SITUACAO_PONTUALIDADE(customer): the SITUACAO of the customer's latest row of
//   ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE (the greatest key): "C" its limit is frozen by the
//   punctuality policy, "D" not; NULL without rows. Called per row from SQL: the server has it
//   too (suite/schema/server/ORLEX_FIN.sql).
// - INSERIR_HIST_PONTUALIDADE(customer, situation, situation key, policy band): appends one row
//   (key from ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE, SYSDATE, the session user). A situation
//   other than "C" or "D" raises ORA-20001. It does not commit; the calling block does.
// - ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE, P_ATUALIZOU in out,
//   P_EMPRESA_LOCAL in out): appends one row of ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL with the
//   customer's figures now (ORLEX_FIN.PKG_CLIENTE's LIMITE_CREDITO, VALOR_DEBITO and
//   PEDIDOS_PENDENTES; the available amount is the limit less both debits) for the company
//   given (the session's when NULL, given back in P_EMPRESA_LOCAL) and sets P_ATUALIZOU to 1;
//   an unknown customer leaves P_ATUALIZOU at 0 and writes nothing. It does not commit.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgHistoricoPontualCliente(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
