// ORLEX_FIN.PKG_FINANCEIRO: the financial calendar of the companies.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

// VENCIMENTO_PRORROGADO(company, date): the date (without time) carried past Saturdays,
// Sundays and the holidays of ORLEX_FIN.FERIADO of the company or of every company (0).
ORLEX_SUITE_API TDateTime VencimentoProrrogado(orlex::engine::Connection &connection,
                                               double company, TDateTime date);
// The same over the holidays of the balance functions' cache, read from its copy when usavel
// (SaldosCache::Usavel, asked once by the calling function).
class SaldosCache;
ORLEX_SUITE_API TDateTime VencimentoProrrogado(SaldosCache &calendar, bool usavel, double company,
                                               TDateTime date);

ORLEX_SUITE_API void RegisterFinPkgFinanceiro(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
