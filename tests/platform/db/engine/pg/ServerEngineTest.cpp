// The engine's basic forms, typed columns, binds, sequences, transactions and errors, the
// same cases on the embedded engine and on the PostgreSQL server (EngineChoice); then what
// only a server session has: its sign-in and its time-outs.

#include "tests/platform/db/engine/pg/EngineChoice.h"

#include "platform/db/engine/pg/PgTranslate.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QTemporaryDir>

using orlex::engine::FieldKind;
namespace pg = orlex::engine::pg;

namespace {

// The error text of what fn raises, or "" when it raises nothing.
template <typename Fn> QString ErrorOf(Fn fn)
{
    try {
        fn();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

const char *const TestTable = "CREATE TABLE ORLEX_FIN.T_TESTE (\n"
                              "  ID NUMBER(10) NOT NULL,\n"
                              "  NOME VARCHAR2(30),\n"
                              "  VALOR NUMBER(15,2),\n"
                              "  DATA DATE,\n"
                              "  CONSTRAINT PK_T_TESTE PRIMARY KEY (ID)\n"
                              ");\n"
                              "CREATE SEQUENCE ORLEX_FIN.SQ_TESTE START WITH 1 INCREMENT BY 1 "
                              "NOCACHE;\n";

} // namespace

class BothEngines : public EngineChoice {};

TEST_F(BothEngines, OracleFormsAnswerAlike)
{
    struct Case {
        const char *Sql;
        QHash<QString, QVariant> Binds;
        const char *Expected;
    };
    const Case cases[] = {
        {"SELECT 1 FROM DUAL", {}, "1"},
        {"SELECT NVL(:a, 'x') FROM DUAL", {{"a", QString()}}, "x"},
        {"SELECT NVL(:a, 'x') FROM DUAL", {{"a", QStringLiteral("y")}}, "y"},
        {"SELECT nvl(:a, 7) FROM dual", {{"A", 3}}, "3"},
        // '' is NULL, as a literal and as a bound value
        {"SELECT COUNT(*) FROM DUAL WHERE '' IS NULL", {}, "1"},
        {"SELECT CASE WHEN :a IS NULL THEN 'nulo' END FROM DUAL", {{"a", QString()}}, "nulo"},
        {"SELECT DECODE(:a, 1, 'um', 2, 'dois', 'outro') FROM DUAL", {{"a", 2}}, "dois"},
        {"SELECT DECODE(:a, 1, 'um', 2, 'dois', 'outro') FROM DUAL", {{"a", 5}}, "outro"},
        {"SELECT DECODE(:a, 1, 'um') FROM DUAL", {{"a", 5}}, "<null>"},
        // DECODE matches NULL with NULL
        {"SELECT DECODE(:a, NULL, 'nulo', 'valor') FROM DUAL", {{"a", QString()}}, "nulo"},
        // one name, one value, whatever its case
        {"SELECT :n + :N FROM DUAL", {{"n", 20}}, "40"},
        {"SELECT :\"Área Total\" FROM DUAL", {{":\"Área Total\"", QStringLiteral("abc")}}, "abc"},
        {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", {}, "15/03/2026 14:05:09"},
        {"SELECT USER FROM DUAL", {}, "ORLEX"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2026', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY') "
         "FROM DUAL",
         {},
         "28/02/2026"},
        {"SELECT 1 FROM DUAL MINUS SELECT 2 FROM DUAL", {}, "1"},
        {"SELECT 2 FROM DUAL MINUS SELECT 2 FROM DUAL", {}, "<no row>"},
        {"SELECT TRUNC(12.345, 1) FROM DUAL", {}, "12.3"},
        {"SELECT 10 / 4 FROM DUAL", {}, "2.5"},
        // || reads NULL as an empty text, and an empty result is NULL
        {"SELECT 'a' || :n || 'b' FROM DUAL", {{"n", QString()}}, "ab"},
        {"SELECT COUNT(*) FROM DUAL WHERE :a || :b IS NULL",
         {{"a", QString()}, {"b", QString()}},
         "1"},
        {"SELECT CASE WHEN 1 = 1 THEN 'x' || :n END FROM DUAL", {{"n", QString()}}, "x"},
        {"SELECT UPPER('a' || 'b') || 'c' nome FROM DUAL", {}, "ABc"},
        // a bind beside a number in NVL is a number of any scale, not the literal's integer
        {"SELECT NVL(:x, 0) FROM DUAL", {{"x", 12.34}}, "12.34"},
        {"SELECT NVL(:x, 0) FROM DUAL", {{"x", QVariant()}}, "0"},
        {"SELECT COALESCE(1.5, :x) + NVL(:y, -1) FROM DUAL", {{"x", 2}, {"y", 0.25}}, "1.75"},
        {"SELECT GREATEST(:x, 1) FROM DUAL", {{"x", 2.5}}, "2.5"},
        // one bind used as a number and as a text, or as a number and as a date
        {"SELECT :a || 'x' FROM DUAL WHERE :a + 1 > 0", {{"a", 5}}, "5x"},
        {"SELECT COUNT(*) FROM DUAL WHERE :d - TO_DATE('10/03/2026', 'DD/MM/YYYY') BETWEEN 4 "
         "AND 6 AND TO_DATE('10/03/2026', 'DD/MM/YYYY') < :d",
         {{"d", EncodeDate(2026, 3, 15)}},
         "1"},
        {"SELECT TO_CHAR(DECODE(:c, 0, :d, SYSDATE), 'DD/MM/YYYY') FROM DUAL WHERE :d - 1 > "
         "TO_DATE('01/01/2026', 'DD/MM/YYYY')",
         {{"c", 0}, {"d", EncodeDate(2026, 3, 15)}},
         "15/03/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Sql);
        EXPECT_EQ(Text(QString::fromUtf8(c.Sql), c.Binds), QString::fromUtf8(c.Expected));
    }
}

TEST_F(BothEngines, TableColumnsComeBackTypedAsDeclared)
{
    C->ExecuteScript(QString::fromUtf8(TestTable));
    const TDateTime when = EncodeDateTime(2026, 2, 28, 9, 30, 15, 0);
    EXPECT_EQ(
        C->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID, NOME, VALOR, DATA) "
                           "VALUES (:id, :nome, :valor, :data)"),
            {{"id", 1}, {"nome", QStringLiteral("Ação Ltda")}, {"valor", 1234.56}, {"data", when}}),
        1);
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID, NOME) VALUES (2, '')"));

    auto st = C->Prepare(
        QStringLiteral("SELECT ID, NOME, VALOR, DATA FROM ORLEX_FIN.T_TESTE ORDER BY ID"));
    ASSERT_TRUE(st->IsQuery());
    ASSERT_EQ(st->ColumnCount(), 4);
    EXPECT_EQ(st->ColumnName(1), QStringLiteral("NOME"));
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Integer);
    EXPECT_EQ(st->ColumnKind(1), FieldKind::String);
    EXPECT_EQ(st->ColumnSize(1), 30);
    EXPECT_EQ(st->ColumnKind(2), FieldKind::Float);
    EXPECT_EQ(st->ColumnKind(3), FieldKind::Date);
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ValueInt64(0), 1);
    EXPECT_EQ(st->ValueText(1), QStringLiteral("Ação Ltda"));
    EXPECT_DOUBLE_EQ(st->ValueDouble(2), 1234.56);
    EXPECT_NEAR(st->ValueDouble(3), when, 1e-8);
    EXPECT_EQ(st->Value(0).typeId(), QMetaType::LongLong);
    ASSERT_TRUE(st->Step());
    EXPECT_TRUE(st->IsNull(1)); // stored as '' in the text, NULL in the table
    EXPECT_FALSE(st->Value(3).isValid());
    EXPECT_FALSE(st->Step());

    EXPECT_EQ(C->Execute(QStringLiteral("UPDATE ORLEX_FIN.T_TESTE SET VALOR = 1")), 2);
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE WHERE NOME IS NULL")),
              QStringLiteral("1"));
}

