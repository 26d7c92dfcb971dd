/*
 * Checks how the suite's database is created, recognised when opened again, upgraded or refused,
 * and what its tables, views, constraints and indexes answer once it is loaded. Two records decide
 * what an opening does: the hash kept for each schema in ORLEX.VERSAO_SCHEMA and, in an embedded
 * file, the application id and stamp of the SQLite header. The file cases change these records
 * between two openings, often through plain SQLite calls beside the engine, and look at the
 * result. Cases built on SuiteOnEngine run on whichever engine the test run uses, with branches
 * for the server where the two differ. Cases that compare a file's bytes close their connection
 * before they read it.
 */
#include "suite/schema/SuiteSchema.h"
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/pg/PgAccess.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteUsers.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using orlex::engine::Connection;
using orlex::test::ValueOf;

namespace {

// Lets a case search the error's text for a constraint name, which EXPECT_THROW would not give it.
QString ErrorOf(Connection &connection, const QString &sql)
{
    return orlex::test::ErrorOf([&] { connection.Execute(sql); }, QString());
}

// Each test gets its own fixture object and so its own empty folder: no database exists at
// DatabasePath until the test opens one there.
class SuiteSchemaFile : public ::testing::Test {
protected:
    QString DatabasePath() const { return FDir.filePath(QStringLiteral("suite.db")); }
    // Deletes the folder and the files in it when the fixture ends, after the connections local to
    // the test body are closed.
    QTemporaryDir FDir;
};

} // namespace

// The same checks run on a database in memory and on one in a file, since both are loaded from the
// same scripts.
TEST(SuiteSchema, LoadsOnMemoryAndOnFile)
{
    QTemporaryDir dir;
    for (const QString &path : {QStringLiteral(":memory:"), dir.filePath(QStringLiteral("a.db"))}) {
        SCOPED_TRACE(path.toStdString());
        auto connection = orlex::suite::OpenSuiteDatabase(path);
        // One row for each script: a script left out or recorded twice changes the count.
        EXPECT_EQ(ValueOf(*connection, QStringLiteral("SELECT COUNT(*) FROM ORLEX.VERSAO_SCHEMA"))
                      .toInt(),
                  orlex::suite::SuiteSchemaScripts().size());
        EXPECT_EQ(
            ValueOf(*connection, QStringLiteral("SELECT COUNT(*) FROM ORLEX.CONFIG_ORLEX")).toInt(),
            1);
        EXPECT_EQ(ValueOf(*connection, QStringLiteral("SELECT DUMMY FROM ORLEX.DUAL")).toString(),
                  QStringLiteral("X"));
        // Only the presence of a value is checked, not which one it is.
        EXPECT_TRUE(ValueOf(*connection,
                            QStringLiteral("SELECT ATIVA_LOG_AUDITORIA FROM ORLEX.CONFIG_ORLEX"))
                        .isValid());
    }
}

