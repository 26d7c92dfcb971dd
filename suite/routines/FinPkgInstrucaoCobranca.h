// ORLEX_FIN.PKG_INSTRUCAO_COBRANCA: who may give a collection instruction.
//
// How it is kept (the suite's inner working): ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO lists the
// database users an instruction is restricted to. An instruction without rows there is open to
// every user; one with rows only to the users listed. The names are compared in capitals.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFinPkgInstrucaoCobranca(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