// Every row of a query, its columns apart by ',' and its rows by ';': "<null>" for NULL, a text
// as it is, a number or a date (a day count) with 15 significant digits.
QString RowsOf(orlex::engine::Connection &c, const QString &sql)
{
    auto st = c.Prepare(sql);
    QStringList rows;
    while (st->Step()) {
        QStringList values;
        for (int i = 0; i < st->ColumnCount(); ++i) {
            const FieldKind kind = st->ColumnKind(i);
            values << (st->IsNull(i) ? QStringLiteral("<null>")
                       : kind == FieldKind::String || kind == FieldKind::Memo
                           ? st->ValueText(i)
                           : QString::number(st->ValueDouble(i), 'g', 15));
        }
        rows << values.join(u',');
    }
    return rows.join(u';');
}

// A NULL that an arm of a set operation gives for a column is of the type the other arms give
// it, however many arms before them give NULL too (the server reads two NULLs met first as a
// text, and a text then cannot meet a number or a date).
TEST_F(BothEngines, ANullInASetOperationsArmTakesTheTypeOfTheOtherArmsColumn)
{
    C->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.T_UNIAO_A (ID NUMBER(10), VALOR NUMBER(15,2), DATA DATE, "
        "NOME VARCHAR2(20));\n"
        "CREATE TABLE ORLEX_FIN.T_UNIAO_B (ID NUMBER(10), QTD NUMBER(10), FOTO BLOB);\n"
        "INSERT INTO ORLEX_FIN.T_UNIAO_A VALUES (1, 12.5, TO_DATE('10/03/2026', 'DD/MM/YYYY'), "
        "'a');\n"
        "INSERT INTO ORLEX_FIN.T_UNIAO_B (ID, QTD) VALUES (2, 7);\n"));
    // the day count of 10/03/2026, and of the day after
    const QString day = QString::number(EncodeDate(2026, 3, 10), 'g', 15);
    const QString next = QString::number(EncodeDate(2026, 3, 11), 'g', 15);
    struct Case {
        const char *Sql;
        QString Expected;
    };
    const Case cases[] = {
        // a table's number, date, whole number; the NULLs with and without an alias
        {"SELECT A.ID, NULL V FROM ORLEX_FIN.T_UNIAO_A A UNION ALL SELECT B.ID, NULL FROM "
         "ORLEX_FIN.T_UNIAO_B B UNION ALL SELECT A.ID + 10, A.VALOR FROM ORLEX_FIN.T_UNIAO_A A "
         "ORDER BY 1",
         "1,<null>;2,<null>;11,12.5"},
        {"SELECT NULL AS D FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT DATA FROM "
         "ORLEX_FIN.T_UNIAO_A ORDER BY 1",
         day + ";<null>;<null>"},
        {"SELECT NULL FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT "
         "ORLEX_FIN.T_UNIAO_B.QTD FROM ORLEX_FIN.T_UNIAO_B ORDER BY 1",
         "7;<null>;<null>"},
        // bytes
        {"SELECT COUNT(*) FROM (SELECT NULL F FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION "
         "ALL SELECT FOTO FROM ORLEX_FIN.T_UNIAO_B)",
         "3"},
        // a literal, an aggregate, a scalar subquery, NVL, DECODE, CASE, CAST, date arithmetic
        {"SELECT NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT 5.5 FROM DUAL "
         "ORDER BY 1",
         "5.5;<null>;<null>"},
        {"SELECT NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT MAX(QTD) FROM "
         "ORLEX_FIN.T_UNIAO_B UNION ALL SELECT COUNT(*) FROM ORLEX_FIN.T_UNIAO_A ORDER BY 1",
         "1;7;<null>;<null>"},
        {"SELECT NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT (SELECT "
         "MAX(VALOR) FROM ORLEX_FIN.T_UNIAO_A) FROM DUAL ORDER BY 1",
         "12.5;<null>;<null>"},
        {"SELECT NULL X, NULL Y, NULL Z FROM DUAL UNION ALL SELECT NULL, NULL, NULL FROM DUAL "
         "UNION ALL SELECT NVL(VALOR, 0), DECODE(ID, 1, DATA, NULL), CASE WHEN ID = 1 THEN ID "
         "END FROM ORLEX_FIN.T_UNIAO_A ORDER BY 1",
         "12.5," + day + ",1;<null>,<null>,<null>;<null>,<null>,<null>"},
        {"SELECT NULL X, NULL Y FROM DUAL UNION ALL SELECT NULL, NULL FROM DUAL UNION ALL "
         "SELECT CAST(VALOR AS NUMBER(15,2)), DATA + 1 FROM ORLEX_FIN.T_UNIAO_A ORDER BY 1",
         "12.5," + next + ";<null>,<null>;<null>,<null>"},
        {"SELECT NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT "
         "TRUNC(SYSDATE) - TRUNC(DATA) FROM ORLEX_FIN.T_UNIAO_A ORDER BY 1",
         "5;<null>;<null>"},
        // arms in parentheses; MINUS after UNION ALL, left to right
        {"(SELECT NULL X FROM DUAL) UNION ALL (SELECT NULL FROM DUAL) UNION ALL (SELECT VALOR "
         "FROM ORLEX_FIN.T_UNIAO_A) ORDER BY 1",
         "12.5;<null>;<null>"},
        {"SELECT NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL MINUS SELECT VALOR FROM "
         "ORLEX_FIN.T_UNIAO_A",
         "<null>"},
        // the lines of each document grouped from a derived table of three arms, each giving
        // one column and NULL for the others (the follow-up desk's form)
        {"SELECT L.ID, MAX(L.V) V, MAX(L.D) D, MAX(L.Q) Q FROM (SELECT A.ID, A.VALOR V, NULL D, "
         "NULL Q FROM ORLEX_FIN.T_UNIAO_A A UNION ALL SELECT A.ID, NULL, A.DATA, NULL FROM "
         "ORLEX_FIN.T_UNIAO_A A UNION ALL SELECT B.ID - 1, NULL, NULL, B.QTD FROM "
         "ORLEX_FIN.T_UNIAO_B B) L GROUP BY L.ID",
         "1,12.5," + day + ",7"},
        // a column of a derived table in the other arm, and a text (which a NULL is by itself)
        {"SELECT NULL X, NULL N FROM DUAL UNION ALL SELECT NULL, NULL FROM DUAL UNION ALL SELECT "
         "S.V, S.NOME FROM (SELECT VALOR V, NOME FROM ORLEX_FIN.T_UNIAO_A) S ORDER BY 1",
         "12.5,a;<null>,<null>;<null>,<null>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Sql);
        EXPECT_EQ(RowsOf(*C, QString::fromUtf8(c.Sql)), c.Expected);
    }
    // a view of such a union; a row inserted from one
    C->Execute(QStringLiteral(
        "CREATE VIEW ORLEX_FIN.V_UNIAO AS SELECT ID, NULL V FROM ORLEX_FIN.T_UNIAO_B UNION ALL "
        "SELECT ID, NULL FROM ORLEX_FIN.T_UNIAO_B UNION ALL SELECT ID, VALOR FROM "
        "ORLEX_FIN.T_UNIAO_A"));
    EXPECT_EQ(RowsOf(*C, QStringLiteral("SELECT SUM(V), COUNT(*) FROM ORLEX_FIN.V_UNIAO")),
              "12.5,3");
    EXPECT_EQ(C->Execute(QStringLiteral(
                  "INSERT INTO ORLEX_FIN.T_UNIAO_A (ID, VALOR) SELECT 3, NULL FROM DUAL UNION ALL "
                  "SELECT 4, NULL FROM DUAL UNION ALL SELECT 5, VALOR FROM ORLEX_FIN.T_UNIAO_A")),
              3);
    EXPECT_EQ(RowsOf(*C, QStringLiteral(
                             "SELECT SUM(VALOR), COUNT(*) FROM ORLEX_FIN.T_UNIAO_A WHERE ID > 2")),
              "12.5,3");
}

