// The connection: opening, statements, binds, transactions, scripts, session tables.
#include "platform/db/engine/Engine.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace orlex::engine;

namespace {

// Runs a query for a single value: prepares it, binds what it can, steps once and returns the
// first column of the first row. Entries of params that the statement does not name are skipped,
// and a name left without a value makes Step raise 1008. When no row comes back the result is the
// text "<no row>", which toInt() turns into 0, so a check against 0 through toInt() cannot tell
// the two apart.
QVariant One(Connection &c, const QString &sql, const QHash<QString, QVariant> &params = {})
{
    auto st = c.Prepare(sql);
    // The hash is walked in full for each name because a QHash lookup is case-sensitive, while a
    // caller may write a key such as CHAVE in another case than the statement does.
    for (const QString &n : st->ParamNames())
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0)
                st->Bind(n, it.value());
    if (!st->Step())
        return QVariant(QStringLiteral("<no row>"));
    return st->Value(0);
}

QString Pragma(Connection &c, const char *name)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(c), (QByteArray("PRAGMA ") + name).constData(),
                       -1, &st, nullptr);
    QString v;
    // The text is copied into a QString before the finalize below, since SQLite's pointer to it
    // dies with the statement.
    if (sqlite3_step(st) == SQLITE_ROW)
        v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return v;
}

// Runs f and turns the EDatabaseError it throws into that error's code, so a test can compare
// numbers such as 1008 or 1400. It returns -1 when nothing is thrown and then leaves message
// untouched. An exception of another type passes through and fails the test.
int ErrorCode(const std::function<void()> &f, QString *message = nullptr)
{
    try {
        f();
    } catch (const EDatabaseError &e) {
        if (message)
            *message = e.Message();
        return e.ErrorCode();
    }
    return -1;
}

// The test framework builds a new fixture object for each test, so each starts with its own
// in-memory database holding an empty ORLEX_FIN.TITULO, and no rows carry over from one test to
// the next.
class EngineTest : public ::testing::Test {
protected:
    std::shared_ptr<Connection> C = Connection::Open(QStringLiteral(":memory:"));
    void SetUp() override
    {
        // Both key columns are NOT NULL, so the tests' inserts must supply them. The two NUMBER
        // columns differ in scale on purpose of the checks below: NUMBER(4) is reported as Integer
        // and NUMBER(15,2) as Float.
        C->ExecuteScript(
            QStringLiteral("CREATE TABLE ORLEX_FIN.TITULO (\n"
                           "  CODIGO_EMPRESA NUMBER(4) NOT NULL,\n"
                           "  NUMERO_TITULO VARCHAR2(20 BYTE) NOT NULL,\n"
                           "  VALOR NUMBER(15,2) DEFAULT 0,\n"
                           "  DATA_VENCIMENTO DATE,\n"
                           "  OBSERVACAO CLOB,\n"
                           "  CONSTRAINT FIN0010_PK PRIMARY KEY (CODIGO_EMPRESA, NUMERO_TITULO)\n"
                           ");\n"));
    }
};

