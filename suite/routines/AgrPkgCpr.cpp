/*
 * Answers how many units of a crop a money value buys, by looking up the price in force on the
 * base date and dividing by it. The registration at the end ties the calculation to its SQL name.
 */
#include "suite/routines/AgrPkgCpr.h"

#include "suite/routines/RoutineSupport.h"

#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// A separate literal from the name registered below, so a rename has to touch both.
const QString Nome = QStringLiteral("ORLEX_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE");

double ConverteValorUnidade(Connection &c, const ArgumentReader &a)
{
    const double cultura = a.Number(0, Nome);
    const double valor = a.Number(1, Nome);
    // The price of the day: a base date with a time still finds that day's price.
    const double dia = std::floor(a.MomentOrNow(c, 2, Nome)) + 1;
    // For a base date of 45000.75 dia is 45001: a row dated 45000.9 still counts, one dated 45001
    // does not. The crop is filtered outside the subquery too, because the date it finds may also
    // belong to other crops' rows.
    const QVariant preco = SelectValue(
        c,
        QStringLiteral("SELECT P.PRECO_UNIDADE FROM ORLEX_AGR.CULTURA_PRECO P"
                       " WHERE P.ID_CULTURA = :CULTURA AND P.DATA < :DIA"
                       "   AND P.DATA = (SELECT MAX(X.DATA) FROM ORLEX_AGR.CULTURA_PRECO X"
                       "                  WHERE X.ID_CULTURA = :CULTURA AND X.DATA < :DIA)"),
        {{QStringLiteral("CULTURA"), cultura}, {QStringLiteral("DIA"), dia}});
    const double unidade = preco.isNull() ? 0 : preco.toDouble();
    // Guards the division; a missing price was turned into 0 just above.
    if (unidade == 0)
        return 0;
    // Four decimals: 100 at a price of 3 gives 33.3333.
    return std::round(valor / unidade * 10000.0) / 10000.0;
}

} // namespace

void RegisterAgrPkgCpr(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeNumberRoutine("ORLEX_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE",
                                        {"P_ID_CULTURA", "P_VALOR", "P_DATA_BASE"}, 2,
                                        ConverteValorUnidade));
}

} // namespace orlex::suite