TEST_F(BothEngines, SequencesNumberEachCallAndCurrvalRepeatsTheLast)
{
    C->ExecuteScript(QString::fromUtf8(TestTable));
    EXPECT_EQ(Text(QStringLiteral("SELECT ORLEX_FIN.SQ_TESTE.NEXTVAL FROM DUAL")), "1");
    EXPECT_EQ(Text(QStringLiteral("SELECT orlex_fin.sq_teste.nextval FROM DUAL")), "2");
    EXPECT_EQ(Text(QStringLiteral("SELECT ORLEX_FIN.SQ_TESTE.CURRVAL FROM DUAL")), "2");
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES "
                              "(ORLEX_FIN.SQ_TESTE.NEXTVAL)"));
    EXPECT_EQ(Text(QStringLiteral("SELECT MAX(ID) FROM ORLEX_FIN.T_TESTE")), "3");
}

TEST_F(BothEngines, ATransactionIsAllOrNothingAndAFailedStatementOnlyItsOwn)
{
    C->ExecuteScript(QString::fromUtf8(TestTable));
    C->StartTransaction();
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (1)"));
    EXPECT_TRUE(ErrorOf([&] {
                    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (1)"));
                }).startsWith(QStringLiteral("ORA-00001")));
    // the transaction goes on after the failed statement, its first row kept
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (2)"));
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE")), "2");
    C->Rollback();
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE")), "0");

    C->StartTransaction();
    EXPECT_FALSE(ErrorOf([&] { C->StartTransaction(); }).isEmpty());
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (3)"));
    C->Commit();
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE")), "1");
    C->Commit(); // without a transaction: nothing
    C->Rollback();
}

