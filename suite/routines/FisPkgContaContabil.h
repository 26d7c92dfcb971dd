// ORLEX_FIS.PKG_CONTA_CONTABIL: the chart of accounts, as far as the partner registers rely on
// it.
//
// - POSSUI_FILHOS(CODIGO_CONTA_CONTABIL): 1 when the account has sub-accounts (an account of
//   its company whose CONTA_PAI is its CONTA: a synthetic account, which receives no
//   postings), 0 when it has none or when no account has that code.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterFisPkgContaContabil(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