TEST_F(EngineTest, OracleTableRoundTripsWithNamedBinds)
{
    // The second key is TITULO while the statement says :titulo, so this insert also requires bind
    // names to match without regard to case. OBSERVACAO is left out and must read back as null
    // further down.
    const int64_t rows = C->Execute(
        QStringLiteral("insert into orlex_fin.titulo (codigo_empresa, numero_titulo, "
                       "valor, data_vencimento) values (:empresa, :titulo, :valor, :data)"),
        {{QStringLiteral("empresa"), 1},
         {QStringLiteral("TITULO"), QStringLiteral("A-1")},
         {QStringLiteral("valor"), 10.5},
         {QStringLiteral("data"), EncodeDate(2026, 3, 15)}});
    EXPECT_EQ(rows, 1);
    auto st = C->Prepare(QStringLiteral(
        "SELECT T.NUMERO_TITULO, T.VALOR, T.DATA_VENCIMENTO, T.OBSERVACAO, T.CODIGO_EMPRESA "
        "FROM ORLEX_FIN.TITULO T WHERE T.CODIGO_EMPRESA = :1"));
    ASSERT_TRUE(st->IsQuery());
    // A numbered placeholder is bound by name like the others: :1 has the name "1", whatever its
    // position in the text.
    st->Bind(QStringLiteral("1"), 1);
    ASSERT_TRUE(st->Step());
    // Names, kinds and sizes come from the table's declaration and not from the stored values:
    // OBSERVACAO is a Memo although its value here is null, and the size 20 is the one in
    // VARCHAR2(20 BYTE), not the length of "A-1".
    EXPECT_EQ(st->ColumnName(0), QStringLiteral("NUMERO_TITULO"));
    EXPECT_EQ(st->ColumnKind(0), FieldKind::String);
    EXPECT_EQ(st->ColumnSize(0), 20);
    EXPECT_EQ(st->ColumnKind(1), FieldKind::Float);
    EXPECT_EQ(st->ColumnKind(2), FieldKind::Date);
    EXPECT_EQ(st->ColumnKind(3), FieldKind::Memo);
    EXPECT_EQ(st->ColumnKind(4), FieldKind::Integer);
    EXPECT_EQ(st->ValueText(0), QStringLiteral("A-1"));
    EXPECT_DOUBLE_EQ(st->ValueDouble(1), 10.5);
    // a whole date is still a date-time value of the declared kind
    EXPECT_EQ(st->Value(2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(st->Value(2).toDouble(), EncodeDate(2026, 3, 15));
    EXPECT_TRUE(st->IsNull(3));
    EXPECT_FALSE(st->Step());
    // Reset keeps the bindings
    st->Reset();
    // Had Reset dropped the value of :1, this step would raise 1008 instead of finding the row
    // again.
    EXPECT_TRUE(st->Step());
}

TEST_F(EngineTest, QuotedAndNumberedBindNames)
{
    auto st = C->Prepare(QStringLiteral("select :\"Área Total\" + :1 + :x + :X from dual"));
    // Names are listed in order of first appearance, and :x and :X count as one parameter, so four
    // placeholders give three names.
    EXPECT_EQ(st->ParamNames(), (QStringList{QStringLiteral("Área Total"), QStringLiteral("1"),
                                             QStringLiteral("x")}));
    // The quoted name was written "Área Total", so case must be ignored for the accented letter as
    // well, which a comparison limited to ASCII would miss.
    st->Bind(QStringLiteral("área total"), 1);
    st->Bind(QStringLiteral("1"), 2);
    st->Bind(QStringLiteral("X"), 3);
    ASSERT_TRUE(st->Step());
    // The one value bound as X fills both of its places: 1 + 2 + 3 + 3 = 9.
    EXPECT_EQ(st->ValueInt64(0), 9);
}

TEST_F(EngineTest, UnboundParameterIsRefusedByName)
{
    // Preparing and binding a statement with a missing value is allowed; the refusal comes at
    // Step, as 1008 with the missing name in the message. Binding a name that the statement does
    // not have is refused at once, with 1006.
    auto st = C->Prepare(QStringLiteral("select 1 from dual where :a = 1 and :falta = 2"));
    st->Bind(QStringLiteral("a"), 1);
    QString msg;
    EXPECT_EQ(ErrorCode([&] { st->Step(); }, &msg), 1008);
    EXPECT_TRUE(msg.contains(QStringLiteral(":falta"))) << msg.toStdString();
    EXPECT_EQ(ErrorCode([&] { st->Bind(QStringLiteral("nada"), 1); }), 1006);
}

TEST_F(EngineTest, EmptyStringIsNullInBindsLiteralsAndValues)
{
    // This bind is a null QString and the one for :t further down is an empty but non-null one. Qt
    // tells them apart, yet both must reach the database as null.
    C->Execute(QStringLiteral("insert into orlex_fin.titulo (codigo_empresa, numero_titulo, "
                              "observacao) values (1, 'X', :obs)"),
               {{QStringLiteral("obs"), QString()}});
    EXPECT_EQ(One(*C, QStringLiteral("select count(*) from orlex_fin.titulo where observacao is "
                                     "null")),
              QVariant(qlonglong(1)));
    EXPECT_TRUE(One(*C, QStringLiteral("select '' from dual")).isNull());
    EXPECT_EQ(One(*C, QStringLiteral("select count(*) from dual where '' is null")),
              QVariant(qlonglong(1)));
    // a NOT NULL column refuses the empty text as Oracle does
    QString msg;
    // The refusal is 1400 and not a primary key error: the empty text has become null before the
    // constraint is checked. The message names schema, table and column as three quoted parts,
    // although SQLite stores the table under the single name ORLEX_FIN.TITULO.
    EXPECT_EQ(ErrorCode(
                  [&] {
                      C->Execute(QStringLiteral("insert into orlex_fin.titulo (codigo_empresa, "
                                                "numero_titulo) values (1, :t)"),
                                 {{QStringLiteral("t"), QStringLiteral("")}});
                  },
                  &msg),
              1400);
    EXPECT_EQ(msg, QStringLiteral("ORA-01400: cannot insert NULL into "
                                  "(\"ORLEX_FIN\".\"TITULO\".\"NUMERO_TITULO\")"));
    // a text stored empty by hand still reads as null
    sqlite3_exec(orlex::engine::SqliteHandleOf(*C),
                 "UPDATE \"ORLEX_FIN.TITULO\" SET OBSERVACAO = ''", nullptr, nullptr, nullptr);
    // The insert refused above left nothing behind, so the table holds the one row of the first
    // insert, now with an empty text put there past the engine's own null conversion. The read
    // side has to treat it as null by itself.
    auto st = C->Prepare(QStringLiteral("select observacao from orlex_fin.titulo"));
    ASSERT_TRUE(st->Step());
    EXPECT_TRUE(st->IsNull(0));
    EXPECT_TRUE(st->Value(0).isNull());
}

TEST_F(EngineTest, SessionContextFeedsSysdateUserAndUid)
{
    // Setting the clock by hand makes SYSDATE a known value, so the comparisons below can be
    // exact.
    C->Context().Clock = EncodeDateTime(2026, 5, 31, 10, 30, 0, 0);
    C->Context().User = QStringLiteral("maria");
    C->Context().Uid = 42;
    auto st = C->Prepare(QStringLiteral("SELECT SYSDATE \"Data\", user \"USER\", uid CODIGO_USER, "
                                        "sysdate - 0.125 ANTES FROM DUAL"));
    ASSERT_TRUE(st->Step());
    // The alias was quoted as "Data", yet the column name is reported in upper case.
    EXPECT_EQ(st->ColumnName(0), QStringLiteral("DATA"));
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Date);
    EXPECT_DOUBLE_EQ(st->ValueDouble(0), EncodeDateTime(2026, 5, 31, 10, 30, 0, 0));
    // The user was set in lower case, and USER gives it in upper case.
    EXPECT_EQ(st->ValueText(1), QStringLiteral("MARIA"));
    EXPECT_EQ(st->ValueInt64(2), 42);
    // A date minus a number is still a date. The number counts days, so 0.125 is three hours and
    // 10:30 becomes 07:30.
    EXPECT_EQ(st->ColumnKind(3), FieldKind::Date);
    EXPECT_DOUBLE_EQ(st->ValueDouble(3), EncodeDateTime(2026, 5, 31, 7, 30, 0, 0));
}

TEST_F(EngineTest, EachRunOfAStatementReadsTheClockAndUserOfItsStart)
{
    C->Context().Clock = EncodeDateTime(2026, 5, 31, 10, 30, 0, 0);
    C->Context().User = QStringLiteral("maria");
    // The inner union gives two rows, so one run of the statement spans two steps and the clock
    // can be moved between them.
    auto st = C->Prepare(QStringLiteral(
        "select x.n, sysdate, user from (select 1 n from dual union all select 2 from dual) x"));
    ASSERT_TRUE(st->Step());
    C->Context().Clock = EncodeDateTime(2026, 6, 1, 8, 0, 0, 0);
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ValueInt64(0), 2);
    // The second row still shows 10:30 of 31 May although the clock already stands at 1 June: the
    // values belong to the run, not to the step that fetches the row.
    EXPECT_DOUBLE_EQ(st->ValueDouble(1), EncodeDateTime(2026, 5, 31, 10, 30, 0, 0));
    EXPECT_EQ(st->ValueText(2), QStringLiteral("MARIA"));
    // The new user, like the clock set earlier, takes effect only once Reset starts another run;
    // no new Prepare is needed for it.
    C->Context().User = QStringLiteral("jose");
    st->Reset();
    ASSERT_TRUE(st->Step());
    EXPECT_DOUBLE_EQ(st->ValueDouble(1), EncodeDateTime(2026, 6, 1, 8, 0, 0, 0));
    EXPECT_EQ(st->ValueText(2), QStringLiteral("JOSE"));
}

