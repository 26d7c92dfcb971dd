// orlex-demo --server as a user runs it, in a process of its own, on a database of the test
// run's PostgreSQL server (tools/test's server stage): the suite's schemas made there and the
// demo's rows in them with the planner's statistics, the host logging a demo user in on it;
// a filled suite refused without --force, and with it only the suite's own schemas replaced.
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/pg/PgAccess.h"
#include "platform/rtl/SecretSettings.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Saida {
    int Code = -1;
    QString Out;
    QString Err;
};

// A demo user's account of its own: the settings file and the data folder in a temporary
// folder, the server's password from the test run's password file (PGPASSFILE).
class DemoNoServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!orlex::test::OnServer())
            GTEST_SKIP() << "runs on the server (ORLEX_TEST_ENGINE=postgresql)";
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert(QStringLiteral("ORLEX_CONFIG"), Settings());
        FEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.filePath(QStringLiteral("data")));
        FEnvironment.remove(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"));
        FEnvironment.remove(QStringLiteral("ORLEX_PASSWORD"));
    }

    QString Settings() const { return FHome.filePath(QStringLiteral("config/orlex.ini")); }

    Saida Program(const QString &program, const QStringList &args)
    {
        QProcess process;
        process.setProcessEnvironment(FEnvironment);
        process.start(orlex::test::BuildPath(QStringLiteral("bin/") + program), args);
        EXPECT_TRUE(process.waitForFinished(300000)) << program.toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    Saida Demo(const QString &info, const QStringList &more = {})
    {
        return Program(QStringLiteral("orlex-demo"), QStringList{QStringLiteral("--server"), info} + more);
    }

    // The users orlex-demo printed, in its order (the manager first, the auditor last).
    static QStringList Users(const QString &out)
    {
        static const QRegularExpression line(QStringLiteral("^  ([A-Z][A-Z0-9_$#]*)\\t"),
                                             QRegularExpression::MultilineOption);
        QStringList users;
        for (auto it = line.globalMatch(out); it.hasNext();)
            users.append(it.next().captured(1));
        return users;
    }

    QTemporaryDir FHome;
    QProcessEnvironment FEnvironment;
};

int64_t Count(orlex::engine::Connection &connection, const QString &sql)
{
    auto query = connection.Prepare(sql);
    query->Reset();
    EXPECT_TRUE(query->Step()) << sql.toStdString();
    const int64_t value = query->ValueInt64(0);
    query->Reset();
    return value;
}

} // namespace

TEST_F(DemoNoServidor, CarregaOsEsquemasEODemoEOHostEntraNele)
{
    orlex::test::ServerDatabase database;
    const Saida demo = Demo(database.Info());
    ASSERT_EQ(demo.Code, 0) << demo.Err.toStdString();
    const QStringList users = Users(demo.Out);
    ASSERT_EQ(users.size(), 4) << demo.Out.toStdString();
    EXPECT_FALSE(demo.Out.contains(QStringLiteral("password=")));

    {
        orlex::suite::RegisterSuiteRoutines();
        auto session = database.Open();
        const QStringList present = orlex::suite::ServerSuiteSchemas(*session);
        for (const char *schema : {"orlex", "orlex_fin", "orlex_fis", "orlex_ven", "sys"})
            EXPECT_TRUE(present.contains(QLatin1String(schema)))
                << schema << " not in " << present.join(u' ').toStdString();
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")), 3);
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX.USUARIO_BANCO "
                                                 "WHERE TIPO = 'U' AND ID_USUARIO > 0")),
                  4);
        EXPECT_GE(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER")),
                  400);
        EXPECT_GT(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CHEQUE_PRE")), 0);
        // the suppliers with their payment data, accounts, warehouses and notifications; one
        // user may change bank data
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(DISTINCT TIPO_CHAVE) FROM"
                                                 " ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"
                                                 " WHERE TIPO_CONTA = 3")),
                  5);
        EXPECT_GE(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.FORNECEDOR"
                                                 " WHERE FORMA_LANCAMENTO = 'P'")),
                  2);
        EXPECT_GE(Count(*session, QStringLiteral("SELECT COUNT(*) FROM"
                                                 " ORLEX_FIN.CONTA_CORRENTE_ENTIDADE"
                                                 " WHERE ID_ENTIDADE_FAVORECIDO IS NOT NULL")),
                  1);
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_MAT.ARMAZEM")), 4);
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO"
                                                 " WHERE TABELA = 'ORLEX_MAT.FORNECEDOR'")),
                  12);
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_RH.FUNCIONARIO"
                                                 " WHERE PERMITE_ALTERAR_CONTA_BANCARIO = 1")),
                  1);
        // the planner counts the titles written (ANALYZE at the fill's end); -1 never analysed
        EXPECT_GE(Count(*session, QStringLiteral("SELECT C.RELTUPLES FROM PG_CATALOG.PG_CLASS C "
                                                 "JOIN PG_CATALOG.PG_NAMESPACE N ON N.OID = "
                                                 "C.RELNAMESPACE WHERE N.NSPNAME = 'orlex_fin' "
                                                 "AND C.RELNAME = 'titulo_receber'")),
                  400);
    }
    const QString retorno =
        FHome.filePath(QStringLiteral("data/orlex/server/RETORNO_CUSTODIA.RET"));
    EXPECT_GT(QFileInfo(retorno).size(), 0) << retorno.toStdString();

    // The host on the server the settings file names, the password from the password file.
    orlex::rtl::WriteSecretSetting(Settings(), QStringLiteral("database/engine"),
                                   QStringLiteral("postgresql"));
    orlex::rtl::WriteSecretSetting(Settings(), QStringLiteral("database/connection"),
                                   database.Info());
    const QString shot = FHome.filePath(QStringLiteral("host.png"));
    const Saida host = Program(QStringLiteral("orlex-host"),
                             {QStringLiteral("--user"), users.at(1), QStringLiteral("--open"),
                              QStringLiteral("TF_Consulta_Acompanhamento_Operacional"),
                              QStringLiteral("--screenshot"), shot});
    EXPECT_EQ(host.Code, 0) << host.Err.toStdString();
    EXPECT_GT(QFileInfo(shot).size(), 0);
    // a password the settings do not keep for the user is refused on the server as well
    FEnvironment.insert(QStringLiteral("ORLEX_PASSWORD"), QStringLiteral("naoeasenha1"));
    const Saida refused = Program(QStringLiteral("orlex-host"),
                                {QStringLiteral("--user"), users.at(1),
                                 QStringLiteral("--screenshot"), shot});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("não entrou"))) << refused.Err.toStdString();
}

