/*
 * Exercises the SQL function possui_filhos, which takes an account code and yields 1 when that
 * account has sub-accounts and 0 when it has none. Each test gets a newly requested suite
 * database, filled by the fixture with a small chart of accounts, and then calls the function
 * through plain SELECT statements. One test passes codes read from chart rows, the other passes
 * literals that match no account.
 */
#include "suite/routines/FisPkgContaContabil.h"
#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

using orlex::engine::Connection;

namespace {

// Two companies' charts: in company 1 account 1 ("ATIVO") holds 11 and 12, and 12 holds 121;
// company 2 has an account 5 whose parent number is 11, which is not company 1's 11.
class FisPkgContaContabil : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDb = orlex::test::NewSuiteDatabase();
        // CONTA_PAI holds the parent's CONTA, not its sequence number or code: 'CLIENTE A' has
        // parent 12, while that parent row has sequence 3 and code 120.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM')",
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'DOIS')",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES"
                 " (1, 1, 1, NULL, 'ATIVO', 100)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES"
                 " (2, 1, 11, 1, 'CAIXA', 110)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES"
                 " (3, 1, 12, 1, 'CLIENTES', 120)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES"
                 " (4, 1, 121, 12, 'CLIENTE A', 121)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES"
                 " (5, 2, 5, 11, 'OUTRA EMPRESA', 500)",
             })
            FDb->Execute(QString::fromUtf8(sql));
    }
    std::shared_ptr<Connection> FDb;
};

} // namespace

// Called per row from SQL, as the customer register's account check reads it.
TEST_F(FisPkgContaContabil, PossuiFilhosTellsSyntheticAccountsWithinTheirCompany)
{
    // Account 11 is the case that proves the company check: its code 110 belongs to company 1, and
    // the only row with parent 11 is in company 2, so matching on the parent number alone would
    // give 1 instead of 0.
    const struct {
        int Conta;
        double Esperado;
    } casos[] = {{1, 1}, {12, 1}, {121, 0}, {11, 0}, {5, 0}};
    // CONTA only picks the row, and the function receives that row's code, so 12 is tested as 120.
    // Each CONTA must stay unique across both companies for the query to find a single row.
    for (const auto &c : casos)
        EXPECT_EQ(orlex::test::ValueOf(
                      *FDb,
                      QStringLiteral("SELECT orlex_fis.pkg_conta_contabil.possui_filhos("
                                     "CC.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS"
                                     "  FROM ORLEX_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :CONTA"),
                      {{QStringLiteral("CONTA"), c.Conta}})
                      .toDouble(),
                  c.Esperado)
            << c.Conta;
}

TEST_F(FisPkgContaContabil, AnUnknownOrMissingCodeHasNoSubAccounts)
{
    // The argument is spliced into the SQL text so that NULL arrives as a literal.
    for (const char *arg : {"999", "NULL"})
        EXPECT_EQ(orlex::test::ValueOf(*FDb, QStringLiteral("SELECT ORLEX_FIS.PKG_CONTA_CONTABIL."
                                                            "POSSUI_FILHOS(%1) FROM DUAL")
                                                 .arg(QLatin1String(arg)))
                      .toDouble(),
                  0.0)
            << arg;
}