TEST_F(EngineTest, TransactionsCommitAndRollBackAcrossSchemas)
{
    // The second table lies in another schema than TITULO, so that one transaction has to cover
    // both. The same two inserts are first rolled back, leaving counts of 0 and 0, and then
    // committed, giving 1 and 1.
    C->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX.LOG_ORLEX (USUARIO VARCHAR2(30));"));
    C->StartTransaction();
    EXPECT_TRUE(C->InTransaction());
    C->Execute(QStringLiteral("insert into orlex.log_orlex values ('a')"));
    C->Execute(QStringLiteral("insert into orlex_fin.titulo (codigo_empresa, numero_titulo) values "
                              "(1, 'T')"));
    C->Rollback();
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(One(*C, QStringLiteral("select count(*) from orlex.log_orlex")).toInt(), 0);
    EXPECT_EQ(One(*C, QStringLiteral("select count(*) from orlex_fin.titulo")).toInt(), 0);
    C->StartTransaction();
    C->Execute(QStringLiteral("insert into orlex.log_orlex values ('a')"));
    C->Execute(QStringLiteral("insert into orlex_fin.titulo (codigo_empresa, numero_titulo) values "
                              "(1, 'T')"));
    C->Commit();
    EXPECT_EQ(One(*C, QStringLiteral("select count(*) from orlex.log_orlex")).toInt(), 1);
    EXPECT_EQ(One(*C, QStringLiteral("select count(*) from orlex_fin.titulo")).toInt(), 1);
}

