// The amounts of payable titles against values worked out by hand: a title of 1,000.00 due on
// Friday 15/03/2024 with fine, daily interest, discount until 10/03, daily discount and boleto
// fee, before and after a partial settlement; a title without an original due date due on a
// Saturday; a rebate with both discounts; a settled title; a dollar title settled in dollars
// and in reais; the payee's description. Each value is read from SQL and from a block (on a
// server, the server's function and the C++ routine).
#include "platform/rtl/DateUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

class TituloPagar : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        Run("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')");
        Run("INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (5, "
            "'FORNECEDOR A')");
        Run("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            " VALUES (10, 'CLIENTE', 'J')");
        Run("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', "
            "'R$')");
        Run("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', "
            "'US$')");
        Run("UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1");
        // 1: 1,000.00 due Friday 15/03; fine 20.00, 0.50 a day, 2 % until 10/03, 1.00 a day
        // before the due date, boleto fee 2.50
        Titulo("1, 1000, DATE '2024-03-15', DATE '2024-03-15', 20, 0.5, 2, 'P', DATE '2024-03-10',"
               " 1, 0, 2.5, NULL, 1, 5, NULL");
        // 2: 500.00 without an original due date, due Saturday 16/03; fine 10.00, 1.00 a day
        Titulo("2, 500, NULL, DATE '2024-03-16', 10, 1, 0, 'P', NULL, 0, 0, NULL, NULL, 1, 5, NULL");
        // 3: 1,000.00 with a rebate of 100.00, 50.00 off until 20/03, 2.00 a day before 29/03
        Titulo("3, 1000, DATE '2024-03-29', DATE '2024-03-29', 0, 0, 50, 'V', DATE '2024-03-20',"
               " 2, 100, NULL, NULL, 1, 5, NULL");
        // 4: settled on 10/03; its payee is a customer
        Titulo("4, 300, DATE '2024-03-15', DATE '2024-03-15', 0, 0, 0, 'P', NULL, 0, 0, NULL,"
               " DATE '2024-03-10', 1, 5, 10");
        // 5: US$ 100.00
        Titulo("5, 100, DATE '2024-03-15', DATE '2024-03-15', 0, 0, 0, 'P', NULL, 0, 0, NULL,"
               " NULL, 2, NULL, NULL");
    }

    void Titulo(const char *valores)
    {
        Run(QStringLiteral(
                "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR,"
                " DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, MULTA, MORA_DIARIA, DESCONTO,"
                " TIPO_DESCONTO, DATA_DESCONTO, DESCONTO_DIARIO, ABATIMENTO, TAXA_BOLETO,"
                " DATA_BAIXA, CODIGO_INDICE, CODIGO_FORNECEDOR, CODIGO_CLIENTE) VALUES (%1)")
                .arg(QLatin1String(valores))
                .toUtf8()
                .constData());
    }

    void Pagamento(int id, int titulo, const char *data, double bruto, double liquido,
                   int moeda, double cotacao)
    {
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO,"
                                    " SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO, VALOR_LIQUIDO,"
                                    " MOEDA_PAGAMENTO, VALOR_COTACAO) VALUES (:ID, :T,"
                                    " TO_DATE(:D, 'DD/MM/YYYY'), :B, :L, :M, :C)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("T"), titulo},
                      {QStringLiteral("D"), QLatin1String(data)},
                      {QStringLiteral("B"), bruto},
                      {QStringLiteral("L"), liquido},
                      {QStringLiteral("M"), moeda},
                      {QStringLiteral("C"), cotacao}});
    }

    // The function for the title on the day, called per row of the title (as the list calls
    // it) and with binds.
    double Funcao(const char *function, int key, TDateTime dia)
    {
        const QString pkg = QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.") + QLatin1String(function);
        const Params params{{QStringLiteral("K"), key}, {QStringLiteral("D"), dia}};
        const QVariant porLinha = Scalar(
            QStringLiteral("SELECT %1(T.SEQUENCIAL_TITULO_PAGAR, :D) FROM ORLEX_FIN.TITULO_PAGAR T"
                           " WHERE T.SEQUENCIAL_TITULO_PAGAR = :K")
                .arg(pkg),
            params);
        const double valor = Call(pkg + QStringLiteral("(:K, :D)"), params).toDouble();
        if (porLinha.isValid()) {
            EXPECT_DOUBLE_EQ(porLinha.toDouble(), valor) << function << " of a row";
        }
        return valor;
    }
};

