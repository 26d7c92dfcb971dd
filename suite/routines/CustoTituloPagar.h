// The cost lines of a payable title made by the database, inside the caller's transaction
// (they commit nothing; an error leaves the caller to undo its own work):
// - ORLEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(p_nota, p_titulo, p_vencimento):
//   the title's lines rebuilt from its inbound invoice's cost distribution
//   (ORLEX_MAT.NOTA_ENTRADA_CUSTO): one line per invoice line, of ORIGEM 'M', its value the
//   invoice line's share of the title's VALOR rounded to the cent, the last line taking what is
//   left so that the lines add up to the value to the cent. It refuses (ORA-20001, nothing
//   changed) a title that does not exist and an invoice without a distribution or whose
//   distribution adds up to 0. The due date is taken and not used.
// - ORLEX_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(p_id_tabela_rateio,
//   p_sequencial_titulo_pagar): the title's lines replaced by the apportionment table's
//   (ORLEX_GER.TABELA_RATEIO_ITEM), each its PERCENTUAL of the title's VALOR to the cent, the
//   last taking what is left. It refuses a title that does not exist, a table without lines and
//   one whose percentages do not add up to 100.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterCustoTituloPagar(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
