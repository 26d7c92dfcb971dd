// Correlated subqueries of a query are answered once per distinct outer value: the rows are
// those of the subquery run for every row, whatever the keys (NULL, repeated, of another type),
// the groups (empty, tied) or the statement's runs.
#include "platform/db/engine/Engine.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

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

} // namespace
