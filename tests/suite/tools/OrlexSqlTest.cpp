/*
 * Runs the built orlex-sql console, and orlex-host in one test, as child processes and judges them
 * by exit code, standard output and standard error. A test calls Sql, which puts the fixture's
 * database options before the test's own arguments and hands over to Run, which feeds standard
 * input, waits and gathers the result in a SqlRun. Runs within one test share a database file but
 * no session, so a second run sees just what the first one committed. That is how the script tests
 * check what was kept.
 */
#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SqlRun {
    // Starts at -1 so that an unfilled result does not pass for success; Run fills the three
    // members by position, so their order matters.
    int ExitCode = -1;
    QString Out;
    QString Err;
};

class OrlexSql : public ::testing::Test {
protected:
    // The fixture's database starts as a copy of the suite's schema (made once per build), so
    // that each test does not pay for the console making it; the console's making of a new one
    // with --create is TheProgramsOpenOnlyASuiteDatabase's.
    void SetUp() override { orlex::test::CopySuiteSchema(DatabasePath()); }

    // Runs the console on the fixture's database (--create, as a user names a new one).
    SqlRun Sql(const QStringList &args, const QByteArray &input = QByteArray())
    {
        // SetUp has already put a database at this path, so the tests rely on --create leaving an
        // existing suite database and its rows as they are.
        return Run(QStringList{QStringLiteral("--db"), DatabasePath(), QStringLiteral("--create")} +
                       args,
                   input);
    }
    SqlRun Run(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess process;
        process.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-sql")), args);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Closing the channel gives the console end of input once the bytes are written; without
        // it, a console reading a script would wait for more until the timeout below.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString DatabasePath() const { return FDir.filePath(QStringLiteral("console.db")); }

    // GoogleTest builds a new fixture for each test, so each has its own folder, deleted with its
    // files when the test ends.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(OrlexSql, SelectPrintsHeaderAndTabSeparatedRows)
{
    const SqlRun run = Sql({QStringLiteral("-e"),
                            QStringLiteral("select 1 A, 'São Paulo' B, NULL C, 2.5 D from dual;")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // NULL prints as an empty field, hence the two tabs in a row between São Paulo and 2.5.
    EXPECT_EQ(run.Out, QStringLiteral("A\tB\tC\tD\n1\tSão Paulo\t\t2.5\n"));
}

TEST_F(OrlexSql, DatesPrintWithTheTimeOnlyWhenThereIsOne)
{
    // One -e is followed by three statements, the first ended by a semicolon and the others not;
    // both forms must run, in order and in one session.
    const SqlRun run =
        Sql({QStringLiteral("-e"),
             QStringLiteral("insert into ORLEX.LOG_ORLEX (USUARIO, DATA, FORM) values ('A', "
                            "TO_DATE('15/03/2024 14:05:09', 'DD/MM/YYYY HH24:MI:SS'), 'F1');"),
             QStringLiteral("insert into ORLEX.LOG_ORLEX (USUARIO, DATA, FORM) values ('B', "
                            "TO_DATE('01/02/2024', 'DD/MM/YYYY'), 'F2')"),
             QStringLiteral("select USUARIO, DATA from ORLEX.LOG_ORLEX order by USUARIO")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("USUARIO\tDATA\nA\t15/03/2024 14:05:09\nB\t01/02/2024\n"));
}

TEST_F(OrlexSql, ErrorsGoToStandardErrorWithANonZeroExit)
{
    const SqlRun run =
        Sql({QStringLiteral("-e"), QStringLiteral("select * from ORLEX.NAO_EXISTE")});
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_FALSE(run.Err.isEmpty());

    // An unknown user ends with 2, apart from the 1 that a failing script statement gives in
    // AScriptStopsAtItsFirstError.
    const SqlRun badUser = Sql({QStringLiteral("--user"), QStringLiteral("NINGUEM"),
                                QStringLiteral("-e"), QStringLiteral("select 1 from dual")});
    EXPECT_EQ(badUser.ExitCode, 2);
}

// orlex-sql and orlex-host open only a suite database: a missing or empty file only with
// --create, which makes a new, empty one in it (a mistyped --db is not made into one); a file of
// anything else is refused untouched, with the way to a database named (--create, orlex-demo).
TEST_F(OrlexSql, TheProgramsOpenOnlyASuiteDatabase)
{
    const QString sqlite = FDir.filePath(QStringLiteral("outro-programa.db"));
    {
        // The inner block drops this handle on the connection before the file's bytes are read
        // below.
        auto outro = orlex::engine::Connection::Open(sqlite);
        outro->Execute(QStringLiteral("CREATE TABLE NOTAS (ID NUMBER)"));
    }
    QFile arquivoSqlite(sqlite);
    ASSERT_TRUE(arquivoSqlite.open(QIODevice::ReadOnly));
    // These bytes serve twice: as the content of the last two cases and as what must still be in
    // the file after the refusal.
    const QByteArray bytesSqlite = arquivoSqlite.readAll();
    arquivoSqlite.close();
    struct TCaso {
        const char *Nome;
        QByteArray Conteudo; // "-": no file
        bool Cria;
        bool Abre;
    };
    // Each content comes without and with --create. Just the missing and the empty file, both with
    // --create, may open; --create must not make a foreign file acceptable.
    const TCaso casos[] = {
        {"não existe", "-", false, false},
        {"não existe, com --create", "-", true, true},
        {"vazio", "", false, false},
        {"vazio, com --create", "", true, true},
        {"um texto", QByteArray(4096, 'x'), false, false},
        {"um texto, com --create", QByteArray(4096, 'x'), true, false},
        {"o banco de outro programa", bytesSqlite, false, false},
        {"o banco de outro programa, com --create", bytesSqlite, true, false},
    };
    // The host is told to log in with a password of the environment, so that it stops there
    // without a display: no user can log in to a new, empty database.
    const QStringList programas[] = {
        {QStringLiteral("orlex-sql"), QStringLiteral("-e"), QStringLiteral("select 1 from dual")},
        {QStringLiteral("orlex-host"), QStringLiteral("--user"), QStringLiteral("FSILVA"),
         QStringLiteral("--screenshot"), FDir.filePath(QStringLiteral("host.png"))},
    };
    // Not reset between programs: orlex-sql gets caso-1.db to caso-8.db and orlex-host caso-9.db
    // to caso-16.db, so the host never meets a file the console has made.
    int n = 0;
    for (const QStringList &programa : programas)
        for (const TCaso &c : casos) {
            SCOPED_TRACE(programa.first().toStdString() + ": " + c.Nome);
            const QString arquivo = FDir.filePath(QStringLiteral("caso-%1.db").arg(++n));
            // With "-" the path stays absent, while an empty content still creates a file of zero
            // bytes. The block closes the file, and so flushes it, before the program starts.
            if (c.Conteudo != "-") {
                QFile f(arquivo);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.Conteudo);
            }
            // The first entry is the program's name, used for the path below; mid(1) passes on the
            // rest.
            QStringList argumentos = QStringList{QStringLiteral("--db"), arquivo} + programa.mid(1);
            if (c.Cria)
                argumentos.append(QStringLiteral("--create"));
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("ORLEX_PASSWORD"), QStringLiteral("qualquer"));
            ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess processo;
            processo.setProcessEnvironment(ambiente);
            processo.start(orlex::test::BuildPath(QStringLiteral("bin/") + programa.first()),
                           argumentos);
            // Also fails when the program could not be started, so no separate wait for the start
            // is needed.
            ASSERT_TRUE(processo.waitForFinished(120000));
            const QString erro = QString::fromUtf8(processo.readAllStandardError());
            // The file left behind is the evidence here, not the exit code, because the host stops
            // at its login even when the database was made properly.
            if (c.Abre) {
                EXPECT_NO_THROW(orlex::suite::OpenSuiteFile(arquivo, false)) << erro.toStdString();
                continue;
            }
            EXPECT_EQ(processo.exitCode(), 1);
            EXPECT_TRUE(erro.contains(QStringLiteral("--create")) &&
                        erro.contains(QStringLiteral("orlex-demo")))
                << erro.toStdString();
            // The refusal must be the program's own message, not a database error passed through.
            EXPECT_FALSE(erro.contains(QStringLiteral("ORA-")));
            // A refused path stays as it was: a missing file is not created and an existing one is
            // not removed.
            EXPECT_EQ(QFile::exists(arquivo), c.Conteudo != "-");
            // SQLite keeps its write-ahead log in a file with this suffix; one left here would
            // show that the refused file had been worked on.
            EXPECT_FALSE(QFile::exists(arquivo + QStringLiteral("-wal")));
            if (c.Conteudo != "-") {
                QFile f(arquivo);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), c.Conteudo);
            }
        }
}

TEST_F(OrlexSql, StatementsAndBlocksFromStandardInput)
{
    // Semicolons inside the comment, the string literal and the block must not split statements;
    // the block ends at the slash on its own line. The later select reads back the 5 the block
    // set, so both must run in one session.
    const QByteArray script = "-- a comment; with a semicolon\n"
                              "insert into ORLEX.LOG_ORLEX (USUARIO, OBSERVACAO)\n"
                              "  values ('A', 'texto; com ponto e vírgula');\n"
                              "BEGIN\n"
                              "  ORLEX.PKG_ORLEX.SET_EMPRESA(5);\n"
                              "END;\n"
                              "/\n"
                              "select ORLEX.PKG_ORLEX.GET_EMPRESA E, user U from dual;\n"
                              "select OBSERVACAO from ORLEX.LOG_ORLEX;\n";
    // No statement among the arguments, so the script comes from standard input. The user is given
    // in lower case and USER must return ORLEX.
    const SqlRun run = Sql({QStringLiteral("--user"), QStringLiteral("orlex")}, script);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("E\tU\n5\tORLEX\nOBSERVACAO\ntexto; com ponto e vírgula\n"));
}

