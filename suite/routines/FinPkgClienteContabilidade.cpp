/*
 * Serves a customer's analytic accounts and the price table its customer type imposes. The account
 * routines hold no logic of their own: they pass the Cliente description, which names the
 * customer's tables and key column, to the shared role functions of ContaAnaliticaPapel. The price
 * table update is done here in SQL, within the caller's transaction.
 * RegisterFinPkgClienteContabilidade publishes them under two package names, one in ORLEX_FIS and
 * one in ORLEX_FIN.
 */
#include "suite/routines/FinPkgClienteContabilidade.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/ContaAnaliticaPapel.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace fin_pkg_cliente_contabilidade {

// Ends in a dot so that a routine's name can be appended directly. It must stay above Cliente,
// which is built from it: objects at namespace scope in one source file are initialised in the
// order they are defined.
const QString Parametro = QStringLiteral("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.");
const QString TipoCliente = QStringLiteral("ORLEX_FIN.PKG_TIPO_CLIENTE.");

// The customer as a role whose analytic accounts the package makes.
const PapelContaAnalitica Cliente{Parametro, QStringLiteral("ORLEX_FIN.CLIENTE"),
                                  QStringLiteral("CODIGO_CLIENTE"),
                                  QStringLiteral("ORLEX_FIS.CONTA_CONTABIL_CLIENTE"),
                                  QStringLiteral("ORLEX_FIS.PARAMETRO_CLIENTE")};

// Passes the routine's own short name along with the role, as the same shared function takes any
// role described by a PapelContaAnalitica.
QVariant ExisteContaContabilCliente(Connection &c, QVector<QVariant> &a)
{
    return ExisteContaContabilPapel(Cliente, QStringLiteral("EXISTE_CONTA_CONTABIL_CLIENTE"), c, a);
}

QVariant ExisteContaVinculada(Connection &c, QVector<QVariant> &a)
{
    return ExisteContaVinculadaPapel(Cliente, c, a);
}

QVariant InsereContaAnaliticaCliente(Connection &c, QVector<QVariant> &a)
{
    return InsereContaAnaliticaPapel(Cliente, QStringLiteral("INSERE_CONTA_ANALITICA_CLIENTE"),
                                     QStringLiteral("Cliente"), c, a);
}

// Replaces the customer's price tables with the one of its type, marked as default. Only a type
// with UTILIZA_TABELA_PRECO_PADRAO = 1 has this effect; NVL makes an unset flag count as 0.
QVariant AtualizarTabelaPrecoCliente(Connection &c, QVector<QVariant> &a)
{
    const QString nome = TipoCliente + QStringLiteral("ATUALIZAR_TABELA_PRECO_CLIENTE");
    // The type comes first and the customer second, in the order the parameters are registered.
    const double tipo = NumberArgument(a.value(0), nome);
    const double cliente = NumberArgument(a.value(1), nome);
    const QVariant tabela =
        SelectValue(c,
                    QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO FROM ORLEX_FIN.TIPO_CLIENTE"
                                   " WHERE SEQUENCIAL_TIPO_CLIENTE = :TIPO"
                                   "   AND NVL(UTILIZA_TABELA_PRECO_PADRAO, 0) = 1"),
                    {{QStringLiteral("TIPO"), tipo}});
    // Leaves before the delete, so a type without a table to impose does not cost the customer the
    // tables it already has.
    if (tabela.isNull())
        return {};
    const RoutineParams p{{QStringLiteral("CLIENTE"), cliente}, {QStringLiteral("TABELA"), tabela}};
    // Clearing all rows first leaves the new one as the customer's only table and only default. If
    // the insert then fails, the delete has already run, so the caller has to roll back to get the
    // old rows back.
    c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                             " WHERE CODIGO_CLIENTE = :CLIENTE"),
              {{QStringLiteral("CLIENTE"), cliente}});
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO"
                             " (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO,"
                             " PADRAO) VALUES (ORLEX_FIN.SQ_CLIENTE_TABELA_PRECO.NEXTVAL,"
                             " :CLIENTE, :TABELA, 1)"),
              p);
    return {};
}

} // namespace fin_pkg_cliente_contabilidade

// The number after each parameter list equals its length here, and the functions read their
// arguments by those positions. The two lookups are registered as functions returning text, the
// two that write as procedures whose empty result carries no value.
void RegisterFinPkgClienteContabilidade(orlex::engine::RoutineRegistry &registry)
{
    namespace f = fin_pkg_cliente_contabilidade;
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.EXISTE_CONTA_CONTABIL_CLIENTE",
                                  true, {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE"}, 2,
                                  FieldKind::String, f::ExisteContaContabilCliente));
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.EXISTE_CONTA_VINCULADA", true,
                                  {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE"}, 2, FieldKind::String,
                                  f::ExisteContaVinculada));
    registry.Register(
        MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.INSERE_CONTA_ANALITICA_CLIENTE", false,
                    {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE", "P_CODIGO_CONTA_SINTETICA"}, 3,
                    FieldKind::Unknown, f::InsereContaAnaliticaCliente));
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_TIPO_CLIENTE.ATUALIZAR_TABELA_PRECO_CLIENTE",
                                  false, {"P_SEQUENCIAL_TIPO_CLIENTE", "P_CODIGO_CLIENTE"}, 2,
                                  FieldKind::Unknown, f::AtualizarTabelaPrecoCliente));
}

} // namespace orlex::suite
