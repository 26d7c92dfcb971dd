/*
 * Gives custody tests a database, a registered connection and a dialog service that answers by
 * itself. SetUp first makes sure the custody tables exist, then loads the batch if DadosBase
 * allows it, and only then attaches the connection. Each dialog request is kept in FDialogos and
 * answered with OK, so a test finds out afterwards what the user would have been told.
 */
#include "tests/collection/CustodiaTestDatabase.h"

#include "platform/ui/Controls.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestPaths.h"
#include "tests/support/SuiteScratch.h"

#include <QFile>

namespace {

QString LeTexto(const QString &caminho)
{
    QFile f(caminho);
    // EXPECT and not ASSERT, because ASSERT needs a void function; after a failure the reading
    // still goes on and the test is marked as failed.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll());
}

bool TabelaExiste(orlex::engine::Connection &conexao, const QString &tabela)
{
    // Preparing is enough: the statement is never stepped, and an unknown table already makes
    // Prepare throw.
    try {
        conexao.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void TCustodiaTestDatabase::SetUp()
{
    FConexao = orlex::test::NewSuiteDatabase();
    // Until the suite's schema loads the custody tables, the test loads their file itself.
    if (!TabelaExiste(*FConexao, QStringLiteral("ORLEX_FIN.CUSTODIA_CHEQUE")))
        FConexao->ExecuteScript(LeTexto(
            orlex::test::SourcePath(QStringLiteral("suite/schema/ORLEX_FIN_CUSTODIA.sql"))));
    // A virtual call made from SetUp, when the object is complete, so a derived fixture's override
    // decides.
    if (DadosBase())
        FConexao->ExecuteScript(
            LeTexto(orlex::test::TestData(QStringLiteral("collection/custodia-base.sql"))));
    FDatabase.SetDatabaseName(QStringLiteral("Data_Base"));
    FDatabase.SetHandle(FConexao);
    // The handler captures this, so it must not outlive the fixture; the previous one is kept for
    // TearDown to put back.
    FAnterior = orlex::ui::SetDialogHandler([this](const orlex::ui::TDialogRequest &r) {
        FDialogos.push_back(r);
        return orlex::ui::TDialogAnswer{mrOk, QString()};
    });
}

void TCustodiaTestDatabase::TearDown()
{
    orlex::ui::SetDialogHandler(FAnterior);
}

QVariant TCustodiaTestDatabase::Valor(const QString &sql)
{
    return orlex::test::ValueOf(*FConexao, sql);
}
