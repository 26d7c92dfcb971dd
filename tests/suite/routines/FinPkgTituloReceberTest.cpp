// The balances of receivable titles and cheques against values worked out by hand: one title
// of 1,000.00 due on Friday 15/03/2024, under both ways of storing interest and fine, with a
// partial settlement, a due date on a Saturday and one on a holiday; the currency functions;
// the printable number and the instalment. Each value is read from SQL and from a block (on a
// server, the server's function and the C++ routine).
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class TituloReceber : public orlex::test::RoutineTest {
protected:
    TituloReceber() : RoutineTest("titulos.db") {}

    void SetUp() override
    {
        Run("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')");
        Run("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA,"
            " PERCENTUAL_MORA_CHEQUE, CODIGO_INSTRUCAO_CANCELAMENTO) VALUES (1, '-', 0.1, 9)");
        Run("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            " VALUES (10, 'CLIENTE', 'J')");
        Run("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', "
            "'R$')");
        Run("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', "
            "'US$')");
        Run("INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (2, DATE '2024-03-15', 5.0123)");
        Run("INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (2, DATE '2024-03-20', 5.1)");
        Run("UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 2");
        Run("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            " VALUES (1, 'A VISTA', 'D')");
        Run("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            " VALUES (2, 'CANCELAMENTO', 'N')");
        Run("INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA, DESCRICAO)"
            " VALUES (0, DATE '2024-05-01', 'Dia do Trabalho')");
    }

    // A title of company 1 and customer 10, due on the day given, in reais.
    void Titulo(int key, double valor, TDateTime vencimento, double mora, double multa,
                int indice = 1)
    {
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER"
                                    " (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO,"
                                    "  CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR,"
                                    "  MORA_DIARIA, MULTA, CODIGO_INDICE)"
                                    " VALUES (:K, 1, :N, 10, DATE '2024-02-14', :V, :VALOR, :MORA,"
                                    "  :MULTA, :I)"),
                     {{QStringLiteral("K"), key},
                      {QStringLiteral("N"), QStringLiteral("NF%1").arg(key)},
                      {QStringLiteral("V"), vencimento},
                      {QStringLiteral("VALOR"), valor},
                      {QStringLiteral("MORA"), mora},
                      {QStringLiteral("MULTA"), multa},
                      {QStringLiteral("I"), indice}});
    }

    void Metodos(const char *mora, const char *multa)
    {
        FDb->Execute(
            QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = :A, CALCULO_MULTA = :B"),
            {{QStringLiteral("A"), QLatin1String(mora)},
             {QStringLiteral("B"), QLatin1String(multa)}});
    }

    // The function of the package for the title at the moment, called with the title's key as
    // the list calls it (a column of the row) and as a bind.
    double Funcao(const char *function, int key, TDateTime base)
    {
        const QString pkg =
            QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER.") + QLatin1String(function);
        const Params params{{QStringLiteral("K"), key}, {QStringLiteral("D"), base}};
        const QVariant porLinha =
            Scalar(QStringLiteral("SELECT %1(T.SEQUENCIAL_TITULO_RECEBER, :D) FROM"
                                  " ORLEX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER"
                                  " = :K")
                       .arg(pkg),
                   params);
        const double valor = Call(pkg + QStringLiteral("(:K, :D)"), params).toDouble();
        if (porLinha.isValid()) {
            EXPECT_EQ(porLinha.toDouble(), valor) << function << " of a row";
        }
        return valor;
    }
};

} // namespace

TEST_F(TituloReceber, InterestAndFineFollowHowTheTitleStoresThem)
{
    // 1,000.00 due 15/03/2024, 30 days late on 14/04/2024: interest of 0.0333 % a day is 9.99,
    // the fine of 2 % is 20.00, whether the title holds the percentages or the amounts.
    struct Case {
        const char *CalculoMora, *CalculoMulta;
        double MoraDiaria, MultaTitulo;
    };
    const Case cases[] = {
        {"METODO_C", "METODO_A", 0.0333, 2},  // daily percentage, fine percentage
        {"METODO_A", "METODO_C", 0.333, 20},  // daily amount, fine amount
        {"METODO_C", "METODO_C", 0.0333, 20}, // daily percentage, fine amount
    };
    int key = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(key);
        Metodos(c.CalculoMora, c.CalculoMulta);
        Titulo(key, 1000, EncodeDate(2024, 3, 15), c.MoraDiaria, c.MultaTitulo);
        const TDateTime base = EncodeDate(2024, 4, 14);
        EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", key, base), 1000);
        EXPECT_DOUBLE_EQ(Funcao("VALOR_MORA", key, base), 9.99);
        EXPECT_DOUBLE_EQ(Funcao("VALOR_MULTA", key, base), 20);
        EXPECT_DOUBLE_EQ(Funcao("VALOR_ATUALIZADO", key, base), 1029.99);
        // On the due day itself nothing is added.
        EXPECT_DOUBLE_EQ(Funcao("VALOR_ATUALIZADO", key, EncodeDateTime(2024, 3, 15, 18, 0, 0, 0)),
                         1000);
        ++key;
    }
}

