/*
 * Prepares the follow-up database before each test and gives SQL helpers over it. SetUp loads the
 * script, fixes time, company and user, and then hands the same connection to FDatabase, so a
 * test's own SQL and the code that works through "Data_Base" see the same rows and the same open
 * transaction. TearDown gives the workstation clock back.
 */
#include "tests/collection/CobrancaTestDatabase.h"

#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestPaths.h"
#include "tests/support/SuiteScratch.h"

#include <QFile>

void TCobrancaTestDatabase::SetUp()
{
    FConexao = orlex::test::NewSuiteDatabase();
    QFile fixture(orlex::test::TestData(QStringLiteral("collection/cobranca-base.sql")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    FConexao->ExecuteScript(QString::fromUtf8(fixture.readAll()));
    const TDateTime agora = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
    FConexao->Context().Clock = agora;
    FConexao->Context().Empresa = 1;
    // The context's clock and the workstation's are set from one value; if they differed, "today"
    // would depend on which side computed it.
    SetNowForTests(agora);
    Usuario(QStringLiteral("MSILVA"));
    FDatabase.SetDatabaseName(QStringLiteral("Data_Base"));
    FDatabase.SetHandle(FConexao);
}

void TCobrancaTestDatabase::TearDown()
{
    // The override lives outside the fixture object, so without this reset later tests would still
    // run on 10/05/2024.
    SetNowForTests(std::nullopt);
}

void TCobrancaTestDatabase::Usuario(const QString &usuario)
{
    // Changes the user of the open connection, so a test can switch users halfway without a new
    // database.
    FConexao->Context().User = usuario;
}

QVariant TCobrancaTestDatabase::Valor(const QString &sql, const QHash<QString, QVariant> &params)
{
    return orlex::test::ValueOf(*FConexao, sql, params);
}

void TCobrancaTestDatabase::Executa(const QString &sql, const QHash<QString, QVariant> &params)
{
    FConexao->Execute(sql, params);
}
