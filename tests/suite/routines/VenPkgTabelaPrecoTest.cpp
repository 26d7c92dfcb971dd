// The price of a product in a price table, and the price line the order entry reads of it
// (with its base table's), against the rows written here.
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

class VenPkgTabelaPreco : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        Run("INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA,"
            " DESCRICAO) VALUES (1, 100, 'BASE')");
        Run("INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA,"
            " DESCRICAO, SEQUENCIAL_TABELA_BASE) VALUES (2, 200, 'VAREJO', 1)");
        Run("INSERT INTO ORLEX_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO,"
            " PRECO_LIBERADO) VALUES (1, 7, 10.5, 10)");
        Run("INSERT INTO ORLEX_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO,"
            " PRECO_LIBERADO, PRECO_PROMOCAO) VALUES (2, 7, 12.3456, 12, 11.9)");
    }
};

} // namespace

TEST_F(VenPkgTabelaPreco, UnitPriceOfTheProductInTheTable)
{
    const char *const preco =
        "ORLEX_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:T, :P, NULL, NULL, NULL, NULL)";
    const struct {
        int Tabela, Produto;
        QVariant Esperado;
    } cases[] = {{2, 7, 12.3456}, {1, 7, 10.5}, {2, 8, QVariant()}, {3, 7, QVariant()}};
    for (const auto &c : cases) {
        const QVariant v =
            Call(preco, {{QStringLiteral("T"), c.Tabela}, {QStringLiteral("P"), c.Produto}});
        EXPECT_EQ(v.isValid(), c.Esperado.isValid()) << c.Tabela << " " << c.Produto;
        EXPECT_DOUBLE_EQ(v.toDouble(), c.Esperado.toDouble()) << c.Tabela << " " << c.Produto;
    }
}

// The table function is read in FROM through TABLE(..): on a server the client runs it once and
// its row reaches the statement as a parameter.
TEST_F(VenPkgTabelaPreco, PriceLineReadsTheBaseTable)
{
    const QString linha = QStringLiteral(
        "SELECT P.PRECO_MINIMO || '/' || P.TABELA_PRECO_BASE || '/' || P.NUMERO_TABELA_BASE ||"
        " '/' || P.PRECO_BASE || '/' || P.PRECO_PROMOCAO"
        "  FROM TABLE(ORLEX_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(2, 7, 1, 1, 1, SYSDATE, 1, 1, 1,"
        "             1, 1, 0)) P");
    EXPECT_EQ(Scalar(linha).toString(), QStringLiteral("12,3456/1/100/10,5/11,9"));
}