// The suite's schema on the engine of the test run (on the server, loaded into the template its
// databases are copied from, and opened again as the host opens it): every schema recorded
// once, the one-row tables filled, the views answering.
TEST(SuiteSchemaOnEngine, HoldsEverySchemaOnceAndOpensAgainAsItIs)
{
    QTemporaryDir dir;
    orlex::test::SuiteOnEngine suite(dir.filePath(QStringLiteral("suite.db")));
    Connection &c = *suite.Connection();
    // On a server the functions of a schema have a row of their own, such as ORLEX$SERVIDOR beside
    // ORLEX. Names with a $ are left out so that the count can be compared with the schema scripts
    // on both engines.
    const QString recorded =
        QStringLiteral("SELECT COUNT(*) FROM ORLEX.VERSAO_SCHEMA WHERE ESQUEMA NOT LIKE '%$%'");
    EXPECT_EQ(ValueOf(c, recorded).toInt(), orlex::suite::SuiteSchemaScripts().size());
    EXPECT_EQ(ValueOf(c, QStringLiteral("SELECT COUNT(*) FROM ORLEX.CONFIG_ORLEX")).toInt(), 1);
    EXPECT_EQ(ValueOf(c, QStringLiteral("SELECT DUMMY FROM ORLEX.DUAL")).toString(),
              QStringLiteral("X"));
    // This row serves twice: it is the one company EMPRESAS_PERMITIDAS must show, and the data
    // that must still be there when the database is opened again.
    c.Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA UM')"));
    // the schema owner may use every company
    const std::pair<const char *, int> views[] = {
        {"ORLEX.EMPRESAS_PERMITIDAS", 1},
        {"ORLEX_FIN.V_BLOQUEIO_DESBLOQUEIO_CLIENTE", 0},
        {"ORLEX_FIN.V_RELACIONAMENTO_TITULO_RECEB", 0},
        {"ORLEX_FIN.V_TITULO_RECEBER_ABERTO", 0},
        {"ORLEX_FIN.V_CLIENTE", 0},
        {"ORLEX_FIN.V_CHEQUE_PRE", 0},
        {"ORLEX_FIN.V_TITULO_PAGAR", 0},
        {"ORLEX_FIN.V_CONFIG_BOLETO", 0},
    };
    // An expected count of 0 still proves something: the engine must resolve each table and column
    // the view names before it can count.
    for (const auto &[view, rows] : views)
        EXPECT_EQ(ValueOf(c, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(view)).toInt(),
                  rows)
            << view;

    // A second connection to the same database, opened while the first is still in use; it must
    // add no schema row and keep the company.
    auto again = suite.Open();
    EXPECT_EQ(ValueOf(*again, recorded).toInt(), orlex::suite::SuiteSchemaScripts().size());
    EXPECT_EQ(
        ValueOf(*again, QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA")).toString(),
        QStringLiteral("EMPRESA UM"));
}

// After a load the server's planner knows the rows written, inside the loader's transaction,
// which goes on; on the embedded engine nothing changes.
TEST(SuiteSchemaOnEngine, PlannerStatisticsAreGatheredInsideTheCallersTransaction)
{
    orlex::test::SuiteOnEngine suite;
    Connection &c = *suite.Connection();
    // The catalogue is asked with lower-case names because PostgreSQL folds unquoted names to
    // lower case and compares these strings exactly.
    const QString linhas = QStringLiteral(
        "SELECT C.RELTUPLES FROM PG_CATALOG.PG_CLASS C JOIN PG_CATALOG.PG_NAMESPACE N ON "
        "N.OID = C.RELNAMESPACE WHERE N.NSPNAME = 'orlex_fis' AND C.RELNAME = 'empresa'");
    // The transaction is opened before the insert, so the two rows are still uncommitted when the
    // statistics are gathered.
    c.StartTransaction();
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                             "SELECT 1, 'EMPRESA UM' FROM DUAL UNION ALL "
                             "SELECT 2, 'EMPRESA DOIS' FROM DUAL"));
    // A negative RELTUPLES means that the table has never been analysed. Without this check, the
    // figure read after the call could have been there before it.
    if (suite.Server()) {
        EXPECT_LT(ValueOf(c, linhas).toDouble(), 0) << "analysed before the load";
    }
    // Must neither commit nor roll back: the transaction belongs to the caller, who may still have
    // rows to load.
    orlex::suite::UpdatePlannerStatistics(c);
    EXPECT_TRUE(c.InTransaction());
    if (suite.Server()) {
        // Exactly the two rows inserted above, counted although they are not committed yet.
        EXPECT_EQ(ValueOf(c, linhas).toDouble(), 2);
    }
    c.Commit();
    EXPECT_EQ(ValueOf(c, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")).toInt(), 2);
}

// On a server a schema's functions in the server's language are recorded beside it and loaded
// again over a database that holds another text of them; the schema's data stay.
TEST(SuiteSchemaOnServer, FunctionsOfAnotherTextAreLoadedAgain)
{
    // GTEST_SKIP returns from the test, so nothing below runs on the embedded engine.
    if (!orlex::test::OnServer())
        GTEST_SKIP() << "the server's own cases run in the postgresql stage";
    orlex::test::SuiteOnEngine suite;
    Connection &c = *suite.Connection();
    // The key is the schema's name with $SERVIDOR added, as in ORLEX$SERVIDOR, and the hash is
    // worked out again here from the script.
    for (const orlex::suite::SchemaScript &script : orlex::suite::SuiteServerScripts())
        EXPECT_EQ(ValueOf(c,
                          QStringLiteral("SELECT HASH_SCRIPT FROM ORLEX.VERSAO_SCHEMA"
                                         " WHERE ESQUEMA = :E"),
                          {{QStringLiteral("E"), script.Schema + QStringLiteral("$SERVIDOR")}})
                      .toString(),
                  orlex::suite::SchemaScriptHash(script));
    // A row of data that must outlive the reload of the functions.
    c.Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA UM')"));
    // Makes the database look as if it had been loaded from another text, which is what the next
    // opening has to notice.
    c.Execute(QStringLiteral("UPDATE ORLEX.VERSAO_SCHEMA SET HASH_SCRIPT = 'antigo'"
                             " WHERE ESQUEMA = 'ORLEX$SERVIDOR'"));
    // The function is dropped as well, so that finding it later proves that the script ran again
    // and not merely that the hash was written anew.
    orlex::engine::pg::ServerSessionOf(c)->ExecuteServerText(
        QStringLiteral("DROP FUNCTION orlex.pkg_orlex$get_empresa()"));
    // Confirms that the function is gone before the reopening; otherwise its presence afterwards
    // would prove nothing.
    EXPECT_FALSE(orlex::engine::pg::ServerSessionOf(c)->HasServerFunction(
        QStringLiteral("orlex.pkg_orlex$get_empresa")));

    auto again = suite.Open();
    EXPECT_TRUE(orlex::engine::pg::ServerSessionOf(*again)->HasServerFunction(
        QStringLiteral("orlex.pkg_orlex$get_empresa")));
    // Takes the first server script to be the one of ORLEX. If the order of SuiteServerScripts
    // changes, this comparison has to pick its script by name.
    EXPECT_EQ(ValueOf(*again, QStringLiteral("SELECT HASH_SCRIPT FROM ORLEX.VERSAO_SCHEMA"
                                             " WHERE ESQUEMA = 'ORLEX$SERVIDOR'"))
                  .toString(),
              orlex::suite::SchemaScriptHash(orlex::suite::SuiteServerScripts().first()));
    EXPECT_EQ(
        ValueOf(*again, QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA")).toString(),
        QStringLiteral("EMPRESA UM"));
}

// The hashes the build embedded are those of the texts, as ORLEX.VERSAO_SCHEMA records them.
TEST(SuiteSchema, TheEmbeddedHashesAreThoseOfTheTexts)
{
    // Both lists go through the same loop: the schema scripts and the scripts in the server's
    // language.
    for (const auto *scripts :
         {&orlex::suite::SuiteSchemaScripts(), &orlex::suite::SuiteServerScripts()})
        for (const orlex::suite::SchemaScript &script : *scripts) {
            EXPECT_FALSE(script.Hash.isEmpty()) << script.Schema.toStdString();
            // The hash is computed from a script built anew with only the schema and the text, so
            // the embedded hash cannot feed the value it is compared with.
            EXPECT_EQ(script.Hash, orlex::suite::SchemaScriptHash({script.Schema, script.Text, {}}))
                << script.Schema.toStdString();
        }
    // SQLite gives a new file a user_version of 0, so a stamp above 0 can be told from no stamp at
    // all.
    EXPECT_GT(orlex::suite::SuiteSchemaStamp(), 0);
}

namespace {

// The application id and the schema stamp of a file's header, read beside the engine.
std::pair<int, int> HeaderOf(const QString &path)
{
    sqlite3 *db = nullptr;
    std::pair<int, int> header{-1, -1};
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        for (auto [pragma, value] : {std::pair{"PRAGMA application_id", &header.first},
                                     std::pair{"PRAGMA user_version", &header.second}}) {
            sqlite3_stmt *q = nullptr;
            if (sqlite3_prepare_v2(db, pragma, -1, &q, nullptr) == SQLITE_OK &&
                sqlite3_step(q) == SQLITE_ROW)
                *value = sqlite3_column_int(q, 0);
            // Runs even when the prepare failed, as finalizing a null statement does nothing. A
            // statement left open would keep the close below from succeeding.
            sqlite3_finalize(q);
        }
    }
    // SQLite can hand back a handle even when the open fails, so the close stands outside the
    // branch.
    sqlite3_close(db);
    return header;
}

// Runs statements in SQLite's own dialect, past the engine, where a table's schema is part of its
// quoted name, as in "ORLEX.VERSAO_SCHEMA". It returns void because ASSERT_EQ needs that; a failed
// assertion leaves only this helper and the calling test goes on.
void RunOnFile(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    // Takes several statements separated by semicolons and stops at the first that fails. The
    // message is set only on an error, and only then is it printed.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives an empty array when the file cannot be opened.
QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A file made by this version carries its stamp, and opening it again, as the host does,
// writes nothing to it.
TEST_F(SuiteSchemaFile, AFileOfThisVersionIsStampedAndOpensUntouched)
{
    // The connection is a temporary that ends with this statement, so the file is closed before
    // its header and bytes are read.
    orlex::suite::OpenSuiteDatabase(DatabasePath())
        ->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                 "VALUES (1, 'EMPRESA UM')"));
    const std::pair<int, int> stamped{orlex::suite::SuiteFileApplicationId,
                                      orlex::suite::SuiteSchemaStamp()};
    EXPECT_EQ(HeaderOf(DatabasePath()), stamped);
    // Taken after the first connection has closed, so that only the second opening can account for
    // a difference.
    const QByteArray before = BytesOf(DatabasePath());
    {
        // The inner block closes this connection before the bytes are compared, which includes
        // whatever closing itself might write.
        auto again = orlex::suite::OpenSuiteFile(DatabasePath(), false);
        EXPECT_EQ(ValueOf(*again, QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA"))
                      .toString(),
                  QStringLiteral("EMPRESA UM"));
    }
    EXPECT_EQ(BytesOf(DatabasePath()), before);
    // SQLite may hold changes in a -wal file beside the database, where a comparison of the main
    // file alone would miss them.
    EXPECT_FALSE(QFile::exists(DatabasePath() + QStringLiteral("-wal")));
}

// A file of an older version (no stamp, a schema it lacks) is still known by its schema, given
// what it lacks and stamped; one whose header names another program is refused as before.
TEST_F(SuiteSchemaFile, AnOlderFileIsUpgradedAndStamped)
{
    orlex::suite::OpenSuiteDatabase(DatabasePath())
        ->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                 "VALUES (1, 'EMPRESA UM')"));
    // Turns a current file into an older one: header numbers back to 0, the SYS views and the SYS
    // record removed, and one conversion trigger put back in its longer form. The company row is
    // left alone, as the upgrade must keep it.
    RunOnFile(DatabasePath(), "PRAGMA application_id = 0; PRAGMA user_version = 0;"
                              "DROP VIEW \"SYS.ALL_USERS\"; DROP VIEW \"SYS.SYSAUTH$\";"
                              "DROP VIEW \"SYS.USER$\";"
                              "DELETE FROM \"ORLEX.VERSAO_SCHEMA\" WHERE ESQUEMA = 'SYS';"
                              // a conversion trigger of the earlier, longer form
                              "DROP TRIGGER \"ORLEX_FIS.EMPRESA$CONV_I\";"
                              "CREATE TRIGGER \"ORLEX_FIS.EMPRESA$CONV_I\" AFTER INSERT ON "
                              "\"ORLEX_FIS.EMPRESA\" FOR EACH ROW WHEN typeof(NEW.CODIGO_EMPRESA)"
                              " = 'text' BEGIN UPDATE \"ORLEX_FIS.EMPRESA\" SET CODIGO_EMPRESA = "
                              "ROUND(CASE WHEN typeof(CODIGO_EMPRESA) = 'text' THEN "
                              "TO_NUMBER(CODIGO_EMPRESA) ELSE CODIGO_EMPRESA END, 0) WHERE rowid = "
                              "NEW.rowid; END;");
    // Confirms that the stamp is gone, so that the opening below cannot rely on it.
    EXPECT_EQ(HeaderOf(DatabasePath()), std::make_pair(0, 0));
    {
        auto upgraded = orlex::suite::OpenSuiteFile(DatabasePath(), false);
        // The view was dropped above, so it answers only if the upgrade made it again; its count
        // must equal the users of type 'U' in the table.
        EXPECT_EQ(ValueOf(*upgraded, QStringLiteral("SELECT COUNT(*) FROM SYS.ALL_USERS")).toInt(),
                  ValueOf(*upgraded, QStringLiteral("SELECT COUNT(*) FROM ORLEX.USUARIO_BANCO"
                                                    " WHERE TIPO = 'U'"))
                      .toInt());
        // Exactly one: the upgrade has to record the schema it added, and only once.
        EXPECT_EQ(ValueOf(*upgraded, QStringLiteral("SELECT COUNT(*) FROM ORLEX.VERSAO_SCHEMA"
                                                    " WHERE ESQUEMA = 'SYS'"))
                      .toInt(),
                  1);
        EXPECT_EQ(ValueOf(*upgraded, QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA"))
                      .toString(),
                  QStringLiteral("EMPRESA UM"));
        // its conversion triggers are written anew in this version's form, and convert
        sqlite3_stmt *q = nullptr;
        // Reads the trigger's text from SQLite's own catalogue through the raw handle, where the
        // schema, the dot and the trigger's name form a single name.
        ASSERT_EQ(sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*upgraded),
                                     "SELECT sql FROM sqlite_master WHERE name = "
                                     "'ORLEX_FIS.EMPRESA$CONV_I'",
                                     -1, &q, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        // The trigger written above does not contain ORA_CONV_WHEN, so finding it proves that the
        // old text was replaced.
        EXPECT_TRUE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)))
                        .contains(QLatin1String("ORA_CONV_WHEN")));
        // Finalized before the connection closes at the end of the block, since the statement
        // belongs to its handle.
        sqlite3_finalize(q);
        // The code is bound as the text '2,4', with a decimal comma. The trigger must turn it into
        // the number 2.4 and round it to no decimals, so the row holds 2.
        upgraded->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, "
                                         "RAZAO_SOCIAL) VALUES (:C, 'EMPRESA DOIS')"),
                          {{QStringLiteral("C"), QStringLiteral("2,4")}});
        EXPECT_EQ(ValueOf(*upgraded, QStringLiteral("SELECT CODIGO_EMPRESA FROM ORLEX_FIS.EMPRESA"
                                                    " WHERE RAZAO_SOCIAL = 'EMPRESA DOIS'"))
                      .toInt(),
                  2);
    }
    // Read after the block has closed the upgraded connection: both header numbers are back.
    EXPECT_EQ(HeaderOf(DatabasePath()), std::make_pair(orlex::suite::SuiteFileApplicationId,
                                                       orlex::suite::SuiteSchemaStamp()));

    // A stamp of another version makes the file checked by its schema again, not trusted.
    RunOnFile(DatabasePath(), "PRAGMA user_version = 1;"
                              "UPDATE \"ORLEX.VERSAO_SCHEMA\" SET HASH_SCRIPT = 'antigo'"
                              " WHERE ESQUEMA = 'ORLEX_FIS';");
    // The changed hash no longer matches the script of ORLEX_FIS. Unlike a schema that is lacking,
    // one recorded with another text is not repaired but refused.
    EXPECT_THROW(orlex::suite::OpenSuiteFile(DatabasePath(), false), EDatabaseError);
    // The refusal must leave the old stamp in place; writing the current one would mark the file
    // as checked.
    EXPECT_EQ(HeaderOf(DatabasePath()).second, 1);
}