TEST_F(TituloPagar, UpdatedValueFollowsDueDateDiscountsAndCharges)
{
    const struct {
        int Titulo;
        TDateTime Dia;
        double Esperado;
        const char *Porque;
    } casos[] = {
        // 1000 - 2 % (20.00) - 11 days x 1.00 + 2.50
        {1, EncodeDate(2024, 3, 4), 971.50, "discount and daily discount"},
        // the discount date is past: 1000 - 3 x 1.00 + 2.50
        {1, EncodeDate(2024, 3, 12), 999.50, "daily discount only"},
        {1, EncodeDate(2024, 3, 15), 1002.50, "on the due date nothing is charged"},
        // 10 days late: 1000 + 20.00 + 10 x 0.50 + 2.50
        {1, EncodeDate(2024, 3, 25), 1027.50, "fine and interest"},
        // due on a Saturday without an original due date: free on the Monday after it
        {2, EncodeDate(2024, 3, 18), 500.00, "Monday after a Saturday due date"},
        // late from the due date, not from day zero: 500 + 10.00 + 3 x 1.00
        {2, EncodeDate(2024, 3, 19), 513.00, "late from the due date"},
        // with a rebate only the discount applies: 1000 - 100 - 50
        {3, EncodeDate(2024, 3, 18), 850.00, "rebate and discount"},
        // the discount is past: 1000 - 100 - 7 x 2.00
        {3, EncodeDate(2024, 3, 22), 886.00, "rebate and daily discount"},
        {4, EncodeDate(2024, 3, 12), 0, "settled"},
        {99, EncodeDate(2024, 3, 12), 0, "no such title"},
    };
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(Funcao("VALOR_ATUALIZADO", c.Titulo, c.Dia), c.Esperado)
            << c.Porque;
}

TEST_F(TituloPagar, SettlementsUpToTheDayReduceTheOpenAndUpdatedValues)
{
    Pagamento(1, 1, "20/03/2024", 400, 395, 1, 1);
    Pagamento(2, 1, "26/03/2024", 100, 100, 1, 1);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, EncodeDate(2024, 3, 19)), 1000);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, EncodeDate(2024, 3, 20)), 600);
    // 600 + 20.00 + 10 x 0.50 + 2.50; the payment of 26/03 is not counted yet
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ATUALIZADO", 1, EncodeDate(2024, 3, 25)), 627.50);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, EncodeDate(2024, 3, 26)), 500);
    // the net paid, whatever the day
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1)").toDouble(), 495);
    // settled: nothing open on or after the day, the whole value before it
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 4, EncodeDate(2024, 3, 10)), 0);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 4, EncodeDate(2024, 3, 9)), 300);
}

TEST_F(TituloPagar, ForeignSettlementsCountInTheTitlesCurrencyByTheirRate)
{
    Pagamento(1, 5, "14/03/2024", 40, 40, 2, 0);
    Pagamento(2, 5, "15/03/2024", 51.23, 51.23, 1, 5.123); // R$ 51.23 at 5.123 = US$ 10.00
    Pagamento(3, 5, "15/03/2024", 30, 30, 1, 0);          // no rate: not counted
    const Params p{{QStringLiteral("D"), EncodeDate(2024, 3, 15)}};
    EXPECT_NEAR(Call("ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(5, :D, 2)", p).toDouble(), 50,
                1e-9);
    EXPECT_NEAR(Call("ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(5, :D, 0)", p).toDouble(), 50,
                1e-9);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 5, EncodeDate(2024, 3, 15)), 50);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 5, EncodeDate(2024, 3, 14)), 60);
}

TEST_F(TituloPagar, DescriptionIsTheCustomerElseTheSupplier)
{
    EXPECT_EQ(Call("ORLEX_FIN.DESCRICAO_TITULO(1)").toString(), QStringLiteral("FORNECEDOR A"));
    EXPECT_EQ(Call("ORLEX_FIN.DESCRICAO_TITULO(4)").toString(), QStringLiteral("CLIENTE"));
    EXPECT_TRUE(Call("ORLEX_FIN.DESCRICAO_TITULO(5)").toString().isEmpty());
    EXPECT_TRUE(Call("ORLEX_FIN.DESCRICAO_TITULO(99)").toString().isEmpty());
}

TEST_F(TituloPagar, SalesOrdersComeFromTheInvoiceOrTheDueDatesLink)
{
    // invoice 7 belongs to orders 200 and 101, invoice 8 to order 101
    Run("INSERT INTO ORLEX_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO,"
        " NUMERO_REFERENCIA_CLIENTE) VALUES (200, 'FRI-B', 'CLI-2')");
    Run("INSERT INTO ORLEX_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO,"
        " NUMERO_REFERENCIA_CLIENTE) VALUES (101, 'FRI-A', NULL)");
    Run("INSERT INTO ORLEX_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (70, 200)");
    Run("INSERT INTO ORLEX_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (71, 101)");
    Run("INSERT INTO ORLEX_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (80, 101)");
    Run("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_INVOICE VALUES (7, 70)");
    Run("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_INVOICE VALUES (7, 71)");
    Run("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_INVOICE VALUES (8, 80)");
    // title 1 is invoice 7's own; title 3 too, but it is one of invoice 8's due dates
    Run("UPDATE ORLEX_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 7"
        " WHERE SEQUENCIAL_TITULO_PAGAR IN (1, 3)");
    Run("INSERT INTO ORLEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO_NOTA,"
        " SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 3, 8)");
    const auto ordens = [this](int titulo, int coluna) {
        return Call(QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA(%1, %2)")
                        .arg(titulo)
                        .arg(coluna))
            .toString();
    };
    EXPECT_EQ(ordens(1, 1), QStringLiteral("101,200"));
    EXPECT_EQ(ordens(1, 2), QStringLiteral("FRI-A,FRI-B"));
    EXPECT_EQ(ordens(1, 3), QStringLiteral("CLI-2"));
    EXPECT_EQ(ordens(3, 1), QStringLiteral("101"));
    EXPECT_TRUE(ordens(3, 3).isEmpty());
    EXPECT_TRUE(ordens(2, 1).isEmpty());
}

} // namespace