TEST_F(TituloReceber, SettlementLinesReduceTheOpenValueFromTheirDate)
{
    Metodos("METODO_C", "METODO_A");
    Titulo(1, 1000, EncodeDate(2024, 3, 15), 0.0333, 2);
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, ACRESCIMO1, VALOR_LIQUIDO, DATA) VALUES (1, 1, 400, 1.2, 401.2, DATE "
        "'2024-03-20')");
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 2, 100, 100, DATE '2024-03-25')");
    // Before the first line the whole value is open.
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, EncodeDate(2024, 3, 19)), 1000);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, EncodeDate(2024, 3, 20)), 600);
    // 500.00 open on 14/04: interest 500 × 0.0333 % × 30 = 4.995 → 5.00, fine 10.00.
    const TDateTime base = EncodeDate(2024, 4, 14);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, base), 500);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_MORA", 1, base), 5);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ATUALIZADO", 1, base), 515);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_RECEBIDO", 1, base), 501.2);
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(1)").toDouble(), 100);
    // A settled title is open by nothing, whatever its lines.
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2024-04-20'");
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, base), 0);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ATUALIZADO", 1, base), 0);
    EXPECT_DOUBLE_EQ(Funcao("VALOR_MORA", 1, base), 0);
    // The open value without a date is the one of now; a title that does not exist has none.
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(99)").toDouble(), 0);
}

TEST_F(TituloReceber, DueDatesOnNonWorkingDaysAreCarriedToTheNextWorkingDay)
{
    Metodos("METODO_C", "METODO_A");
    // Saturday 16/03/2024 is carried to Monday 18; Wednesday 01/05/2024 (holiday) to 02/05.
    struct Case {
        TDateTime Due, Base;
        double Mora;
    };
    const Case cases[] = {
        {EncodeDate(2024, 3, 16), EncodeDate(2024, 3, 18), 0},
        {EncodeDate(2024, 3, 16), EncodeDate(2024, 3, 19), 1}, // 3 days × 0.3333
        {EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 2), 0},
        {EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 3), 0.67}, // 2 days
    };
    int key = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(key);
        Titulo(key, 1000, c.Due, 0.03333, 2);
        EXPECT_DOUBLE_EQ(Funcao("VALOR_MORA", key, c.Base), c.Mora);
        EXPECT_DOUBLE_EQ(Funcao("VALOR_MULTA", key, c.Base), c.Mora > 0 ? 20 : 0);
        ++key;
    }
    EXPECT_EQ(Call("TO_CHAR(ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, DATE '2024-03-16'),"
                   " 'DD/MM/YYYY')")
                  .toString(),
              u"18/03/2024");
}