// A file whose schema is not the suite's is refused before it is written, whatever the number
// its header carries.
TEST_F(SuiteSchemaFile, AnotherProgramsFileWithTheSameNumbersIsRefused)
{
    // The file has the suite's own user_version but only a table T and no record of schemas, so
    // the number alone must not be enough.
    const QString other = FDir.filePath(QStringLiteral("other.db"));
    RunOnFile(other, QStringLiteral("PRAGMA user_version = %1; CREATE TABLE T (A);")
                         .arg(orlex::suite::SuiteSchemaStamp())
                         .toUtf8()
                         .constData());
    const QByteArray before = BytesOf(other);
    EXPECT_THROW(orlex::suite::OpenSuiteFile(other, false), EDatabaseError);
    // The refusal has to come before any write, so the file keeps every byte.
    EXPECT_EQ(BytesOf(other), before);
}

// On the server the suite records its schemas and their functions only, as before: the stamp
// is the embedded file's.
TEST(SuiteSchemaOnEngine, OnlyTheSchemasAreRecordedAndOpenedAgainAsTheyAre)
{
    QTemporaryDir dir;
    orlex::test::SuiteOnEngine suite(dir.filePath(QStringLiteral("suite.db")));
    // On a server each script in its language adds a row to those of the schemas; on the embedded
    // engine there are only the schemas.
    const int expected = orlex::suite::SuiteSchemaScripts().size() +
                         (suite.Server() ? orlex::suite::SuiteServerScripts().size() : 0);
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM ORLEX.VERSAO_SCHEMA");
    EXPECT_EQ(ValueOf(*suite.Connection(), rows).toInt(), expected);
    // The latest date shows whether an opening wrote a record again: the count would stay the same
    // if a row were merely updated.
    const QString dates = QStringLiteral("SELECT MAX(DATA_ATUALIZACAO) FROM ORLEX.VERSAO_SCHEMA");
    const QVariant when = ValueOf(*suite.Connection(), dates);
    auto again = suite.Open();
    EXPECT_EQ(ValueOf(*again, rows).toInt(), expected);
    EXPECT_EQ(ValueOf(*again, dates), when);
    // Only the embedded engine has a file with a header to read at this path.
    if (!suite.Server()) {
        EXPECT_EQ(HeaderOf(dir.filePath(QStringLiteral("suite.db"))).second,
                  orlex::suite::SuiteSchemaStamp());
    }
}

