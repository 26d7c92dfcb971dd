/*
 * Builds one text out of the restriction rows of a product-line preference and offers it to SQL as
 * a function. The registered routine only turns its argument into a number and passes it to
 * SifBloqueado.
 */
#include "suite/routines/FinPkgClienteOcorrencias.h"

#include "suite/routines/RoutineSupport.h"

#include <QStringList>

namespace orlex::suite {

QVariant SifBloqueado(orlex::engine::Connection &connection, double idLinhaCliente)
{
    std::shared_ptr<orlex::engine::Statement> q =
        connection.Prepare(QStringLiteral("SELECT CODIGO_SIF FROM ORLEX_VEN.RESTRICAO_SIF_CLIENTE"
                                          " WHERE ID_LINHA_CLIENTE = :LINHA AND CODIGO_SIF IS NOT"
                                          " NULL ORDER BY ID_RESTRICAO_SIF_CLIENTE"));
    q->Reset();
    q->Bind(QStringLiteral("LINHA"), idLinhaCliente);
    QStringList sifs;
    // Going through qint64 writes a number read as 1234567.0 as "1234567"; QString::number on the
    // double itself would give "1.23457e+06".
    while (q->Step())
        sifs << QString::number(qint64(q->ValueDouble(0)));
    q->Reset();
    // An invalid QVariant, not an empty text, tells the caller that no row was found.
    if (sifs.isEmpty())
        return {};
    return sifs.join(QStringLiteral(", "));
}

void RegisterFinPkgClienteOcorrencias(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO", true, {"P_ID_LINHA_CLIENTE"}, 1,
        orlex::engine::FieldKind::String,
        [](orlex::engine::Connection &c, QVector<QVariant> &a) -> QVariant {
            return SifBloqueado(
                c,
                NumberArgument(a.value(0), QStringLiteral("ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO")));
        }));
}

} // namespace orlex::suite