TEST_F(TituloReceber, CurrencyRatesAndSettledValueInAnotherIndex)
{
    struct Case {
        int Indice;
        TDateTime Day;
        double Rate;
    };
    const Case cases[] = {
        {2, EncodeDate(2024, 3, 15), 5.0123},
        {2, EncodeDateTime(2024, 3, 15, 16, 30, 0, 0), 5.0123}, // the day, whatever the time
        {2, EncodeDate(2024, 3, 16), 0},                        // no rate for that day
        {1, EncodeDate(2024, 3, 16), 1},                        // the national currency
        {3, EncodeDate(2024, 3, 15), 0},                        // an index without rates
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.VALOR_INDICE(:I, :D)",
                              {{QStringLiteral("I"), c.Indice}, {QStringLiteral("D"), c.Day}})
                             .toDouble(),
                         c.Rate)
            << c.Indice;

    // US$ 100.00, 40.00 settled on 16/03: in reais at the latest rate up to the 18th,
    // 40 × 5.0123 = 200.49; at the 20th's rate 204.00; in its own index 40.00.
    Titulo(1, 100, EncodeDate(2024, 3, 15), 0, 0, 2);
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 1, 40, 40, DATE '2024-03-16')");
    const char *const liquidado = "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, :D, :I)";
    EXPECT_DOUBLE_EQ(
        Call(liquidado, {{QStringLiteral("D"), EncodeDate(2024, 3, 18)}, {QStringLiteral("I"), 1}})
            .toDouble(),
        200.49);
    EXPECT_DOUBLE_EQ(
        Call(liquidado, {{QStringLiteral("D"), EncodeDate(2024, 3, 20)}, {QStringLiteral("I"), 1}})
            .toDouble(),
        204);
    EXPECT_DOUBLE_EQ(
        Call(liquidado, {{QStringLiteral("D"), EncodeDate(2024, 3, 20)}, {QStringLiteral("I"), 2}})
            .toDouble(),
        40);
    // Converted value with an exchange result: US$ 100.00 at 5.1 plus a profit of 12.50.
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_LUCRO_PERDA = 12.5");
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.VALOR_TITULO_LUCRO_PERDA(1, DATE '2024-03-21')").toDouble(),
                     522.5);
}

// A statement that asks the same rates row after row reads each once; a rate written since,
// by this session or by another one, is what the next statement reads.
TEST_F(TituloReceber, RatesAskedPerRowFollowTheRatesWritten)
{
    // due on the 15th (5.0123), the 16th (no rate), the 20th (5.1) and the 15th again
    Titulo(1, 100, EncodeDate(2024, 3, 15), 0, 0, 2);
    Titulo(2, 100, EncodeDate(2024, 3, 16), 0, 0, 2);
    Titulo(3, 100, EncodeDate(2024, 3, 20), 0, 0, 2);
    Titulo(4, 100, EncodeDate(2024, 3, 15), 0, 0, 2);
    // each row's rate weighted by its key, and the latest rate up to the due date in reais
    // (VALOR_TITULO_LUCRO_PERDA: US$ 100.00 at that rate)
    const auto porLinha = [this] {
        return Scalar(QStringLiteral("SELECT ROUND(SUM(ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE,"
                                     " T.DATA_VENCIMENTO) * T.SEQUENCIAL_TITULO_RECEBER), 4)"
                                     " FROM ORLEX_FIN.TITULO_RECEBER T"))
            .toDouble();
    };
    const auto convertidos = [this] {
        return Scalar(QStringLiteral("SELECT SUM(ORLEX_FIN.VALOR_TITULO_LUCRO_PERDA("
                                     "T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO))"
                                     " FROM ORLEX_FIN.TITULO_RECEBER T"))
            .toDouble();
    };
    // 5.0123 × (1 + 4) + 5.1 × 3; 501.23 × 3 (the 16th takes the 15th's) + 510.00
    EXPECT_DOUBLE_EQ(porLinha(), 40.3615);
    EXPECT_DOUBLE_EQ(convertidos(), 2013.69);
    // this session writes the 16th's rate: + 5.05 × 2; the 16th converts at 5.05
    Run("INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (2, DATE '2024-03-16', 5.05)");
    EXPECT_DOUBLE_EQ(porLinha(), 50.4615);
    EXPECT_DOUBLE_EQ(convertidos(), 2017.46);
    // another session changes the 15th's rate to 5: 5 × 5 + 10.1 + 15.3
    auto other = FSuite.Open();
    other->StartTransaction();
    other->Execute(QStringLiteral("UPDATE ORLEX_FIN.INDICE_COTACAO SET VALOR = 5"
                                  " WHERE CODIGO_INDICE = 2 AND DATA = DATE '2024-03-15'"));
    other->Commit();
    EXPECT_DOUBLE_EQ(porLinha(), 50.4);
    EXPECT_DOUBLE_EQ(convertidos(), 2015);
    // inside this session's open transaction the rate removed is read at once
    FDb->StartTransaction();
    Run("DELETE FROM ORLEX_FIN.INDICE_COTACAO WHERE CODIGO_INDICE = 2 AND DATA = DATE "
        "'2024-03-20'");
    EXPECT_DOUBLE_EQ(porLinha(), 35.1);
    FDb->Rollback();
    EXPECT_DOUBLE_EQ(porLinha(), 50.4);
}

