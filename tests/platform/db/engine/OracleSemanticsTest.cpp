// Oracle semantics the screens rely on, checked through statements on a real connection.
#include "tests/platform/db/engine/OracleFixture.h"

#include "platform/db/engine/Functions.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <vector>

using namespace orlex::engine;

namespace {

// Sends Oracle SQL through a real connection and compares the answers with the values Oracle
// gives, then checks the date and rounding functions directly. The fixture seeds two tables before
// each test that uses it, and the counts, sums and dates expected below are worked out from those
// rows. Tables of cases go through Eval, which returns one value as text; tests of binds, column
// kinds and row order prepare a statement, bind, step and read the columns themselves. The
// OracleFormats tests need no connection: they compare OraParseDate, OraRound and Round15 with
// fixed values or with a slower reference written beside them.
class OracleSemantics : public OracleFixture {
protected:
    // gtest calls this before each test of the fixture, so a test may update or delete rows
    // without repairing them. The CREATE TABLE statements have no guard, so the tables must not
    // exist yet when the base set-up ends.
    void SetUp() override
    {
        OracleFixture::SetUp();
        // A skip raised in the base set-up returns from that function alone. Without this test the
        // script below would still run, on a connection that may not be there.
        if (IsSkipped())
            return;
        // The rows are chosen for the expected values, so a change here moves many of them. The
        // three amounts add up to exactly 100; rows 1 and 2 fall on the last day of their month,
        // for ADD_MONTHS and LAST_DAY; row 3 has a time of day and a NULL name, for TRUNC, BETWEEN
        // and the NULL rules. The accented name 'ação' tests case, comparison and sorting beyond
        // ASCII.
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.PARCELA (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2),\n"
            "  DATA DATE, NOME VARCHAR2(40));\n"
            "INSERT INTO ORLEX_FIN.PARCELA VALUES (1, 17.4, TO_DATE('31/01/2026','dd/mm/yyyy'), "
            "'ação');\n"
            "INSERT INTO ORLEX_FIN.PARCELA VALUES (2, 48.8, TO_DATE('28/02/2026','dd/mm/yyyy'), "
            "'Beta');\n"
            "INSERT INTO ORLEX_FIN.PARCELA VALUES (3, 33.8, TO_DATE('15/03/2026 13:45:00',"
            "'dd/mm/yyyy hh24:mi:ss'), NULL);\n"
            "CREATE TABLE ORLEX_FIN.TEXTO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(10));\n"));
        // A text stored as '' by another writer of the file (the translator stores NULL). On a
        // server the suite's tables have no other writer: the row is the engine's, which
        // stores '' as NULL there too (a '' another program of the server writes stays '').
        if (OnServer())
            C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TEXTO (ID, NOME) VALUES (1, '')"));
        else
            ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*C),
                                   "INSERT INTO \"ORLEX_FIN.TEXTO\" (ID, NOME) VALUES (1, '')",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
    }

    // The single value of a one-row query with 17 significant digits.
    QString Eval(const QString &sql) { return Text(sql, 17); }
    // The first column of every row, "-" for NULL, joined by commas.
    QString FirstColumn(const QString &sql)
    {
        // Keeps the order in which the statement returns its rows, which is what the sorting tests
        // compare. No rows give an empty text, and a stored '-' could not be told from a NULL.
        QStringList out;
        auto st = C->Prepare(sql);
        while (st->Step())
            out << (st->IsNull(0) ? QStringLiteral("-") : st->ValueText(0));
        return out.join(u',');
    }
};

// One statement and its answer. Both are UTF-8 literals with accents, so they must be read with
// fromUtf8; fromLatin1 would split each accented letter in two.
struct Case {
    // Must give one row, and its text also labels a failure.
    const char *Sql;
    // The whole text of the answer, with "<null>" for NULL. Reals show up to 17 significant
    // digits, so the double nearest 0.3 is written 0.29999999999999999.
    const char *Expected;
};

