// ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO(ID_LINHA_CLIENTE): the SIF establishment numbers that a
// customer refuses for one product-line preference (ORLEX_VEN.RESTRICAO_SIF_CLIENTE), as one
// text in the order they were added, joined by ", "; Null when the line refuses none. Runs in
// the server too: the customer register's product-line list calls it per row.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

#include <QString>

namespace orlex::suite {

ORLEX_SUITE_API QVariant SifBloqueado(orlex::engine::Connection &connection, double idLinhaCliente);
ORLEX_SUITE_API void RegisterFinPkgClienteOcorrencias(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
