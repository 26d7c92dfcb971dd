/*
 * Registers one lookup in the engine's routine registry; its body is a lambda that answers a
 * yes/no question with a single query and keeps no state between calls.
 */
#include "suite/routines/FisPkgContaContabil.h"

#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

void RegisterFisPkgContaContabil(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeRoutine(
        "ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", true, {"P_CODIGO_CONTA_CONTABIL"}, 1,
        FieldKind::Float, [](Connection &c, QVector<QVariant> &a) -> QVariant {
            const double codigo = NumberArgument(
                a.value(0), QStringLiteral("ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"));
            // The argument is the account's code, but children point to their parent by CONTA
            // within a company, so P first turns the code into that pair. An unknown code and a
            // childless account both give no row, hence 0.
            const QVariant filho = SelectValue(
                c,
                QStringLiteral(
                    "SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL P"
                    "  JOIN ORLEX_FIS.CONTA_CONTABIL F"
                    "    ON F.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND F.CONTA_PAI = P.CONTA"
                    " WHERE P.CODIGO_CONTA_CONTABIL = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}});
            return filho.isNull() ? 0.0 : 1.0;
        }));
}

} // namespace orlex::suite
