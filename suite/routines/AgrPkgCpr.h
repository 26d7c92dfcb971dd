// ORLEX_AGR.PKG_CPR: the conversion of a money value into a quantity of a crop.
//
// The suite's inner working, as far as the module relies on it:
// - CONVERTE_VALOR_UNIDADE(crop key, value, base date): the value divided by the price of one
//   unit of the crop in force at the base date (the ORLEX_AGR.CULTURA_PRECO row of the latest
//   DATA not after the base date's day), to four decimals; 0 when the crop has no price by
//   then or its price is 0. A NULL value reads as 0 and a NULL base date as today.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterAgrPkgCpr(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
