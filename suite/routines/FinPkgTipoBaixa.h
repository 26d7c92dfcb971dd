// ORLEX_FIN.PKG_TIPO_BAIXA: who may use a settlement type and which bank accounts it moves.
//
// How it is kept (the suite's inner working): ORLEX_FIN.TIPO_BAIXA_USUARIO lists the database
// users who may use each type (names compared in capitals); a user without a row for the type
// may not use it. A type whose default bank account (TIPO_BAIXA.SEQUENCIAL_CONTA_CORRENTE) is
// set and may not be replaced (PERMITE_ALTERAR_CONTA not 1) moves only that account; any other
// type moves every active account of ORLEX_FIN.CONTA_CORRENTE. An unknown type or account
// answers 0.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgTipoBaixa(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