// Each script has to run once in the life of a database, whether it is opened again or the
// creation is asked for directly.
TEST_F(SuiteSchemaFile, OpeningAgainKeepsTheDataAndCreatesNothing)
{
    {
        auto connection = orlex::suite::OpenSuiteDatabase(DatabasePath());
        connection->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, "
                                           "RAZAO_SOCIAL) VALUES (1, 'EMPRESA UM')"));
    }
    auto connection = orlex::suite::OpenSuiteDatabase(DatabasePath());
    // Called once more on a database that is already complete: it has to find every schema
    // recorded and do nothing.
    orlex::suite::CreateSuiteSchema(*connection);
    EXPECT_EQ(ValueOf(*connection, QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA"))
                  .toString(),
              QStringLiteral("EMPRESA UM"));
    // The one-row tables are where a second run of the scripts would show, as an extra row in
    // CONFIG_ORLEX or DUAL.
    EXPECT_EQ(
        ValueOf(*connection, QStringLiteral("SELECT COUNT(*) FROM ORLEX.CONFIG_ORLEX")).toInt(), 1);
    EXPECT_EQ(ValueOf(*connection, QStringLiteral("SELECT COUNT(*) FROM ORLEX.DUAL")).toInt(), 1);

    // A database made from another text of a schema file is refused, not half used.
    connection->Execute(QStringLiteral(
        "UPDATE ORLEX.VERSAO_SCHEMA SET HASH_SCRIPT = 'antigo' WHERE ESQUEMA = 'ORLEX_FIS'"));
    // Closes the connection that changed the hash, so the next opening reads the record afresh.
    connection.reset();
    EXPECT_THROW(orlex::suite::OpenSuiteDatabase(DatabasePath()), EDatabaseError);
}