// The savepoints a caller sets inside its transaction: undone to, kept, and forgotten; only
// inside a transaction and only by a plain name.
TEST_F(BothEngines, ACallersSavepointUndoesOrKeepsTheWorkSinceIt)
{
    C->ExecuteScript(QString::fromUtf8(TestTable));
    const auto insert = [&](int id) {
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (:ID)"),
                   {{QStringLiteral("ID"), id}});
    };
    const auto ids = [&] {
        return Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE")) + u'/' +
               Text(QStringLiteral("SELECT SUM(ID) FROM ORLEX_FIN.T_TESTE"));
    };
    EXPECT_FALSE(ErrorOf([&] { C->Savepoint(QStringLiteral("fora")); }).isEmpty());
    EXPECT_FALSE(C->InTransaction());
    C->StartTransaction();
    insert(1);
    C->Savepoint(QStringLiteral("antes_do_2"));
    insert(2);
    C->RollbackToSavepoint(QStringLiteral("antes_do_2"));
    EXPECT_EQ(ids(), "1/1");
    insert(3); // the savepoint stays set after a rollback to it
    C->RollbackToSavepoint(QStringLiteral("antes_do_2"));
    insert(4);
    C->ReleaseSavepoint(QStringLiteral("antes_do_2"));
    EXPECT_FALSE(ErrorOf([&] { C->RollbackToSavepoint(QStringLiteral("antes_do_2")); }).isEmpty());
    for (const char *name : {"", "1a", "a b", "x; DROP TABLE T", "ORLEX$BLOCK1", "é"})
        EXPECT_FALSE(ErrorOf([&] { C->Savepoint(QString::fromUtf8(name)); }).isEmpty()) << name;
    C->Commit();
    EXPECT_EQ(ids(), "2/5");
}

