// Correlated subqueries of a query are answered once per distinct outer value: the rows are
// those of the subquery run for every row, whatever the keys (NULL, repeated, of another type),
// the groups (empty, tied) or the statement's runs; the memo'd text gives what SQLite gives for
// the same text with the memos taken out.
#include "platform/db/engine/Engine.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/SqliteRows.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orlex::engine;

namespace {

// The index of the parenthesis that closes the one at `open`, past quoted texts and names.
qsizetype ClosingParen(const QString &s, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            i = s.indexOf(c, i + 1); // a doubled quote opens the next text at once
            if (i < 0)
                break;
        } else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
    }
    ADD_FAILURE() << "no closing parenthesis in " << s.toStdString();
    return s.size() - 1;
}

// The translated text with every memo taken out: each subquery as SQLite runs it for every row.
QString WithoutMemos(QString sql)
{
    const QString find = QStringLiteral("(COALESCE(ORA_MEMO_FIND(");
    for (qsizetype at; (at = sql.indexOf(find)) >= 0;) {
        const qsizetype idFrom = at + find.size();
        const QString id = sql.mid(idFrom, sql.indexOf(u',', idFrom) - idFrom);
        const QString keep = QStringLiteral("ORA_MEMO_KEEP(%1, ").arg(id);
        const qsizetype k = sql.indexOf(keep, at);
        const qsizetype valueFrom = k + keep.size();
        const qsizetype keepEnd = ClosingParen(sql, k + keep.indexOf(u'('));
        const qsizetype end = ClosingParen(sql, at);
        sql =
            sql.left(at) + u'(' + sql.mid(valueFrom, keepEnd - valueFrom) + u')' + sql.mid(end + 1);
    }
    return sql;
}

// What a run of a statement gave: its rows (each value's storage type, accessors and bytes), and
// how it ended.
struct RunOutcome {
    orlex::test::SqliteRows Rows;
    int Rc = SQLITE_DONE;
    std::string Error;
    bool operator==(const RunOutcome &o) const
    {
        return Rows == o.Rows && Rc == o.Rc && Error == o.Error;
    }
};

std::string ShowOutcome(const RunOutcome &o)
{
    return orlex::test::Show(o.Rows) + "end " + std::to_string(o.Rc) + " " + o.Error;
}

// One step of a statement: false at its end, which is written into `o`.
bool StepInto(sqlite3_stmt *st, RunOutcome &o)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        o.Rc = rc;
        if (rc != SQLITE_DONE)
            o.Error = sqlite3_errmsg(sqlite3_db_handle(st));
        return false;
    }
    o.Rows.push_back(orlex::test::SqliteRowAt(st));
    return true;
}

// A run of a prepared SQLite statement, reset after it.
RunOutcome RunStatement(sqlite3_stmt *st)
{
    RunOutcome o;
    while (StepInto(st, o)) {
    }
    sqlite3_reset(st);
    return o;
}

sqlite3_stmt *PrepareRaw(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray b = sql.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, b.constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << b.constData();
    return st;
}

RunOutcome RunText(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = PrepareRaw(db, sql);
    RunOutcome o = st ? RunStatement(st) : RunOutcome{};
    sqlite3_finalize(st);
    return o;
}

class CorrelatedSubquery : public ::testing::Test {
protected:
    std::shared_ptr<Connection> C = Connection::Open(QStringLiteral(":memory:"));