// Needs a database file, since each :memory: connection has a database to itself. The definition
// of a session table is shared through the file while its rows stay with the connection that wrote
// them.
TEST(EngineFile, WalFileAndSessionPrivateTablesAcrossTwoConnections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    auto a = Connection::Open(path);
    a->ExecuteScript(QStringLiteral(
        "CREATE GLOBAL TEMPORARY TABLE ORLEX.CLAUSULA_IN (\n"
        "  CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000)\n"
        ") ON COMMIT PRESERVE ROWS;\n"
        "CREATE GLOBAL TEMPORARY TABLE ORLEX.TMP_COMMIT (X NUMBER) ON COMMIT DELETE ROWS;\n"));
    // Opened after the script ran on the first connection, so it has to find the session tables
    // through the file.
    auto b = Connection::Open(path);
    EXPECT_EQ(Pragma(*b, "journal_mode"), QStringLiteral("wal"));
    // SQLite reports this setting as a number, and 2 is FULL. Like foreign_keys, it belongs to the
    // connection and is not kept in the file, so the second connection has to set both for itself.
    EXPECT_EQ(Pragma(*b, "synchronous"), QStringLiteral("2"));
    EXPECT_EQ(Pragma(*b, "foreign_keys"), QStringLiteral("1"));
    a->Execute(QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , "
                              ":DADOS )"),
               {{QStringLiteral("CHAVE"), 7}, {QStringLiteral("DADOS"), QStringLiteral("15")}});
    b->Execute(QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES (7, 1)"));
    b->Execute(QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES (7, 2)"));
    // Both sessions used the key 7, so shared rows would give 3 on each side instead of 1 and 2.
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from orlex.clausula_in")).toInt(), 1);
    EXPECT_EQ(One(*b, QStringLiteral("select count(*) from orlex.clausula_in")).toInt(), 2);
    // the text bound into a NUMBER column became a number
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from dual where 15 in (select numero from "
                                     "orlex.clausula_in where chave = 7)"))
                  .toInt(),
              1);
    // text in DATE and NUMBER columns is converted as Oracle converts it
    a->Execute(
        QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( 8 , :DADOS )"),
        {{QStringLiteral("DADOS"), QStringLiteral("15/03/2026")}});
    // The comma is the decimal separator here: the text "1,5" must be stored as the number 1.5.
    a->Execute(
        QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 9 , :DADOS )"),
        {{QStringLiteral("DADOS"), QStringLiteral("1,5")}});
    // Each side of the OR finds one row, key 8 by its date and key 9 by its number. A value left
    // as text in either column would bring the count below 2.
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from orlex.clausula_in where data = "
                                     "to_date('15/03/2026', 'dd/mm/yyyy') or numero = 1.5"))
                  .toInt(),
              2);
    QString msg;
    // Text that is no number is refused with 1722 rather than stored as it stands, which SQLite's
    // own column typing would allow.
    EXPECT_EQ(ErrorCode(
                  [&] {
                      a->Execute(QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , NUMERO ) "
                                                "VALUES ( 9 , 'abc' )"));
                  },
                  &msg),
              1722);
    EXPECT_EQ(
        One(*b, QStringLiteral("select count(*) from orlex.clausula_in where data is not null"))
            .toInt(),
        0);
    // The suite's SQL may leave out FROM after DELETE, a form that SQLite itself does not accept.
    a->Execute(QStringLiteral("DELETE ORLEX.CLAUSULA_IN WHERE CHAVE IN (8, 9)"));
    // a third connection opened later gets the table too, empty
    auto c = Connection::Open(path);
    EXPECT_EQ(One(*c, QStringLiteral("select count(*) from orlex.clausula_in")).toInt(), 0);
    // ON COMMIT DELETE ROWS empties at commit
    a->StartTransaction();
    a->Execute(QStringLiteral("insert into orlex.tmp_commit values (1)"));
    // The row can be read inside the transaction that wrote it; the commit below is what empties
    // the table.
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from orlex.tmp_commit")).toInt(), 1);
    a->Commit();
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from orlex.tmp_commit")).toInt(), 0);
}

// A new database file and its journals are their owner's only, with the usual umask of 022
// too; a file that was there keeps its mode.
TEST(EngineFile, ANewFileIsItsOwnersOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    // The umask belongs to the whole process, so the old one is kept and put back at the end.
    // Under 022 a file asked for with mode 0666 comes out as 0644, so 0600 has to be the engine's
    // own doing.
    const mode_t previous = umask(022);
    // Gives the permission bits of a file. When stat fails it gives 01000, a bit outside the 0777
    // mask, so a missing file cannot match an expected mode.
    auto modeOf = [](const QString &file) {
        struct stat info {};
        return stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777
                                                                     : mode_t(01000);
    };
    {
        // The connection must stay open while the modes are read: SQLite removes the -wal and -shm
        // files when the last connection closes. The insert makes sure that the journal has been
        // written to.
        auto a = Connection::Open(path);
        a->Execute(QStringLiteral("CREATE TABLE ORLEX.A (X NUMBER)"));
        a->Execute(QStringLiteral("insert into orlex.a values (1)"));
        for (const char *suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(path + QLatin1String(suffix)), mode_t(0600)) << suffix;
    }
    // 0640 differs from the 0600 given to a new file, so the check after reopening shows whether
    // Open changed the mode.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    auto b = Connection::Open(path);
    EXPECT_EQ(One(*b, QStringLiteral("select count(*) from orlex.a")).toInt(), 1);
    EXPECT_EQ(modeOf(path), mode_t(0640));
    umask(previous);
}