// Opening a database that holds the schema takes no write lock: it works, and a query runs,
// while another session holds a write transaction.
TEST_F(SuiteSchemaFile, OpensAndReadsWhileAnotherSessionWrites)
{
    // This opening creates the schema and has finished before the transaction starts; only then
    // can the reader find a complete database.
    auto writer = orlex::suite::OpenSuiteDatabase(DatabasePath());
    writer->StartTransaction();
    writer->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                   "VALUES (1, 'EMPRESA UM')"));
    // MustExist, since the file is already there and the reader has nothing to create.
    auto reader =
        orlex::suite::OpenSuiteDatabase(DatabasePath(), orlex::engine::OpenMode::MustExist);
    // The writer's row is not committed, so the reader neither waits for it nor sees it.
    EXPECT_EQ(ValueOf(*reader, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")).toInt(),
              0);
    writer->Commit();
    // The same reader sees the row after the commit, so its earlier query has left no old snapshot
    // open.
    EXPECT_EQ(ValueOf(*reader, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")).toInt(),
              1);
}

TEST_F(SuiteSchemaFile, AMissingFileIsCreatedOnlyWhenAskedTo)
{
    // A try block instead of EXPECT_THROW, because the error's code is checked too.
    try {
        orlex::suite::OpenSuiteDatabase(DatabasePath(), orlex::engine::OpenMode::MustExist);
        // Reached only when no exception came; it records the failure and lets the test go on to
        // the check of the file.
        ADD_FAILURE() << "a missing database was opened";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.ErrorCode(), 1157) << e.Message().toStdString();
    }
    // The failed opening must not leave an empty file behind, which a later opening would find as
    // an existing database.
    EXPECT_FALSE(QFile::exists(DatabasePath()));
}

// A database whose folder the user cannot write: the failure says so, with Oracle's error for a
// read-only database (a write-ahead-log database is read through files beside it, which such a
// folder cannot hold). Run as another user when the test runs as root.
TEST_F(SuiteSchemaFile, AFolderThatCannotBeWrittenIsReportedAsReadOnly)
{
    // The database is made while the folder can still be written; the temporary connection closes
    // at the end of the statement.
    orlex::suite::OpenSuiteDatabase(DatabasePath());
    // Write permission is taken from everyone, while read and entry stay, so that the other user
    // can still reach the file.
    QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The change of user happens in a child process because it cannot be taken back, and the test
    // process needs its own rights for the rest of the run.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root passes over folder permissions, so the child gives up root first. The group is
        // changed before the user: once the user is no longer root, the change of group would be
        // refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        try {
            orlex::suite::OpenSuiteDatabase(DatabasePath(), orlex::engine::OpenMode::MustExist);
        } catch (const EDatabaseError &e) {
            // The outcome travels to the parent as an exit status. _exit is used so that the child
            // runs no destructors: the fixture's would delete the folder the parent still uses.
            _exit(e.ErrorCode() == 16000 ? 0 : 1);
        }
        _exit(2);
    }
    int status = 0;
    // Waits for the child before the permissions come back, so that its opening meets the folder
    // without write permission.
    waitpid(child, &status, 0);
    // Placed before the assertions, which may leave the test: without write permission the fixture
    // could not delete the folder's files.
    QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A child ended by a signal has no exit status, so this is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another error, 2: no error, 3: no other user";
}

