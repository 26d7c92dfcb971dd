// ORLEX_MAT.PKG_ORDEM_COMPRA_ENTREGUE: the purchase orders an inbound invoice delivered.
//
// How it is kept (the suite's inner working): the orders an invoice delivered are the rows of
// ORLEX_MAT.ORDEM_COMPRA_ENTREGUE of the invoice. CONCATENA_ORDEM_COMPRA(invoice) is their
// distinct order numbers in ascending order joined by ", "; NULL when the invoice delivered
// none (or there is no such invoice). What the suite's package also does with the orders
// (quantities delivered, the order's balance) is left out.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterMatPkgOrdemCompraEntregue(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