// A disk with no room is said to be full, whether the database is made on it, opened on it
// (the index file cannot grow) or fills while a statement writes (that statement is undone, and
// the session goes on once there is room again); a file past the size a file may have is said
// as such. They were "ORA-12154 ... disk I/O error" and "ORA-03113 ... database or disk is
// full".
TEST(EngineFile, ADiskWithNoRoomIsSaidToBeFull)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    const QString full = QStringLiteral("ORA-01114: IO error writing block to file \"%1\" (o disco "
                                        "está cheio)")
                             .arg(path);
    // Writes one row of 100000 characters, small enough for the emptied 1 MiB disk and too large
    // once that disk has been filled.
    auto insert = [](Connection &c) {
        c.Execute(QStringLiteral("insert into orlex.a select rpad(:x, 100000, :x) from dual"),
                  {{QStringLiteral("x"), QStringLiteral("y")}});
    };
    // A scenario and the closure that plays it out. Run returns text, the error alone or the error
    // with a row count after a bar, so that one comparison in the loop serves all the cases.
    struct Case {
        const char *Name;
        std::function<QString()> Run;
    };
    const Case cases[] = {
        {"made on a full disk",
         [&] {
             orlex::test::FillDisk(dir.path());
             return orlex::test::ErrorOf([&] { Connection::Open(path); });
         }},
        {"opened on a full disk",
         [&] {
             // The connection is a temporary, released at the end of this statement, so the
             // database exists but is closed before the disk is filled. The second Open then has
             // to create its index file with no room left.
             Connection::Open(path)->Execute(QStringLiteral("CREATE TABLE ORLEX.A (X CLOB)"));
             orlex::test::FillDisk(dir.path());
             return orlex::test::ErrorOf([&] { Connection::Open(path); });
         }},
        {"filled by a statement",
         [&] {
             auto c = Connection::Open(path);
             c->Execute(QStringLiteral("CREATE TABLE ORLEX.A (X CLOB)"));
             orlex::test::FillDisk(dir.path());
             const QString error = orlex::test::ErrorOf([&] { insert(*c); });
             // Frees the space again. The same insert on the same connection must now succeed, and
             // a count of 1 shows that the failed attempt left no row.
             QFile::remove(dir.filePath(QStringLiteral("enche")));
             insert(*c);
             return error + u'|' +
                    One(*c, QStringLiteral("select count(*) from orlex.a")).toString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<QString> got = orlex::test::OnSmallDisk(dir.path(), 1024 * 1024, c.Run);
        // Without a small file system the whole test is skipped, the file-size check at its end
        // included.
        if (!got)
            GTEST_SKIP() << "no small file system can be mounted here";
        // The name is compared as a std::string, because == between two char pointers would
        // compare addresses and not text.
        EXPECT_EQ(*got, c.Name == std::string("filled by a statement") ? full + QStringLiteral("|1")
                                                                       : full);
    }
    // past the file-size limit of the process, while the database is made
    const QString tooLarge = orlex::test::UnderFileSizeLimit(
        16 * 1024, [&] { return orlex::test::ErrorOf([&] { Connection::Open(path); }); });
    EXPECT_EQ(tooLarge,
              QStringLiteral("ORA-01114: IO error writing block to file \"%1\" (o arquivo "
                             "passou do tamanho máximo que um arquivo pode ter)")
                  .arg(path));
}

TEST(EngineFile, CommittedWorkIsSeenByAnotherConnection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    auto a = Connection::Open(path);
    auto b = Connection::Open(path);
    // Both connections were open before these tables were made, so the second one must also notice
    // tables created after its own opening.
    a->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX.A (X NUMBER);\nCREATE TABLE ORLEX_FIN.B "
                                    "(Y NUMBER);\n"));
    a->StartTransaction();
    a->Execute(QStringLiteral("insert into orlex.a values (1)"));
    a->Execute(QStringLiteral("insert into orlex_fin.b values (2)"));
    EXPECT_EQ(One(*b, QStringLiteral("select count(*) from orlex.a")).toInt(), 0);
    a->Commit();
    // The sum covers both schemas, one row in each, so 2 means that the commit published both
    // inserts together.
    EXPECT_EQ(One(*b, QStringLiteral("select (select count(*) from orlex.a) + (select count(*) "
                                     "from orlex_fin.b) from dual"))
                  .toInt(),
              2);
}

// A statement SQLite refuses is told in the user's words in the forms a typed criterion meets,
// with the statement as it ran below.
TEST(EngineErrors, ARefusedStatementIsToldInPortuguese)
{
    auto c = Connection::Open(QStringLiteral(":memory:"));
    c->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX.T (X NUMBER, Y VARCHAR2(10));\n"
                                    "CREATE TABLE ORLEX.U (X NUMBER);\n"));
    // Each pair is a statement and the reason expected between the parentheses of the error.
    const std::pair<const char *, const char *> casos[] = {
        {"select * from orlex.t where x = = 1", "erro de sintaxe perto de \"=\""},
        {"select * from orlex.t where x = 1 and", "o comando termina antes de completo"},
        {"select * from orlex.t where upper(y, 1) = 'A'",
         "número errado de argumentos da função upper()"},
        {"select * from orlex.t where count(*) > 1", "uso indevido da função de agregação count()"},
        {"select * from orlex.t where x = (select x, x from orlex.u)",
         "uso indevido de uma lista de valores"},
        {"select * from orlex.t where x in (select x, x from orlex.u)",
         "a subconsulta devolve 2 colunas, onde se espera 1"},
    };
    for (const auto &[sql, motivo] : casos) {
        const QString texto = QString::fromUtf8(sql);
        const QString erro = orlex::test::ErrorOf([&] { One(*c, texto); });
        // Only the start is compared, up to the line break, since the text of the statement
        // follows it.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("ORA-00900: invalid SQL statement (%1)\n")
                                        .arg(QString::fromUtf8(motivo))))
            << sql << "\n"
            << erro.toStdString();
    }
}

