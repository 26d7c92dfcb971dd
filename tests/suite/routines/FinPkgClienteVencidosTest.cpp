// A customer's overdue and late titles: how many of its unsettled titles are due before today,
// or lie a number of days late within a window (both ends included), and their open values;
// settled titles, titles not yet due and other customers' titles do not count.
#include "platform/rtl/DateUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

// The rows and the clock set up here are shared by both tests, and each expected count and sum is
// worked out from them. A title added or a date moved changes those figures in both tests, so
// recompute them together.
class FinPkgClienteVencidos : public orlex::test::RoutineTest {
protected:
    // The clock stands at 10:00 while due dates carry no time of day. A title due today must still
    // count as 0 days late, so a routine that compared the full time would already take title 4 as
    // overdue.
    void SetUp() override
    {
        // Friday 10/05/2024 at 10:00; titles of customer 100 due 30/04 (10 days late), 10/04 (30),
        // 09/05 (1), 10/05 (today), 20/05 (not due), one settled; one of customer 200 due 30/04.
        FDb->Context().Clock = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
        // These are the rows the titles point at: company 1, index 1, title species 1 and the two
        // customers.
        FDb->ExecuteScript(QStringLiteral(
            "UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1;\n"
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE)"
            "  VALUES (1, 'EMPRESA', 1);\n"
            "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', "
            "'R$');\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
            "  DESCRICAO) VALUES (1, 'DM', 'Duplicata');\n"
            "INSERT INTO ORLEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, "
            "'NORTE');\n"
            "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO,"
            "  DESCRICAO) VALUES (1, 1, 'ATIVO');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, "
            "SEQUENCIAL_REGIAO_VENDA,"
            "  SEQUENCIAL_SITUACAO_CLIENTE) VALUES (100, 'ALFA', 'J', 1, 1);\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, "
            "SEQUENCIAL_REGIAO_VENDA,"
            "  SEQUENCIAL_SITUACAO_CLIENTE) VALUES (200, 'BETA', 'J', 1, 1);\n"));
        // Count and value are checked together because a sum alone can mislead: 1000 + 500 + 300
        // is 1800, but so is 1000 + 800, which would include the settled title.
        const struct {
            int chave, cliente;
            const char *vencimento;
            double valor;
            // A settled title gets 01/04/2024 as its DATA_BAIXA; the others get a null there,
            // which is what makes them unsettled.
            bool baixado;
        } titulos[] = {
            {1, 100, "2024-04-30", 1000, false}, {2, 100, "2024-04-10", 500, false},
            {3, 100, "2024-05-09", 300, false},  {4, 100, "2024-05-10", 200, false},
            {5, 100, "2024-05-20", 2000, false}, {6, 100, "2024-04-01", 800, true},
            {7, 200, "2024-04-30", 900, false},
        };
        // No payments are entered, so the open value of an unsettled title is its whole VALOR.
        for (const auto &t : titulos)
            Run("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM,"
                " CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA, VALOR, CODIGO_INDICE)"
                " VALUES (:K, 1, 1, 1, :N, 'F', :C, DATE '2024-03-01', TO_DATE(:V, 'YYYY-MM-DD'),"
                " :B, :VALOR, 1)",
                {{QStringLiteral("K"), t.chave},
                 {QStringLiteral("N"), QString::number(t.chave)},
                 {QStringLiteral("C"), t.cliente},
                 {QStringLiteral("V"), QLatin1String(t.vencimento)},
                 {QStringLiteral("B"), t.baixado ? QVariant(EncodeDate(2024, 4, 1)) : QVariant()},
                 {QStringLiteral("VALOR"), t.valor}});
    }
};

TEST_F(FinPkgClienteVencidos, OverdueTitlesAreTheUnsettledDueBeforeToday)
{
    // 1, 2 and 3; not the one due today nor the settled one.
    EXPECT_EQ(Call("ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_VENCIDOS_CLIENTE(:c)",
                   {{QStringLiteral("c"), 100}})
                  .toDouble(),
              3);
    // 1000 + 500 + 300; the title due today would raise it to 2000.
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_VENCIDOS_CLIENTE(:c)",
                          {{QStringLiteral("c"), 100}})
                         .toDouble(),
                     1800);
    EXPECT_EQ(Call("ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_VENCIDOS_CLIENTE(:c)",
                   {{QStringLiteral("c"), 300}})
                  .toDouble(),
              0);
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_VENCIDOS_CLIENTE(:c)",
                          {{QStringLiteral("c"), 300}})
                         .toDouble(),
                     0);
}

// The closing query adds up all customers for 1 to 30 days: three titles of customer 100 and one
// of customer 200 make 4.
TEST_F(FinPkgClienteVencidos, LateTitlesAreThoseWithinTheWindowBothEndsIncluded)
{
    // Days late are today less the due date. The window 1..10 takes titles 3 and 1 (300 + 1000),
    // and 10..30 takes 1 and 2 (1000 + 500), so the title at exactly 10 days falls in both. A
    // negative bound reaches titles not yet due: -10 is the one due 20/05. The last window would
    // hold the settled title, 39 days late, and must stay empty.
    const struct {
        int de, ate;
        double quantidade, valor;
    } casos[] = {
        {1, 10, 2, 1300}, {10, 30, 2, 1500},   {11, 29, 0, 0},
        {0, 0, 1, 200},   {-10, -10, 1, 2000}, {31, 999, 0, 0},
    };
    for (const auto &c : casos) {
        // Names the window in the message of either check below when it fails.
        SCOPED_TRACE(std::to_string(c.de) + ".." + std::to_string(c.ate));
        const orlex::test::RoutineTest::Params p{
            {QStringLiteral("c"), 100}, {QStringLiteral("i"), c.de}, {QStringLiteral("f"), c.ate}};
        EXPECT_EQ(
            Call("ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_ATRASOS_CLIENTE(:c, :i, :f)", p).toDouble(),
            c.quantidade);
        EXPECT_DOUBLE_EQ(
            Call("ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_ATRASOS_CLIENTE(:c, :i, :f)", p).toDouble(),
            c.valor);
    }
    // Per row, as the customer history list asks.
    EXPECT_EQ(
        Scalar(QStringLiteral(
                   "SELECT SUM(ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_ATRASOS_CLIENTE(C.CODIGO_CLIENTE,"
                   " 1, 30)) FROM ORLEX_FIN.CLIENTE C"))
            .toDouble(),
        4);
}

} // namespace
