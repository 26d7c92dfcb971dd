// The cheque as the screens read it (ORLEX_FIN.V_CHEQUE_PRE) on the cheque fixture, and the
// package's text of the documents a cheque came from.
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestPaths.h"
#include "tests/support/SuiteScratch.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// SetUp builds and fills the database again before each test, so the rows one test adds are not
// there for the next.
class ChequePre : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDb = orlex::test::NewSuiteDatabase();
        QFile f(orlex::test::TestData(QStringLiteral("collection/cheque-base.sql")));
        // A fatal failure in SetUp keeps the test body from running, so an unreadable script shows
        // up as a missing file and not as wrong names or counts.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FDb->ExecuteScript(QString::fromUtf8(f.readAll()));
    }
    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*FDb, sql); }
    std::shared_ptr<orlex::engine::Connection> FDb;
};

TEST_F(ChequePre, TheViewShowsTheNamesBesideTheCodes)
{
    // The expected names are UTF-8 literals with accents and go through fromUtf8 below; the column
    // names are plain ASCII, so QLatin1String is enough for them.
    const struct {
        const char *Coluna, *Esperado;
    } casos[] = {{"RAZAO_SOCIAL_EMPRESA", "Agropecuária Boa Vista Ltda"},
                 {"BANCO", "Bradesco"},
                 {"CLIENTE", "Cerealista Planalto Ltda"},
                 {"EMPENHO", "Vendas"},
                 {"DESCRICAO_INDICE", "Real"},
                 {"NUMERO_CHEQUE", "000012"}};
    // A column name cannot be a bind parameter, hence the arg(). Values are compared as text,
    // which keeps the leading zeros of "000012" part of the check.
    for (const auto &c : casos)
        EXPECT_EQ(Valor(QStringLiteral("SELECT %1 FROM ORLEX_FIN.V_CHEQUE_PRE"
                                       " WHERE SEQUENCIAL_CHEQUE_PRE = 1")
                            .arg(QLatin1String(c.Coluna)))
                      .toString(),
                  QString::fromUtf8(c.Esperado))
            << c.Coluna;
    // A cheque without revenue item is still read (outer joins).
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.V_CHEQUE_PRE")).toInt(), 4);
}

TEST_F(ChequePre, TheOriginNamesTheTitlesSettledWithTheCheque)
{
    // With no receipt linked to the cheque the function must give NULL, not the "Títulos:" prefix
    // with nothing after it.
    EXPECT_TRUE(Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE(1)"
                                     " FROM DUAL"))
                    .isNull());
    // Both receipts below refer to this row by code 1, so it is inserted first.
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO,"
                                " TIPO) VALUES (1, 'CHEQUE', 'D')"));
    // One arg() fills every %1 of a statement, so t = 2 makes title 2 numbered NF-2, receipt 2 for
    // that title and link 2 from that receipt to cheque 1. The order title, receipt, link follows
    // the references between the rows.
    for (int t : {1, 2}) {
        FDb->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_EMPRESA, NUMERO_TITULO) VALUES (%1, 1, 'NF-%1')")
                .arg(t));
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"
                                    " (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,"
                                    " CODIGO_TIPO_BAIXA, DATA) VALUES (%1, %1, 1, SYSDATE)")
                         .arg(t));
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"
                                    " (ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE,"
                                    " SEQUENCIAL_CHEQUE_PRE) VALUES (%1, %1, 1)")
                         .arg(t));
    }
    // Two links to the same cheque must come back as one text, the numbers separated by a comma
    // and in title order.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE(1)"
                                   " FROM DUAL"))
                  .toString(),
              QStringLiteral("Títulos: NF-1, NF-2"));
}

} // namespace