// The sysdate cases hold only while the session's clock reads 15/03/2026 14:05:09. From that
// instant, sysdate - 0.125 is three hours earlier, 11:05:09, and trunc(sysdate) less 28 February
// is 15 days.
TEST_F(OracleSemantics, ExpressionsGiveOracleResults)
{
    // Some answers need their arithmetic. In binary 1.1 * 3 is slightly above 3.3, so it equals
    // 3.3 only after rounding to 15 digits. 100.5 - 100.4 falls about 5.7e-15 short of 0.1, which
    // 15 digits of the result would still show, so the precision must come from the operands.
    // ADD_MONTHS maps a month's last day to a last day: 28/02/2026 plus one month is 31/03/2026.
    // The mask 9990D00 takes seven places and one for the sign, so 1.5 is padded to eight
    // characters and 12345, which does not fit, becomes eight '#'.
    const Case cases[] = {
        // '' is NULL; || keeps the other side; NVL, NVL2, DECODE with NULL
        {"select 'a' || NULL from dual", "a"},
        {"select NULL || NULL from dual", "<null>"},
        {"select 'a' || '' || 'b' from dual", "ab"},
        {"select 'Valor: ' || 1.5 from dual", "Valor: 1,5"},
        {"select 'x' || 2 * 3 from dual", "x6"},
        {"select nvl('', 'vazio') from dual", "vazio"},
        {"select nvl2(NULL, 'sim', 'não') from dual", "não"},
        {"select nvl2('a', 'sim', 'não') from dual", "sim"},
        {"select decode(NULL, NULL, 'nulo', 'outro') from dual", "nulo"},
        {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", "dois"},
        {"select decode(3, 1, 'um', 2, 'dois') from dual", "<null>"},
        {"select decode('0', 0, 'zero', 'outro') from dual", "zero"},
        // texts compare as written, accents and case included
        {"select decode('B', 'A', 'a', 'B', 'b', 'outro') from dual", "b"},
        {"select decode('ação', 'acao', 1, 'ação', 2, 0) from dual", "2"},
        {"select decode('Ação', 'ação', 1, 'AÇÃO', 2, 0) from dual", "0"},
        // a text stored as '' reads as NULL there too
        {"select nvl(nome, 'vazio') from orlex_fin.texto", "vazio"},
        {"select nvl2(nome, 'sim', 'não') from orlex_fin.texto", "não"},
        {"select decode(nome, NULL, 'nulo', 'outro') from orlex_fin.texto", "nulo"},
        {"select decode(nome, '', 'nulo', 'outro') from orlex_fin.texto", "nulo"},
        {"select 'a' || nome || 'b' from orlex_fin.texto", "ab"},
        {"select nome || nome from orlex_fin.texto", "<null>"},
        // exact money sums
        {"select case when 17.4 + 48.8 + 33.8 = 100 then 'igual' else 'diferente' end from dual",
         "igual"},
        {"select case when sum(valor) = 100 then 'igual' else 'diferente' end from "
         "orlex_fin.parcela",
         "igual"},
        {"select 0.1 + 0.2 from dual", "0.29999999999999999"},
        {"select case when 0.1 + 0.2 = 0.3 then 1 else 0 end from dual", "1"},
        {"select 7 / 2 from dual", "3.5"},
        {"select 1.1 * 3 from dual", "3.2999999999999998"},
        {"select case when 1.1 * 3 = 3.3 then 1 else 0 end from dual", "1"},
        // a difference is as exact as its operands (no binary residue of the larger one)
        {"select case when 100.5 - 100.4 = 0.1 then 1 else 0 end from dual", "1"},
        {"select case when 1234567.89 - 1234567.88 = 0.01 then 1 else 0 end from dual", "1"},
        {"select case when mod(10, 3.3) = 0.1 then 1 else 0 end from dual", "1"},
        {"select case when sum(v) = 0.1 and avg(v) = 0.05 then 1 else 0 end from (select 100.5 v "
         "from dual union all select -100.4 from dual)",
         "1"},
        // numbers
        {"select round(2.675, 2) from dual", "2.6800000000000002"},
        {"select round(-2.5) from dual", "-3"},
        {"select trunc(-2.7) from dual", "-2"},
        {"select trunc(123.456, 1) from dual", "123.40000000000001"},
        {"select round(1234.5, -2) from dual", "1200"},
        {"select mod(-11, 4) from dual", "-3"},
        {"select to_number('1.234,56') from dual", "1234.5599999999999"},
        {"select greatest(1, 5, 3) from dual", "5"},
        {"select least('b', 'a') from dual", "a"},
        {"select greatest(1, NULL) from dual", "<null>"},
        // text
        {"select substr('ABCDEF', 0, 2) from dual", "AB"},
        {"select substr('ABCDEF', -3) from dual", "DEF"},
        {"select substr('ABCDEF', -3, 2) from dual", "DE"},
        {"select substr('ABC', 5) from dual", "<null>"},
        {"select substr('ABC', 2, 0) from dual", "<null>"},
        {"select instr('banana', 'an') from dual", "2"},
        {"select instr('banana', 'an', 1, 2) from dual", "4"},
        {"select instr('banana', 'an', -1) from dual", "4"},
        {"select instr('banana', 'x') from dual", "0"},
        {"select upper('ação') from dual", "AÇÃO"},
        {"select lower('AÇÃO') from dual", "ação"},
        {"select initcap('joão da silva') from dual", "João Da Silva"},
        {"select lpad('7', 3, '0') from dual", "007"},
        {"select lpad('12345', 3) from dual", "123"},
        {"select rpad('ab', 4, '*') from dual", "ab**"},
        {"select lpad(5, 3, '0') from dual", "005"},
        {"select trim('  a  ') from dual", "a"},
        {"select trim('   ') from dual", "<null>"},
        {"select replace('a-b-c', '-') from dual", "abc"},
        {"select chr(65) from dual", "A"},
        {"select concat('a', NULL) from dual", "a"},
        {"select count(*) from dual where 'Abc' like 'a%'", "0"},
        {"select count(*) from dual where 'Abc' like 'A%'", "1"},
        {"select count(*) from dual where regexp_like('AB-123', '^[A-Z]{2}-[0-9]+$')", "1"},
        {"select regexp_replace('1.234.567-8', '[^0-9]', '') from dual", "12345678"},
        {"select regexp_substr('abc 123 def 456', '[0-9]+', 1, 2) from dual", "456"},
        {"select regexp_instr('abc 123', '[0-9]') from dual", "5"},
        {"select regexp_count('a1b2c3', '[0-9]') from dual", "3"},
        // dates
        {"select to_char(data + 1, 'dd/mm/yyyy') from orlex_fin.parcela where id = 1",
         "01/02/2026"},
        {"select to_char(trunc(data), 'dd/mm/yyyy hh24:mi:ss') from orlex_fin.parcela where id = 3",
         "15/03/2026 00:00:00"},
        {"select to_char(trunc(data, 'MM'), 'dd/mm/yyyy') from orlex_fin.parcela where id = 3",
         "01/03/2026"},
        {"select to_char(trunc(data, 'YYYY'), 'dd/mm/yyyy') from orlex_fin.parcela where id = 3",
         "01/01/2026"},
        {"select to_char(add_months(data, 1), 'dd/mm/yyyy') from orlex_fin.parcela where id = 1",
         "28/02/2026"},
        {"select to_char(add_months(data, 1), 'dd/mm/yyyy') from orlex_fin.parcela where id = 2",
         "31/03/2026"},
        {"select to_char(add_months(to_date('30/01/2024','dd/mm/yyyy'), 1), 'dd/mm/yyyy') from "
         "dual",
         "29/02/2024"},
        {"select to_char(add_months(to_date('15/03/2026','dd/mm/yyyy'), -3), 'dd/mm/yyyy') from "
         "dual",
         "15/12/2025"},
        {"select to_char(last_day(data), 'dd/mm/yyyy') from orlex_fin.parcela where id = 2",
         "28/02/2026"},
        {"select to_char(sysdate, 'dd/mm/yyyy hh24:mi:ss') from dual", "15/03/2026 14:05:09"},
        {"select to_char(sysdate, 'yyyymmdd') from dual", "20260315"},
        {"select to_char(sysdate - 0.125, 'hh24:mi:ss') from dual", "11:05:09"},
        {"select to_char(sysdate, 'Month') from dual", "Março    "},
        {"select to_char(sysdate, 'FMMonth') from dual", "Março"},
        {"select to_char(sysdate, 'MONTH') from dual", "MARÇO    "},
        {"select to_char(sysdate, 'mon') from dual", "mar"},
        {"select to_char(sysdate, 'dd-mon-yyyy') from dual", "15-mar-2026"},
        // 15 March 2026 is a Sunday, the 74th day of the year's first quarter
        {"select to_char(sysdate, 'ddd d q yyy y') from dual", "074 1 1 026 6"},
        {"select to_char(sysdate, 'Day|dy|DY') from dual", "Domingo      |dom|DOM"},
        {"select to_char(sysdate, 'hh12:mi am') from dual", "02:05 PM"},
        {"select to_char(sysdate, 'fmdd/mm \"de\" yyyy fmhh24') from dual", "15/3 de 2026 14"},
        {"select to_char(to_date('05/03/0726', 'dd/mm/yyyy'), 'fmdd/mm/yyyy ddd') from dual",
         "5/3/726 64"},
        {"select to_char(to_date('15-mar-2026', 'dd-mon-yyyy'), 'dd/mm/yyyy') from dual",
         "15/03/2026"},
        {"select trunc(sysdate) - trunc(data) from orlex_fin.parcela where id = 2", "15"},
        {"select months_between(to_date('31/03/2026','dd/mm/yyyy'), to_date('28/02/2026',"
         "'dd/mm/yyyy')) from dual",
         "1"},
        {"select extract(year from sysdate) from dual", "2026"},
        {"select to_char(to_date(20260315, 'yyyymmdd'), 'dd/mm/yyyy') from dual", "15/03/2026"},
        {"select to_char(add_months('31/01/2026', 1), 'dd/mm/yyyy') from dual", "28/02/2026"},
        {"select to_char(trunc('15/03/2026 10:30:00'), 'dd/mm/yyyy hh24:mi') from dual",
         "15/03/2026 00:00"},
        {"select to_char(to_date(sysdate, 'dd/mm/yyyy'), 'dd/mm/yyyy hh24:mi') from dual",
         "15/03/2026 00:00"},
        {"select to_char(date '2026-03-15', 'dd/mm/yyyy') from dual", "15/03/2026"},
        {"select trunc(sysdate) || ' - ' || 'x' from dual", "15/03/2026 - x"},
        {"select 'Venc: ' || p.data from orlex_fin.parcela p where p.id = 1", "Venc: 31/01/2026"},
        {"select 'Venc: ' || data from orlex_fin.parcela where id = 1", "Venc: 31/01/2026"},
        {"select to_char(data) from orlex_fin.parcela where id = 2", "28/02/2026"},
        {"select to_char(valor) from orlex_fin.parcela where id = 2", "48,8"},
        {"select (select 'x' || p.data from dual) from orlex_fin.parcela p where p.id = 1",
         "x31/01/2026"},
        // the bare name of a schema-qualified table qualifies its columns
        {"select parcela.nome from orlex_fin.parcela where parcela.id = 2", "Beta"},
        {"select 'Venc: ' || parcela.data from orlex_fin.parcela where parcela.id = 1",
         "Venc: 31/01/2026"},
        {"select count(*) from orlex_fin.parcela where exists (select 1 from orlex_fin.parcela p "
         "where p.id = parcela.id + 1)",
         "2"},
        // numbers as text with the suite's masks
        {"select to_char(1234.5, 'FM9990D00') from dual", "1234,50"},
        {"select to_char(0.5, 'FM9990D00') from dual", "0,50"},
        {"select to_char(1234567.891, 'FM999G999G990D00') from dual", "1.234.567,89"},
        {"select to_char(-1234.5, 'FM999G999G990D00') from dual", "-1.234,50"},
        {"select to_char(123.45, 'FM00000000000V00') from dual", "0000000012345"},
        {"select to_char(7, '000') from dual", " 007"},
        {"select to_char(1.5, '9990D00') from dual", "    1,50"},
        {"select to_char(1234.5, 'FM9,990.00') from dual", "1,234.50"},
        {"select to_char(0, 'FM999G999G990D00') from dual", "0,00"},
        {"select to_char(-0.5, 'FM9990D00') from dual", "-0,50"},
        {"select to_char(1.5) from dual", "1,5"},
        {"select to_char(0.25) from dual", ",25"},
        {"select to_char(123) from dual", "123"},
        {"select to_char(99999, 'FM990') from dual", "####"},
        {"select to_char(12345, '9999') from dual", "#####"},
        {"select to_char(12345, '9990D00') from dual", "########"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong case with its
    // statement.
    for (const Case &c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Expected)) << c.Sql;
}

// A text stored as '' by another writer is NULL to the aggregates that skip NULLs and to
// COALESCE, as it is to NVL; numbers and dates keep SQLite's own MIN.
TEST_F(OracleSemantics, ATextStoredEmptyIsNullToCountMinAndCoalesce)
{
    // With the seeded row the table now holds '' (id 1), 'Beta' (id 2) and NULL (id 3), so one run
    // can set an empty text against both a real text and a true NULL.
    C->Execute(QStringLiteral("insert into orlex_fin.texto values (2, 'Beta')"));
    C->Execute(QStringLiteral("insert into orlex_fin.texto values (3, NULL)"));
    // count(*) sees three rows and count(nome) one. An empty text sorts before 'Beta', so MIN
    // would answer it if it were not skipped; with id 2 left out nothing remains to compare and
    // MIN is NULL. In the grouped case the group of 'Beta' alone has a count above 0.
    const Case cases[] = {
        {"select count(*) from orlex_fin.texto", "3"},
        {"select count(nome) from orlex_fin.texto", "1"},
        {"select count(t.nome) from orlex_fin.texto t", "1"},
        {"select count(distinct nome) from orlex_fin.texto", "1"},
        {"select min(nome) from orlex_fin.texto", "Beta"},
        {"select max(nome) from orlex_fin.texto", "Beta"},
        {"select min(nome) from orlex_fin.texto where id <> 2", "<null>"},
        {"select nvl(min(nome), '-') from orlex_fin.texto where id = 1", "-"},
        {"select coalesce(nome, 'x') from orlex_fin.texto where id = 1", "x"},
        {"select coalesce(nome, nome, 'y') from orlex_fin.texto where id = 1", "y"},
        {"select coalesce(nome, 'x') from orlex_fin.texto where id = 2", "Beta"},
        {"select min(id) || '-' || count(id) from orlex_fin.texto", "1-3"},
        {"select count(*) from (select nome, count(nome) n from orlex_fin.texto group by nome) "
         "where n > 0",
         "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Expected)) << c.Sql;
}

// LIKE reads a number or a date as the text Oracle makes of it (decimal ',', the session's
// date format), not as SQLite's text of the stored value.
// A number mask that stays for the statement formats each row's own value, whether it repeats
// the row before's or not.
TEST_F(OracleSemantics, NumberMaskOfAStatementFormatsEachRowsValue)
{
    // The order of the values matters. 5.0123 comes twice in a row, again after a different value
    // and a NULL, and -1.5 repeats at the end. A text carried over from the row before would show
    // at row 3, and one lost or kept wrongly across the NULL at row 5.
    C->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.COTACAO_TESTE (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,5));\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (1, 5.0123);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (2, 5.0123);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (3, 1);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (4, NULL);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (5, 5.0123);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (6, 0);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (7, -1.5);\n"
        "INSERT INTO ORLEX_FIN.COTACAO_TESTE VALUES (8, -1.5);\n"));
    // Entry i belongs to ID i + 1, which holds because the query sorts by ID. A nullptr marks the
    // row that must be NULL rather than an empty text.
    const char *const expected[] = {"5,01230", "5,01230", "1,00000", nullptr,
                                    "5,01230", "0,00000", "-1,50000", "-1,50000"};
    // The same statement text is prepared and read twice, so whatever the connection may keep for
    // a text it has already seen must not change the second answers.
    for (int run = 0; run < 2; ++run) {
        auto q = C->Prepare(QStringLiteral("SELECT TO_CHAR(VALOR, 'FM9990D00000')"
                                           "  FROM ORLEX_FIN.COTACAO_TESTE ORDER BY ID"));
        // A reset before the first step must not lose a row; the count after the loop would show
        // it.
        q->Reset();
        int row = 0;
        while (q->Step()) {
            // Guards the index into expected: a ninth row has to stop the test before it reads
            // past the array.
            ASSERT_LT(row, 8);
            if (expected[row])
                EXPECT_EQ(q->ValueText(0), QLatin1String(expected[row])) << row << " of run " << run;
            else
                EXPECT_TRUE(q->IsNull(0)) << row;
            ++row;
        }
        q->Reset();
        // The loop checks the rows that arrive, so too few rows would pass without this count.
        EXPECT_EQ(row, 8);
    }
}

TEST_F(OracleSemantics, LikeReadsNumbersAndDatesAsOracleWritesThem)
{
    // The escape character must stand before %, _ or itself. The first pattern ends with it and
    // the second has it before an ordinary b, and both must raise ORA-01424.
    for (const char *sql : {"select count(*) from dual where 'ab' like 'a\\' escape '\\'",
                            "select count(*) from dual where 'ab' like 'a\\b' escape '\\'"}) {
        if (OnServer() && std::strstr(sql, "a\\b"))
            continue; // the server takes its escape character before any character
        // Stays 0 when the statement raises nothing, so a pattern accepted by mistake fails the
        // comparison below instead of passing unseen.
        int code = 0;
        try {
            Eval(QString::fromUtf8(sql));
        } catch (const EDatabaseError &e) {
            code = e.ErrorCode();
        }
        EXPECT_EQ(code, 1424) << sql;
    }
    // The column's value becomes text before the match: 48.8 and 33.8 read as '48,8' and '33,8',
    // so '%,8' finds two rows. 0.5 reads as ',5' with no leading zero. Row 3 matches '15/03/2026'
    // although it is stored with 13:45, because the session's date format writes the day alone.
    const Case cases[] = {
        {"select count(*) from orlex_fin.parcela where valor like '17,4'", "1"},
        {"select count(*) from orlex_fin.parcela where valor like '%,8'", "2"},
        {"select count(*) from orlex_fin.parcela p where p.valor not like '%,8'", "1"},
        {"select count(*) from orlex_fin.parcela where valor * 2 like '97,6'", "1"},
        {"select count(*) from orlex_fin.parcela where id like '2'", "1"},
        {"select count(*) from orlex_fin.parcela where data like '%/02/2026'", "1"},
        {"select count(*) from orlex_fin.parcela where data not like '31/01/%'", "2"},
        {"select count(*) from orlex_fin.parcela where data like '15/03/2026'", "1"},
        {"select count(*) from orlex_fin.parcela where trunc(data, 'MM') like '01/03/%'", "1"},
        {"select count(*) from dual where 0.5 like ',5'", "1"},
        {"select count(*) from orlex_fin.parcela where nome like 'a%'", "1"},
        // the escape character before %, _ or itself
        {"select count(*) from dual where 'a_b' like 'a\\_b' escape '\\'", "1"},
        {"select count(*) from dual where 'axb' like 'a\\_b' escape '\\'", "0"},
        {"select count(*) from dual where 'a\\b' like 'a\\\\b' escape '\\'", "1"},
        {"select count(*) from dual where '10%' like '10!%' escape '!'", "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Expected)) << c.Sql;
}

TEST_F(OracleSemantics, AnExplicitAliasHidesTheTableName)
{
    // A zero left here means the statement was accepted, which the last check reports as a
    // failure.
    int code = 0;
    try {
        Eval(QStringLiteral("select parcela.nome from orlex_fin.parcela p"));
    } catch (const EDatabaseError &e) {
        code = e.ErrorCode();
    }
    EXPECT_EQ(code, 904);
}

// A row gets its number as it passes the WHERE clause, and the next number is given out only after
// a row has been accepted.
TEST_F(OracleSemantics, RownumFormsLimitTheRows)
{
    // That is why rownum = 2 finds nothing: the first candidate is always number 1, is refused,
    // and the number never moves on. The other conditions apply before the numbering wherever they
    // are written. In the sum, 17.4 * 2 = 34.8 fails the test against 50, so the two rows counted
    // are 48.8 and 33.8 and give 82.6; taking the first two rows before the filter would give
    // 48.8.
    const Case cases[] = {
        {"select count(*) from (select id from orlex_fin.parcela where rownum = 1)", "1"},
        {"select count(*) from (select id from orlex_fin.parcela where rownum <= 2)", "2"},
        {"select count(*) from (select id from orlex_fin.parcela where rownum < 2)", "1"},
        {"select count(*) from (select id from orlex_fin.parcela where id > 1 and rownum = 1)",
         "1"},
        {"select count(*) from (select id from orlex_fin.parcela where rownum = 1 and id > 1)",
         "1"},
        {"select count(*) from (select id from orlex_fin.parcela where rownum = 2)", "0"},
        {"select id from (select id from orlex_fin.parcela order by id desc) where rownum = 1",
         "3"},
        {"select max(n) from (select rownum n, id from orlex_fin.parcela)", "3"},
        // the rows are numbered before grouping, DISTINCT, aggregates and analytic functions
        {"select count(*) from orlex_fin.parcela where rownum <= 2", "2"},
        {"select count(*) from orlex_fin.parcela p where p.valor > 20 and rownum = 1", "1"},
        {"select nvl(sum(p.valor), 0) from orlex_fin.parcela p where rownum <= 2 and "
         "p.valor * 2 > 50",
         "82.599999999999994"},
        {"select count(*) from (select distinct nvl(nome, 'x') from orlex_fin.parcela where "
         "rownum <= 2)",
         "2"},
        {"select count(*) from (select nome, count(*) from orlex_fin.parcela where rownum <= 2 "
         "group by nome)",
         "2"},
        {"select max(n) from (select count(*) over () n from orlex_fin.parcela where rownum <= 2)",
         "2"},
        // no row below 1, the whole part of a fraction, every row past the largest integer
        {"select count(*) from orlex_fin.parcela where rownum < 0", "0"},
        {"select count(*) from orlex_fin.parcela where rownum < 1", "0"},
        {"select count(*) from orlex_fin.parcela where rownum <= 0", "0"},
        {"select count(*) from orlex_fin.parcela where rownum <= -1", "0"},
        {"select count(*) from orlex_fin.parcela where rownum <= 0.5", "0"},
        {"select count(*) from orlex_fin.parcela where rownum <= 2.5", "2"},
        {"select count(*) from orlex_fin.parcela where rownum < 2.5", "2"},
        {"select count(*) from orlex_fin.parcela where rownum < +2", "1"},
        {"select count(*) from orlex_fin.parcela where rownum = 0", "0"},
        {"select count(*) from orlex_fin.parcela where rownum <= 1e30", "3"},
        {"select count(*) from orlex_fin.parcela where rownum < 1e30", "3"},
        {"select count(*) from orlex_fin.parcela where rownum <= -1e30", "0"},
        {"select count(*) from (select id from orlex_fin.parcela where rownum < -1)", "0"},
        {"select count(*) from (select nome, count(*) from orlex_fin.parcela where rownum < 0 "
         "group by nome)",
         "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Expected)) << c.Sql;
    // a bound count: the same rules, the bind read as a number
    const struct {
        // Placed into the statement's text, since an operator cannot be a bind.
        const char *Op;
        // Bound as an integer, a real, a text or a null QVariant. A comparison with NULL is never
        // true, so the null binds expect no rows with each operator.
        QVariant N;
        // The rows expected out of the three seeded. A bound 2.5 gives two rows for both <= and <,
        // while a bound 2 gives two for <= and one for <.
        int Rows;
    } bound[] = {
        {"<=", 2, 2},
        {"<=", 0, 0},
        {"<=", -1, 0},
        {"<=", 2.5, 2},
        {"<=", 1e30, 3},
        {"<=", -1e30, 0},
        {"<=", QVariant(), 0},
        {"<=", QStringLiteral("2"), 2},
        {"<=", QStringLiteral("-1"), 0},
        {"<", 0, 0},
        {"<", -1, 0},
        {"<", 1, 0},
        {"<", 2, 1},
        {"<", 2.5, 2},
        {"<", 1e30, 3},
        {"<", -1e30, 0},
        {"<", QVariant(), 0},
        {"=", 1, 1},
        {"=", 2, 0},
        {"=", 0, 0},
        {"=", QStringLiteral("1"), 1},
        {"=", QVariant(), 0},
    };
    // Each entry prepares its own statement because the operator is part of the text; the limit is
    // unknown at that point and has to be applied when it is bound.
    for (const auto &b : bound) {
        auto st = C->Prepare(QStringLiteral("select id from orlex_fin.parcela where rownum %1 :n")
                                 .arg(QLatin1String(b.Op)));
        // The bind is named without its colon.
        st->Bind(QStringLiteral("n"), b.N);
        int rows = 0;
        while (st->Step())
            ++rows;
        // A null bind prints as an empty text in this message, so a failure that ends after the
        // operator is the NULL case.
        EXPECT_EQ(rows, b.Rows) << "rownum " << b.Op << " " << b.N.toString().toStdString();
    }
}

// The rows are numbered as they are found, before the sort: ORDER BY sorts the first n rows
// instead of giving the first n of the sorted rows.
TEST_F(OracleSemantics, RownumCountsTheRowsBeforeTheSort)
{
    // Lets a literal limit and a bound one share the same reading.
    auto ids = [&](const QString &sql) {
        QStringList out;
        auto st = C->Prepare(sql);
        // The bind is set only where the statement has a parameter, and then to 2, the limit the
        // literal form writes.
        if (!st->ParamNames().isEmpty())
            st->Bind(QStringLiteral("n"), 2);
        while (st->Step())
            out << st->ValueText(0);
        return out.join(u',');
    };
    // The rows found first are ids 1 and 2, and the sort turns them into 2,1. Sorting before the
    // limit would answer 3,2. This expects the table to be read in id order.
    EXPECT_EQ(ids(QStringLiteral("select id from orlex_fin.parcela where rownum <= 2 order by id "
                                 "desc")),
              QStringLiteral("2,1"));
    // The filter on valor leaves ids 2 and 3, both within the limit, and the sort goes by the
    // alias x of the select list.
    EXPECT_EQ(ids(QStringLiteral("select p.id x from orlex_fin.parcela p where p.valor > 20 and "
                                 "rownum <= :n order by x desc")),
              QStringLiteral("3,2"));
    // Here the sort is inside the subquery, so it comes before the numbering and the limit takes
    // the two highest ids. This is the form to use for the first n of a sorted list.
    EXPECT_EQ(ids(QStringLiteral("select id from (select id from orlex_fin.parcela order by id "
                                 "desc) where rownum <= :n")),
              QStringLiteral("3,2"));
}

TEST_F(OracleSemantics, NullsSortLastAscendingAndFirstDescending)
{
    // Capital letters come before small ones in this order, so 'Beta' precedes 'ação'; a sort that
    // ignored case would swap them. The NULL name is row 3.
    EXPECT_EQ(FirstColumn(QStringLiteral("select nome from orlex_fin.parcela order by nome")),
              QStringLiteral("Beta,ação,-"));
    // The exact reverse, the NULL included: descending order moves it to the front.
    EXPECT_EQ(FirstColumn(QStringLiteral("select nome from orlex_fin.parcela order by nome desc")),
              QStringLiteral("-,ação,Beta"));
}

// A name of ORDER BY is the select list's column of that name, also where the joined tables
// both have one (as a list orders by the column whose title the user clicked).
TEST_F(OracleSemantics, OrderByANameOverAJoinIsTheSelectListsColumn)
{
    // The left join keeps the three rows of parcela, and t.nome reads as NULL on each of them, as
    // texto has one row with an empty name. Only a sort by p.nome can give this order. The quoted
    // "NOME" matches because an unquoted name counts as upper case.
    EXPECT_EQ(
        FirstColumn(QStringLiteral("select p.nome, t.nome nome_texto from orlex_fin.parcela p "
                                   "left join orlex_fin.texto t on t.id = p.id order by \"NOME\"")),
        QStringLiteral("Beta,ação,-"));
    // The inner join leaves id 1 alone, so this case checks no order: it checks that the name,
    // found in both tables, is not refused as ambiguous.
    EXPECT_EQ(
        FirstColumn(QStringLiteral("select p.nome from orlex_fin.parcela p, orlex_fin.texto t "
                                   "where t.id = p.id order by nome desc")),
        QStringLiteral("ação"));
}

TEST_F(OracleSemantics, MinusAndDeleteWithoutFrom)
{
    // Ids 1, 2 and 3 less the 2 leave two rows.
    EXPECT_EQ(Eval(QStringLiteral("select count(*) from (select id from orlex_fin.parcela minus "
                                  "select 2 from dual)")),
              QStringLiteral("2"));
    // UNION ALL keeps duplicates, so the three ids count twice. Both arms stand in parentheses,
    // which have to be accepted around the members of a union.
    EXPECT_EQ(Eval(QStringLiteral("select count(*) from ((select id from orlex_fin.parcela) "
                                  "union all (select id from orlex_fin.parcela))")),
              QStringLiteral("6"));
    // a parenthesised query that is an operand or a table of the arm before a UNION is no
    // member of the union
    EXPECT_EQ(Eval(QStringLiteral("select count(*) from (select id from orlex_fin.parcela where "
                                  "id in (select 2 from dual) union all select id from "
                                  "(select id from orlex_fin.parcela) union all select 9 from "
                                  "dual where exists (select 0 from dual))")),
              QStringLiteral("5"));
    // The delete is written without FROM. Execute returns the number of rows it changed, and the
    // count that follows confirms it from the table.
    EXPECT_EQ(C->Execute(QStringLiteral("delete orlex_fin.parcela where id = 3")), 1);
    EXPECT_EQ(Eval(QStringLiteral("select count(*) from orlex_fin.parcela")), QStringLiteral("2"));
}

// The side that is text takes the kind of the other side, whichever side it stands on. Compared as
// plain text, '28/02/2026' would sort by its day first.
TEST_F(OracleSemantics, TextComparedWithADateOrANumberIsConverted)
{
    // A date text without a time means midnight, so row 3, at 13:45, falls outside BETWEEN
    // '01/02/2026' AND '15/03/2026' and counts under NOT BETWEEN. It is also not below '15/03/2026
    // 13:45', which is its own instant. In the subquery cases the kind has to be carried out
    // through the column's name: valor * 2 of row 1 is 34.8 and equals '34,8', and 28/02/2026 plus
    // 1 is 01/03/2026 and passes the >= test.
    const Case cases[] = {
        {"select count(*) from orlex_fin.parcela where data = '28/02/2026'", "1"},
        {"select count(*) from orlex_fin.parcela where '28/02/2026' = data", "1"},
        {"select count(*) from orlex_fin.parcela where data >= '28/02/2026'", "2"},
        {"select count(*) from orlex_fin.parcela p where p.data < '15/03/2026 13:45'", "2"},
        {"select count(*) from orlex_fin.parcela where trunc(data) = '15/03/2026'", "1"},
        {"select count(*) from orlex_fin.parcela where data between '01/02/2026' and "
         "'15/03/2026'",
         "1"},
        {"select count(*) from orlex_fin.parcela where data not between '01/02/2026' and "
         "'15/03/2026'",
         "2"},
        {"select count(*) from orlex_fin.parcela where data in ('31/01/2026', '28/02/2026')", "2"},
        {"select count(*) from orlex_fin.parcela where to_char(data, 'dd/mm/yyyy') = "
         "'28/02/2026'",
         "1"},
        {"select count(*) from orlex_fin.parcela where nome = 'Beta'", "1"},
        {"select count(*) from orlex_fin.parcela where valor = '48,8'", "1"},
        {"select count(*) from orlex_fin.parcela where valor between '17,4' and '33,8'", "2"},
        {"select count(*) from orlex_fin.parcela where id in ('1', '3,0')", "2"},
        // so is one compared with a column of a subquery, computed or quoted (as a list's
        // filter writes it: "C" = '5')
        {"select count(*) from (select id, valor * 2 dobro from orlex_fin.parcela) x where "
         "dobro = '34,8'",
         "1"},
        {"select count(*) from (select round(valor) v from orlex_fin.parcela) where \"V\" = '17'",
         "1"},
        {"select count(*) from (select count(*) c from orlex_fin.parcela) x where x.c = '3'", "1"},
        {"select count(*) from (select id from orlex_fin.parcela) x where \"ID\" = '2,0'", "1"},
        {"select count(*) from (select * from (select data + 1 amanha from orlex_fin.parcela)) "
         "where amanha >= '01/03/2026'",
         "2"},
        {"select count(*) from (select nome from orlex_fin.parcela) where \"NOME\" = 'Beta'", "1"},
        {"select count(*) from (select valor \"Valor Pago\" from orlex_fin.parcela) where "
         "\"Valor Pago\" > '20'",
         "2"},
        // the other arguments of NVL, NVL2, DECODE, GREATEST take the date's kind
        {"select count(*) from orlex_fin.parcela where nvl(data, '01/01/1900') < "
         "to_date('01/02/2026', 'dd/mm/yyyy')",
         "1"},
        {"select to_char(nvl(data, '01/01/1900') + 1, 'dd/mm/yyyy') from orlex_fin.parcela "
         "where id = 1",
         "01/02/2026"},
        {"select to_char(decode(id, 1, data, '01/01/1900'), 'dd/mm/yyyy') from "
         "orlex_fin.parcela where id = 2",
         "01/01/1900"},
        {"select to_char(nvl2(nome, data, '02/01/1900'), 'dd/mm/yyyy') from orlex_fin.parcela "
         "where id = 3",
         "02/01/1900"},
        {"select to_char(greatest(data, '01/03/2026'), 'dd/mm/yyyy') from orlex_fin.parcela "
         "where id = 2",
         "01/03/2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Expected)) << c.Sql;
    // One bound is given as text and the other as a date value, and both must end up as dates. The
    // range then holds rows 2 and 3, the latter although it has a time of day.
    auto st = C->Prepare(
        QStringLiteral("select count(*) from orlex_fin.parcela where data between :a and :b"));
    st->Bind(QStringLiteral("a"), QStringLiteral("28/02/2026"));
    st->Bind(QStringLiteral("b"), EncodeDate(2026, 3, 31));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ValueInt64(0), 2);
    auto number =
        C->Prepare(QStringLiteral("select count(*) from orlex_fin.parcela where valor = :v"));
    // A bound text is read with the decimal comma, as a literal is, so it equals the stored 17.4.
    number->Bind(QStringLiteral("v"), QStringLiteral("17,4"));
    ASSERT_TRUE(number->Step());
    EXPECT_EQ(number->ValueInt64(0), 1);
}

TEST_F(OracleSemantics, AScalarSubqueryOfTwoRowsRaisesOra01427)
{
    // These must go on working beside the check for a second row. No row gives NULL, as for id 9;
    // an aggregate or rownum = 1 limits the answer to one row; and IN takes a list, so its
    // subquery may return the three ids.
    const Case one[] = {
        {"select (select nome from orlex_fin.parcela where id = 2) from dual", "Beta"},
        {"select (select nome from orlex_fin.parcela where id = 9) from dual", "<null>"},
        {"select nvl((select p.nome n from orlex_fin.parcela p where p.id = 3), '-') from dual",
         "-"},
        {"select (select max(id) + 1 from orlex_fin.parcela) from dual", "4"},
        {"select (select id from orlex_fin.parcela where rownum = 1) from dual", "1"},
        {"select count(*) from orlex_fin.parcela p where p.id = (select q.id from "
         "orlex_fin.parcela q where q.nome = 'Beta')",
         "1"},
        {"select count(*) from orlex_fin.parcela where id in (select id from orlex_fin.parcela)",
         "3"},
    };
    for (const Case &c : one)
        EXPECT_EQ(Eval(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Expected)) << c.Sql;
    // SQLite by itself takes the first row of such a subquery without an error. The three
    // statements cover a subquery in the select list, one in a comparison and one that supplies
    // the value of an UPDATE.
    for (const char *sql :
         {"select (select nome from orlex_fin.parcela where id > 1) from dual",
          "select count(*) from dual where 1 = (select id from orlex_fin.parcela)",
          "update orlex_fin.parcela set valor = (select valor from orlex_fin.parcela)"}) {
        // Declared inside the loop so that an error code from one statement cannot stand in for a
        // missing error of the next.
        int code = 0;
        try {
            C->Execute(QString::fromUtf8(sql));
        } catch (const EDatabaseError &e) {
            code = e.ErrorCode();
        }
        EXPECT_EQ(code, 1427) << sql;
    }
}

TEST_F(OracleSemantics, UpdateAndDeleteTakeATableAlias)
{
    EXPECT_EQ(C->Execute(QStringLiteral(
                  "update orlex_fin.parcela p set valor = valor + 1 where p.id = 1")),
              1);
    // 17.4 + 1 is stored as the double nearest 18.4, which 17 digits write this way.
    EXPECT_EQ(Eval(QStringLiteral("select valor from orlex_fin.parcela where id = 1")),
              QStringLiteral("18.399999999999999"));
    // Here the alias also stands before the columns being set, a place where SQLite's own grammar
    // takes a bare column name.
    EXPECT_EQ(C->Execute(QStringLiteral("update orlex_fin.parcela p set p.nome = 'x', "
                                        "p.valor = 1 where p.id = 2")),
              1);
    // Both assignments are checked in one text: the name 'x' followed by the number 1, joined with
    // no decimals.
    EXPECT_EQ(Eval(QStringLiteral("select nome || valor from orlex_fin.parcela where id = 2")),
              QStringLiteral("x1"));
    // The alias has to work with and without FROM. Rows 2 and 3 go, and row 1 is left for the
    // count.
    EXPECT_EQ(C->Execute(QStringLiteral("delete orlex_fin.parcela p where p.id = 2")), 1);
    EXPECT_EQ(C->Execute(QStringLiteral("delete from orlex_fin.parcela p where p.id = 3")), 1);
    EXPECT_EQ(Eval(QStringLiteral("select count(*) from orlex_fin.parcela")), QStringLiteral("1"));
}

TEST_F(OracleSemantics, ColumnKindsFollowDeclarationsAndExpressions)
{
    // aggregates beside other columns without GROUP BY: SQLite answers a row, the server
    // refuses it as Oracle does (ORA-00937)
    if (!OnServer()) {
        // TRUNC and MAX keep the date kind of their argument, TO_DATE gives it, and NVL over a
        // text column gives a text. COUNT reads as Float, not as Integer.
        auto st = C->Prepare(QStringLiteral(
            "select data, trunc(data) d2, max(data) d3, to_date('01/01/2026', 'dd/mm/yyyy') d4, "
            "nvl(nome, 'x') n, valor, count(*) c from orlex_fin.parcela"));
        ASSERT_TRUE(st->Step());
        EXPECT_EQ(st->ColumnKind(0), FieldKind::Date);
        EXPECT_EQ(st->ColumnKind(1), FieldKind::Date);
        EXPECT_EQ(st->ColumnKind(2), FieldKind::Date);
        EXPECT_EQ(st->ColumnKind(3), FieldKind::Date);
        EXPECT_EQ(st->ColumnKind(4), FieldKind::String);
        EXPECT_EQ(st->ColumnKind(5), FieldKind::Float);
        EXPECT_EQ(st->ColumnKind(6), FieldKind::Float);
    }
    // Adding a number to a date gives a date, while a date less a date gives a number of days, so
    // the last column must be Float.
    auto more = C->Prepare(QStringLiteral(
        "select p.data + 1 amanha, nvl(p.nome, 'x') nome, round(valor) v, p.data - p.data dias "
        "from orlex_fin.parcela p where p.id = :id order by amanha"));
    more->Bind(QStringLiteral("id"), 1);
    ASSERT_TRUE(more->Step());
    EXPECT_EQ(more->ColumnKind(0), FieldKind::Date);
    EXPECT_EQ(more->ColumnKind(1), FieldKind::String);
    if (!OnServer()) { // the server gives NVL's text no size of its own
        // The size is that of the declaration, VARCHAR2(40), carried through NVL; the second
        // argument 'x' does not shorten it.
        EXPECT_EQ(more->ColumnSize(1), 40);
    }
    EXPECT_EQ(more->ColumnKind(2), FieldKind::Float);
    EXPECT_EQ(more->ColumnKind(3), FieldKind::Float);
    // a star over a subquery whose select list names its columns: their kinds, also without
    // a row to read them from; after a star over a table, the kinds of the items that follow
    auto star = C->Prepare(QStringLiteral(
        "select x.*, user u from (select round(valor, 2) v, data - 1 ontem, 'TIT' especie, "
        "count(*) over () n from orlex_fin.parcela) x where 1 = 0"));
    // No row comes back, so the kinds checked next cannot be taken from values and have to follow
    // from the statement.
    EXPECT_FALSE(star->Step());
    // In the order of the columns: the four items of the subquery that the star expands to, then
    // user.
    const FieldKind expected[] = {FieldKind::Float, FieldKind::Date, FieldKind::String,
                                  FieldKind::Float, FieldKind::String};
    // Stops the test on a wrong expansion of the star, before the loop asks for columns that may
    // not exist.
    ASSERT_EQ(star->ColumnCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(star->ColumnKind(i), expected[i]) << i;
    auto table =
        C->Prepare(QStringLiteral("select p.*, user u from orlex_fin.parcela p where 1 = 0"));
    EXPECT_FALSE(table->Step());
    // Column 0 is ID, declared NUMBER(10) without decimals, hence Integer; column 3 is NOME and
    // column 1 is VALOR.
    EXPECT_EQ(table->ColumnKind(0), FieldKind::Integer);
    EXPECT_EQ(table->ColumnKind(3), FieldKind::String);
    EXPECT_NE(table->ColumnKind(1), FieldKind::String);
}

// A CASE takes the kind of its first result that is not a NULL or a bind, the ELSE counted, and
// a COALESCE of its first such argument: a date CASE whose first branch is NULL, '' or a bind
// reads as a date (and TO_CHAR and a
// comparison see a date), not as its number of days.
TEST_F(OracleSemantics, ACaseTakesTheKindOfItsFirstTypedResult)
{
    struct KindCase {
        // Written into the statement up to three times, and used as the label of a failure.
        const char *Expression;
        // Date also selects the longer statement with the TO_CHAR and comparison checks.
        FieldKind Kind;
    };
    // Each expression is read on row 1, so a branch for id = 0 or id = 5 is never the one taken.
    // The NULL, '' or bind in it can affect the kind but not the value, and each date case must
    // answer 31/01/2026. Nested and parenthesised NULLs have to be looked through in the same way.
    const KindCase cases[] = {
        {"case when id = 0 then null else data end", FieldKind::Date},
        {"case when id = 0 then '' else data end", FieldKind::Date},
        {"case when id = 0 then (null) when id = 5 then null else data end", FieldKind::Date},
        {"case when id = 0 then :b else data end", FieldKind::Date},
        {"case when id = 0 then null when id = 1 then data + 1 - 1 end", FieldKind::Date},
        {"case id when 0 then null else trunc(data) end", FieldKind::Date},
        {"case when id = 0 then null else case when id = 5 then null else data end end",
         FieldKind::Date},
        {"case when id = 1 then data else null end", FieldKind::Date},
        {"case when id = 0 then null else nome end", FieldKind::String},
        {"case when id = 0 then null else valor end", FieldKind::Float},
        // COALESCE as a CASE: its first argument that is not a NULL or a bind
        {"coalesce(null, data)", FieldKind::Date},
        {"coalesce(:b, data)", FieldKind::Date},
        {"coalesce(data, null)", FieldKind::Date},
        {"coalesce(null, nome)", FieldKind::String},
    };
    for (const KindCase &c : cases) {
        const QString expression = QString::fromUtf8(c.Expression);
        const bool date = c.Kind == FieldKind::Date;
        // arg replaces each %1, so a date expression is tested as a column, as the argument of
        // TO_CHAR and as one side of a comparison within a single statement.
        auto st = C->Prepare(
            (date ? QStringLiteral("select %1 x, to_char(%1, 'dd/mm/yyyy') t, case when %1 > "
                                   "to_date('30/01/2026', 'dd/mm/yyyy') then 1 else 0 end d "
                                   "from orlex_fin.parcela where id = 1")
                  : QStringLiteral("select %1 x from orlex_fin.parcela where id = 1"))
                .arg(expression));
        // Two expressions hold a bind. It is set once by name although it is written three times,
        // and as NULL, so COALESCE goes on to the date. The name is looked up without regard to
        // case.
        if (st->ParamNames().contains(QStringLiteral("B"), Qt::CaseInsensitive))
            st->Bind(QStringLiteral("b"), QVariant());
        ASSERT_TRUE(st->Step()) << c.Expression;
        EXPECT_EQ(st->ColumnKind(0), c.Kind) << c.Expression;
        // The statement for other kinds has a single column, so the reads of columns 1 and 2 below
        // must not be reached.
        if (!date)
            continue;
        EXPECT_DOUBLE_EQ(st->ValueDouble(0), EncodeDate(2026, 1, 31)) << c.Expression;
        EXPECT_EQ(st->ValueText(1), QStringLiteral("31/01/2026")) << c.Expression;
        // 31 January is later than 30 January, so the comparison as dates gives 1.
        EXPECT_EQ(st->ValueInt64(2), 1) << c.Expression;
    }
    // a CASE of NULLs and binds alone has no kind of its own: its bound value's
    auto bound = C->Prepare(
        QStringLiteral("select case when 1 = 0 then null else :v end from dual"));
    // The value has to come back as the text that was bound; treated as a number or a date, 'abc'
    // would be lost.
    bound->Bind(QStringLiteral("v"), QStringLiteral("abc"));
    ASSERT_TRUE(bound->Step());
    EXPECT_EQ(bound->ValueText(0), QStringLiteral("abc"));
}

// A column of a subquery of FROM keeps its item's kind in the select list before it: a date
// stays a date, read as text by TO_CHAR and ||; the binds keep the order they are written in.
TEST_F(OracleSemantics, ASubquerysColumnsKeepTheirKindsInTheSelectList)
{
    // The subquery's date is a CAST of a text, read day first, and its column x is used three
    // ways: alone, in TO_CHAR and joined to a text.
    auto st = C->Prepare(QStringLiteral(
        "select x, to_char(x), x || '', s.n, :b from (select cast('15/03/2024' as date) x, "
        "'a' n, :a v from dual) s"));
    // :b stands in the select list, before the :a of the subquery, although the subquery is what
    // gives the columns their kinds. Working on the subquery first must not change this order.
    EXPECT_EQ(st->ParamNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // Set by name in the opposite order to ParamNames, with different values, so that a swap
    // shows.
    st->Bind(QStringLiteral("a"), 1);
    st->Bind(QStringLiteral("b"), 2);
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Date);
    EXPECT_DOUBLE_EQ(st->ValueDouble(0), EncodeDate(2024, 3, 15));
    EXPECT_EQ(st->ValueText(1), QStringLiteral("15/03/2024"));
    EXPECT_EQ(st->ValueText(2), QStringLiteral("15/03/2024"));
    EXPECT_EQ(st->ColumnKind(3), FieldKind::String);
    // This column is :b. A 1 here would mean that the two binds had changed places.
    EXPECT_EQ(st->ValueInt64(4), 2);
    // The kind passes through TRUNC, the subquery's column and MAX before TO_CHAR reads it.
    // TO_CHAR without a mask writes the latest day, that of row 3.
    EXPECT_EQ(Eval(QStringLiteral("select to_char(max(d)) from (select trunc(data) d from "
                                  "orlex_fin.parcela)")),
              QStringLiteral("15/03/2026"));
}

TEST(OracleFormats, ParseDateRefusesWhatDoesNotFit)
{
    // Supplies the parts that a mask does not name: '10' read with 'dd' becomes 10 March 2026,
    // with the month and year of this date.
    const TDateTime now = EncodeDate(2026, 3, 15);
    // A day or month of one digit is accepted where the mask has two letters.
    EXPECT_DOUBLE_EQ(OraParseDate(QStringLiteral("5/3/2026"), QStringLiteral("dd/mm/yyyy"), now),
                     EncodeDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(OraParseDate(QStringLiteral("15/03/2026 10:30"), QString(), now),
                     EncodeDateTime(2026, 3, 15, 10, 30, 0, 0));
    EXPECT_DOUBLE_EQ(OraParseDate(QStringLiteral("10"), QStringLiteral("dd"), now),
                     EncodeDate(2026, 3, 10));
    const struct {
        // Read with the mask dd/mm/rr. With a current year of 2026, two digits from 00 to 49 fall
        // in the 2000s and from 50 to 99 in the 1900s, hence the pair 49 and 50. Four digits are
        // taken as written.
        const char *Text;
        int Year;
    } rr[] = {{"01/01/26", 2026},
              {"01/01/49", 2049},
              {"01/01/50", 1950},
              {"01/01/2026", 2026},
              {"01/01/1999", 1999}};
    for (const auto &r : rr)
        EXPECT_DOUBLE_EQ(OraParseDate(QString::fromLatin1(r.Text), QStringLiteral("dd/mm/rr"), now),
                         EncodeDate(r.Year, 1, 1))
            << r.Text;
    // Each text breaks one rule, and the code tells which. Day 31 exists but not in February
    // (1839), while day 32 exists in no month (1847). Text left over after the mask has ended
    // gives 1830, and a letter where a digit is due gives 1858.
    const struct {
        const char *Text, *Mask;
        int Code;
    } bad[] = {{"31/02/2026", "dd/mm/yyyy", 1839},
               {"29/02/2025", "dd/mm/yyyy", 1839},
               {"32/03/2026", "dd/mm/yyyy", 1847},
               {"15/13/2026", "dd/mm/yyyy", 1843},
               {"ab/03/2026", "dd/mm/yyyy", 1858},
               {"15/03/2026 x", "dd/mm/yyyy", 1830},
               {"15/03/2026 25:00", "dd/mm/yyyy hh24:mi", 1850}};
    for (const auto &b : bad) {
        // A text that is parsed without an error leaves 0, which matches none of the expected
        // codes.
        int code = 0;
        try {
            OraParseDate(QString::fromLatin1(b.Text), QString::fromLatin1(b.Mask), now);
        } catch (const EDatabaseError &e) {
            code = e.ErrorCode();
        }
        EXPECT_EQ(code, b.Code) << b.Text;
    }
}

// TO_CHAR with the usual mask 'DD/MM/YYYY' (or 'dd/mm/yyyy') writes a day as the same mask in
// mixed letters does, which reads the mask token by token: integers and reals, an instant that
// rounds to the next day, the calendar's first and last days, a date written as text, and a
// value beyond the calendar (the same error).
TEST_F(OracleSemantics, TheUsualDateMaskWritesTheDayAsAnyMaskDoes)
{
    // Turns an error into text, so that a value beyond the calendar can be compared like the
    // others: both masks must fail, and with the same message.
    const auto answer = [&](const QString &sql) {
        try {
            return Eval(sql);
        } catch (const Exception &e) {
            return QStringLiteral("error ") + e.Message();
        }
    };
    // A fixed answer on a leap day comes first. The loop below compares two masks with each other
    // and would not notice if both were wrong in the same way.
    EXPECT_EQ(Eval(QStringLiteral(
                  "select to_char(to_date('29/02/2024', 'dd/mm/yyyy'), 'DD/MM/YYYY') from dual")),
              QStringLiteral("29/02/2024"));
    // Pieces of SQL, not values: plain numbers are day counts, the quoted entry is a text that has
    // to be converted, and DATA is the column of the row chosen below.
    const char *const values[] = {
        "0",       "1",          "-1",      "45000",     "45000.75",     "45000.99999999999",
        "46022.5", "2958465.99", "-693593", "-693593.5", "'15/03/2024'", "3000000",
        "DATA",
    };
    for (const char *v : values)
        for (const char *mask : {"DD/MM/YYYY", "dd/mm/yyyy"}) {
            SCOPED_TRACE(std::string(v) + " " + mask);
            const QString from = QStringLiteral(" from orlex_fin.parcela where id = 3");
            const QString usual = answer(QStringLiteral("select to_char(%1, '%2')")
                                             .arg(QLatin1String(v), QLatin1String(mask)) +
                                         from);
            // The mixed letters name the same parts of the date, so its answer serves as the
            // reference for both usual spellings.
            const QString mixed = answer(
                QStringLiteral("select to_char(%1, 'Dd/mM/yYyY')").arg(QLatin1String(v)) + from);
            EXPECT_EQ(usual.toStdString(), mixed.toStdString());
        }
}

// ROUND(n, p) with p a whole number above zero answers as with p written as a real (2.0), which
// takes the general road: halves, negatives, binary noise, integers and large values, with
// their storage type.
TEST_F(OracleSemantics, RoundAtWholePlacesAnswersAsAtPlacesWrittenAsReals)
{
    // Returns the storage type with the value, since an integer 3 and a real 3.0 would look the
    // same as doubles. The step is checked with EXPECT because ASSERT needs a function that
    // returns void.
    const auto value = [&](const QString &sql) {
        auto st = C->Prepare(sql);
        EXPECT_TRUE(st->Step());
        const QVariant v = st->Value(0);
        st->Reset();
        return std::make_pair(v.typeId(), v.toDouble());
    };
    // Inserted as SQL text, so an entry may be an expression or a column; VALOR is 48.8 on the row
    // that is read.
    const char *const values[] = {"2.675",   "-2.675", "1.005",         "0.5",  "-0.5", "0.1 + 0.2",
                                  "1234567", "-3",     "123456789.125", "1e15", "1e-9", "VALOR"};
    for (const char *v : values)
        for (const char *places : {"1", "2", "3", "7"}) {
            SCOPED_TRACE(std::string(v) + ", " + places);
            const QString sql =
                QStringLiteral("select round(%1, %2) from orlex_fin.parcela where id = 2");
            const auto whole = value(sql.arg(QLatin1String(v), QLatin1String(places)));
            // The added .0 is the whole difference between the two statements: it makes the number
            // of places a real literal.
            const auto real = value(sql.arg(QLatin1String(v), QLatin1String(places) + ".0"));
            EXPECT_EQ(whole.first, real.first);
            // Compared exactly, not within a tolerance, because the two ways must round to the
            // same double.
            EXPECT_EQ(whole.second, real.second);
        }
}

// ROUND(n, p) at zero or more places is the whole number nearest to n * 10^p after the 15-digit
// step, divided back: the same bits (the sign of a zero too) for halves and values beside
// them, binary noise, products of money and rates, negatives, tiny and large values.
TEST(OracleFormats, RoundAtPlacesIsTheNearestWholeNumberAfterTheFifteenDigitStep)
{
    // For 1.005 at two places the product is 100.49999999999999, which would round to 100. Round15
    // first makes it 100.5, std::round takes the half away from zero to 101, and the division
    // gives 1.01.
    const auto reference = [](double v, int places) {
        const double p = std::pow(10.0, places);
        return std::round(Round15(v * p)) / p;
    };
    // Zeros of both signs, halves, and the ends of the range: 1e300 at nine places takes the
    // product past the largest double.
    const double special[] = {0.0,    -0.0,  0.5,   -0.5,          2.675,
                              -2.675, 1.005, 1e-9,  -1e-9,         1e-30,
                              1e15,   -1e15, 1e300, 123456789.125, 999999999999999.9};
    std::vector<double> values(std::begin(special), std::end(special));
    values.insert(values.end(), {0.1 + 0.2, 17.4 + 48.8 + 33.8});
    // For whole = 7 and h = 3 the first group starts at 7.35, a half at one place, and the second
    // at 7.035, a half at two places. The step of 7 keeps the list short while it still reaches
    // 1995.
    for (int whole = 0; whole < 2000; whole += 7)
        for (int h = 0; h <= 9; ++h) {
            // halves at every place and the doubles beside them
            double half = whole + h / 10.0 + 0.05;
            for (int n = 0; n < 3; ++n) {
                values.insert(values.end(), {half, -half});
                // The second and third values are the next doubles above the half. They differ
                // from it beyond the 15th digit, where the step before rounding decides the
                // result.
                half = std::nextafter(half, 1e300);
            }
            half = whole + 0.005 + h / 100.0;
            for (int n = 0; n < 3; ++n) {
                values.insert(values.end(), {half, -half});
                // This group moves towards zero instead, to doubles just below the half, which a
                // plain rounding would take down.
                half = std::nextafter(half, 0.0);
            }
        }
    // The start must not be zero, as the shifts would then yield zero for ever. Being fixed, it
    // gives the same values on each run, so a failure can be repeated.
    uint64_t x = 2463534242ull; // xorshift: cents, rates and products over many magnitudes
    for (int n = 0; n < 100000; ++n) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // From 0.00 to 999999.99. The rate below runs from 0.00 to 9.99 and the days from 0 to
        // 399, each taken from other bits of x.
        const double cents = double(x % 100000000ull) / 100.0;
        const double rate = double((x >> 27) % 1000ull) / 100.0;
        const int days = int((x >> 40) % 400);
        // The third value is a product of amount, rate in percent and days, which rarely ends at
        // two decimals. The last one scales the amount by a power of ten from -8 to 55, as the top
        // six bits of x give 0 to 63.
        values.insert(values.end(), {cents, -cents, cents * rate / 100.0 * days, cents + rate,
                                     cents * std::pow(10.0, int(x >> 58) - 8)});
    }
    for (const double v : values)
        for (int places = 0; places <= 9; ++places) {
            const double r = OraRound(v, places), e = reference(v, places);
            // The bits are compared because == takes 0.0 and -0.0 as equal. memcpy is the defined
            // way to read a double's bits as an integer.
            uint64_t rb, eb;
            std::memcpy(&rb, &r, sizeof rb);
            std::memcpy(&eb, &e, sizeof eb);
            // Stops at the first difference, since one wrong rule could fail for a great many of
            // these values.
            ASSERT_EQ(rb, eb) << std::setprecision(17) << v << " at " << places;
        }
}

// Fifteen significant digits are kept, counted from the first digit that is not zero and not from
// the decimal point, so 46096.587615740741 keeps ten decimals.
TEST(OracleFormats, Round15KeepsRealValuesAndDropsBinaryNoise)
{
    EXPECT_EQ(Round15(17.4 + 48.8 + 33.8), 100.0);
    // The sum in binary is 0.30000000000000004; the extra 4 is in the 17th digit and goes.
    EXPECT_EQ(Round15(0.1 + 0.2), 0.3);
    EXPECT_EQ(Round15(46096.587615740741), 46096.5876157407);
    // A tiny value must come back unchanged and not as zero, which rounding at a fixed decimal
    // place would give.
    EXPECT_EQ(Round15(1e-30), 1e-30);
    EXPECT_EQ(Round15(-2.5), -2.5);
    // Values whose logarithm rounds up to 15 while they are still below 1e15.
    EXPECT_EQ(Round15(999999999999999.9), 1e15);
    // With fifteen digits before the decimal point no decimals are kept, so the .5 rounds away
    // from zero and gains a digit.
    EXPECT_EQ(Round15(-999999999999999.5), -1e15);
    // Fourteen digits before the point leave one decimal, and .98 rounded there carries through to
    // 1e14.
    EXPECT_EQ(Round15(99999999999999.98), 1e14);
}

TEST(OracleFormats, Round15GivesWhatTheLogarithmsExponentGives)
{
    // the rounding at the decimal exponent floor(log10(|v|)), as the library's log10 gives it
    const auto reference = [](double v) {
        const double a = std::fabs(v);
        // From 1e15 on there are no decimals within the 15 digits, and the value is returned as it
        // is. Zero has to leave here because its logarithm is not finite.
        if (v == 0 || !std::isfinite(v) || a >= 1e15)
            return v;
        // k is the number of decimals kept: for 46096.58 the logarithm's floor is 4 and k is 10.
        // The logarithm of 999999999999999.9 rounds up to 15, which would make k -1; the cap at 14
        // keeps it at 0.
        const int k = 14 - std::min(int(std::floor(std::log10(a))), 14);
        // 10^22 is the largest power of ten that a double holds exactly. Smaller values would need
        // a larger, inexact factor, so they are rounded through decimal text, where %.15g gives
        // the 15 digits.
        if (k > 22) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            return std::strtod(buf, nullptr);
        }
        // Dividing by the exact power gives the double nearest the decimal result; multiplying by
        // an inexact 10^-k could miss it by one bit.
        return std::round(v * std::pow(10.0, k)) / std::pow(10.0, k);
    };
    std::vector<double> values;
    // The powers run from the range that goes through text up to values returned unchanged, so
    // each branch of the reference is used.
    for (int e = -12; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        double below = p, above = p;
        // Forty neighbouring doubles on each side of the power. This is where the logarithm can
        // round to the wrong whole number and the exponent change by one.
        for (int n = 0; n < 40; ++n) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
            values.insert(values.end(), {below, above, -below, -above});
        }
        // These lie further from the power: 1e-12 away it still shows within 15 digits, and 1.5
        // and 9.99 fall well inside the decade.
        values.insert(values.end(), {p, -p, p * (1 + 1e-12), p * (1 - 1e-12), p * 1.5, p * 9.99});
    }
    uint64_t x = 88172645463325252ull; // xorshift: mantissas over every magnitude
    for (int n = 0; n < 200000; ++n) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // A number from 0 up to but not including 10, in steps of 1e-15, so it can carry one digit
        // more than Round15 keeps.
        const double mantissa = double(x % 10000000000000000ull) / 1e15;
        // The sign alternates with n, and the top five bits of x give 0 to 31, hence exponents
        // from -12 to 19.
        values.push_back((n % 2 ? -1 : 1) * mantissa * std::pow(10.0, int(x >> 59) - 12));
    }
    values.insert(values.end(), {17.4 + 48.8 + 33.8, 0.1 + 0.2, 1234567.885, 46096.587615740741});
    // Here == is enough, so the sign of a zero is not compared, unlike in the test of OraRound.
    // The loop ends at the first mismatch and prints the value in 17 digits, enough to enter the
    // same double again.
    for (const double v : values)
        ASSERT_EQ(Round15(v), reference(v)) << std::setprecision(17) << v;
}

} // namespace
