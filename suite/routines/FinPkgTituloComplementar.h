// ORLEX_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR and EXCLUI_TITULO_COMPLEMENTAR: a new
// receivable title that takes over what is due on a title whose boleto can no longer simply be
// issued again (a complementary title for a partly paid title, a substitute for one without
// receipts), and its removal while nothing happened to it.
//
// What the generation writes, inside the caller's transaction (it commits nothing):
// - the new title: a copy of the worked title's company, local company, customer, issuer,
//   assignor, agent, title species, index, fine, daily interest, cost object, origin and sale
//   invoice, with the number, commitment (CODIGO_EMPENHO), collection species, bank, account
//   key and due date given (due date and original due date alike), issued today, not manual,
//   without nosso número ("."), and as VALOR the worked title's updated value today ("VT") or
//   its open value today ("VA"); SEQUENCIAL_TITULO_ANTERIOR names the worked title;
// - a conversion (ORLEX_FIN.CONVERSAO_TITULO_RECEBER, today, the customer) with one item from
//   the worked title to the new one, ORIGEM 'B';
// - the worked title settled today (DATA_BAIXA), so that its open value passes to the new one.
// It refuses (ORA-20001, nothing written) a title that does not exist or is already settled, a
// title that already has a title generated this way, one generated this way itself, an empty
// number or one already used by a title of the same company, customer and title species, a
// bank that does not exist, an account that is not of that bank, a missing due date, an
// origin other than "C" / "S", a value kind other than "VA" / "VT", and a value of 0.
//
// The removal undoes that for the worked title: the generated titles, their conversion items
// and conversions, and the worked title's settlement day. It refuses a title with nothing
// generated, and a generated title that has a stored boleto, a settlement line or a
// settlement day.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgTituloComplementar(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
