/*
 * Answers price queries on the sales price tables through two routines: one gives a whole price
 * line with the base table's data beside it, the other just the unit price. Both look the price up
 * in ITEM_PRECO by price table and product, their first two arguments, and take the remaining ones
 * only to keep the full parameter list. The price line is described in two places that must agree:
 * the SELECT that fills it and the column lists given at registration.
 */
#include "suite/routines/VenPkgTabelaPreco.h"

#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;
using orlex::engine::Routine;

namespace {

const QString PacoteTabelaPreco = QStringLiteral("ORLEX_VEN.PKG_TABELA_PRECO.");

// The left joins keep the line when there is no base table or the base does not price the product.
// Say table 5 prices product 7 at 12 and has base 2, which prices it at 10: the line starts 12, 2,
// 7, the number of table 2, 10. Without product 7 in table 2, the third and fifth values are NULL;
// without a base, the second is 0 and the next three are NULL.
QVector<QVector<QVariant>> PplTabelaPreco(Connection &connection, QVector<QVariant> &args)
{
    const QString name = PacoteTabelaPreco + QStringLiteral("PPL_TABELA_PRECO");
    const double table = NumberArgument(args.value(0), name);
    const double product = NumberArgument(args.value(1), name);
    auto st = connection.Prepare(QStringLiteral(
        "SELECT I.PRECO, NVL(T.SEQUENCIAL_TABELA_BASE, 0), B.SEQUENCIAL_PRODUTO, TB.NUMERO_TABELA,"
        "       B.PRECO, I.PRECO_LIBERADO, I.PRECO_PROMOCAO, I.PESO_MINIMO_NEGOCIADO"
        "  FROM ORLEX_VEN.ITEM_PRECO I"
        " INNER JOIN ORLEX_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = "
        "I.SEQUENCIAL_TABELA_PRECO"
        "  LEFT JOIN ORLEX_VEN.TABELA_PRECO TB ON TB.SEQUENCIAL_TABELA_PRECO = "
        "T.SEQUENCIAL_TABELA_BASE"
        "  LEFT JOIN ORLEX_VEN.ITEM_PRECO B ON B.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_BASE"
        "                                  AND B.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " WHERE I.SEQUENCIAL_TABELA_PRECO = :TABELA AND I.SEQUENCIAL_PRODUTO = :PRODUTO"));
    st->Bind(QStringLiteral("TABELA"), table);
    st->Bind(QStringLiteral("PRODUTO"), product);
    QVector<QVector<QVariant>> rows;
    // Values are copied by position, so the order of the SELECT list alone decides which declared
    // column each one lands in.
    while (st->Step()) {
        QVector<QVariant> row;
        for (int c = 0; c < st->ColumnCount(); ++c)
            row << st->Value(c);
        rows << row;
    }
    return rows;
}

} // namespace

void RegisterVenPkgTabelaPreco(orlex::engine::RoutineRegistry &registry)
{
    Routine ppl;
    ppl.Name = PacoteTabelaPreco + QStringLiteral("PPL_TABELA_PRECO");
    ppl.Params = {QStringLiteral("P_SEQUENCIAL_TABELA_PRECO"),
                  QStringLiteral("P_SEQUENCIAL_PRODUTO"),
                  QStringLiteral("P_CODIGO_EMPRESA"),
                  QStringLiteral("P_CODIGO_CLIENTE"),
                  QStringLiteral("P_SEQUENCIAL_CONDICAO_PAGAMENTO"),
                  QStringLiteral("P_DATA_EMISSAO"),
                  QStringLiteral("P_SEQUENCIAL_LINHA"),
                  QStringLiteral("P_SEQUENCIAL_REGIAO_VENDA"),
                  QStringLiteral("P_CODIGO_REPRESENTANTE"),
                  QStringLiteral("P_ID_ESPECIE_COBRANCA"),
                  QStringLiteral("P_ID_SECAO_COMERCIAL"),
                  QStringLiteral("P_PESO")};
    // Fixes the count at all twelve parameters, although PplTabelaPreco reads just positions 0 and
    // 1.
    ppl.MinArgs = ppl.MaxArgs = int(ppl.Params.size());
    // Same order as the SELECT list in PplTabelaPreco, with one entry in ColumnKinds for each
    // name. The first is I.PRECO under the name PRECO_MINIMO, the fifth B.PRECO as PRECO_BASE. A
    // column added or moved in one place has to follow in the other two.
    ppl.Columns = {QStringLiteral("PRECO_MINIMO"),
                   QStringLiteral("TABELA_PRECO_BASE"),
                   QStringLiteral("SEQUENCIAL_PRODUTO_BASE"),
                   QStringLiteral("NUMERO_TABELA_BASE"),
                   QStringLiteral("PRECO_BASE"),
                   QStringLiteral("PRECO_LIBERADO"),
                   QStringLiteral("PRECO_PROMOCAO"),
                   QStringLiteral("PESO_MINIMO_NEGOCIADO")};
    ppl.ColumnKinds = {FieldKind::Float, FieldKind::Integer, FieldKind::Integer, FieldKind::Integer,
                       FieldKind::Float, FieldKind::Float,   FieldKind::Float,   FieldKind::Float};
    ppl.Rows = PplTabelaPreco;
    registry.Register(ppl);
    registry.Register(MakeRoutine(
        "ORLEX_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", true,
        {"P_SEQUENCIAL_TABELA_PRECO", "P_SEQUENCIAL_PRODUTO", "P_SEQUENCIAL_LINHA",
         "P_SEQUENCIAL_CONDICAO_PAGAMENTO", "P_CODIGO_CLIENTE", "P_SEQUENCIAL_REGIAO_VENDA"},
        6, FieldKind::Float, [](Connection &c, QVector<QVariant> &a) -> QVariant {
            const QString n = PacoteTabelaPreco + QStringLiteral("VALOR_UNITARIO_TABELA");
            // Reads the same ITEM_PRECO.PRECO that the price line returns as PRECO_MINIMO, so both
            // routines agree on the price of a product.
            return SelectValue(c,
                               QStringLiteral("SELECT PRECO FROM ORLEX_VEN.ITEM_PRECO"
                                              " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA"
                                              "   AND SEQUENCIAL_PRODUTO = :PRODUTO"),
                               {{QStringLiteral("TABELA"), NumberArgument(a.value(0), n)},
                                {QStringLiteral("PRODUTO"), NumberArgument(a.value(1), n)}});
        }));
}

} // namespace orlex::suite