// A list asks the cancelled value of every title: past the first few titles the statement
// reads every title's at once; a cancellation written since is in the next statement's.
TEST_F(TituloReceber, CancelledValuesOfAListFollowTheSettlementsWritten)
{
    for (int key = 1; key <= 40; ++key)
        Titulo(key, 100, EncodeDate(2024, 3, 15), 0, 0);
    const auto cancela = [this](int key, double valor) {
        FDb->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA"
                           " (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                           "  VALOR_LIQUIDO, DATA) VALUES (:K, 2, :V, :V, DATE '2024-03-16')"),
            {{QStringLiteral("K"), key}, {QStringLiteral("V"), valor}});
    };
    // cancellations of titles asked early and late in the statement; a plain settlement of 39
    cancela(2, 10.1);
    cancela(2, 0.01);
    cancela(35, 30);
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (39, 1, 50, 50, DATE '2024-03-16')");
    // each title's value weighted by its key, so that a value given to another title shows
    const auto lista = [this] {
        return Scalar(
                   QStringLiteral("SELECT ROUND(SUM(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO("
                                  "T.SEQUENCIAL_TITULO_RECEBER) * T.SEQUENCIAL_TITULO_RECEBER), 2)"
                                  " FROM ORLEX_FIN.TITULO_RECEBER T"))
            .toDouble();
    };
    // 10.11 × 2 + 30 × 35
    EXPECT_DOUBLE_EQ(lista(), 1070.22);
    for (const int key : {2, 35, 39})
        EXPECT_DOUBLE_EQ(
            Call("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(:K)", {{QStringLiteral("K"), key}})
                .toDouble(),
            key == 2    ? 10.11
            : key == 35 ? 30
                        : 0)
            << key;
    cancela(38, 1);
    EXPECT_DOUBLE_EQ(lista(), 1108.22);
    FDb->StartTransaction();
    Run("DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 35");
    EXPECT_DOUBLE_EQ(lista(), 58.22);
    FDb->Rollback();
    EXPECT_DOUBLE_EQ(lista(), 1108.22);
}

TEST_F(TituloReceber, PrintableNumberInstalmentPortfolioAndWithdrawal)
{
    const char *const formata =
        "ORLEX_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(:E, :N, :P, :S, :F)";
    struct Case {
        const char *Numero;
        double Parcela;
        const char *Separador, *Formato, *Esperado;
    };
    const Case cases[] = {
        {"12345", 2, "/", "00", "12345/02"},
        {" 12345 ", 3, "", "", "12345-3"}, // the company's separator
        {"A1", 12, "-", "0", "A1-12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Call(formata, {{QStringLiteral("E"), 1},
                                 {QStringLiteral("N"), QString::fromUtf8(c.Numero)},
                                 {QStringLiteral("P"), c.Parcela},
                                 {QStringLiteral("S"), QString::fromUtf8(c.Separador)},
                                 {QStringLiteral("F"), QString::fromUtf8(c.Formato)}})
                      .toString(),
                  QString::fromUtf8(c.Esperado));

    // Three titles of one invoice are 1/3, 2/3, 3/3 by due date; one without invoice takes
    // the end of its number.
    for (int key = 1; key <= 3; ++key)
        Titulo(key, 100, EncodeDate(2024, 3, 15) + 10 * (3 - key), 0, 0);
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_NOTA_SAIDA = 77");
    Titulo(4, 100, EncodeDate(2024, 3, 15), 0, 0);
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = '777/4' WHERE "
        "SEQUENCIAL_TITULO_RECEBER = 4");
    const char *const parcela = "ORLEX_FIN.PARCELA(:K)";
    EXPECT_EQ(Call(parcela, {{QStringLiteral("K"), 1}}).toString(), u"3/3");
    EXPECT_EQ(Call(parcela, {{QStringLiteral("K"), 3}}).toString(), u"1/3");
    EXPECT_EQ(Call(parcela, {{QStringLiteral("K"), 4}}).toString(), u"4");

    Run("INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO)"
        " VALUES (1, 'Simples', 1)");
    Run("INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO)"
        " VALUES (5, 'Descontada', 0)");
    Run("INSERT INTO ORLEX_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, DATA, CODIGO_CARTEIRA) "
        "VALUES (1, 1, DATE '2024-03-01', 5)");
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_BORDERO = 1 WHERE "
        "SEQUENCIAL_TITULO_RECEBER = 2");
    // The description is the customer's name; none without a customer or a title.
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER "
        "= 4");
    const char *const descricao = "ORLEX_FIN.DESCRICAO_TITULO_RECEBER(:K)";
    EXPECT_EQ(Call(descricao, {{QStringLiteral("K"), 1}}).toString(), u"CLIENTE");
    EXPECT_TRUE(Call(descricao, {{QStringLiteral("K"), 4}}).isNull());
    EXPECT_TRUE(Call(descricao, {{QStringLiteral("K"), 99}}).isNull());

    const char *const carteira = "ORLEX_FIN.CARTEIRA_ATUAL(:K)";
    EXPECT_EQ(Call(carteira, {{QStringLiteral("K"), 2}}).toInt(), 5);
    EXPECT_EQ(Call(carteira, {{QStringLiteral("K"), 1}}).toInt(), 1);
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET RETORNADO_CARTEIRA_COBRANCA = 1");
    EXPECT_EQ(Call(carteira, {{QStringLiteral("K"), 2}}).toInt(), 1);

    Run("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO)"
        " VALUES (9, 'PEDIDO DE BAIXA')");
    Run("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
        " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 9, 3)");
    const char *const retirada = "ORLEX_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(:K)";
    EXPECT_EQ(Call(retirada, {{QStringLiteral("K"), 3}}).toInt(), 1);
    EXPECT_EQ(Call(retirada, {{QStringLiteral("K"), 2}}).toInt(), 0);
}