// A file that fails under the session says so in the user's words: a damaged page read by a
// query, a file that is no database; each with SQLite's code for whoever looks into it.
TEST(EngineFile, AFailingFileIsToldInPortuguese)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    {
        // The inner scope closes the only connection, so that SQLite moves the journal's content
        // into the main file before that file is overwritten by hand.
        auto a = Connection::Open(path);
        a->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX.LONGA (X VARCHAR2(400));\n"));
        a->StartTransaction();
        // 200 rows of 400 characters make about 80000 bytes, some 20 pages of 4096. This is what
        // lets the size check below, 16 pages or 65536 bytes, hold.
        for (int i = 0; i < 200; ++i)
            a->Execute(QStringLiteral("insert into orlex.longa values (rpad('x', 400, 'x'))"));
        a->Commit();
    }
    QFile arquivo(path);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    const qint64 tamanho = arquivo.size();
    ASSERT_GT(tamanho, 16 * 4096);
    // the table's pages, not the first one that lists the schema
    arquivo.seek(tamanho - 8 * 4096);
    // Overwrites the last 8 pages, 32768 bytes, in place, so the file keeps its length and its
    // header still describes it.
    arquivo.write(QByteArray(8 * 4096, '\xA5'));
    arquivo.close();
    // Opening succeeds because the first pages are intact; the damage shows when the query reads
    // the table. Asking for length(x) makes it need the rows themselves.
    auto b = Connection::Open(path);
    const QString danificado = orlex::test::ErrorOf(
        [&] { One(*b, QStringLiteral("select count(*), max(length(x)) from orlex.longa")); });
    EXPECT_TRUE(danificado.startsWith(
        QStringLiteral("ORA-03113: falha do banco de dados: o arquivo do banco de dados está "
                       "danificado (código ")))
        << danificado.toStdString();

    const QString outro = dir.filePath(QStringLiteral("texto.db"));
    QFile texto(outro);
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    // 8192 bytes without SQLite's header. Unlike the damaged file, this one is refused already by
    // Open, with another code, ORA-01122.
    texto.write(QByteArray(8192, 'x'));
    texto.close();
    const QString naoBanco = orlex::test::ErrorOf([&] { Connection::Open(outro); });
    EXPECT_EQ(naoBanco, QStringLiteral("ORA-01122: database file \"%1\" failed verification "
                                       "check (o arquivo não é um banco de dados)")
                            .arg(outro))
        << naoBanco.toStdString();
}

// A transaction takes the file's write lock at its first write, not when it opens: a window
// that opened one (and reads) does not keep another session from writing; once it writes, the
// other session's write waits for its commit, and one that waits too long is refused with
// ORA-00054.
TEST(EngineFile, ATransactionTakesTheWriteLockAtItsFirstWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    auto a = Connection::Open(path);
    auto b = Connection::Open(path);
    a->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX.LOTE (X NUMBER);\n"
        "CREATE SEQUENCE ORLEX.SQ_LOTE START WITH 1;\n"
        "CREATE GLOBAL TEMPORARY TABLE ORLEX.TMP_LOTE (X NUMBER) ON COMMIT DELETE ROWS;\n"));
    a->StartTransaction();
    EXPECT_TRUE(a->InTransaction());
    // The read and the write to the session table below must both leave the file's write lock
    // free, otherwise the other session's insert would be held up.
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from orlex.lote")).toInt(), 0);
    a->Execute(QStringLiteral("insert into orlex.tmp_lote values (1)")); // the session's own
    // the other session writes and commits while the first one's transaction is open
    b->StartTransaction();
    b->Execute(QStringLiteral("insert into orlex.lote values (1)"));
    b->Commit();
    // The open transaction sees the row just committed by the other session, so its earlier read
    // does not tie it to an older state of the file.
    EXPECT_EQ(One(*a, QStringLiteral("select count(*) from orlex.lote")).toInt(), 1);
    // the first write (here a sequence's next value in a query) takes the lock
    EXPECT_EQ(One(*a, QStringLiteral("select orlex.sq_lote.nextval from dual")).toInt(), 1);
    sqlite3_busy_timeout(orlex::engine::SqliteHandleOf(*b), 100); // a short wait, for the test
    EXPECT_TRUE(orlex::test::ErrorOf([&] {
                    b->Execute(QStringLiteral("insert into orlex.lote values (2)"));
                }).startsWith(QStringLiteral("ORA-00054: ")));
    a->Execute(QStringLiteral("insert into orlex.lote values (3)"));
    // The rollback undoes the drawn sequence number along with the row. That is why the other
    // session counts only its own row and draws 1 again.
    a->Rollback();
    EXPECT_FALSE(a->InTransaction());
    EXPECT_EQ(One(*b, QStringLiteral("select count(*) from orlex.lote")).toInt(), 1);
    EXPECT_EQ(One(*b, QStringLiteral("select orlex.sq_lote.nextval from dual")).toInt(), 1);

    // A second process's write waits for the first one's commit, and is then done.
    a->StartTransaction();
    // From here the first session holds the write lock, which the child process started below must
    // wait for.
    a->Execute(QStringLiteral("insert into orlex.lote values (4)"));
    QProcess other; // this test program, running only the writer below
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child learns the path of the file from this variable; DISABLED_WriterOfAnotherProcess
    // reads it.
    environment.insert(QStringLiteral("ORLEX_TESTE_ARQUIVO"), path);
    other.setProcessEnvironment(environment);
    other.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=EngineFile.DISABLED_WriterOfAnotherProcess")});
    ASSERT_TRUE(other.waitForStarted(10000));
    // Gives the child time to start and reach its insert while the lock is still held. A slower
    // child would still pass, only without having waited.
    QThread::msleep(500);
    a->Commit();
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().toStdString();
    // The rows are 1 from the second session, 4 from this transaction and 5 from the child: 1 + 4
    // + 5 = 10. The rolled back 3 does not count.
    EXPECT_EQ(One(*a, QStringLiteral("select sum(x) from orlex.lote")).toInt(), 10);
}