TEST_F(BothEngines, ErrorsComeInTheSuitesForm)
{
    C->ExecuteScript(QString::fromUtf8(TestTable));
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (1)"));
    struct Case {
        const char *Sql;
        QHash<QString, QVariant> Binds;
        const char *Expected; // the start of the error's text
    };
    const Case cases[] = {
        {"INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (1)",
         {},
         "ORA-00001: unique constraint (ORLEX_FIN.PK_T_TESTE) violated"},
        {"INSERT INTO ORLEX_FIN.T_TESTE (NOME) VALUES ('x')",
         {},
         "ORA-01400: cannot insert NULL into (\"ORLEX_FIN\".\"T_TESTE\".\"ID\")"},
        {"SELECT * FROM ORLEX_FIN.NAO_EXISTE", {}, "ORA-00942"},
        {"SELECT ID FROM ORLEX_FIN.T_TESTE WHERE ID = :id", {}, "ORA-01008"},
        {"SELECT 1 / 0 FROM DUAL", {}, "ORA-01476"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Sql);
        EXPECT_TRUE(ErrorOf([&] {
                        C->Execute(QString::fromUtf8(c.Sql), c.Binds);
                    }).startsWith(QString::fromUtf8(c.Expected)))
            << ErrorOf([&] { C->Execute(QString::fromUtf8(c.Sql), c.Binds); }).toStdString();
    }
    EXPECT_TRUE(ErrorOf([&] {
                    C->Prepare(QStringLiteral("SELECT ID FROM ORLEX_FIN.T_TESTE WHERE ID = :id"))
                        ->Bind(QStringLiteral("outro"), 1);
                }).startsWith(QStringLiteral("ORA-01006")));
    // a script's failure names its statement
    const QString script = ErrorOf([&] {
        C->ExecuteScript(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (5);\n"
                                        "INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (5);\n"));
    });
    EXPECT_TRUE(script.contains(QStringLiteral("(script statement 2: INSERT INTO")));
}