TEST_F(OrlexSql, AScriptStopsAtItsFirstError)
{
    const SqlRun run = Sql({}, "insert into ORLEX.LOG_ORLEX (USUARIO) values ('ANTES');\n"
                               "insert into ORLEX.NAO_EXISTE values (1);\n"
                               "insert into ORLEX.LOG_ORLEX (USUARIO) values ('DEPOIS');\n");
    EXPECT_EQ(run.ExitCode, 1);
    // Here the statement is passed without -e. ANTES shows that the work done before the error was
    // committed despite exit code 1, and the absence of DEPOIS that nothing ran after it.
    const SqlRun check = Sql({QStringLiteral("select USUARIO from ORLEX.LOG_ORLEX")});
    EXPECT_EQ(check.Out, QStringLiteral("USUARIO\nANTES\n"));
}

TEST_F(OrlexSql, RollbackUndoesTheChangesSinceTheLastCommit)
{
    struct Case {
        const char *script;
        const char *kept; // the users left in the log afterwards
    };
    // In order: a rollback with no commit before it leaves nothing; a commit protects A but not B;
    // a script that ends without either is committed, so C stays; and create table commits the
    // pending insert, as in Oracle, so the rollback after it comes too late for A.
    const Case cases[] = {
        {"insert into ORLEX.LOG_ORLEX (USUARIO) values ('A');\nrollback;\n", ""},
        {"insert into ORLEX.LOG_ORLEX (USUARIO) values ('A');\ncommit;\n"
         "insert into ORLEX.LOG_ORLEX (USUARIO) values ('B');\nrollback;\n",
         "A\n"},
        {"insert into ORLEX.LOG_ORLEX (USUARIO) values ('A');\n"
         "update ORLEX.LOG_ORLEX set USUARIO = 'C';\n",
         "C\n"},
        {"insert into ORLEX.LOG_ORLEX (USUARIO) values ('A');\n"
         "create table ORLEX.TMP_CONSOLE (ID number);\nrollback;\n",
         "A\n"},
    };
    for (const Case &c : cases) {
        // The cases share one database, so the log is emptied first; this run commits the delete
        // as it ends.
        ASSERT_EQ(Sql({QStringLiteral("delete from ORLEX.LOG_ORLEX")}).ExitCode, 0);
        const SqlRun run = Sql({}, c.script);
        EXPECT_EQ(run.ExitCode, 0) << c.script << run.Err.toStdString();
        const SqlRun check = Sql({QStringLiteral("select USUARIO from ORLEX.LOG_ORLEX")});
        EXPECT_EQ(check.Out, QStringLiteral("USUARIO\n") + QLatin1String(c.kept)) << c.script;
        // The result is ignored, since just the last case creates this table and the drop has
        // nothing to remove after the others.
        Sql({QStringLiteral("drop table ORLEX.TMP_CONSOLE")});
    }
}