// The hand-over table and the work tables are private to the connection that writes them (on
// a server, temporary tables of the session).
TEST_F(SuiteSchemaFile, SessionTablesArePrivateToTheirConnection)
{
    // Three connections to one database are compared: two live side by side, and a third is opened
    // after the first has closed.
    orlex::test::SuiteOnEngine suite(DatabasePath());
    auto first = suite.Open();
    auto second = suite.Open();
    const QStringList inserts = {
        QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION (NAME, C_VALUE, N_VALUE) "
                       "VALUES ('*BDE*LANGUAGE', :V, 1)"),
        QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, CARACTER) VALUES (10, :V)"),
        QStringLiteral("INSERT INTO ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO "
                       "(CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, :V)"),
    };
    // Goes with the list above by position: query i reads the table that insert i writes, so an
    // entry added to one needs its partner in the other.
    const QStringList selects = {
        QStringLiteral("SELECT C_VALUE FROM ORLEX.ORLEX_SESSION"),
        QStringLiteral("SELECT CARACTER FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 10"),
        QStringLiteral("SELECT DESCRICAO_ERRO FROM ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO"),
    };
    for (int i = 0; i < inserts.size(); ++i) {
        SCOPED_TRACE(selects[i].toStdString());
        first->Execute(inserts[i], {{QStringLiteral("V"), QStringLiteral("primeira")}});
        // Asked before the second connection writes anything, so that a row found here could only
        // be the first one's.
        EXPECT_FALSE(ValueOf(*second, selects[i]).isValid());
        // The same keys are written from the second connection, such as CHAVE 10, and must not
        // collide with the first one's row.
        second->Execute(inserts[i], {{QStringLiteral("V"), QStringLiteral("segunda")}});
        // Reading both after both have written shows that neither insert replaced the other's
        // value.
        EXPECT_EQ(ValueOf(*first, selects[i]).toString(), QStringLiteral("primeira"));
        EXPECT_EQ(ValueOf(*second, selects[i]).toString(), QStringLiteral("segunda"));
    }
    first.reset();
    // Opened after the first connection has gone, while the second still holds its row: neither
    // may show up in a new session.
    auto third = suite.Open();
    EXPECT_EQ(ValueOf(*third, QStringLiteral("SELECT COUNT(*) FROM ORLEX.ORLEX_SESSION")).toInt(),
              0);
}

TEST(SuiteSchemaOnEngine, ConstraintNamesComeBackInErrors)
{
    orlex::test::SuiteOnEngine suite;
    auto connection = suite.Connection();
    connection->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, "
                                       "RAZAO_SOCIAL, CGC) VALUES (1, 'UM', '11222333000181')"));
    // The company code differs and only the CGC repeats, so the unique key on the CGC is the one
    // rule broken.
    const QString duplicate = ErrorOf(
        *connection, QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, "
                                    "CGC) VALUES (2, 'DOIS', '11222333000181')"));
    EXPECT_TRUE(duplicate.contains(QStringLiteral("ORA-00001"))) << duplicate.toStdString();
    // The name matters as well as the code: ORA-00001 alone says that something is duplicated, not
    // which key.
    EXPECT_TRUE(duplicate.contains(QStringLiteral("UK_EMPRESA_CGC"))) << duplicate.toStdString();

    // The table already has its one row from the load. The id 2 is new, so the refusal must come
    // from the rule that allows a single row.
    const QString secondRow = ErrorOf(
        *connection, QStringLiteral("INSERT INTO ORLEX.CONFIG_ORLEX (ID_CONFIG_ORLEX) VALUES (2)"));
    EXPECT_TRUE(secondRow.contains(QStringLiteral("CK_CONFIG_ORLEX_UNICA")))
        << secondRow.toStdString();
}

// The customer register tells these three refusals apart by the constraint's schema and name
// in the error text.
TEST(SuiteSchema, TheCustomersNamedRulesComeBackWithTheirSchema)
{
    auto connection = orlex::test::NewSuiteDatabase(); // a copy of the schema made once
    // The customer below refers to this situation by its number, so it is written first.
    connection->Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE VALUES (1, 1, 'Ativo')"));
    connection->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, "
                                       "RAZAO_SOCIAL, TIPO_PESSOA, SEQUENCIAL_SITUACAO_CLIENTE)"
                                       " VALUES (1, 'UM', 'J', 1)"));
    // The insert names neither TIPO_TROCA nor ESPECIE_PAGAMENTO, yet together they read NDCO; the
    // situation's description, Ativo, follows through the view.
    EXPECT_EQ(orlex::test::TextOf(*connection,
                                  QStringLiteral("SELECT TIPO_TROCA || ESPECIE_PAGAMENTO || "
                                                 "DESCRICAO_SITUACAO FROM ORLEX_FIN.V_CLIENTE")),
              QStringLiteral("NDCOAtivo"));
    // Each statement breaks one rule. Situation 0 does not exist, and a NULL given outright is not
    // replaced by the column's default, so the same rule has to answer on the update and on the
    // insert. As each statement fails, customer 1 stays as it was for the next.
    const struct {
        const char *Sql, *Nome;
    } casos[] = {
        {"UPDATE ORLEX_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 0", "ORLEX_FIN.FIN0010_0051"},
        {"UPDATE ORLEX_FIN.CLIENTE SET TIPO_TROCA = NULL", "ORLEX_FIN.FIN0010_0060"},
        {"UPDATE ORLEX_FIN.CLIENTE SET ESPECIE_PAGAMENTO = NULL", "ORLEX_FIN.FIN0010_0057"},
        {"INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, TIPO_TROCA)"
         " VALUES (2, 'DOIS', 'F', NULL)",
         "ORLEX_FIN.FIN0010_0060"},
    };
    for (const auto &c : casos) {
        const QString erro = ErrorOf(*connection, QString::fromUtf8(c.Sql));
        EXPECT_TRUE(erro.contains(QLatin1String(c.Nome))) << c.Sql << ": " << erro.toStdString();
    }
}