TEST_F(TituloReceber, OpenTitleViewAndChequeBalances)
{
    FDb->Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
    Metodos("METODO_C", "METODO_A");
    Titulo(1, 1000, EncodeDate(2024, 3, 15), 0.0333, 2);
    Titulo(2, 50, EncodeDate(2024, 4, 20), 0, 0);
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER "
        "= 2");
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO")).toInt(),
        1);
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT DIAS_ATRASO FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO")).toInt(),
        30);
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1)").toDouble(), 1029.99);

    // A cheque of 300.00 due 04/04, 10 days late at 0.1 % a day: 303.00; 100.00 written off
    // leaves 200.00 open, 202.00 updated.
    Run("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE,"
        " NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) VALUES (1, 1, 10, '000123', 300,"
        " DATE '2024-03-04', DATE '2024-04-04')");
    const QString cheque = QStringLiteral("ORLEX_FIN.PKG_CHEQUE_PRE.%1(1, SYSDATE)");
    EXPECT_DOUBLE_EQ(Call(cheque.arg(QLatin1String("VALOR_ABERTO"))).toDouble(), 300);
    EXPECT_DOUBLE_EQ(Call(cheque.arg(QLatin1String("VALOR_ATUALIZADO"))).toDouble(), 303);
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA (ID_RECEBIMENTO_CHEQUE_FATURA,"
        " SEQUENCIAL_CHEQUE_PRE, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
        " VALUES (1, 1, 1, 100, 100, DATE '2024-04-10')");
    EXPECT_DOUBLE_EQ(Call(cheque.arg(QLatin1String("VALOR_ABERTO"))).toDouble(), 200);
    EXPECT_DOUBLE_EQ(Call(cheque.arg(QLatin1String("VALOR_ATUALIZADO"))).toDouble(), 202);
    EXPECT_DOUBLE_EQ(Call(cheque.arg(QLatin1String("VALOR_RECEBIDO"))).toDouble(), 100);
    // The customer's debt: the title's open value and the cheque's.
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(10)").toDouble(), 1200);
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(11)").toDouble(), 0);
    // its credit limit, as a customer list's filter asks row by row, and its pending orders
    Run("UPDATE ORLEX_FIN.CLIENTE SET LIMITE_CREDITO = 2500.5 WHERE CODIGO_CLIENTE = 10");
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(10)").toDouble(), 2500.5);
    EXPECT_FALSE(Call("ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(11)").isValid());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE"
                                    " NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(CODIGO_CLIENTE), 0)"
                                    " > 2500"))
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(10, 0, 0)").toDouble(), 0);
}

