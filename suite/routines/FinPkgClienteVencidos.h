// ORLEX_FIN.PKG_CLIENTE: a customer's overdue and late title figures, as the customer history
// list shows them per row.
//
// The suite's inner working, as far as the module relies on it ("today" is the date of the
// session's clock, a title's due day the date of its DATA_VENCIMENTO):
// - QTDE_TITULOS_VENCIDOS_CLIENTE(customer): how many of the customer's receivable titles
//   without DATA_BAIXA fall due before today.
// - VALOR_TITULOS_VENCIDOS_CLIENTE(customer): the open value now (PKG_TITULO_RECEBER.
//   VALOR_ABERTO) of those titles, to the cent.
// - QTDE_TITULOS_ATRASOS_CLIENTE(customer, first day, last day) and
//   VALOR_TITULOS_ATRASOS_CLIENTE(the same): the same for the titles without DATA_BAIXA whose
//   days late (today minus the due day) lie between the two numbers, both included.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgClienteVencidos(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