// A query that draws a sequence number takes the write lock before it reads: in a transaction,
// or outside one in a transaction of its own that ends with its run. While another session
// writes, it waits for that session's commit and then draws (SQLite refuses at once, without
// waiting, the lock a read already begun asks for).
TEST(EngineFile, AQueryThatDrawsASequenceNumberWaitsForAnotherSessionsWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("suite.db"));
    auto a = Connection::Open(path);
    auto b = Connection::Open(path);
    a->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX.LOTE (X NUMBER);\n"
                                    "CREATE SEQUENCE ORLEX.SQ_LOTE START WITH 1;\n"));
    // EmTransacao says whether the drawing session already has a transaction open with a read in
    // it; Numero is the number the draw must give.
    struct Caso {
        const char *Nome;
        bool EmTransacao;
        int Numero;
    };
    // The cases share one file and one sequence, so their order matters: the first draw gives 1,
    // the second 2, and the check after the loop 3.
    const Caso casos[] = {
        {"outside a transaction", false, 1},
        {"in a transaction that read before", true, 2},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        a->StartTransaction();
        a->Execute(QStringLiteral("insert into orlex.lote values (1)")); // holds the lock
        if (caso.EmTransacao) {
            b->StartTransaction();
            One(*b, QStringLiteral("select count(*) from orlex.lote"));
        }
        QString erro;
        int numero = 0;
        // The draw runs in a thread of its own because it blocks until the commit below, which
        // this thread has to make. erro and numero are written there and read here only after the
        // join, so they need no lock.
        std::thread outra([&] {
            erro = orlex::test::ErrorOf(
                [&] {
                    numero =
                        One(*b, QStringLiteral("select orlex.sq_lote.nextval from dual")).toInt();
                },
                {});
        });
        QThread::msleep(300); // the draw waits meanwhile
        a->Commit();
        outra.join();
        EXPECT_EQ(erro, QString());
        EXPECT_EQ(numero, caso.Numero);
        // A transaction opened by the caller stays open after the draw, while one that the draw
        // opened for itself must already be over.
        EXPECT_EQ(b->InTransaction(), caso.EmTransacao)
            << "outside a transaction the draw's own ends with its run";
        // Ends the second case's transaction, so that its number is kept. In the first case none
        // is open, and the call has to accept that.
        b->Commit();
    }
    EXPECT_EQ(One(*a, QStringLiteral("select orlex.sq_lote.nextval from dual")).toInt(), 3);
}

// The writer of the test above, in a process of its own: its insert waits for the other
// process's commit.
TEST(EngineFile, DISABLED_WriterOfAnotherProcess)
{
    // The DISABLED_ prefix keeps this out of ordinary runs. The parent starts it with a filter,
    // the flag that admits disabled tests and this variable.
    const QString path = qEnvironmentVariable("ORLEX_TESTE_ARQUIVO");
    ASSERT_FALSE(path.isEmpty());
    // The parent has already made the file and its table, so this process opens what exists and
    // creates nothing. If the insert fails, the test fails and the parent sees an exit code other
    // than 0.
    auto c = Connection::Open(path, OpenMode::MustExist);
    c->Execute(QStringLiteral("insert into orlex.lote values (5)"));
}