TEST(SuiteSchema, SequencesAndTheRoleDictionaryViews)
{
    auto connection = orlex::test::NewSuiteDatabase(); // a copy of the schema made once
    const QString next = QStringLiteral("SELECT ORLEX.SQ_PREFERENCIA_USUARIO.NEXTVAL FROM DUAL");
    // The order matters: every reading of NEXTVAL uses up a number, so the same query gives 1 and
    // then 2.
    EXPECT_EQ(ValueOf(*connection, next).toInt(), 1);
    EXPECT_EQ(ValueOf(*connection, next).toInt(), 2);

    orlex::suite::CreateUser(*connection, QStringLiteral("MSILVA"), QStringLiteral("senha1"));
    orlex::suite::CreateRole(*connection, QStringLiteral("ORLEX_USER"), QStringLiteral("papel"));
    orlex::suite::CreateRole(*connection, QStringLiteral("ORLEX_ADMIN"), QStringLiteral("papel"));
    // Only ORLEX_USER is granted. ORLEX_ADMIN exists but is not held, which is the case the query
    // must tell apart.
    orlex::suite::GrantRole(*connection, QStringLiteral("MSILVA"), QStringLiteral("ORLEX_USER"));
    // Sets the name that USER gives in SQL on this connection; the query's last condition depends
    // on it.
    connection->Context().User = QStringLiteral("MSILVA");
    // Whether the session user holds a role, asked of the dictionary views.
    const QString holdsRole =
        QStringLiteral("SELECT u.name USERNAME, u.user# USER_ID\n"
                       "    FROM sys.user$ u\n"
                       "    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role\n"
                       "                          where privs.grantee# = u.user#\n"
                       "                            and privs.privilege# = role.user#\n"
                       "                            and role.name = :ROLE)\n"
                       "      AND u.name = USER");
    EXPECT_EQ(
        ValueOf(*connection, holdsRole, {{QStringLiteral("ROLE"), QStringLiteral("ORLEX_USER")}})
            .toString(),
        QStringLiteral("MSILVA"));
    // No row at all, rather than an empty name, is the answer for a role the user does not hold.
    EXPECT_FALSE(
        ValueOf(*connection, holdsRole, {{QStringLiteral("ROLE"), QStringLiteral("ORLEX_ADMIN")}})
            .isValid());
}

TEST(SuiteSchema, AllUsersListsTheUsersAndNotTheRoles)
{
    auto connection = orlex::test::NewSuiteDatabase(); // a copy of the schema made once
    orlex::suite::CreateUser(*connection, QStringLiteral("MSILVA"), QStringLiteral("senha1"));
    orlex::suite::CreateRole(*connection, QStringLiteral("ORLEX_USER"), QStringLiteral("papel"));
    // Both names were created, so a count of 1 means that the role was left out.
    EXPECT_EQ(ValueOf(*connection, QStringLiteral("SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME "
                                                  "IN ('MSILVA', 'ORLEX_USER')"))
                  .toInt(),
              1);
    // the creator's name of a row, by an outer join on the user's name as the cheque history
    // reads it
    const QString creator = QStringLiteral(
        "SELECT NVL(U.USERNAME, '?') || '/' || TO_CHAR(U.USER_ID) FROM DUAL D LEFT OUTER JOIN "
        "ALL_USERS U ON U.USERNAME = :USUARIO");
    // Only the start is compared, because the number after the slash is assigned when the user is
    // created.
    EXPECT_TRUE(
        ValueOf(*connection, creator, {{QStringLiteral("USUARIO"), QStringLiteral("MSILVA")}})
            .toString()
            .startsWith(QStringLiteral("MSILVA/")));
    // A role is not in ALL_USERS, so NVL gives the '?', and the null id adds nothing after the
    // slash.
    EXPECT_EQ(
        ValueOf(*connection, creator, {{QStringLiteral("USUARIO"), QStringLiteral("ORLEX_USER")}})
            .toString(),
        QStringLiteral("?/"));
}

namespace {

// SQLite's plan of a statement written in its own dialect, one line per step.
QStringList Plan(Connection &connection, const char *sql)
{
    QStringList steps;
    sqlite3_stmt *q = nullptr;
    // The statement is explained, not run, so the tables may be empty. It goes straight to SQLite,
    // which is why the callers write table names as one quoted word, such as "ORLEX_FIN.CLIENTE".
    const QByteArray text = QByteArray("EXPLAIN QUERY PLAN ") + sql;
    if (sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(connection), text.constData(), -1, &q,
                           nullptr) != SQLITE_OK) {
        // The caller then gets an empty list, which matches none of the plans expected below.
        ADD_FAILURE() << sqlite3_errmsg(orlex::engine::SqliteHandleOf(connection));
        return steps;
    }
    // Column 3 of each row holds the step's description; the columns before it number the steps.
    while (sqlite3_step(q) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 3)));
    sqlite3_finalize(q);
    return steps;
}

} // namespace

