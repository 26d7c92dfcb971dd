#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SqlRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

class OrlexSql : public ::testing::Test {
protected:
    // Runs the console on the fixture's database, created when missing.
    SqlRun Sql(const QStringList &args, const QByteArray &input = QByteArray())
    {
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
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString DatabasePath() const { return FDir.filePath(QStringLiteral("console.db")); }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(OrlexSql, SelectPrintsHeaderAndTabSeparatedRows)
{
    const SqlRun run = Sql({QStringLiteral("-e"),
                            QStringLiteral("select 1 A, 'São Paulo' B, NULL C, 2.5 D from dual;")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("A\tB\tC\tD\n1\tSão Paulo\t\t2.5\n"));
}

TEST_F(OrlexSql, DatesPrintWithTheTimeOnlyWhenThereIsOne)
{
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

    const SqlRun badUser = Sql({QStringLiteral("--user"), QStringLiteral("NINGUEM"),
                                QStringLiteral("-e"), QStringLiteral("select 1 from dual")});
    EXPECT_EQ(badUser.ExitCode, 2);
}

// A mistyped --db is not made into a new, empty suite database, and a file that cannot be used
// is reported as what it is.
TEST_F(OrlexSql, RefusesAMissingOrForeignDatabaseFile)
{
    const QString missing = FDir.filePath(QStringLiteral("mistyped.db"));
    const SqlRun absent = Run({QStringLiteral("--db"), missing, QStringLiteral("-e"),
                               QStringLiteral("select 1 from dual")});
    EXPECT_EQ(absent.ExitCode, 1);
    EXPECT_TRUE(absent.Err.contains(QStringLiteral("ORA-01157"))) << absent.Err.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    const QString foreign = FDir.filePath(QStringLiteral("notes.txt"));
    QFile notes(foreign);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    const SqlRun notDatabase = Run({QStringLiteral("--db"), foreign, QStringLiteral("-e"),
                                    QStringLiteral("select 1 from dual")});
    EXPECT_EQ(notDatabase.ExitCode, 1);
    EXPECT_TRUE(notDatabase.Err.contains(QStringLiteral("ORA-01122")))
        << notDatabase.Err.toStdString();
    EXPECT_FALSE(notDatabase.Err.contains(QStringLiteral("journal_mode")));
}

TEST_F(OrlexSql, StatementsAndBlocksFromStandardInput)
{
    const QByteArray script = "-- a comment; with a semicolon\n"
                              "insert into ORLEX.LOG_ORLEX (USUARIO, OBSERVACAO)\n"
                              "  values ('A', 'texto; com ponto e vírgula');\n"
                              "BEGIN\n"
                              "  ORLEX.PKG_ORLEX.SET_EMPRESA(5);\n"
                              "END;\n"
                              "/\n"
                              "select ORLEX.PKG_ORLEX.GET_EMPRESA E, user U from dual;\n"
                              "select OBSERVACAO from ORLEX.LOG_ORLEX;\n";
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
    const SqlRun check = Sql({QStringLiteral("select USUARIO from ORLEX.LOG_ORLEX")});
    EXPECT_EQ(check.Out, QStringLiteral("USUARIO\nANTES\n"));
}

TEST_F(OrlexSql, RollbackUndoesTheChangesSinceTheLastCommit)
{
    struct Case {
        const char *script;
        const char *kept; // the users left in the log afterwards
    };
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
        ASSERT_EQ(Sql({QStringLiteral("delete from ORLEX.LOG_ORLEX")}).ExitCode, 0);
        const SqlRun run = Sql({}, c.script);
        EXPECT_EQ(run.ExitCode, 0) << c.script << run.Err.toStdString();
        const SqlRun check = Sql({QStringLiteral("select USUARIO from ORLEX.LOG_ORLEX")});
        EXPECT_EQ(check.Out, QStringLiteral("USUARIO\n") + QLatin1String(c.kept)) << c.script;
        Sql({QStringLiteral("drop table ORLEX.TMP_CONSOLE")});
    }
}
