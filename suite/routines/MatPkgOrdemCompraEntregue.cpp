/*
 * Registers a one-argument text function with the engine. Its body turns the argument into a
 * number, runs one query and joins the rows in the order the query gives them.
 */
#include "suite/routines/MatPkgOrdemCompraEntregue.h"

#include "suite/routines/RoutineSupport.h"

#include <QStringList>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

void RegisterMatPkgOrdemCompraEntregue(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeRoutine(
        "ORLEX_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA", true,
        {"P_SEQUENCIAL_NOTA_ENTRADA"}, 1, FieldKind::String,
        [](Connection &c, QVector<QVariant> &a) -> QVariant {
            static const QString n =
                QStringLiteral("ORLEX_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA");
            // Answered here because NumberArgument reads NULL as 0, which would search for an
            // invoice 0.
            if (!a.value(0).isValid() || a.value(0).isNull())
                return {};
            std::shared_ptr<orlex::engine::Statement> q = c.Prepare(QStringLiteral(
                "SELECT DISTINCT ID_ORDEM_COMPRA FROM ORLEX_MAT.ORDEM_COMPRA_ENTREGUE"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA ORDER BY ID_ORDEM_COMPRA"));
            q->Reset();
            q->Bind(QStringLiteral("NOTA"), NumberArgument(a.value(0), n));
            QStringList ordens;
            while (q->Step())
                ordens << QString::number(q->ValueInt64(0));
            q->Reset();
            // Rows for orders 12, 7 and 12 give "7, 12"; with no rows the invalid QVariant stands
            // for NULL, not an empty text.
            return ordens.isEmpty() ? QVariant() : QVariant(ordens.join(QStringLiteral(", ")));
        }));
}

} // namespace orlex::suite
