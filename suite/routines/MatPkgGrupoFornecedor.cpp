/*
 * Links a supplier to material groups by inserting the missing rows of GRUPO_FORNECEDOR. The
 * arguments pick the reach: one group, the active groups of a family, or the active groups of all
 * families. Checks come before the insert, and a refusal leaves as a database exception, so a
 * refused call has written nothing. Repeating a call adds no second link.
 */
#include "suite/routines/MatPkgGrupoFornecedor.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace mat_pkg_grupo_fornecedor {

// Fixed notation with no decimals keeps long codes readable in messages: 1234567 gives "1234567",
// where the default format would give "1.23457e+06".
QString Numero(double n)
{
    return QString::number(n, 'f', 0);
}

// Mimics an error raised by PL/SQL: the number stands both in the text and in the exception's
// code, so the two must change together.
[[noreturn]] void Recusa(const QString &texto)
{
    throw EDatabaseError(QStringLiteral("ORA-20001: ") + texto, 20001);
}

QVariant Incluir(Connection &c, QVector<QVariant> &a)
{
    const QString nome = QStringLiteral("ORLEX_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR");
    const double familia = NumberArgument(a.value(0), nome);
    const double fornecedor = NumberArgument(a.value(1), nome);
    const double grupo = NumberArgument(a.value(2), nome);
    // The insert below reads only GRUPO and takes the supplier's code as a plain value, so this is
    // the one place where an unknown supplier is noticed.
    if (SelectValue(
            c, QStringLiteral("SELECT 1 FROM ORLEX_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
            {{QStringLiteral("F"), fornecedor}})
            .isNull())
        Recusa(QStringLiteral("Fornecedor %1 não encontrado.").arg(Numero(fornecedor)));
    const RoutineParams p{{QStringLiteral("F"), fornecedor},
                          {QStringLiteral("FAMILIA"), familia},
                          {QStringLiteral("GRUPO"), grupo}};
    // %1 receives the condition that chooses the groups; NOT EXISTS then drops those already
    // linked. With active groups 1, 2 and 5 in a family and 2 already linked, only 1 and 5 are
    // inserted.
    const QString faltando = QStringLiteral(
        "INSERT INTO ORLEX_MAT.GRUPO_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_FAMILIA, CODIGO_GRUPO)"
        " SELECT :F, G.CODIGO_FAMILIA, G.CODIGO_GRUPO FROM ORLEX_MAT.GRUPO G"
        " WHERE %1 AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.GRUPO_FORNECEDOR GF"
        " WHERE GF.CODIGO_FORNECEDOR = :F AND GF.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
        " AND GF.CODIGO_GRUPO = G.CODIGO_GRUPO)");
    const RoutineParams f{{QStringLiteral("F"), fornecedor}, {QStringLiteral("FAMILIA"), familia}};
    if (familia > 0 && grupo > 0) {
        // Without this check a mistyped group would select no row and the call would end silently.
        // ATIVO is not tested here, so an inactive group can be linked when named explicitly.
        if (SelectValue(
                c,
                QStringLiteral("SELECT 1 FROM ORLEX_MAT.GRUPO WHERE CODIGO_FAMILIA = :FAMILIA"
                               " AND CODIGO_GRUPO = :GRUPO"),
                {{QStringLiteral("FAMILIA"), familia}, {QStringLiteral("GRUPO"), grupo}})
                .isNull())
            Recusa(QStringLiteral("Grupo %1 da família %2 não cadastrado.")
                       .arg(Numero(grupo), Numero(familia)));
        c.Execute(
            faltando.arg(QStringLiteral("G.CODIGO_FAMILIA = :FAMILIA AND G.CODIGO_GRUPO = :GRUPO")),
            p);
    } else if (familia > 0) {
        // A null ATIVO counts as active. A family with no active groups inserts nothing and raises
        // no error.
        c.Execute(
            faltando.arg(QStringLiteral("G.CODIGO_FAMILIA = :FAMILIA AND NVL(G.ATIVO, 1) = 1")), f);
    } else {
        // Reached whenever the family is zero or negative, whatever the group argument holds.
        c.Execute(faltando.arg(QStringLiteral("NVL(G.ATIVO, 1) = 1")),
                  {{QStringLiteral("F"), fornecedor}});
    }
    return {};
}

} // namespace mat_pkg_grupo_fornecedor

void RegisterMatPkgGrupoFornecedor(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeRoutine("ORLEX_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR", false,
                                  {"P_CODIGO_FAMILIA", "P_CODIGO_FORNECEDOR", "P_CODIGO_GRUPO"}, 3,
                                  FieldKind::Unknown, mat_pkg_grupo_fornecedor::Incluir));
}

} // namespace orlex::suite
