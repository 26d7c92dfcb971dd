/*
 * Answers two yes-or-no questions about a settlement type: whether the session's user may use it,
 * and whether it may move a given bank account. Both routines count matching rows and reduce the
 * count to 1 or 0, so an unknown key simply matches nothing.
 */
#include "suite/routines/FinPkgTipoBaixa.h"

#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

void RegisterFinPkgTipoBaixa(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO", true, {"P_CODIGO_TIPO_BAIXA"}, 1,
        FieldKind::Integer, [](Connection &c, Args &a) -> QVariant {
            static const QString n = QStringLiteral("ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO");
            // A type without user rows is closed to everybody, since the count is then 0.
            // SessionUser has to give the name in capitals, as only the column is converted.
            const QVariant permitido = SelectValue(
                c,
                QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_BAIXA_USUARIO U\n"
                               " WHERE U.CODIGO_TIPO_BAIXA = :CODIGO\n"
                               "   AND UPPER(U.USUARIO) = :USUARIO"),
                {{QStringLiteral("CODIGO"), NumberArgument(a.value(0), n)},
                 {QStringLiteral("USUARIO"), SessionUser(c)}});
            return permitido.toInt() > 0 ? 1 : 0;
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE", true,
        {"P_CODIGO_TIPO_BAIXA", "P_SEQUENCIAL_CONTA_CORRENTE"}, 2, FieldKind::Integer,
        [](Connection &c, Args &a) -> QVariant {
            static const QString n =
                QStringLiteral("ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE");
            // The two tables share no join condition; each is narrowed by its own key, and the
            // last condition decides on the pair. For a type with default account 5 that may not
            // be replaced, account 5 gives 1 and account 7 gives 0; once replacing is allowed, 7
            // gives 1 too. A Null PERMITE_ALTERAR_CONTA counts as not allowed, and an inactive
            // account is refused even when it is the default.
            const QVariant permitido = SelectValue(
                c,
                QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_BAIXA T,\n"
                               "       ORLEX_FIN.CONTA_CORRENTE C\n"
                               " WHERE T.CODIGO_TIPO_BAIXA = :CODIGO\n"
                               "   AND C.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                               "   AND C.ATIVA = 1\n"
                               "   AND (T.SEQUENCIAL_CONTA_CORRENTE IS NULL\n"
                               "        OR NVL(T.PERMITE_ALTERAR_CONTA, 0) = 1\n"
                               "        OR T.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE)"),
                {{QStringLiteral("CODIGO"), NumberArgument(a.value(0), n)},
                 {QStringLiteral("CONTA"), NumberArgument(a.value(1), n)}});
            return permitido.toInt() > 0 ? 1 : 0;
        }));
}

} // namespace orlex::suite