TEST_F(DemoNoServidor, RecusaUmaSuiteCheiaSemForceEComForceTrocaSoOsEsquemasDaSuite)
{
    orlex::test::ServerDatabase database;
    const Saida first = Demo(database.Info());
    ASSERT_EQ(first.Code, 0) << first.Err.toStdString();
    {
        // A schema of the company's whose name starts as the suite's do, and a row of its own
        // in the suite.
        auto session = database.Open();
        orlex::engine::pg::ServerSessionOf(*session)->ExecuteServerText(QStringLiteral(
            "CREATE SCHEMA orlex_arquivo; CREATE TABLE orlex_arquivo.nota (texto text); "
            "INSERT INTO orlex_arquivo.nota VALUES ('guardada'); "
            "CREATE SCHEMA orlexsys; CREATE TABLE orlexsys.nota (texto text); "
            "UPDATE orlex_fis.empresa SET razao_social = 'Guardada' WHERE codigo_empresa = 1"));
    }
    const Saida refused = Demo(database.Info());
    EXPECT_EQ(refused.Code, 1);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("--force"))) << refused.Err.toStdString();
    {
        auto session = database.Open();
        EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA "
                                                 "WHERE RAZAO_SOCIAL = 'Guardada'")),
                  1);
    }

    const Saida forced = Demo(database.Info(), {QStringLiteral("--force")});
    ASSERT_EQ(forced.Code, 0) << forced.Err.toStdString();
    EXPECT_EQ(Users(forced.Out), Users(first.Out));
    auto session = database.Open();
    EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA "
                                             "WHERE RAZAO_SOCIAL = 'Guardada'")),
              0);
    EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")), 3);
    EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_ARQUIVO.NOTA "
                                             "WHERE TEXTO = 'guardada'")),
              1);
    EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEXSYS.NOTA")), 0);
    // the passwords the settings file kept still open the users' accounts
    orlex::rtl::WriteSecretSetting(Settings(), QStringLiteral("database/engine"),
                                   QStringLiteral("postgresql"));
    orlex::rtl::WriteSecretSetting(Settings(), QStringLiteral("database/connection"),
                                   database.Info());
    const Saida host = Program(QStringLiteral("orlex-host"),
                             {QStringLiteral("--user"), Users(forced.Out).front(),
                              QStringLiteral("--screenshot"),
                              FHome.filePath(QStringLiteral("host.png"))});
    EXPECT_EQ(host.Code, 0) << host.Err.toStdString();
}

// The suite's schemas made by their DDL and holding no rows of their own yet (a company's new
// database) are filled without --force.
TEST_F(DemoNoServidor, EncheSemForceOsEsquemasVaziosDaSuite)
{
    orlex::test::ServerDatabase database(QStringLiteral("suite"), [](orlex::engine::Connection &c) {
        orlex::suite::RegisterSuiteRoutines();
        orlex::suite::CreateSuiteSchema(c);
    });
    const Saida demo = Demo(database.Info());
    ASSERT_EQ(demo.Code, 0) << demo.Err.toStdString();
    EXPECT_FALSE(demo.Out.contains(QStringLiteral("dropped")));
    auto session = database.Open();
    EXPECT_EQ(Count(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")), 3);
}
