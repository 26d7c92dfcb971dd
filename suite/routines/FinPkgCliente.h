// ORLEX_FIN.PKG_CLIENTE: a customer's credit figures and the manual block and unblock.
//
// The suite's inner working, as far as the module relies on it:
// - LIMITE_CREDITO: the customer's CLIENTE.LIMITE_CREDITO (NULL when none is set).
// - VALOR_DEBITO: the open value of the customer's open titles and open cheques, now.
// - PEDIDOS_PENDENTES: the value of pending orders; the stand-in keeps no orders, so 0.
// - BLOQUEIO_DESBLOQUEIO_MANUAL: appends one row to ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (key
//   from its sequence, SYSDATE, the session user, the reason, its code, the type, the
//   previous situation and the observation) and moves the customer to the situation given;
//   with BLOQUEIO_DESBLOQUEIO_REDE = 1 the same for every other customer of its store network
//   (same CGC or CGC_MATRIZ as its CGC or CGC_MATRIZ), each with its own previous situation.
//   With VISTAR_DESBLOQUEIO = 1 an unblock is only asked for: the row is a block ("B") of
//   reason 1, awaiting approval, with the reason text given. DESBLOQUEAR_COM_TIT_VENCIDOS
//   (the user's confirmation of overdue titles in the network) is accepted and not kept. It
//   does not commit; the calling block does.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgCliente(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