// The balance functions read what another session committed at their next call: the embedded
// engine's copy of the balances reads again when the file changed, and on a server the
// functions read through to the server at every call (their copy hears only its own
// connection, so it is not used there).
TEST_F(TituloReceber, AnotherSessionsSettlementIsReadAtTheNextCall)
{
    Titulo(1, 1000, EncodeDate(2024, 3, 15), 0.0333, 2);
    const TDateTime base = EncodeDate(2024, 3, 20);
    const struct {
        const char *Function;
        double Before, After;
    } cases[] = {
        {"VALOR_ABERTO", 1000, 900},
        {"VALOR_RECEBIDO", 0, 100},
        // 0.0333 a day for the 5 days late (0.17) and the fine of 2 % of what is open
        {"VALOR_ATUALIZADO", 1020.17, 918.17},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Funcao(c.Function, 1, base), c.Before) << c.Function;
    auto other = FSuite.Open();
    other->StartTransaction();
    other->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 1, 100, 100, DATE '2024-03-18')"));
    // not yet committed: not seen
    EXPECT_DOUBLE_EQ(Funcao("VALOR_ABERTO", 1, base), 1000);
    other->Commit();
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Funcao(c.Function, 1, base), c.After) << c.Function;
}

// A text that is not a number where a number is expected is refused on both roads: the C++
// routine answers ORA-06502 (the block's call, and SQL on the embedded engine); the server
// converts the argument before its function runs and answers ORA-01722 (docs/postgresql.md).
TEST_F(TituloReceber, ATextThatIsNotANumberIsRefused)
{
    Titulo(1, 1000, EncodeDate(2024, 3, 15), 0, 0);
    const auto codigo = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const EDatabaseError &e) {
            return e.ErrorCode();
        }
        return 0;
    };
    const char *const calls[] = {
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO('X', SYSDATE)",
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO('1a', SYSDATE)",
        "ORLEX_FIN.VALOR_INDICE('X', SYSDATE)",
    };
    for (const char *call : calls) {
        const QString c = QString::fromUtf8(call);
        EXPECT_EQ(codigo([&] { Scalar(QStringLiteral("SELECT %1 FROM DUAL").arg(c)); }),
                  FSuite.Server() ? 1722 : 6502)
            << call;
        EXPECT_EQ(codigo([&] { orlex::test::BlockValue(*FDb, c); }), 6502) << call;
    }
}

namespace {

// The nosso número of titles at three banks: 237 counts per bank (its counter 100, its
// account 1's counter 7), 341 per account (its own counter 500; account 2, the bank's
// default, at 10; account 4 at 20 with a range that ended at 20), 104 per bank without a
// numbering set and without a counter, its account 3's range starting at 5000; 399 counts
// per account and has no default account.
class NossoNumero : public orlex::test::RoutineTest {
protected:
    NossoNumero() : RoutineTest("numeros.db") {}

    void SetUp() override
    {
        Run("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')");
        Run("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            " VALUES (10, 'CLIENTE', 'J')");
        Run("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO)"
            " VALUES (237, 'BRADESCO', 'B', 100)");
        Run("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO,"
            " SEQUENCIAL_CONTA_CORRENTE) VALUES (341, 'ITAU', 'C', 500, 2)");
        Run("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO)"
            " VALUES (104, 'CAIXA', NULL)");
        Run("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO)"
            " VALUES (399, 'HSBC', 'C')");
        Run("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            " VALUES (1, 237, 1234)");
        Run("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            " VALUES (2, 341, 4321)");
        Run("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            " VALUES (3, 104, 555)");
        Conta(1, 1, 7, QVariant(), QVariant());
        Conta(2, 2, 10, QVariant(), QVariant());
        Conta(3, 3, QVariant(), 5000, 9999);
        Conta(4, 2, 20, 1, 20);
    }

    void Conta(int key, int agencia, const QVariant &numero, const QVariant &ini,
               const QVariant &fim)
    {
        FDb->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE,"
                           " CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA,"
                           " NUMERO_BOLETO, NOSSO_NUMERO_INI, NOSSO_NUMERO_FIM)"
                           " VALUES (:K, 1, :A, :K, :N, :I, :F)"),
            {{QStringLiteral("K"), key},
             {QStringLiteral("A"), agencia},
             {QStringLiteral("N"), numero},
             {QStringLiteral("I"), ini},
             {QStringLiteral("F"), fim}});
    }

    // A title at a bank and account (0: none), with a correspondent bank and account (0:
    // none) and the nosso número it holds.
    void Titulo(int key, int banco, int conta, int correspondente, int contaCorrespondente,
                const QVariant &nossoNumero = QStringLiteral("."))
    {
        const auto orNull = [](int v) { return v == 0 ? QVariant() : QVariant(v); };
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER"
                                    " (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO,"
                                    "  CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR,"
                                    "  CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE,"
                                    "  BANCO_CORRESPONDENTE, SEQ_CONTA_CORRESPONDENTE,"
                                    "  NUMERO_TITULO_BANCO)"
                                    " VALUES (:K, 1, :NUMERO, 10, DATE '2024-02-14',"
                                    "  DATE '2024-03-15', 100, :B, :C, :BC, :CC, :NN)"),
                     {{QStringLiteral("K"), key},
                      {QStringLiteral("NUMERO"), QString::number(key)},
                      {QStringLiteral("B"), orNull(banco)},
                      {QStringLiteral("C"), orNull(conta)},
                      {QStringLiteral("BC"), orNull(correspondente)},
                      {QStringLiteral("CC"), orNull(contaCorrespondente)},
                      {QStringLiteral("NN"), nossoNumero}});
    }