    void SetUp() override
    {
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.DOC (ID NUMBER(6) PRIMARY KEY, CODIGO_CLIENTE NUMBER(8,1),\n"
            "  GRUPO VARCHAR2(5), TIPO VARCHAR2(1));\n"
            "CREATE TABLE ORLEX_FIN.HIST (ID NUMBER(6) PRIMARY KEY, CODIGO_CLIENTE NUMBER(8,1),\n"
            "  DATA DATE, TIPO VARCHAR2(1));\n"
            "CREATE TABLE ORLEX_FIN.GRUPO (GRUPO VARCHAR2(5), NOME VARCHAR2(10));\n"
            // customer 10 three times (and once as 10.5), 20 twice, 30 without history, two
            // documents without a customer
            "INSERT INTO ORLEX_FIN.DOC VALUES (1, 10, 'a', 'A');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (2, 10, 'A', 'B');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (3, 20, 'a', 'X');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (4, NULL, 'b', 'N');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (5, NULL, NULL, NULL);\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (6, 30, 'A', 'A');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (7, 20, 'a', 'Z');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (8, 10.5, 'a', 'R');\n"
            "INSERT INTO ORLEX_FIN.DOC VALUES (9, 10, 'A', 'C');\n"
            // customer 10: two rows tie on the latest date, the greater key wins
            "INSERT INTO ORLEX_FIN.HIST VALUES (1, 10, TO_DATE('01/03/2026','DD/MM/YYYY'), 'A');\n"
            "INSERT INTO ORLEX_FIN.HIST VALUES (3, 10, TO_DATE('05/03/2026','DD/MM/YYYY'), 'C');\n"
            "INSERT INTO ORLEX_FIN.HIST VALUES (2, 10, TO_DATE('05/03/2026','DD/MM/YYYY'), 'B');\n"
            "INSERT INTO ORLEX_FIN.HIST VALUES (4, 20, TO_DATE('01/02/2026','DD/MM/YYYY'), 'X');\n"
            "INSERT INTO ORLEX_FIN.HIST VALUES (5, NULL, TO_DATE('01/01/2026','DD/MM/YYYY'), "
            "'N');\n"
            "INSERT INTO ORLEX_FIN.HIST VALUES (6, 10.5, TO_DATE('01/01/2026','DD/MM/YYYY'), "
            "'R');\n"
            "INSERT INTO ORLEX_FIN.GRUPO VALUES ('a', 'lower');\n"
            "INSERT INTO ORLEX_FIN.GRUPO VALUES ('A', 'upper');\n"));
    }

    // The rows of a query of two columns as "id:value" joined by blanks ("-" for NULL).
    QString Rows(const QString &sql)
    {
        auto st = C->Prepare(sql);
        return Read(*st);
    }
    static QString Read(Statement &st)
    {
        QStringList out;
        while (st.Step())
            out << st.ValueText(0) + u':' +
                       (st.IsNull(1) ? QStringLiteral("-") : st.Value(1).toString());
        return out.join(u' ');
    }
    bool Memoised(const QString &sql)
    {
        return C->Prepare(sql)->TranslatedSql().contains(QLatin1String("ORA_MEMO_FIND"));
    }

    // Keys and values of every storage type: the same number as an integer, a real, a text
    // and a blob, NULL, empty texts and blobs, -0.0 and 0.0, the largest integers; keys seen
    // once and repeated, in runs and apart.
    void FillTypedTables()
    {
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.MIX (ID NUMBER(6) PRIMARY KEY, K BLOB, K2 BLOB);\n"
            "CREATE TABLE ORLEX_FIN.VAL (K BLOB, V BLOB, T VARCHAR2(10), N NUMBER(6));\n"));
        ASSERT_EQ(
            sqlite3_exec(orlex::engine::SqliteHandleOf(*C),
                         "INSERT INTO \"ORLEX_FIN.MIX\" VALUES (1, 1, 'x'), (2, 1.0, 'x'),"
                         " (3, '1', NULL), (4, X'31', 'x'), (5, NULL, NULL), (6, 1, 'y'),"
                         " (7, 2, 'x'), (8, 2.5, X'00'), (9, 'a', 'x'), (10, 'a', 'x'),"
                         " (11, '', 'x'), (12, X'', NULL), (13, 1.0, 'x'), (14, '1', NULL),"
                         " (15, X'31', 'x'), (16, NULL, 'y'), (17, 9223372036854775807, 'x'),"
                         " (18, -9223372036854775808, 1), (19, 0.0, 1.0), (20, -0.0, 1),"
                         " (21, 3, 'x'), (22, 1, 'x'), (23, 'A', 'x'), (24, 2, 2), (25, 2, 3),"
                         " (26, 1, 1), (27, 1, 2.0), (28, 1, 0), (29, 1, 1);"
                         "INSERT INTO \"ORLEX_FIN.VAL\" VALUES (1, 10, 'one', 1),"
                         " (1, 11.5, 'one b', 2), ('1', 'text1', 't', 3),"
                         " (X'31', X'FF00', 'b', 4), (2, NULL, NULL, 7), (2.5, '', '', 8),"
                         " ('a', X'', 'a', 9), ('a', 'zzz', 'a2', 10), ('', 7, 'empty', 11),"
                         " (X'', 8.25, 'eb', 12), (9223372036854775807, 'big', 'big', 17),"
                         " (0, 0.0, 'zero', 19), (-9223372036854775808, -1, 'small', 18);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(orlex::engine::SqliteHandleOf(*C));
    }
};

