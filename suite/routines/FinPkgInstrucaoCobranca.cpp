/*
 * Answers, with a single query, whether the session's user may use a collection instruction. The
 * query yields 1 or 0 for an instruction in the catalogue and no row for an unknown one, and the
 * routine turns the missing row into 0.
 */
#include "suite/routines/FinPkgInstrucaoCobranca.h"

#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

void RegisterFinPkgInstrucaoCobranca(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    // 1 when the session's user may use the instruction, 0 when not or when the catalogue
    // has no such instruction.
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO", true, {"P_CODIGO_INSTRUCAO_COBRANCA"},
        1, FieldKind::Integer, [](Connection &c, Args &a) -> QVariant {
            static const QString n =
                QStringLiteral("ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO");
            const double codigo = NumberArgument(a.value(0), n);
            // With rows for U1 and U2, U1 gets 1 and U3 gets 0; with no rows, all three get 1.
            // Removing the last user row therefore opens the instruction to everyone. Only the
            // column is put in capitals here, so the match relies on SessionUser giving the name
            // in capitals.
            const QVariant permitido = SelectValue(
                c,
                QStringLiteral("SELECT CASE WHEN NOT EXISTS (\n"
                               "         SELECT 1 FROM ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO U\n"
                               "          WHERE U.CODIGO_INSTRUCAO_COBRANCA =\n"
                               "                I.CODIGO_INSTRUCAO_COBRANCA)\n"
                               "         OR EXISTS (\n"
                               "         SELECT 1 FROM ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO U\n"
                               "          WHERE U.CODIGO_INSTRUCAO_COBRANCA =\n"
                               "                I.CODIGO_INSTRUCAO_COBRANCA\n"
                               "            AND UPPER(U.USUARIO) = :USUARIO)\n"
                               "       THEN 1 ELSE 0 END\n"
                               "  FROM ORLEX_FIN.INSTRUCAO_COBRANCA I\n"
                               " WHERE I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("USUARIO"), SessionUser(c)}});
            // Null means that the outer query found no instruction, which must not be taken for an
            // open one.
            return permitido.isNull() ? 0 : permitido.toInt();
        }));
}

} // namespace orlex::suite