    // The block the boleto issue runs, and the number the title holds afterwards.
    static QString Gera(orlex::engine::Connection &db, int key)
    {
        db.Execute(QStringLiteral("BEGIN ORLEX_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO("
                                  "p_sequencial_titulo_receber => :K); END;"),
                   {{QStringLiteral("K"), key}});
        return orlex::test::ValueOf(db,
                                    QStringLiteral("SELECT NUMERO_TITULO_BANCO"
                                                   "  FROM ORLEX_FIN.TITULO_RECEBER"
                                                   " WHERE SEQUENCIAL_TITULO_RECEBER = :K"),
                                    {{QStringLiteral("K"), key}})
            .toString();
    }
    QString Gera(int key) { return Gera(*FDb, key); }

    double Contador(const char *sql) { return Scalar(QString::fromUtf8(sql)).toDouble(); }
};

} // namespace

TEST_F(NossoNumero, TheNextNumberComesFromTheCounterOfTheGoverningBankOrAccount)
{
    struct Case {
        int Key, Banco, Conta, Correspondente, ContaCorrespondente;
        const char *Expected;
    };
    const Case cases[] = {
        {1, 237, 1, 0, 0, "101"},  // per bank: the bank's counter, not the account's
        {2, 237, 0, 0, 0, "102"},  // the same counter again
        {3, 341, 2, 0, 0, "11"},   // per account: the account's counter, not the bank's
        {4, 341, 0, 0, 0, "12"},   // no account on the title: the bank's default account
        {5, 104, 3, 0, 0, "5000"}, // no numbering (per bank), no counter: the range's start
        {6, 104, 3, 0, 0, "5001"}, //
        {7, 237, 1, 341, 4, "21"}, // the correspondent's account, past its range's end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Key);
        Titulo(c.Key, c.Banco, c.Conta, c.Correspondente, c.ContaCorrespondente);
        EXPECT_EQ(Gera(c.Key), QString::fromUtf8(c.Expected));
    }
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 237"), 102);
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 341"), 500);
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 104"), 5001);
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                       " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
              7);
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                       " WHERE SEQUENCIAL_CONTA_CORRENTE = 2"),
              12);
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                       " WHERE SEQUENCIAL_CONTA_CORRENTE = 4"),
              21);
}

TEST_F(NossoNumero, ATitleThatHasANumberKeepsIt)
{
    Titulo(1, 237, 1, 0, 0, QStringLiteral("12345"));
    Titulo(2, 237, 1, 0, 0, QVariant()); // empty: no number yet
    Titulo(3, 237, 1, 0, 0, QStringLiteral(" . "));
    EXPECT_EQ(Gera(1), u"12345");
    EXPECT_EQ(Gera(2), u"101");
    EXPECT_EQ(Gera(3), u"102");
    // A second draw for a title keeps what the first gave.
    EXPECT_EQ(Gera(2), u"101");
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 237"), 102);
}

TEST_F(NossoNumero, TheDrawIsPartOfTheCallersTransaction)
{
    Titulo(1, 341, 2, 0, 0);
    FDb->StartTransaction();
    EXPECT_EQ(Gera(1), u"11");
    EXPECT_TRUE(FDb->InTransaction());
    FDb->Rollback();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = 1"))
                  .toString(),
              u".");
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                       " WHERE SEQUENCIAL_CONTA_CORRENTE = 2"),
              10);
}