// What only a session on the server has.
class ServerSession : public EngineChoice {
protected:
    void SetUp() override
    {
        if (!OnServer())
            GTEST_SKIP() << "the server's own cases run in the postgresql stage";
        EngineChoice::SetUp();
    }
};

TEST_F(ServerSession, SignInNeverTakesAPasswordFromTheConnectionString)
{
    EXPECT_TRUE(ErrorOf([&] {
                    pg::OpenPostgres(Database->Info() + QStringLiteral(" password=segredo"));
                }).startsWith(QStringLiteral("ORA-12154: a senha não pode constar")));
    pg::PgOptions wrong;
    wrong.Password = QStringLiteral("senha-errada");
    EXPECT_EQ(ErrorOf([&] { Open(wrong); }),
              QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_TRUE(ErrorOf([&] {
                    pg::OpenPostgres(QStringLiteral("host=/nonexistent-orlex port=5432 "
                                                    "dbname=orlex user=orlex"));
                }).startsWith(QStringLiteral("ORA-12541")));
    EXPECT_TRUE(ErrorOf([&] {
                    pg::OpenPostgres(QStringLiteral("host='unterminated"));
                }).startsWith(QStringLiteral("ORA-12154")));
}

TEST_F(ServerSession, EveryWaitOnTheServerEndsInItsTimeOut)
{
    C->ExecuteScript(QString::fromUtf8(TestTable));
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID, NOME) VALUES (1, 'a')"));

    pg::PgOptions brief;
    brief.StatementSeconds = 2;
    brief.LockSeconds = 1;
    auto other = Open(brief);
    EXPECT_TRUE(ErrorOf([&] {
                    other->Execute(QStringLiteral("SELECT pg_sleep(5)"));
                }).startsWith(QStringLiteral("ORA-01013")));

    // a row another session holds: the wait ends, and the waiting transaction goes on
    C->StartTransaction();
    C->Execute(QStringLiteral("UPDATE ORLEX_FIN.T_TESTE SET NOME = 'b' WHERE ID = 1"));
    other->StartTransaction();
    EXPECT_TRUE(ErrorOf([&] {
                    other->Execute(
                        QStringLiteral("UPDATE ORLEX_FIN.T_TESTE SET NOME = 'c' WHERE ID = 1"));
                }).startsWith(QStringLiteral("ORA-00054")));
    other->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID) VALUES (2)"));
    other->Commit();
    C->Commit();
    EXPECT_EQ(Text(QStringLiteral("SELECT NOME FROM ORLEX_FIN.T_TESTE WHERE ID = 1")), "b");
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE")), "2");
}

