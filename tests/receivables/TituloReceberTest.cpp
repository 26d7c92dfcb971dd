/*
 * Checks the rules of receivable titles: the origin codes, the approval columns, the interest and
 * fine of a collection species, and the SQL expressions that convert a title's value between
 * currencies. The first three groups call plain functions with literal arguments. The last builds
 * a suite database, fixes its clock, loads indices, quotes, titles and one settlement, and reads
 * the derived columns back row by row. Its expected rows stand in the order of the title numbers,
 * so a title added to the setup needs its row at the matching place.
 */
#include "receivables/TituloReceber.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

using namespace orlex::receivables;

TEST(TituloReceber, OriginsAndManualFlag)
{
    QStringList codes;
    for (const OrigemTitulo &o : OrigensTitulo(false))
        codes << QLatin1String(o.Codigo);
    EXPECT_EQ(codes.join(u','), u"D,P,F,T,A,O");
    // With true the list has one entry more, and M stands at index 5, where the shorter list has
    // O.
    EXPECT_EQ(OrigensTitulo(true).size(), 7);
    EXPECT_EQ(QLatin1String(OrigensTitulo(true)[5].Codigo), u"M");
    EXPECT_EQ(CaptionOrigem(QStringLiteral("P")), u"Previsões");
    EXPECT_EQ(CaptionOrigem(QStringLiteral("O")), u"Conversão");
    // An unknown code gives an empty caption, not an error.
    EXPECT_TRUE(CaptionOrigem(QStringLiteral("X")).isEmpty());
    EXPECT_EQ(ManualDaOrigem(QStringLiteral("D")), 1);
    EXPECT_EQ(ManualDaOrigem(QStringLiteral("F")), 0);
}

TEST(TituloReceber, ApprovalColumnsOfTheList)
{
    const QVariant criado = EncodeDate(2024, 3, 1), criador = QStringLiteral("MSILVA");
    const QVariant aprovado = EncodeDate(2024, 3, 2), aprovador = QStringLiteral("JSOUZA");
    struct Case {
        const char *Situacao, *Descricao, *Codigo;
        QVariant Data, Usuario;
    };
    // An empty situation counts as approved: it is reported as A, with the date and user of the
    // title's creation. A pending title has neither, and the other three take the approval pair.
    // The two pairs differ in both date and user, so a mix-up shows.
    const Case cases[] = {
        {"", "Aprovado", "A", criado, criador},
        {"P", "Pendente", "P", QVariant(), QVariant()},
        {"N", "Aguardando Aprovação", "N", aprovado, aprovador},
        {"R", "Reprovado", "R", aprovado, aprovador},
        {"A", "Aprovado", "A", aprovado, aprovador},
    };
    for (const Case &c : cases) {
        const Aprovacao a =
            AprovacaoDoTitulo(QLatin1String(c.Situacao), criado, criador, aprovado, aprovador);
        EXPECT_EQ(a.Descricao, QString::fromUtf8(c.Descricao)) << c.Situacao;
        EXPECT_EQ(a.Situacao, QLatin1String(c.Codigo));
        EXPECT_EQ(a.Data, c.Data) << c.Situacao;
        EXPECT_EQ(a.Usuario, c.Usuario) << c.Situacao;
    }
    EXPECT_TRUE(SemNossoNumero(QStringLiteral(".")));
    EXPECT_TRUE(SemNossoNumero(QStringLiteral(" ")));
    EXPECT_FALSE(SemNossoNumero(QStringLiteral("00012345")));
}

TEST(TituloReceber, InterestAndFineOfTheCollectionSpecies)
{
    // A species of 0.0333 % a day and 2 % fine on a title of 1,500.00.
    struct Case {
        const char *Mora, *Multa;
        double MoraDiaria, ValorMulta;
    };
    // The codes work in opposite directions for the two charges. METODO_C leaves the daily
    // interest as the percentage 0.0333 but turns the fine into money, 1500 × 2 / 100 = 30.
    // METODO_A turns the interest into money, 1500 × 0.0333 / 100 = 0.4995, and leaves the fine as
    // 2. An empty code acts as METODO_A for both.
    const Case cases[] = {
        {"METODO_C", "METODO_C", 0.0333, 30},
        {"METODO_C", "METODO_A", 0.0333, 2},
        {"METODO_A", "METODO_C", 0.4995, 30},
        {"", "", 0.4995, 2},
    };
    for (const Case &c : cases) {
        const MoraMulta m =
            MoraMultaDaEspecie(1500, 0.0333, 2, QLatin1String(c.Mora), QLatin1String(c.Multa));
        EXPECT_DOUBLE_EQ(m.MoraDiaria, c.MoraDiaria) << c.Mora;
        EXPECT_DOUBLE_EQ(m.Multa, c.ValorMulta) << c.Multa;
    }
}