TEST_F(NossoNumero, WhatCannotBeNumberedIsRefusedAndChangesNothing)
{
    Titulo(1, 0, 0, 0, 0);   // no bank
    Titulo(2, 399, 0, 0, 0); // per account, and neither the title nor the bank has one
    Titulo(3, 999, 0, 0, 0); // a bank that is not registered
    struct Case {
        int Key;
        const char *Message;
    };
    const Case cases[] = {
        {1, "ORA-20001: O título 1 não está relacionado a nenhum banco!"},
        {2, "ORA-20001: O título 2 não tem conta corrente para o nosso número."},
        {3, "ORA-20001: Banco 999 não cadastrado."},
        {9, "ORA-20001: Título a receber 9 não encontrado."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Key);
        QString message;
        try {
            Gera(c.Key);
        } catch (const EDatabaseError &e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.Message))) << message.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE NUMERO_TITULO_BANCO <> '.'"))
                  .toInt(),
              0);
}

TEST_F(TituloReceber, TransactionCodeOfTheLatestTransactionOfTheKind)
{
    Titulo(1, 1000, EncodeDate(2024, 3, 15), 0, 0);
    Titulo(2, 1000, EncodeDate(2024, 3, 15), 0, 0);
    Run("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
        " VALUES (3, 'BANCO', 'B')");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_TIPO_BAIXA VALUES (10, 1, 7001)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_TIPO_BAIXA VALUES (11, 1, 7002)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_TIPO_BAIXA VALUES (12, 3, 8001)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS VALUES (1, 10, NULL, 1)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS VALUES (2, 11, NULL, 1)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS VALUES (3, 12, NULL, 1)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS VALUES (4, 12, 55, NULL)");
    Run("INSERT INTO ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS VALUES (5, 10, NULL, 2)");
    struct Case {
        int Key;
        QVariant Tipo;
        QVariant Expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("D"), 7002}, // the later of two transactions of the kind
        {1, QStringLiteral("B"), 8001},
        {1, QStringLiteral("N"), QVariant()}, // no transaction of the kind
        {2, QStringLiteral("D"), 7001},
        {3, QStringLiteral("D"), QVariant()}, // a title without transactions
        {1, QVariant(), QVariant()},          // no kind
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Key);
        SCOPED_TRACE(c.Tipo.toString().toStdString());
        EXPECT_EQ(Shown(Call("ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(:K, :T)",
                             {{QStringLiteral("K"), c.Key}, {QStringLiteral("T"), c.Tipo}})),
                  Shown(c.Expected));
    }
    // Per row of the title's settlement lines, as the title detail reads it.
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 1, 100, 100, DATE '2024-03-20')");
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 2, 50, 50, DATE '2024-03-21')");
    EXPECT_EQ(
        Scalar(QStringLiteral(
                   "SELECT SUM(NVL(ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO("
                   "F.SEQUENCIAL_TITULO_RECEBER, B.TIPO), 0)), COUNT(*)"
                   "  FROM ORLEX_FIN.RECEBIMENTO_FATURA F"
                   "  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"
                   " WHERE F.SEQUENCIAL_TITULO_RECEBER = 1"))
            .toInt(),
        7002);
}

// Two desks issuing boletos at once: the second session's draw waits for the first's commit,
// so it neither takes the same number for another title nor draws again for the same title.
TEST_F(NossoNumero, TwoSessionsDrawingAtOnceNeverShareANumber)
{
    Titulo(1, 237, 1, 0, 0);
    Titulo(2, 237, 1, 0, 0);
    FDb->StartTransaction();
    EXPECT_EQ(Gera(1), u"101");
    QString outroTitulo2, outroTitulo1, falha;
    std::thread outra([&] {
        try {
            auto other = FSuite.Open();
            other->StartTransaction();
            outroTitulo2 = Gera(*other, 2);
            outroTitulo1 = Gera(*other, 1);
            other->Commit();
        } catch (const Exception &e) {
            falha = e.Message();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let the other session wait
    FDb->Commit();
    outra.join();
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(outroTitulo2, u"102");
    EXPECT_EQ(outroTitulo1, u"101");
    EXPECT_EQ(Contador("SELECT NUMERO_BOLETO FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 237"), 102);
}