// The customer's latest history row (latest date, ties to the greatest key), as the lists join it.
const char *const kLatest =
    "select d.id, h.tipo from orlex_fin.doc d\n"
    "  left join orlex_fin.hist h on h.id =\n"
    "       (select max(h1.id) from orlex_fin.hist h1\n"
    "         where h1.codigo_cliente = d.codigo_cliente\n"
    "           and h1.data = (select max(h2.data) from orlex_fin.hist h2\n"
    "                           where h2.codigo_cliente = d.codigo_cliente))\n"
    " order by d.id";

TEST_F(CorrelatedSubquery, GiveTheRowsOfTheSubqueryRunForEveryRow)
{
    struct Case {
        const char *Sql;
        const char *Rows;
    };
    const Case cases[] = {
        // NULL keys find nothing; an empty group is NULL; 10.5 is not 10
        {kLatest, "1:C 2:C 3:X 4:- 5:- 6:- 7:X 8:R 9:C"},
        // COUNT of an empty group is 0, kept as 0
        {"select d.id, (select count(*) from orlex_fin.hist h where h.codigo_cliente = "
         "d.codigo_cliente) from orlex_fin.doc d order by d.id",
         "1:3 2:3 3:1 4:0 5:0 6:0 7:1 8:1 9:3"},
        // two outer values make the key
        {"select d.id, (select max(h.id) from orlex_fin.hist h where h.codigo_cliente = "
         "d.codigo_cliente and h.tipo <> d.tipo) from orlex_fin.doc d order by d.id",
         "1:3 2:3 3:- 4:- 5:- 6:- 7:4 8:- 9:2"},
        // a text key is compared as written ('a' is not 'A'); NVL of the subquery
        {"select d.id, nvl((select max(g.nome) from orlex_fin.grupo g where g.grupo = "
         "d.grupo), '-') from orlex_fin.doc d order by d.id",
         "1:lower 2:upper 3:lower 4:- 5:- 6:upper 7:lower 8:lower 9:upper"},
        // EXISTS and NOT EXISTS in the conditions
        {"select d.id, d.tipo from orlex_fin.doc d where exists (select 1 from orlex_fin.hist h "
         "where h.codigo_cliente = d.codigo_cliente and h.tipo in ('A', 'X')) order by d.id",
         "1:A 2:B 3:X 7:Z 9:C"},
        {"select d.id, d.tipo from orlex_fin.doc d where not exists (select 1 from "
         "orlex_fin.hist h where h.codigo_cliente = d.codigo_cliente) order by d.id",
         "4:N 5:- 6:A"},
        // an expression of the subquery's value, and the subquery in a CASE
        {"select d.id, case when (select count(*) from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente) > 1 then 'many' else 'few' end from "
         "orlex_fin.doc d order by d.id",
         "1:many 2:many 3:few 4:few 5:few 6:few 7:few 8:few 9:many"},
        // in a query in FROM
        {"select x.id, x.n from (select d.id, (select count(*) from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente and h.tipo >= 'B') n from orlex_fin.doc d) x "
         "where x.n > 0 order by x.id",
         "1:2 2:2 3:1 7:1 8:1 9:2"},
        // a subquery in the subquery reads the query's columns too
        {"select d.id, (select count(*) from orlex_fin.grupo g where g.grupo = d.grupo and "
         "exists (select 1 from orlex_fin.hist h where h.codigo_cliente = d.codigo_cliente)) "
         "from orlex_fin.doc d order by d.id",
         "1:1 2:1 3:1 4:0 5:0 6:0 7:1 8:1 9:1"},
        // an inner alias hides the query's one of the same name
        {"select h.id, (select max(h.tipo) from orlex_fin.hist h where h.codigo_cliente = 10) "
         "from orlex_fin.doc h order by h.id",
         "1:C 2:C 3:C 4:C 5:C 6:C 7:C 8:C 9:C"},
        // a column without a qualifier is the subquery's own when its table has it
        {"select d.id, (select max(h.id) from orlex_fin.hist h where h.codigo_cliente = "
         "codigo_cliente) from orlex_fin.doc d where d.id < 3 order by d.id",
         "1:6 2:6"},
        {"select d.id, (select distinct h.codigo_cliente from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente) from orlex_fin.doc d order by d.id",
         "1:10 2:10 3:20 4:- 5:- 6:- 7:20 8:10.5 9:10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Rows(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Rows)) << c.Sql;
}

TEST_F(CorrelatedSubquery, AreMemoisedOnlyWhenEveryOutsideNameIsKnown)
{
    struct Case {
        const char *Sql;
        bool Memoised;
    };
    const Case cases[] = {
        {kLatest, true},
        {"select d.id from orlex_fin.doc d where exists (select 1 from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente)",
         true},
        {"select d.id, nvl((select max(g.nome) from orlex_fin.grupo g where g.grupo = d.grupo), "
         "'-') from orlex_fin.doc d",
         true},
        {"select d.id from orlex_fin.doc d where exists (select 1 from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente and (:t is null or h.tipo in (:t, 'X')))",
         true},
        {"select d.id, (select count(*) from orlex_fin.grupo g where g.grupo = d.grupo and "
         "exists (select 1 from orlex_fin.hist h where h.codigo_cliente = d.codigo_cliente)) "
         "from orlex_fin.doc d",
         true},
        // nothing read from outside: SQLite runs it once already
        {"select d.id, (select max(h.id) from orlex_fin.hist h) from orlex_fin.doc d", false},
        {"select h.id, (select max(h.tipo) from orlex_fin.hist h where h.codigo_cliente = 10) "
         "from orlex_fin.doc h",
         false},
        // an outer column without a qualifier, a select-list alias: not proven
        {"select d.id, (select max(h.id) from orlex_fin.hist h where h.tipo = grupo) from "
         "orlex_fin.doc d",
         false},
        {"select d.id, (select max(h.id) m from orlex_fin.hist h where h.codigo_cliente = "
         "d.codigo_cliente) from orlex_fin.doc d",
         false},
        // ROWNUM, DISTINCT (the column's declared type), ORDER BY
        {"select d.id, (select h.tipo from orlex_fin.hist h where h.codigo_cliente = "
         "d.codigo_cliente and rownum = 1) from orlex_fin.doc d",
         false},
        {"select d.id, (select distinct h.codigo_cliente from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente) from orlex_fin.doc d",
         false},
        // statements that write
        {"update orlex_fin.doc d set tipo = (select max(h.tipo) from orlex_fin.hist h where "
         "h.codigo_cliente = d.codigo_cliente)",
         false},
        {"insert into orlex_fin.grupo (grupo, nome) select d.grupo, (select max(h.tipo) from "
         "orlex_fin.hist h where h.codigo_cliente = d.codigo_cliente) from orlex_fin.doc d",
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Memoised(QString::fromUtf8(c.Sql)), c.Memoised) << c.Sql;
}

TEST_F(CorrelatedSubquery, ARunSeesTheRowsWrittenBeforeIt)
{
    auto st = C->Prepare(QString::fromUtf8(kLatest));
    EXPECT_EQ(Read(*st), QStringLiteral("1:C 2:C 3:X 4:- 5:- 6:- 7:X 8:R 9:C"));
    C->Execute(QStringLiteral("insert into orlex_fin.hist values (7, 20, "
                              "to_date('02/02/2026', 'dd/mm/yyyy'), 'Y')"));
    C->Execute(QStringLiteral("insert into orlex_fin.hist values (8, 30, "
                              "to_date('02/02/2026', 'dd/mm/yyyy'), 'W')"));
    st->Reset();
    EXPECT_EQ(Read(*st), QStringLiteral("1:C 2:C 3:Y 4:- 5:- 6:W 7:Y 8:R 9:C"));
    // the same text prepared again, and two runs of it side by side
    auto a = C->Prepare(QString::fromUtf8(kLatest));
    auto b = C->Prepare(QString::fromUtf8(kLatest));
    QStringList left, right;
    while (true) {
        const bool more = a->Step();
        if (more)
            left << a->ValueText(0) + u':' + a->ValueText(1);
        if (!b->Step())
            break;
        right << b->ValueText(0) + u':' + b->ValueText(1);
    }
    EXPECT_EQ(left, right);
    EXPECT_EQ(right.join(u' '), QStringLiteral("1:C 2:C 3:Y 4: 5: 6:W 7:Y 8:R 9:C"));
}

TEST_F(CorrelatedSubquery, ManyDistinctKeysGiveTheSameRows)
{
    // 5,000 keys seen once each, then repeated ones; and keys repeated from the start
    C->ExecuteScript(
        QStringLiteral("CREATE TABLE ORLEX_FIN.N (ID NUMBER(6) PRIMARY KEY, K NUMBER(6), "
                       "R NUMBER(6));\n"
                       "CREATE TABLE ORLEX_FIN.V (K NUMBER(6) PRIMARY KEY, VAL NUMBER(8));\n"));
    C->StartTransaction();
    auto n = C->Prepare(QStringLiteral("insert into orlex_fin.n values (:id, :k, :r)"));
    auto v = C->Prepare(QStringLiteral("insert into orlex_fin.v values (:k, :val)"));
    int64_t distinct = 0, repeated = 0;
    for (int id = 1; id <= 6000; ++id) {
        const int k = id <= 5000 ? id : id - 5000;
        n->Reset();
        n->Bind(QStringLiteral("id"), id);
        n->Bind(QStringLiteral("k"), k);
        n->Bind(QStringLiteral("r"), id % 7);
        n->Step();
        distinct += 2 * k;
        repeated += id % 7 == 0 ? 0 : 2 * (id % 7);
        if (id <= 5000) {
            v->Reset();
            v->Bind(QStringLiteral("k"), id);
            v->Bind(QStringLiteral("val"), 2 * id);
            v->Step();
        }
    }
    C->Commit();
    auto sum = [&](const char *key) {
        auto st = C->Prepare(QStringLiteral("select sum(x.v) from (select n.id, (select max(v.val) "
                                            "from orlex_fin.v v where v.k = n.%1) v from "
                                            "orlex_fin.n n) x")
                                 .arg(QLatin1String(key)));
        EXPECT_TRUE(st->TranslatedSql().contains(QLatin1String("ORA_MEMO_FIND")));
        st->Step();
        return st->ValueInt64(0);
    };
    EXPECT_EQ(sum("k"), distinct);
    EXPECT_EQ(sum("r"), repeated);
    // texts kept by the memo, still read by the aggregate after the memo stops keeping
    auto st = C->Prepare(QStringLiteral(
        "select max(x.t), count(x.t) from (select n.id, (select max(to_char(v.val)) from "
        "orlex_fin.v v where v.k = n.k) t from orlex_fin.n n) x"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ValueText(0), QStringLiteral("9998"));
    EXPECT_EQ(st->ValueInt64(1), 6000);
}

TEST_F(CorrelatedSubquery, ManyKeysOfTwoValuesGiveWhatSqliteGives)
{
    // 6,000 rows, keys of two values (integers, reals and NULLs held in the memo's slots; a
    // text and a number kept as bytes) repeating in long cycles; integers and reals of the same
    // bits (m and m * 2^-1074)
    C->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.N2 (ID NUMBER(6) PRIMARY KEY, A BLOB, B BLOB, T VARCHAR2(10), "
        "C BLOB);\n"
        "CREATE TABLE ORLEX_FIN.V2 (K NUMBER(6) PRIMARY KEY, VAL NUMBER(8));\n"));
    ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*C),
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE "
                           "i < 6000) INSERT INTO \"ORLEX_FIN.N2\" SELECT i, CASE WHEN i % 11 = 0 "
                           "THEN NULL WHEN i % 13 = 0 THEN i % 5 + 0.5 ELSE i % 5 END, i % 1000, "
                           "'k' || (i % 300), CASE WHEN i % 2 = 0 THEN i % 2000 ELSE (i % 2000) * "
                           "4.9406564584124654e-324 END FROM c;"
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE "
                           "i < 900) INSERT INTO \"ORLEX_FIN.V2\" SELECT i, 3 * i FROM c;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const char *const queries[] = {
        "select n.id, (select max(v.val) * 10 + n.a from orlex_fin.v2 v where v.k = n.b) from "
        "orlex_fin.n2 n order by n.id",
        "select n.id, (select max(v.val) || n.t from orlex_fin.v2 v where v.k = n.b) from "
        "orlex_fin.n2 n order by n.id",
        "select n.id, (select count(*) from orlex_fin.v2 v where v.k = n.c) from orlex_fin.n2 n "
        "order by n.id",
    };
    for (const char *q : queries) {
        const QString memoised = C->Prepare(QString::fromUtf8(q))->TranslatedSql();
        ASSERT_TRUE(memoised.contains(QLatin1String("ORA_MEMO_FIND"))) << q;
        const RunOutcome expected =
            RunText(orlex::engine::SqliteHandleOf(*C), WithoutMemos(memoised));
        ASSERT_EQ(expected.Rows.size(), 6000u) << expected.Error;
        EXPECT_TRUE(RunText(orlex::engine::SqliteHandleOf(*C), memoised) == expected) << q;
    }
}

TEST_F(CorrelatedSubquery, ARunThatFailsInsideTheSubqueryLeavesTheNextRunsRight)
{
    // customer 10 has three history rows: the scalar subquery fails there
    const QString failing =
        QStringLiteral("select d.id, (select h.tipo from orlex_fin.hist h where h.codigo_cliente = "
                       "d.codigo_cliente) from orlex_fin.doc d order by d.id");
    ASSERT_TRUE(Memoised(failing));
    for (int run = 0; run < 3; ++run) {
        EXPECT_THROW(Rows(failing), EDatabaseError);
        EXPECT_EQ(Rows(QString::fromUtf8(kLatest)),
                  QStringLiteral("1:C 2:C 3:X 4:- 5:- 6:- 7:X 8:R 9:C"));
    }
}

TEST_F(CorrelatedSubquery, GiveWhatSqliteGivesForTheTextWithoutMemos)
{
    FillTypedTables();
    const char *const queries[] = {
        // a key of one value of every type; values of every type
        "select m.id, (select max(v.v) from orlex_fin.val v where v.k = m.k) from orlex_fin.mix m "
        "order by m.id",
        // two keys (numbers and NULLs held, texts and blobs as bytes), a text value
        "select m.id, (select min(v.t) from orlex_fin.val v where v.k = m.k and v.t <> m.k2) "
        "from orlex_fin.mix m order by m.id",
        // two numbers, told apart by the second
        "select m.id, (select count(*) from orlex_fin.val v where v.k = m.k and v.n > m.k2) from "
        "orlex_fin.mix m order by m.id",
        // three keys; a count, 0 for an empty group
        "select m.id, (select count(*) from orlex_fin.val v where v.k = m.k and v.t >= m.k2 and "
        "v.n <> m.id) from orlex_fin.mix m order by m.id",
        // the outer value answered when the group is empty: 1, 1.0 and '1' each as they are
        "select m.id, nvl((select max(v.n) from orlex_fin.val v where v.k = m.k), m.k) from "
        "orlex_fin.mix m order by m.id",
        // empty results throughout
        "select m.id, (select max(v.v) from orlex_fin.val v where v.k = m.k and v.n < 0), "
        "(select count(*) from orlex_fin.val v where v.k = m.k2) from orlex_fin.mix m order by "
        "m.id",
        // EXISTS and NOT EXISTS deciding the rows
        "select m.id, m.k from orlex_fin.mix m where exists (select 1 from orlex_fin.val v where "
        "v.k = m.k and v.v is not null) order by m.id",
        "select m.id, m.k2 from orlex_fin.mix m where not exists (select 1 from orlex_fin.val v "
        "where v.k = m.k2) order by m.id",
        // memos inside memos, reading the query's columns
        "select m.id, (select max(v.t) from orlex_fin.val v where v.k = m.k and v.v = (select "
        "max(w.v) from orlex_fin.val w where w.k = m.k)) from orlex_fin.mix m order by m.id",
        "select m.id, (select count(*) from orlex_fin.val v where v.k = m.k and exists (select 1 "
        "from orlex_fin.val w where w.k = m.k2)) from orlex_fin.mix m order by m.id",
        // the same value twice in a row, in a CASE and in the conditions
        "select m.id, (select max(v.v) from orlex_fin.val v where v.k = m.k), case when (select "
        "count(*) from orlex_fin.val v where v.k = m.k) > 1 then 'many' else 'few' end from "
        "orlex_fin.mix m where (select count(*) from orlex_fin.val v where v.k = m.k) < 2 order by "
        "m.id",
        // a text made from the key's value
        "select m.id, (select max(v.t) || '/' || to_char(m.id) from orlex_fin.val v where v.n = "
        "m.id) from orlex_fin.mix m order by m.id",
        // a subquery that fails (two rows for the key 1): the rows before it and the same error
        "select m.id, (select v.t from orlex_fin.val v where v.k = m.k) from orlex_fin.mix m "
        "order by m.id",
    };
    sqlite3 *db = orlex::engine::SqliteHandleOf(*C);
    for (const char *q : queries) {
        const QString memoised = C->Prepare(QString::fromUtf8(q))->TranslatedSql();
        ASSERT_TRUE(memoised.contains(QLatin1String("ORA_MEMO_FIND"))) << q;
        const QString plain = WithoutMemos(memoised);
        ASSERT_FALSE(plain.contains(QLatin1String("ORA_MEMO"))) << plain.toStdString();
        const RunOutcome expected = RunText(db, plain);
        sqlite3_stmt *st = PrepareRaw(db, memoised);
        ASSERT_TRUE(st) << q;
        for (int run = 0; run < 2; ++run) {
            const RunOutcome got = RunStatement(st);
            EXPECT_EQ(got, expected) << q << "\nrun " << run << "\n"
                                     << ShowOutcome(got) << "\nexpected\n"
                                     << ShowOutcome(expected);
        }
        sqlite3_finalize(st);
    }
}

TEST_F(CorrelatedSubquery, LongTextsAndBlobsGiveWhatSqliteGives)
{
    // keys and values of texts and blobs from empty to larger than the memo's blocks, around
    // the size kept in a block of its own, 40 keys each seen 10 times: a run keeps keys and
    // values in several blocks and blocks of their own while it still answers from the first
    C->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.LK (ID NUMBER(6) PRIMARY KEY, K BLOB, N NUMBER(6));\n"
        "CREATE TABLE ORLEX_FIN.LV (K BLOB, V BLOB, N NUMBER(6));\n"));
    ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*C),
                           "CREATE TEMP TABLE SIZES (I INTEGER, L INTEGER);"
                           "INSERT INTO SIZES VALUES (0, 0), (1, 1), (2, 100), (3, 3000),"
                           " (4, 8186), (5, 8187), (6, 20000), (7, 70000);"
                           "WITH RECURSIVE c(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM c WHERE"
                           " j < 39) INSERT INTO \"ORLEX_FIN.LV\" SELECT CASE WHEN j % 3 = 0 THEN"
                           " CAST(k AS BLOB) ELSE k END, CASE WHEN j % 2 = 0 THEN CAST(v AS BLOB)"
                           " ELSE v END, j % 7 FROM (SELECT j, substr(replace(hex(zeroblob((SELECT"
                           " L FROM SIZES WHERE I = j % 8))), '00', char(97 + j % 5)), 1, (SELECT"
                           " L FROM SIZES WHERE I = j % 8)) AS k, substr(replace(hex(zeroblob("
                           "(SELECT L FROM SIZES WHERE I = (j / 8 + j) % 8))), '00', char(65 + j"
                           " % 26) || 'z'), 1, (SELECT L FROM SIZES WHERE I = (j / 8 + j) % 8)) AS"
                           " v FROM c);"
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE"
                           " i < 400) INSERT INTO \"ORLEX_FIN.LK\" SELECT i, (SELECT v.K FROM"
                           " \"ORLEX_FIN.LV\" v WHERE v.rowid = 1 + (i * 7) % 40), i % 9 FROM c;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(orlex::engine::SqliteHandleOf(*C));
    const char *const queries[] = {
        // a key of one text or blob, a value of one
        "select l.id, (select max(v.v) from orlex_fin.lv v where v.k = l.k) from orlex_fin.lk l "
        "order by l.id",
        // a number key, a long value made from the row's key
        "select l.id, (select max(v.v) || l.n from orlex_fin.lv v where v.n = l.n) from "
        "orlex_fin.lk l order by l.id",
        // a text and a number as the key, a count
        "select l.id, (select count(*) from orlex_fin.lv v where v.k = l.k and v.n <> l.n) from "
        "orlex_fin.lk l order by l.id",
    };
    sqlite3 *db = orlex::engine::SqliteHandleOf(*C);
    for (const char *q : queries) {
        const QString memoised = C->Prepare(QString::fromUtf8(q))->TranslatedSql();
        ASSERT_TRUE(memoised.contains(QLatin1String("ORA_MEMO_FIND"))) << q;
        const RunOutcome expected = RunText(db, WithoutMemos(memoised));
        ASSERT_EQ(expected.Rows.size(), 400u) << expected.Error;
        sqlite3_stmt *st = PrepareRaw(db, memoised);
        ASSERT_TRUE(st) << q;
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(RunStatement(st) == expected) << q << "\nrun " << run;
        sqlite3_finalize(st);
    }
}