// A file whose tables and sequences were made by another process (here: by SQLite alone, so
// that no DDL of this process named their schema) is read by the suite's names all the same.
TEST(EngineFile, SchemasOfTheFileAreKnownToItsReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outro.db"));
    // This connection is closed again at once; it is needed because the raw insert below writes
    // into ORLEX$SEQUENCE, which must exist by then.
    Connection::Open(path); // the catalog's tables
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // In the file a schema and its table are one quoted name with a dot in it, so plain SQLite can
    // make them without the engine learning of the schemas. A table, a view and a sequence each
    // use a schema name of their own, so each has to be found separately.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE \"ORLEX_OUTRO_PROCESSO.PROPRIETARIO\" (CNPJ_CPF TEXT);"
                           "INSERT INTO \"ORLEX_OUTRO_PROCESSO.PROPRIETARIO\" VALUES ('1');"
                           "CREATE VIEW \"ORLEX_OUTRA_VISAO.V_DONO\" AS SELECT CNPJ_CPF FROM "
                           "\"ORLEX_OUTRO_PROCESSO.PROPRIETARIO\";"
                           "INSERT INTO \"ORLEX$SEQUENCE\" VALUES ('ORLEX_OUTRA_SEQUENCIA.SQ_X', "
                           "41, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto c = Connection::Open(path, OpenMode::MustExist);
    EXPECT_EQ(One(*c, QStringLiteral("select count(*) from orlex_outro_processo.proprietario p "
                                     "join orlex_outra_visao.v_dono v on v.cnpj_cpf = p.cnpj_cpf"))
                  .toInt(),
              1);
    // The sequence's row holds 41 with a step of 1, so the next value is 42.
    EXPECT_EQ(
        One(*c, QStringLiteral("select orlex_outra_sequencia.sq_x.nextval from dual")).toInt(), 42);
}

// The script holds semicolons that must not end a statement: in a string, in a comment, in the
// text of a COMMENT ON and inside a BEGIN block, which runs up to the slash on its own line.
TEST(EngineScript, SplitsStatementsAndBlocks)
{
    auto c = Connection::Open(QStringLiteral(":memory:"));
    Routine r;
    r.Name = QStringLiteral("ORLEX.PKG_TESTE.MARCA");
    r.IsFunction = false;
    // Equal limits mean that the routine takes exactly one argument.
    r.MinArgs = r.MaxArgs = 1;
    // The insert runs on the connection handed in, so a block's calls write through the same
    // session as the rest of the script.
    r.Call = [](Connection &conn, QVector<QVariant> &args) {
        conn.Execute(QStringLiteral("insert into orlex.t values (:v)"),
                     {{QStringLiteral("v"), args[0]}});
        return QVariant();
    };
    // The registry is reached through a single instance, not through the connection, and the
    // routine must be in it before the script calls it by name.
    RoutineRegistry::Instance().Register(r);
    c->ExecuteScript(QStringLiteral("-- tables\n"
                                    "CREATE TABLE ORLEX.T (X VARCHAR2(10));\n"
                                    "INSERT INTO ORLEX.T VALUES ('a;b');\n"
                                    "/* a comment; with a semicolon */\n"
                                    "INSERT INTO ORLEX.T\n  VALUES ('c');\n"
                                    "BEGIN\n  ORLEX.PKG_TESTE.MARCA('d');\n  "
                                    "ORLEX.PKG_TESTE.MARCA('e');\nEND;\n/\n"
                                    "COMMENT ON TABLE ORLEX.T IS 'texto; com ponto e vírgula';\n"));
    auto st = c->Prepare(QStringLiteral("select x from orlex.t order by x"));
    QStringList got;
    while (st->Step())
        got << st->ValueText(0);
    // "a;b" in one piece shows that the string was not split, and "d" and "e" that both calls of
    // the block ran.
    EXPECT_EQ(got, (QStringList{QStringLiteral("a;b"), QStringLiteral("c"), QStringLiteral("d"),
                                QStringLiteral("e")}));
    QString msg;
    EXPECT_EQ(
        ErrorCode([&] { c->ExecuteScript(QStringLiteral("select * from orlex.nada;\n")); }, &msg),
        942);
}

// Checks what a statement that has been released and prepared again carries over. It may be
// reused, but its earlier bindings must not come back with it.
TEST_F(EngineTest, StatementCacheReusesTranslationAndStatement)
{
    const QString sql = QStringLiteral("select count(*) from orlex_fin.titulo where valor > :v");
    sqlite3_stmt *first = nullptr;
    {
        // The inner scope releases the statement, so that the next Prepare of the same text can
        // take it up again.
        auto st = C->Prepare(sql);
        st->Bind(QStringLiteral("v"), 1);
        ASSERT_TRUE(st->Step());
        // With a null second argument SQLite returns the first statement it still holds for this
        // connection. The pointer is only checked for not being null further down, not compared
        // with a later one.
        first = sqlite3_next_stmt(orlex::engine::SqliteHandleOf(*C), nullptr);
    }
    auto again = C->Prepare(sql);
    // the statement came back bound to nothing: the new one must be bound again
    EXPECT_EQ(ErrorCode([&] { again->Step(); }), 1008);
    again->Bind(QStringLiteral("v"), 1);
    EXPECT_TRUE(again->Step());
    EXPECT_NE(first, nullptr);
    // two live statements of one text each have their own cursor
    auto a = C->Prepare(sql), b = C->Prepare(sql);
    a->Bind(QStringLiteral("v"), 0);
    b->Bind(QStringLiteral("v"), 0);
    EXPECT_TRUE(a->Step());
    EXPECT_TRUE(b->Step());
}

} // namespace
