// ORLEX_FIN.PKG_CHEQUE_PRE: the balances of a received cheque, and its removal with the
// receivable settlement it paid (EXCLUIR, a procedure called from a block).
//
// How they are kept (the suite's inner working): a cheque is open until its DATA_BAIXA is set;
// its write-off lines (ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA) each settle VALOR_BRUTO of it on
// their DATA. Past its due date an open cheque earns the daily interest percentage
// PERCENTUAL_MORA_CHEQUE of its company's ORLEX_FIN.PARAMETROS on the open value, per day.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API double ChequeValorAberto(orlex::engine::Connection &connection, double key,
                                         TDateTime moment);
ORLEX_SUITE_API double ChequeValorAtualizado(orlex::engine::Connection &connection, double key,
                                             TDateTime moment);

ORLEX_SUITE_API void RegisterFinPkgChequePre(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