TEST_F(CorrelatedSubquery, RunsSideBySideKeepMemosOfTheirOwn)
{
    // more runs than the connection keeps places for, all of one text and so of one number,
    // stepped a row each in turn, some reset halfway and run again
    FillTypedTables();
    const QString memoised =
        C->Prepare(QStringLiteral("select m.id, (select max(v.v) from orlex_fin.val v where v.k = "
                                  "m.k), (select count(*) from orlex_fin.val v where v.k = m.k and "
                                  "v.t <> m.k2) from orlex_fin.mix m order by m.id"))
            ->TranslatedSql();
    sqlite3 *db = orlex::engine::SqliteHandleOf(*C);
    const RunOutcome expected = RunText(db, WithoutMemos(memoised));
    ASSERT_GT(expected.Rows.size(), 10u);
    std::vector<sqlite3_stmt *> runs(100);
    std::vector<RunOutcome> got(runs.size());
    for (sqlite3_stmt *&st : runs)
        st = PrepareRaw(db, memoised);
    std::vector<bool> ended(runs.size(), false);
    for (size_t turn = 0, stepping = 1; stepping; ++turn) {
        stepping = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (turn == 5 && i % 3 == 0) {
                sqlite3_reset(runs[i]);
                got[i] = {};
                ended[i] = false;
            }
            if (!ended[i]) {
                ended[i] = !StepInto(runs[i], got[i]);
                stepping = 1;
            }
        }
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(got[i], expected) << "run " << i << "\n" << ShowOutcome(got[i]);
        sqlite3_finalize(runs[i]);
    }
}

TEST(CorrelatedSubqueryMemo, ARunFinalisedAfterItsConnectionLeavesNothingBehind)
{
    // the connection goes while a run holds memos; its statement, finalised later, drops them
    auto c = Connection::Open(QStringLiteral(":memory:"));
    c->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.DOC (ID NUMBER(6) PRIMARY KEY, K NUMBER(6), T VARCHAR2(5));\n"
        "INSERT INTO ORLEX_FIN.DOC VALUES (1, 1, 'a');\n"
        "INSERT INTO ORLEX_FIN.DOC VALUES (2, 1, 'b');\n"));
    const QString memoised =
        c->Prepare(QStringLiteral("select d.id, (select max(e.t) from orlex_fin.doc e where e.k = "
                                  "d.k), (select max(e.t) from orlex_fin.doc e where e.k = d.k "
                                  "and e.id <> d.id) from orlex_fin.doc d order by d.id"))
            ->TranslatedSql();
    ASSERT_TRUE(memoised.contains(QLatin1String("ORA_MEMO_FIND")));
    sqlite3_stmt *st = PrepareRaw(orlex::engine::SqliteHandleOf(*c), memoised);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))), "b");
    c.reset();
    sqlite3_finalize(st);
}

} // namespace