// A list that joins a table by its key and reads a few of its columns reads them from the
// index that holds the key and those columns, without a seek into the table for every row, on a
// new database and on a file opened again; the list's own table is still the one read in full.
// A customer's open titles are read from the customer's index of titles alone.
TEST_F(SuiteSchemaFile, AJoinByKeyReadsTheIndexThatHoldsTheColumnsRead)
{
    // A statement and the exact text of the plan's second step, the one for the joined table.
    struct Caso {
        const char *Sql;
        const char *Passo;
    };
    // COVERING appears only while the index holds every column the statement reads from that
    // table, so a column added to one of these lists must also go into its index. The case of the
    // open titles uses CROSS JOIN because SQLite does not reorder its tables: the customer stays
    // outside and the titles are searched for each one.
    const Caso casos[] = {
        {"SELECT C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.CGC_MATRIZ, C.SEQUENCIAL_SITUACAO_CLIENTE,"
         " C.SEQUENCIAL_REGIAO_VENDA FROM \"ORLEX_FIN.TITULO_RECEBER\" T"
         " JOIN \"ORLEX_FIN.CLIENTE\" C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "SEARCH C USING COVERING INDEX ORLEX_FIN.IX_CLIENTE_LISTA (CODIGO_CLIENTE=?)"},
        {"SELECT R.RAZAO_SOCIAL FROM \"ORLEX_FIN.TITULO_RECEBER\" T"
         " JOIN \"ORLEX_FIN.REPRESENTANTE\" R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE",
         "SEARCH R USING COVERING INDEX ORLEX_FIN.IX_REPRESENTANTE_LISTA (CODIGO_REPRESENTANTE=?)"},
        {"SELECT PV.FILTRO_DIGITACAO_PEDIDO FROM \"ORLEX_FIN.CHEQUE_PRE\" T"
         " JOIN \"ORLEX_VEN.PARAMETROS\" PV ON PV.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "SEARCH PV USING COVERING INDEX ORLEX_VEN.IX_PARAMETROS_VEN_LISTA (CODIGO_EMPRESA=?)"},
        {"SELECT ET.CODIGO_ESPECIE FROM \"ORLEX_FIN.TITULO_RECEBER\" T"
         " LEFT JOIN \"ORLEX_FIN.ESPECIE_TITULO\" ET"
         " ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         "SEARCH ET USING COVERING INDEX ORLEX_FIN.IX_ESPECIE_TITULO_LISTA "
         "(SEQUENCIAL_ESPECIE_TITULO=?) LEFT-JOIN"},
        {"SELECT EC.TIPO FROM \"ORLEX_FIN.TITULO_RECEBER\" T"
         " LEFT JOIN \"ORLEX_FIN.ESPECIE_COBRANCA\" EC"
         " ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "SEARCH EC USING COVERING INDEX ORLEX_FIN.IX_ESPECIE_COBRANCA_LISTA "
         "(ID_ESPECIE_COBRANCA=?) LEFT-JOIN"},
        {"SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL,"
         " T.CODIGO_REPRESENTANTE, T.VALOR, T.VALOR_RECEBIDO, T.NUMERO_TITULO, T.DATA_EMISSAO,"
         " T.DATA_VENCIMENTO, T.SEQUENCIAL_ESPECIE_TITULO, T.ID_ESPECIE_COBRANCA"
         " FROM \"ORLEX_FIN.CLIENTE\" C CROSS JOIN \"ORLEX_FIN.TITULO_RECEBER\" T"
         " WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND T.DATA_BAIXA IS NULL",
         "SEARCH T USING COVERING INDEX ORLEX_FIN.IX_TITULO_RECEBER_CLIENTE "
         "(CODIGO_CLIENTE=? AND DATA_BAIXA=?)"},
        {"SELECT HB.TIPO, HB.MOTIVO, HB.TIPO_MOTIVO FROM \"ORLEX_FIN.CLIENTE\" C"
         " LEFT JOIN \"ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE\" HB"
         " ON HB.ID_HISTORICO_BLOQUEIO = C.CODIGO_CLIENTE",
         "SEARCH HB USING COVERING INDEX ORLEX_FIN.IX_HISTORICO_BLOQUEIO_LISTA "
         "(ID_HISTORICO_BLOQUEIO=?) LEFT-JOIN"},
    };
    // The first round creates the file and the second opens it again, so the plans are checked on
    // both.
    for (int vez = 0; vez < 2; ++vez) {
        auto connection = orlex::suite::OpenSuiteDatabase(DatabasePath());
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.Sql);
            const QStringList plan = Plan(*connection, c.Sql);
            // An assertion, because the two lines below index the list. A third step, such as a
            // sort, would fail here too.
            ASSERT_EQ(plan.size(), 2) << plan.join(u'\n').toStdString();
            // Only the word SCAN is fixed for the list's own table: it may be read through an
            // index or not.
            EXPECT_TRUE(plan[0].startsWith(QLatin1String("SCAN "))) << plan[0].toStdString();
            EXPECT_EQ(plan[1].toStdString(), c.Passo);
        }
    }
}

// Every open title's balance columns (what the balance functions' copy reads) are read from the
// customer's index of titles alone, in its order, on a new database and on a file opened again.
TEST_F(SuiteSchemaFile, TheOpenTitlesBalanceColumnsAreReadFromTheCustomersIndexOfTitles)
{
    // As above, the first round makes the database and the second finds it made.
    for (int vez = 0; vez < 2; ++vez) {
        auto connection = orlex::suite::OpenSuiteDatabase(DatabasePath());
        const QStringList plan =
            Plan(*connection, "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.DATA_VENCIMENTO, "
                              "T.MORA_DIARIA, T.MULTA,"
                              " T.CODIGO_EMPRESA_LOCAL, T.CODIGO_INDICE, T.CODIGO_EMPRESA"
                              " FROM \"ORLEX_FIN.TITULO_RECEBER\" T WHERE T.DATA_BAIXA IS NULL");
        // SCAN and not SEARCH: the index starts with the customer, on which this query sets no
        // condition, so it is read from end to end. The index must therefore hold these columns
        // too, among them MORA_DIARIA, MULTA and CODIGO_INDICE, which the list of a customer's
        // titles does not read. Any further step would add a line and fail the comparison.
        EXPECT_EQ(plan.join(u'\n').toStdString(),
                  "SCAN T USING COVERING INDEX ORLEX_FIN.IX_TITULO_RECEBER_CLIENTE");
    }
}