TEST(TituloReceber, DerivedColumnsInOtherCurrencies)
{
    auto db = orlex::test::NewSuiteDatabase();
    // COTACAO_HOJE and COTACAO_DIA depend on the current day, so the clock is fixed before the
    // query runs.
    db->Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
    // The dollar has no quote on 14/04, so today's rate has to fall back to the 5.2 of the day
    // before, while soy has one for the day itself. The real has no quote at all and counts as 1.
    const char *setup[] = {
        "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')",
        "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
        "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')",
        "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (4, 'Saca de soja', "
        "'sc')",
        "INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (2, DATE '2024-03-15', 5.0123)",
        "INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (2, DATE '2024-04-13', 5.2)",
        "INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (4, DATE '2024-03-15', 110)",
        "INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (4, DATE '2024-04-14', 120)",
        "UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 2,"
        " MOEDA_ESTRANGEIRA2 = 3",
        "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'A "
        "VISTA', 'D')",
    };
    for (const char *sql : setup)
        db->Execute(QString::fromUtf8(sql));
    // 1 reais; 2 dollars; 3 dollars billed at 5.2; 4 sacks of soy, 2 settled; 5 dollars with an
    // exchange profit booked in reais.
    const char *titulos[] = {
        "(1, 1, 'D', 1000, 1, NULL, NULL, 0)", "(2, 1, 'D', 100, 2, NULL, NULL, 0)",
        "(3, 1, 'F', 100, 2, 5.2, NULL, 0)",   "(4, 1, 'D', 10, 4, NULL, NULL, 0)",
        "(5, 1, 'D', 100, 2, NULL, 1, 12.5)",
    };
    for (const char *values : titulos)
        db->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_EMPRESA, ORIGEM, VALOR, CODIGO_INDICE,"
                           " VALOR_CAMBIO_FATURAMENTO, CODIGO_INDICE_LUCRO_PERDA,"
                           " VALOR_LUCRO_PERDA, DATA_EMISSAO, DATA_VENCIMENTO) VALUES ") +
            QString::fromLatin1(values).chopped(1) +
            QStringLiteral(", DATE '2024-03-15', DATE '2024-05-15')"));
    db->Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                       " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                       " VALUES (4, 1, 2, 2, DATE '2024-04-01')"));

    // The fragments are joined by a blank, so they bring their own commas. The cross join gives
    // one row per title as long as CONFIG_ORLEX holds a single row.
    auto query = db->Prepare(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, ") +
                             ColunasDerivadasTitulo().join(u' ') +
                             QStringLiteral(" FROM ORLEX_FIN.TITULO_RECEBER T"
                                            " CROSS JOIN ORLEX.CONFIG_ORLEX CFG"
                                            " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"));
    struct Expected {
        double Convertido, Aberto, AbertoDolar, Cambio, Hoje, Recebido;
        const char *CotacaoDia;
    };
    // Title 2 converts at the issue-day quote, 100 × 5.0123 = 501.23; title 3 at its billing rate,
    // 100 × 5.2 = 520. Title 4 converts to 10 × 110 = 1100, but its open value takes today's
    // quote, (10 − 2) × 120 = 960. Title 5 converts at today's rate plus the profit, 100 × 5.2 +
    // 12.5 = 532.5, though its VALOR_CAMBIO stays 5.0123.
    const Expected expected[] = {
        {1000, 1000, 1000, 1, 1, 0, "14/04/2024 - 1,00000"},
        {501.23, 100, 100 / 5.0123, 5.0123, 5.2, 0, "14/04/2024 - 5,20000"},
        {520, 100, 100 / 5.0123, 5.2, 5.2, 0, "14/04/2024 - 5,20000"},
        {1100, 960, 8, 110, 120, 2, "14/04/2024 - 120,00000"},
        {532.5, 100, 100 / 5.0123, 5.0123, 5.2, 0, "14/04/2024 - 5,20000"},
    };
    // Looks a column up by name, so the order of the fragments does not matter. A fatal assertion
    // cannot be used in a lambda that returns a value; a missing name therefore records a failure
    // and falls back to column 0.
    auto column = [&](const char *name) {
        for (int c = 0; c < query->ColumnCount(); ++c)
            if (query->ColumnName(c) == QLatin1String(name))
                return c;
        ADD_FAILURE() << name;
        return 0;
    };
    query->Reset();
    for (const Expected &e : expected) {
        ASSERT_TRUE(query->Step());
        // Labels the failures of this row with the title's number.
        SCOPED_TRACE(query->ValueInt64(0));
        EXPECT_NEAR(query->ValueDouble(column("VALOR_CONVERTIDO")), e.Convertido, 1e-9);
        EXPECT_NEAR(query->ValueDouble(column("VALOR_ABERTO")), e.Aberto, 1e-9);
        EXPECT_NEAR(query->ValueDouble(column("VALOR_ABERTO_DOLAR")), e.AbertoDolar, 1e-9);
        EXPECT_NEAR(query->ValueDouble(column("VALOR_CAMBIO")), e.Cambio, 1e-9);
        EXPECT_NEAR(query->ValueDouble(column("COTACAO_HOJE")), e.Hoje, 1e-9);
        EXPECT_NEAR(query->ValueDouble(column("VALOR_RECEBIDO_GRID")), e.Recebido, 1e-9);
        EXPECT_EQ(query->ValueText(column("COTACAO_DIA")), QLatin1String(e.CotacaoDia));
        EXPECT_EQ(query->ValueText(column("CIFRA_MOEDA_NACIONAL")), u"R$");
    }
    query->Reset();
}
