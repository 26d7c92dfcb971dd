// ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO and ORLEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO: a
// customer's debt by due date, its last purchase, its greatest debt and its average delay, as
// the customer history's statistics show them. "Today" is the date of the session's SYSDATE.
//
// The suite's inner working, as far as the module relies on it (one customer, every company):
// - VALOR_DEBITO_VENCIDO / VALOR_DEBITO_VINCENDO / VALOR_DEBITO_A_VENCER: the open value now
//   (PKG_TITULO_RECEBER.VALOR_ABERTO, PKG_CHEQUE_PRE.VALOR_ABERTO) of the customer's open titles
//   (DATA_BAIXA null) and open cheques due before today / today / after today.
// - VALOR_ULTIMA_COMPRA / DATA_ULTIMA_COMPRA: the latest issue date (no time) of the customer's
//   titles and the sum of VALOR of the titles issued that day; 0 and NULL without titles.
// - VALOR_MAIOR_ACUMULO / DATA_MAIOR_ACUMULO: at each issue date of the customer's titles, the
//   sum of VALOR of the titles issued by that day and not settled by it (DATA_BAIXA null or
//   after the day); the greatest such sum and its first day; 0 and NULL without titles.
// - VALOR_MAIOR_EXPOSICAO / DATA_MAIOR_EXPOSICAO: the same over titles and cheques together
//   (a cheque counts from its DATA until its DATA_BAIXA), at each issue date of either.
// - MEDIA_DIAS_ATRASO(customer, kind): the average, over the customer's settled items, of the
//   days settled after the due date (on time or early counts 0), rounded to 2 decimals; kind
//   "T" titles (due date carried past non-working days, PKG_FINANCEIRO.VENCIMENTO_PRORROGADO),
//   "C" cheques, "A" both; 0 without settled items.
// They read the database only and are called once per statement with a bound customer (the
// statistics ask them for one customer at a time), so they run on the client on either engine.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgClienteAcumuloDebito(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
