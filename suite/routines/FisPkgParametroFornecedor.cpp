/*
 * Binds three supplier routines to account logic shared through ContaAnaliticaPapel.h. Each body
 * adds no rule of its own: it passes the constant Fornecedor, which says which tables and key
 * column to work on, together with the connection and the untouched argument list. Registration
 * ties the SQL names to these bodies.
 */
#include "suite/routines/FisPkgParametroFornecedor.h"

#include "suite/routines/ContaAnaliticaPapel.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace fis_pkg_parametro_fornecedor {

// Initialised by position, and all five values are strings, so two swapped entries would still
// compile and send the shared queries to the wrong table or column. The first entry ends in a dot
// because the routine names passed below come without their package.
const PapelContaAnalitica Fornecedor{
    QStringLiteral("ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR."), QStringLiteral("ORLEX_MAT.FORNECEDOR"),
    QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR"),
    QStringLiteral("ORLEX_FIS.PARAMETRO_FORNECEDOR")};

QVariant ExisteContaContabilFornec(Connection &c, QVector<QVariant> &a)
{
    return ExisteContaContabilPapel(Fornecedor, QStringLiteral("EXISTE_CONTA_CONTABIL_FORNEC"), c,
                                    a);
}

QVariant ExisteContaVinculada(Connection &c, QVector<QVariant> &a)
{
    return ExisteContaVinculadaPapel(Fornecedor, c, a);
}

// The extra "Fornecedor" is the role's word in plain text, apart from the table names held in the
// constant. Arguments must arrive as company, supplier, synthetic account, the order in which they
// are registered.
QVariant InsereContaAnaliticaFornec(Connection &c, QVector<QVariant> &a)
{
    return InsereContaAnaliticaPapel(Fornecedor, QStringLiteral("INSERE_CONTA_ANALITICA_FORNEC"),
                                     QStringLiteral("Fornecedor"), c, a);
}

} // namespace fis_pkg_parametro_fornecedor

void RegisterFisPkgParametroFornecedor(orlex::engine::RoutineRegistry &registry)
{
    namespace f = fis_pkg_parametro_fornecedor;
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_CONTABIL_FORNEC",
                                  true, {"P_CODIGO_EMPRESA", "P_CODIGO_FORNECEDOR"}, 2,
                                  FieldKind::String, f::ExisteContaContabilFornec));
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_VINCULADA", true,
                                  {"P_CODIGO_EMPRESA", "P_CODIGO_FORNECEDOR"}, 2, FieldKind::String,
                                  f::ExisteContaVinculada));
    // Registered with false and FieldKind::Unknown because it is called for its writes, while the
    // two above return a string. Its parameter names carry no P_ prefix, unlike theirs.
    registry.Register(
        MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.INSERE_CONTA_ANALITICA_FORNEC", false,
                    {"CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "CODIGO_CONTA_SINTETICA"}, 3,
                    FieldKind::Unknown, f::InsereContaAnaliticaFornec));
}

} // namespace orlex::suite