TEST(ServerTranslation, RewritesWhatTheServerReadsOtherwise)
{
    struct Case {
        const char *Oracle;
        const char *Server;
    };
    const Case cases[] = {
        {"SELECT NVL(A, 0) FROM ORLEX_FIN.T WHERE B = :b AND C = :B",
         "select COALESCE (a , 0) from orlex_fin.t where b = $1 and c = $1"},
        {"SELECT \"ORLEX_FIN\".\"T\".X, \"Área\" FROM \"ORLEX_FIN\".\"T\"",
         "select orlex_fin.t.x , \"Área\" from orlex_fin.t"},
        {"INSERT INTO T (A) VALUES (ORLEX_FIN.SQ.NEXTVAL)",
         "insert into t (a) values (nextval('orlex_fin.sq'))"},
        {"SELECT SYSDATE, USER, :x FROM DUAL WHERE '' IS NULL",
         "select orlex_engine.sysdate() , orlex_engine.session_user_name() , $1 from dual where "
         "NULL is null"},
        {"SELECT DECODE(A, 1, 'x', NVL(B, 2), 'y', 'z') FROM T",
         "select CASE WHEN (a) IS NOT DISTINCT FROM (1) THEN 'x' WHEN (a) IS NOT DISTINCT FROM "
         "(COALESCE (b , 2)) THEN 'y' ELSE 'z' END from t"},
        {"CREATE TABLE S.T (A NUMBER(10), B VARCHAR2(20 CHAR), C DATE DEFAULT SYSDATE, D RAW(16), "
         "E CLOB)",
         "create table s.t (a numeric (10) , b varchar (20) , c timestamp default "
         "orlex_engine.sysdate() , d bytea , e text)"},
        {"SELECT A / 2 * B, A / -B.C, A / F(B, 1) + 1, A / (B - 1) FROM T",
         "select a / CAST(2 AS numeric) * b , a / CAST(- b.c AS numeric) , a / CAST(f (b , 1) "
         "AS numeric) + 1 , a / CAST((b - 1) AS numeric) from t"},
        {"SELECT 'x' || NVL(A, 'y') || B nome, C FROM T WHERE A || 'z' = :v",
         "select NULLIF(concat('x', orlex_engine.as_text(COALESCE (a , 'y')), "
         "orlex_engine.as_text(b)), '') nome , c from t where "
         "NULLIF(concat(orlex_engine.as_text(a), 'z'), '') = $1"},
        {"SELECT CASE WHEN A = 1 THEN B || C ELSE D END || E FROM T",
         "select NULLIF(concat(orlex_engine.as_text(CASE when a = 1 then "
         "NULLIF(concat(orlex_engine.as_text(b), orlex_engine.as_text(c)), '') else d END), "
         "orlex_engine.as_text(e)), '') from t"},
        // one bind, a text and a number: a parameter of each type
        {"SELECT :a || 'x' FROM DUAL WHERE :a + 1 > NVL(:b, 0)",
         "select NULLIF(concat(orlex_engine.as_text($1::text), 'x'), '') from dual where "
         "$2::numeric + 1 > COALESCE ($3::numeric , 0)"},
        {"SELECT NULL X, 'a' FROM DUAL UNION ALL SELECT NULL, NULL FROM DUAL UNION ALL SELECT "
         "2, 'b' FROM DUAL",
         "select CAST(NULL AS integer) x , 'a' from dual union all select CAST(NULL AS integer) , "
         "null from dual union all select 2 , 'b' from dual"},
        {"CREATE SEQUENCE S.Q START WITH 1 NOCACHE NOCYCLE",
         "create sequence s.q start with 1 NO CYCLE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Oracle);
        EXPECT_EQ(pg::TranslateForPostgres(QString::fromUtf8(c.Oracle)).Sql.toStdString(),
                  c.Server);
    }
    EXPECT_TRUE(ErrorOf([] {
                    pg::TranslateForPostgres(QStringLiteral("SELECT DECODE(A, 1) FROM T"));
                }).startsWith(QStringLiteral("ORA-00938")));
}

// A second session on the same database (OpenAnother) has the first one's user, company and
// clock, ends its own transaction whatever the first does with its own, and sees what the
// first committed; an in-memory database has no second session.
TEST_F(BothEngines, AnotherSessionEndsItsOwnWorkWhateverTheFirstDoes)
{
    QTemporaryDir pasta;
    if (!OnServer()) {
        EXPECT_TRUE(ErrorOf([&] { C->OpenAnother(); }).contains(QStringLiteral("outra sessão")));
        C = orlex::engine::Connection::Open(pasta.filePath(QStringLiteral("dupla.db")));
        C->Context().Clock = EncodeDateTime(2026, 3, 15, 14, 5, 9, 0);
    }
    C->ExecuteScript(QString::fromUtf8(TestTable));
    C->Context().User = QStringLiteral("CAIXA2");
    C->Context().Empresa = 7;
    C->StartTransaction();
    // the embedded engine writes one session at a time: the first one only reads here
    if (OnServer())
        C->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID, NOME) VALUES (1, 'primeira')"));
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE WHERE ID = 2")), "0");

    std::shared_ptr<orlex::engine::Connection> outra = C->OpenAnother();
    EXPECT_EQ(outra->Context().User, "CAIXA2");
    EXPECT_EQ(outra->Context().Empresa, 7);
    EXPECT_EQ(orlex::test::TextOf(
                  *outra, QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL")),
              "15/03/2026");
    EXPECT_NE(outra->Context().SessionId, C->Context().SessionId);
    outra->StartTransaction();
    outra->Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.T_TESTE (ID, NOME) VALUES (2, 'segunda')"));
    EXPECT_EQ(orlex::test::TextOf(
                  *outra, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE WHERE ID = 1")),
              "0");
    outra->Commit();
    EXPECT_TRUE(C->InTransaction());
    EXPECT_EQ(Text(QStringLiteral("SELECT NOME FROM ORLEX_FIN.T_TESTE WHERE ID = 2")), "segunda");
    C->Rollback();
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.T_TESTE")), "1");
}
