// Oracle forms of dates, text, bytes, large objects, CAST, the session's environment, CHAR(n)
// columns and the dictionary views, each checked against Oracle's result.
#include "tests/platform/db/engine/OracleFixture.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

// The cases that cannot hold on a server, and why.
const ServerDifference ServerDifferences[] = {
    {"select round(sysdate, 'CC') from dual",
     "the server's ROUND of a date takes the century, which Oracle refuses"},
    {"select trim('ab' from 'abc') from dual",
     "the server trims a set of characters, where Oracle refuses more than one"},
    {"select ascii('Ábaco') from dual", "the server's ASCII is the character's code point"},
    {"select chr(65) || chr(50055) || chr(199) from dual",
     "the server's CHR takes a code point, not the character's UTF-8 bytes"},
    {"select instrb('ação', 'o') from dual", "INSTRB (bytes) is not the server's"},
    {"select instrb('ação', 'ã') from dual", "INSTRB (bytes) is not the server's"},
    {"select instrb('abcabc', 'c', -1) from dual", "INSTRB (bytes) is not the server's"},
    {"select instrb('abcabc', 'c', 1, 2) from dual", "INSTRB (bytes) is not the server's"},
    {"select substrb('ação', 1, 2) || '|' from dual",
     "orafce's SUBSTRB keeps the half of a character it cuts"},
    {"select substrb('ÏÏÏ', 1, 5) || '|' from dual",
     "orafce's SUBSTRB keeps the half of a character it cuts"},
    {"select substrb('ABCDEFG', 5, 4.2) from dual",
     "orafce's SUBSTRB takes a whole number of bytes only"},
    {"select substrb('ação', 3) from dual",
     "orafce's SUBSTRB starts inside a character, which the embedded engine refuses"},
    {"select power(10, 200) from dual", "the server's numbers reach beyond Oracle's 1e126"},
    {"select 1e100 * 1e100 from dual", "the server's numbers reach beyond Oracle's 1e126"},
    {"select 9e125 + 9e125 from dual", "the server's numbers reach beyond Oracle's 1e126"},
    {"select abs('-1,5') from dual",
     "a text given to a number's function is not converted by the session's rules"},
    {"select abs('x') from dual",
     "a text given to a number's function is not converted by the session's rules"},
    {"select - '1,5' from dual", "a text under a sign is not converted by the session's rules"},
    {"select 2 * - '1,5' from dual", "a text under a sign is not converted by the session's rules"},
    {"select to_char(1234.5, '$9999') from dual", "the server places $ where the mask has it"},
    {"select to_char(-5, '$999') from dual", "the server places $ where the mask has it"},
    {"select to_char(1234.5, 'L9999D99') from dual",
     "the server writes the mask elements the embedded engine refuses"},
    {"select to_char(1234, '9.9EEEE') from dual",
     "the server writes the mask elements the embedded engine refuses"},
    {"select to_char(255, 'XX') from dual",
     "the server writes the mask elements the embedded engine refuses"},
    {"select to_char(12, 'RN') from dual",
     "the server writes the mask elements the embedded engine refuses"},
    {"select to_char(12.5, 'TM') from dual",
     "the server writes the mask elements the embedded engine refuses"},
    {"select to_char(-5, '999PR') from dual",
     "the server writes the mask elements the embedded engine refuses"},
    {"select to_char(5, '9Q9') from dual", "the server prints a letter it does not know"},
    {"select to_char(sysdate, 'Y,YYY') from dual",
     "the engine's date masks on the server refuse another element (ORA-01821)"},
    {"select to_char(sysdate, 'ddth') from dual",
     "the engine's date masks on the server refuse another element (ORA-01821)"},
    {"select to_char(sysdate, 'hh24:mi:sssss') from dual",
     "the engine's date masks on the server refuse another element (ORA-01821)"},
    {"select to_char(sysdate, 'J') from dual",
     "the engine's date masks on the server refuse another element (ORA-01821)"},
    {"select to_char(sysdate, 'IW') from dual",
     "the engine's date masks on the server refuse another element (ORA-01821)"},
    {"select to_char(sysdate, 'YEAR') from dual",
     "the engine's date masks on the server refuse another element (ORA-01821)"},
    {"select to_date('2461115', 'J') from dual", "the server reads Julian days"},
    {"select cast('15/03/2024 10:30:00' as date) from dual",
     "the server reads a time of day after the date"},
    {"select cast('31/02/2024' as date) from dual",
     "the server's error for a day the month lacks is ORA-01861"},
    {"select cast('abcdef' as varchar2(3)) from dual",
     "the server cuts a text cast to a shorter one"},
    {"select '[' || cast('ab' as char(5)) || ']' from dual",
     "the server's CHAR(n) drops its blanks when it is read as text"},
    {"select count(*) from all_tab_columns where owner = 'ORLEX' and table_name = "
     "'CLAUSULA_IN'",
     "a session table is each session's own temporary table on the server"},
    {"select count(*) from sys.all_tab_columns c where c.table_name = 'CLAUSULA_IN'",
     "a session table is each session's own temporary table on the server"},
};

// Runs Oracle queries on one connection and compares the text of each answer, or the ORA number of
// its error, with the result expected of Oracle. SetUp takes the connection and fixed clock of the
// base fixture and adds the table ORLEX_FIN.NOTA with one row. The tests hand tables of query and
// answer to ExpectAll, which leaves out the cases listed for a server and passes the others to
// Eval. Column kinds, binds and writes are checked on the same connection through prepared
// statements and Execute, so a test that changes the table or the session affects its own later
// cases.
class OracleForms : public OracleFixture {
protected:
    void SetUp() override
    {
        OracleFixture::SetUp();
        // GTEST_SKIP in the base returns from the base's SetUp only. Without this check the script
        // below would run on a null connection when no server is named.
        if (IsSkipped())
            return;
        // The row is chosen for the cases that read it: EMISSAO is the last day of a 31-day month,
        // SERIE is shorter than its CHAR(5), and NOME has 4 characters in 6 bytes. TEXTO, ARQUIVO
        // and QTD are not given and stay NULL until a test writes them.
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.NOTA (ID NUMBER(10) NOT NULL, VALOR NUMBER(15,2),\n"
            "  EMISSAO DATE, SERIE CHAR(5), NOME VARCHAR2(40), TEXTO CLOB, ARQUIVO BLOB,\n"
            "  QTD INTEGER, CONSTRAINT PK_NOTA PRIMARY KEY (ID));\n"
            "INSERT INTO ORLEX_FIN.NOTA (ID, VALOR, EMISSAO, SERIE, NOME) VALUES (1, 10.5,\n"
            "  TO_DATE('31/01/2026', 'dd/mm/yyyy'), 'ab', 'ação');\n"));
    }

    // The single value of a one-row query with 15 significant digits ("ORA-n" for an error).
    QString Eval(const QString &sql)
    {
        // Only database errors become text. Any other exception leaves Eval and fails the test, so
        // a case cannot pass by expecting it.
        try {
            return Text(sql, 15);
        } catch (const EDatabaseError &e) {
            // The number is padded with zeros to five digits, as Oracle writes it: error code 932
            // gives ORA-00932.
            return QStringLiteral("ORA-%1").arg(e.ErrorCode(), 5, 10, QLatin1Char('0'));
        }
    }

    // Takes pairs of query and expected text, both UTF-8 literals, which is why they go through
    // fromUtf8 and not fromLatin1. A case is left out on a server by comparing its query with
    // ServerDifferences character for character, so a query edited in a test must be edited in
    // that table too, or it runs on the server again.
    void ExpectAll(std::initializer_list<std::pair<const char *, const char *>> cases)
    {
        for (const auto &[sql, expected] : cases) {
            if (LeftOutHere(sql, ServerDifferences))
                continue;
            // EXPECT and not ASSERT, so one wrong answer does not hide the cases after it; the
            // query is printed to tell them apart.
            EXPECT_EQ(Eval(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
        }
    }
};

// Gives the SQL expression of a date, not a value: the text must follow the mask dd/mm/yyyy
// hh24:mi:ss in full.
QString D(const char *text)
{
    return QStringLiteral("to_date('%1', 'dd/mm/yyyy hh24:mi:ss')").arg(QLatin1String(text));
}

// The cases sit on both sides of each unit's midpoint. A day turns at noon, a month on day 16, a
// year on 1 July, a quarter on day 16 of its second month (15/02 goes back to 01/01, 16/02 goes on
// to 01/04), an hour at minute 30 and a minute at second 30.
TEST_F(OracleForms, DatesRoundAndTruncateByUnitWithTheWeekFromSunday)
{
    // 15/03/2026 is a Sunday, the first day of the pt-BR week
    const struct {
        // Function has %1 where the date expression goes. For weeks, 'D', 'DAY' and 'DY' count
        // from Sunday: 19/03 09:00 is 4 days and 9 hours after Sunday 15/03, past the middle of
        // the week, and rounds to 22/03. 'IW' counts from Monday, so Sunday 15/03 still belongs to
        // the week of 09/03.
        const char *Date, *Function, *Expected;
    } cases[] = {
        {"15/03/2026 11:59:59", "round(%1)", "15/03/2026 00:00"},
        {"15/03/2026 12:00:00", "round(%1)", "16/03/2026 00:00"},
        {"15/03/2026 23:00:00", "round(%1, 'DD')", "16/03/2026 00:00"},
        {"15/03/2026 10:00:00", "round(%1, 'MM')", "01/03/2026 00:00"},
        {"16/03/2026 00:00:00", "round(%1, 'MM')", "01/04/2026 00:00"},
        {"16/12/2026 00:00:00", "round(%1, 'MONTH')", "01/01/2027 00:00"},
        {"30/06/2026 23:59:59", "round(%1, 'YYYY')", "01/01/2026 00:00"},
        {"01/07/2026 00:00:00", "round(%1, 'YEAR')", "01/01/2027 00:00"},
        {"15/02/2026 00:00:00", "round(%1, 'Q')", "01/01/2026 00:00"},
        {"16/02/2026 00:00:00", "round(%1, 'Q')", "01/04/2026 00:00"},
        {"31/03/2026 00:00:00", "round(%1, 'Q')", "01/04/2026 00:00"},
        {"16/11/2026 00:00:00", "round(%1, 'Q')", "01/01/2027 00:00"},
        {"16/03/2026 09:00:00", "round(%1, 'D')", "15/03/2026 00:00"},
        {"19/03/2026 09:00:00", "round(%1, 'DAY')", "22/03/2026 00:00"},
        {"15/03/2026 10:29:59", "round(%1, 'HH24')", "15/03/2026 10:00"},
        {"15/03/2026 10:30:00", "round(%1, 'HH')", "15/03/2026 11:00"},
        {"15/03/2026 10:29:30", "round(%1, 'MI')", "15/03/2026 10:30"},
        {"15/03/2026 10:00:00", "trunc(%1, 'D')", "15/03/2026 00:00"},
        {"18/03/2026 10:00:00", "trunc(%1, 'D')", "15/03/2026 00:00"},
        {"21/03/2026 23:59:59", "trunc(%1, 'DAY')", "15/03/2026 00:00"},
        {"22/03/2026 00:00:00", "trunc(%1, 'DY')", "22/03/2026 00:00"},
        {"15/03/2026 10:00:00", "trunc(%1, 'IW')", "09/03/2026 00:00"},
        {"18/08/2026 10:00:00", "trunc(%1, 'Q')", "01/07/2026 00:00"},
    };
    for (const auto &c : cases) {
        // Filled in two steps: first the date goes into the function, then the whole call goes
        // into the query below.
        const QString expr = QString::fromLatin1(c.Function).arg(D(c.Date));
        // Minutes are enough for the comparison, since no unit in the table is finer than 'MI'.
        EXPECT_EQ(
            Eval(QStringLiteral("select to_char(%1, 'dd/mm/yyyy hh24:mi') from dual").arg(expr)),
            QString::fromLatin1(c.Expected))
            << expr.toStdString();
    }
    // The second case needs the row of SetUp: 31/01/2026 rounds to 01/02 and truncates to 01/01,
    // which are 31 days apart.
    ExpectAll({{"select round(sysdate, 'CC') from dual", "ORA-01898"},
               {"select round(emissao, 'MM') - trunc(emissao, 'MM') from orlex_fin.nota", "31"}});
}

// Characters and bytes are told apart with 'ação', whose bytes are a (1), ç (2 and 3), ã (4 and 5)
// and o (6). So INSTR finds the o at 4 and INSTRB at 6, and LENGTH gives 4 where LENGTHB gives 6.
// An empty result is NULL, as in Oracle, which is why trimming '000' of its zeros or taking
// SUBSTRB from byte 7 expects <null>.
TEST_F(OracleForms, TextBytesAndLargeObjects)
{
    // ASCII of a character beyond one byte is its UTF-8 bytes read as one number: Á is C3 81, that
    // is 195 * 256 + 129 = 50049. CHR takes 50055 (C3 87) and also the code point 199, both giving
    // Ç. SUBSTRB of 'ÏÏÏ' for 5 bytes holds two characters and half of the third, which becomes
    // one blank, so the length stays 5. Starting at byte 3 of 'ação' falls inside ç and is an
    // error. LENGTH(0.5) is 2 because the text has no zero before the decimal sign.
    ExpectAll({
        // TRIM with a side and a character
        {"select trim(leading '0' from '00120') from dual", "120"},
        {"select trim(trailing '0' from '01200') from dual", "012"},
        {"select trim(both 'x' from 'xxaxx') from dual", "a"},
        {"select trim('x' from 'xax') from dual", "a"},
        {"select '[' || trim(leading from '  a  ') || ']' from dual", "[a  ]"},
        {"select '[' || trim(trailing from '  a  ') || ']' from dual", "[  a]"},
        {"select trim(leading '0' from '000') from dual", "<null>"},
        {"select trim(leading '0' from nome) from orlex_fin.nota", "ação"},
        {"select trim('ab' from 'abc') from dual", "ORA-30001"},
        // characters and their bytes in the database character set
        {"select ascii('A') from dual", "65"},
        {"select ascii('Ábaco') from dual", "50049"},
        {"select ascii(nome) from orlex_fin.nota", "97"},
        {"select ascii('') from dual", "<null>"},
        {"select chr(65) || chr(50055) || chr(199) from dual", "AÇÇ"},
        {"select length('ação') from dual", "4"},
        {"select lengthb('ação') from dual", "6"},
        {"select lengthb(nome) from orlex_fin.nota", "6"},
        {"select length(0.5) from dual", "2"},
        {"select instr('ação', 'o') from dual", "4"},
        {"select instrb('ação', 'o') from dual", "6"},
        {"select instrb('ação', 'ã') from dual", "4"},
        {"select instrb('abcabc', 'c', -1) from dual", "6"},
        {"select instrb('abcabc', 'c', 1, 2) from dual", "6"},
        {"select lengthb(null) from dual", "<null>"},
        // SUBSTRB counts UTF-8 bytes; a character cut at the end is a blank per byte taken
        {"select substrb('ação', 1, 3) from dual", "aç"},
        {"select substrb('ação', 1, 2) || '|' from dual", "a |"},
        {"select substrb('ÏÏÏ', 1, 5) || '|' from dual", "ÏÏ |"},
        {"select lengthb(substrb('ÏÏÏ', 1, 5)) from dual", "5"},
        {"select substrb('ação', 2) from dual", "ção"},
        {"select substrb('ação', 0, 1) from dual", "a"},
        {"select substrb('ação', -1) from dual", "o"},
        {"select substrb('ação', 7) from dual", "<null>"},
        {"select substrb('ação', 1, 0) from dual", "<null>"},
        {"select substrb('ABCDEFG', 5, 4.2) from dual", "EFG"},
        {"select substrb(nome, 4) from orlex_fin.nota", "ão"},
        {"select substrb('ação', 3) from dual", "ORA-00900"},
        // one character for one, as Oracle maps case
        {"select upper('straße') from dual", "STRAßE"},
        {"select length(upper('ß')) from dual", "1"},
        {"select initcap('joão DA silva-xavier o''neil') from dual", "João Da Silva-Xavier O'Neil"},
        {"select lower('AÇÃO Ý') from dual", "ação ý"},
        // large objects
        {"select dbms_lob.getlength('abcç') from dual", "4"},
        {"select dbms_lob.getlength(empty_clob()) from dual", "0"},
        {"select dbms_lob.getlength(empty_blob()) from dual", "0"},
        {"select dbms_lob.getlength(null) from dual", "<null>"},
        {"select dbms_lob.substr('abcdef', 3, 2) from dual", "bcd"},
        {"select sys.dbms_lob.substr('abcdef') from dual", "abcdef"},
        {"select dbms_lob.substr('abcdef', 3, 9) from dual", "<null>"},
    });
    // an empty LOB is stored, is not NULL and has no characters
    C->Execute(QStringLiteral("update orlex_fin.nota set texto = empty_clob(), arquivo = "
                              "empty_blob() where id = 1"));
    // The OR makes the count 0 only when neither column is NULL. The sum proves the same of the
    // lengths, because a NULL on either side would make it <null> instead of 0.
    ExpectAll({{"select count(*) from orlex_fin.nota where texto is null or arquivo is null", "0"},
               {"select dbms_lob.getlength(texto) + dbms_lob.getlength(arquivo) from "
                "orlex_fin.nota",
                "0"}});
}

// Numbers beyond Oracle's range raise its error, never a NULL or a double's infinity; a mask
// element that is not built is refused by name, never dropped or read as another; a number
// past a double's exact digits shows the 15 it carries.
TEST_F(OracleForms, NumbersAndMasksAnswerAsOracleOrAreRefusedByName)
{
    // The limit is tested from both sides: 9e125 + 9e125 is 1.8e126 and overflows, 1e120 + 9e125
    // is 9.00001e125 and does not. Texts use the session's decimal comma, so '-1,5' is a number
    // and 'x' is ORA-01722. ' $1235' is 1234.5 rounded, with a blank in the place of the sign.
    // ORA-00900 marks a mask element that is known but refused, ORA-01481 and ORA-01821 a letter
    // that is no element of a number or date mask. 'QQ' is the element Q twice, and March is in
    // quarter 1, hence 11.
    ExpectAll({
        {"select power(-2, 3) from dual", "-8"},
        {"select power(2, -1) from dual", "0.5"},
        {"select power(-8, 1/3) from dual", "ORA-01428"},
        {"select power(10, 200) from dual", "ORA-01426"},
        {"select 1e100 * 1e100 from dual", "ORA-01426"},
        {"select 9e125 + 9e125 from dual", "ORA-01426"},
        {"select 1e120 + 9e125 from dual", "9.00001e+125"},
        // a text read as a number the way Oracle reads it, where SQLite read its leading digits
        {"select abs('-1,5') from dual", "1.5"},
        {"select abs(-3) || abs(null) from dual", "3"},
        {"select abs('x') from dual", "ORA-01722"},
        {"select - '1,5' from dual", "-1.5"},
        {"select 2 * - '1,5' from dual", "-3"},
        {"select -valor from orlex_fin.nota", "-10.5"},
        {"select to_char(1234.5, '$9999') from dual", " $1235"},
        {"select to_char(1234.5, 'FM$9G999D00') from dual", "$1.234,50"},
        {"select to_char(-5, '$999') from dual", "  -$5"},
        {"select to_char(1234.5, 'L9999D99') from dual", "ORA-00900"},
        {"select to_char(1234, '9.9EEEE') from dual", "ORA-00900"},
        {"select to_char(255, 'XX') from dual", "ORA-00900"},
        {"select to_char(12, 'RN') from dual", "ORA-00900"},
        {"select to_char(12.5, 'TM') from dual", "ORA-00900"},
        {"select to_char(-5, '999PR') from dual", "ORA-00900"},
        {"select to_char(5, '9Q9') from dual", "ORA-01481"},
        {"select to_char(123456789012345678) from dual", "123456789012345678"},
        {"select to_char(1e10 * 123456789.123) from dual", "1234567891230000000"},
        {"select 123456789012345678901234 || '' from dual", "123456789012346000000000"},
        {"select to_char(-2e20) from dual", "-200000000000000000000"},
        {"select to_char(sysdate, 'Y,YYY') from dual", "ORA-00900"},
        {"select to_char(sysdate, 'ddth') from dual", "ORA-00900"},
        {"select to_char(sysdate, 'hh24:mi:sssss') from dual", "ORA-00900"},
        {"select to_char(sysdate, 'J') from dual", "ORA-00900"},
        {"select to_char(sysdate, 'IW') from dual", "ORA-00900"},
        {"select to_char(sysdate, 'YEAR') from dual", "ORA-00900"},
        {"select to_date('2461115', 'J') from dual", "ORA-00900"},
        {"select to_char(sysdate, 'dd/mm/yyyy hh24:mi:ss') from dual", "15/03/2026 14:05:09"},
        {"select to_char(sysdate, 'QQ') from dual", "11"},
        {"select to_char(sysdate, 'dd/mm/yyyy k') from dual", "ORA-01821"},
    });
    // The conversion must also reach a bound text, whose type is unknown when the statement is
    // prepared.
    auto st = C->Prepare(QStringLiteral("select - :v, abs(:v) from dual"));
    // One Bind by name serves both places where :v stands.
    st->Bind(QStringLiteral("v"), QStringLiteral("-2,5"));
    ASSERT_TRUE(st->Step());
    // The text -2,5 is read with the decimal comma before the sign is applied, so the negation and
    // ABS both give 2.5.
    EXPECT_DOUBLE_EQ(st->ValueDouble(0), 2.5);
    EXPECT_DOUBLE_EQ(st->ValueDouble(1), 2.5);
}

TEST_F(OracleForms, CastFollowsTheSessionsConversionsAndKeepsTheType)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. NUMBER(5,2) leaves three digits
    // before the decimal sign, so 12345.6 is ORA-01438, while 3.14159 only loses decimals. Text
    // becomes a date by the session's DD/MM/YYYY, so a time after the date is ORA-01830. Notice
    // the two decimal signs in the expected texts: 10.5 is a number written by the fixture, 1,5 is
    // text the engine made with the session's comma.
    ExpectAll({
        {"select to_char(cast('15/03/2024' as date), 'dd/mm/yyyy') from dual", "15/03/2024"},
        {"select cast('15/03/2024' as date) - cast('14/03/2024' as date) from dual", "1"},
        {"select cast('15/03/2024 10:30:00' as date) from dual", "ORA-01830"},
        {"select cast('31/02/2024' as date) from dual", "ORA-01839"},
        {"select cast(null as date) from dual", "<null>"},
        {"select cast('10,5' as number) from dual", "10.5"},
        {"select cast(2.5 as integer) from dual", "3"},
        {"select cast(-2.5 as integer) from dual", "-3"},
        {"select cast(3.14159 as number(5,2)) from dual", "3.14"},
        {"select cast(2.5 as number(3)) from dual", "3"},
        {"select cast(12345.6 as number(5,2)) from dual", "ORA-01438"},
        {"select cast('x' as number) from dual", "ORA-01722"},
        {"select cast(1.5 as varchar2(10)) from dual", "1,5"},
        {"select cast('abcdef' as varchar2(3)) from dual", "ORA-25137"},
        {"select '[' || cast('ab' as char(5)) || ']' from dual", "[ab   ]"},
        {"select cast(emissao as varchar2(10)) from orlex_fin.nota", "31/01/2026"},
        {"select cast(emissao as number) from orlex_fin.nota", "ORA-00932"},
        {"select cast(valor as varchar2(10)) || '!' from orlex_fin.nota", "10,5!"},
    });
    // A result column must report the type of the CAST and not that of the value inside it: '7' is
    // text and becomes an integer, 1 is a number and becomes a string.
    auto st = C->Prepare(
        QStringLiteral("select cast('15/03/2024' as date) d, cast('7' as number(10)) n, cast(1 as "
                       "varchar2(5)) t, cast(1.25 as number(5, 2)) v from dual"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Date);
    // The value of a date column is a day number, the same that EncodeDate returns.
    EXPECT_DOUBLE_EQ(st->Value(0).toDouble(), EncodeDate(2024, 3, 15));
    // The scale decides the kind: NUMBER(10) has none and is Integer, NUMBER(5, 2) below is Float.
    EXPECT_EQ(st->ColumnKind(1), FieldKind::Integer);
    EXPECT_EQ(st->ColumnKind(2), FieldKind::String);
    EXPECT_EQ(st->ColumnKind(3), FieldKind::Float);
}

// The answers come from the connection's Context, which the test fills after the connection is
// open, so the functions have to read it when the query runs.
TEST_F(OracleForms, TheSessionsEnvironment)
{
    C->Context().Workstation = QStringLiteral("CAIXA01");
    // In lower case on purpose: the session user and the current schema are both answered in upper
    // case, as MARIA.
    C->Context().User = QStringLiteral("maria");
    const QString id = QString::number(C->Context().SessionId);
    // 0 would make the comparisons below pass for a session that never got a number.
    EXPECT_NE(C->Context().SessionId, 0);
    // The namespace and the parameter are matched without regard to case. An unknown parameter of
    // USERENV is the error ORA-02003, whereas an unknown namespace such as OUTRO answers NULL.
    ExpectAll({
        {"select userenv('TERMINAL') from dual", "CAIXA01"},
        {"select sys_context('USERENV', 'TERMINAL') from dual", "CAIXA01"},
        {"select sys_context('userenv', 'session_user') from dual", "MARIA"},
        {"select sys_context('USERENV', 'CURRENT_SCHEMA') from dual", "MARIA"},
        {"select userenv('LANGUAGE') from dual", "BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8"},
        {"select sys_context('USERENV', 'NLS_DATE_FORMAT') from dual", "DD/MM/YYYY"},
        {"select userenv('XYZ') from dual", "ORA-02003"},
        {"select sys_context('USERENV', 'XYZ') from dual", "ORA-02003"},
        {"select sys_context('OUTRO', 'X') from dual", "<null>"},
    });
    // Checked outside the table because the number changes with the session and cannot be written
    // as a literal; both functions must give the same one.
    EXPECT_EQ(Eval(QStringLiteral("select userenv('SESSIONID') from dual")), id);
    EXPECT_EQ(Eval(QStringLiteral("select sys_context('USERENV', 'SESSIONID') from dual")), id);
    // another session has another number
    auto other = Connection::Open(QStringLiteral(":memory:"));
    // The other session is of the embedded engine even when the test runs on a server, so the
    // numbers have to differ across the two engines as well.
    EXPECT_NE(other->Context().SessionId, C->Context().SessionId);
}

// A CHAR(n) column holds its text padded with blanks; compared with a text literal or another
// CHAR value it compares blank-padded, with a VARCHAR2 value (a column, a bind, a function's
// result, a concatenation) by its bytes, the blanks included.
TEST_F(OracleForms, CharColumnsAreBlankPaddedAndCompareAsOracle)
{
    // The whole test is skipped here, so its cases need no entries in ServerDifferences.
    // GTEST_SKIP returns from the test body at once.
    if (OnServer())
        GTEST_SKIP() << "the server's CHAR(n) drops its trailing blanks when it is read as text "
                        "and compares blank-padded with any text (the suite's CHAR columns hold "
                        "one-letter codes)";
    // In this row SERIE and NOME are given the same two letters, so only the padding sets them
    // apart: 'ab   ' against 'ab'. The counts below depend on there being exactly two rows, both
    // with SERIE 'ab'.
    C->Execute(QStringLiteral("insert into orlex_fin.nota (id, serie, nome) values (2, 'ab', "
                              "'ab')"));
    // The counts follow from the two rows. Joining SERIE with itself pairs each row with both,
    // which gives 4. RPAD(nome, 5) gives 'ab   ' for row 2 and 'ação ' for row 1, so one row
    // matches. TRIM(serie) is a VARCHAR2 'ab' and matches nothing, though the literal 'ab' matches
    // both rows. The last two cases put a literal and a VARCHAR2 value in one list, where the two
    // rules of comparison would give different answers.
    ExpectAll({
        {"select length(serie) from orlex_fin.nota where id = 1", "5"},
        {"select '[' || serie || ']' from orlex_fin.nota where id = 1", "[ab   ]"},
        // with text literals: blank-padded
        {"select count(*) from orlex_fin.nota where serie = 'ab'", "2"},
        {"select count(*) from orlex_fin.nota where serie = 'ab   '", "2"},
        {"select count(*) from orlex_fin.nota where 'ab ' = serie", "2"},
        {"select count(*) from orlex_fin.nota where serie = 'a'", "0"},
        {"select count(*) from orlex_fin.nota where serie in ('ab', 'cd')", "2"},
        {"select count(*) from orlex_fin.nota where serie between 'aa' and 'ab'", "2"},
        {"select count(*) from orlex_fin.nota where serie in (select 'ab' from dual)", "2"},
        {"select count(*) from dual where 'a ' = 'a'", "1"},
        {"select count(*) from dual where 'a' = 'b '", "0"},
        // with another CHAR value: blank-padded
        {"select count(*) from orlex_fin.nota a join orlex_fin.nota b on b.serie = a.serie", "4"},
        {"select count(*) from orlex_fin.nota where serie in (select n.serie from "
         "orlex_fin.nota n)",
         "2"},
        // with a VARCHAR2 value: the blanks count, on either side
        {"select count(*) from orlex_fin.nota where serie = nome", "0"},
        {"select count(*) from orlex_fin.nota n where n.nome = n.serie", "0"},
        {"select count(*) from orlex_fin.nota where serie <> nome", "2"},
        {"select count(*) from orlex_fin.nota where serie = rpad(nome, 5)", "1"},
        {"select count(*) from orlex_fin.nota where serie = trim(serie)", "0"},
        {"select count(*) from orlex_fin.nota where serie in (select nome from orlex_fin.nota)",
         "0"},
        {"select count(*) from orlex_fin.nota a join orlex_fin.nota b on b.nome = a.serie", "0"},
        {"select case when serie = nome then 'igual' else 'diferente' end from orlex_fin.nota "
         "where id = 2",
         "diferente"},
        {"select case serie when nome then 'igual' else 'diferente' end from orlex_fin.nota "
         "where id = 2",
         "diferente"},
        {"select case serie when 'ab' then 'igual' else 'diferente' end from orlex_fin.nota "
         "where id = 2",
         "igual"},
        // a VARCHAR2 value compared with a literal: by its bytes
        {"select count(*) from orlex_fin.nota where nome = 'ação '", "0"},
        {"select count(*) from orlex_fin.nota where nome = 'ab'", "1"},
        // DECODE compares without padding, as Oracle's does
        {"select decode(serie, 'ab', 'sim', 'não') from orlex_fin.nota where id = 2", "não"},
        // a list of literals and other values: refused
        {"select count(*) from orlex_fin.nota where serie in ('ab', nome)", "ORA-00900"},
        {"select case serie when 'ab' then 1 when nome then 2 end from orlex_fin.nota",
         "ORA-00900"},
    });
    // a bound text is a VARCHAR2 value: it matches only the padded text
    const struct {
        // The text as bound, blanks included. Of 'ab' with no, one or three blanks, only the last
        // has the five characters stored in SERIE.
        const char *Value;
        int Rows;
    } binds[] = {{"ab", 0}, {"ab   ", 2}, {"ab ", 0}};
    for (const auto &b : binds) {
        auto st = C->Prepare(QStringLiteral("select count(*) from orlex_fin.nota where serie = "
                                            ":s"));
        st->Bind(QStringLiteral("s"), QString::fromLatin1(b.Value));
        // COUNT(*) answers one row even when nothing matches, so Step must succeed for the binds
        // that expect 0.
        ASSERT_TRUE(st->Step());
        EXPECT_EQ(st->ValueInt64(0), b.Rows) << b.Value;
    }
    // a value written is padded; a block's CHAR(n) variable is padded as the column is
    C->Execute(QStringLiteral("update orlex_fin.nota set serie = :s where id = 1"),
               {{QStringLiteral("s"), QStringLiteral("x")}});
    // The bound 'x' is padded to the five characters of the column as it is stored.
    EXPECT_EQ(Eval(QStringLiteral("select '[' || serie || ']' from orlex_fin.nota where id = 1")),
              QStringLiteral("[x    ]"));
    // Execute returns the number of rows changed. It must be 0, as the bound 'x' is a VARCHAR2
    // value and the column holds 'x    '; the row therefore remains for the block below to delete.
    EXPECT_EQ(C->Execute(QStringLiteral("delete from orlex_fin.nota where serie = :s"),
                         {{QStringLiteral("s"), QStringLiteral("x")}}),
              0);
    // The variable is declared CHAR(5), so the same 'x' is now padded and equals the column's
    // value.
    C->Execute(QStringLiteral("declare v char(5) := 'x'; begin delete from orlex_fin.nota "
                              "where serie = v; end;"));
    // Row 1 is gone and row 2, still holding 'ab   ', is left. This shows that the block deleted
    // one row and not both.
    EXPECT_EQ(Eval(QStringLiteral("select count(*) from orlex_fin.nota")), QStringLiteral("1"));
}

// Each row of a view is joined into one text with bars and compared as a list, so a missing, extra
// or misplaced column shows up as well as a wrong attribute.
TEST_F(OracleForms, DictionaryViewsListTheColumnsOfTheSchemas)
{
    // USER_TAB_COLUMNS lists the tables of the session's user, so the user must be the schema that
    // owns NOTA. It stays so to the end of the test, which the last case relies on.
    C->Context().User = QStringLiteral("ORLEX_FIN");
    // The fields are name, type, length, precision, scale and nullable, in the order of the
    // columns in CREATE TABLE. INTEGER appears as NUMBER without precision but with scale 0, and
    // ID is the one column with N, being NOT NULL.
    const char *const expected[] = {"ID|NUMBER|22|10|0|N",     "VALOR|NUMBER|22|15|2|Y",
                                    "EMISSAO|DATE|7|-|-|Y",    "SERIE|CHAR|5|-|-|Y",
                                    "NOME|VARCHAR2|40|-|-|Y",  "TEXTO|CLOB|4000|-|-|Y",
                                    "ARQUIVO|BLOB|4000|-|-|Y", "QTD|NUMBER|22|-|0|Y"};
    for (const char *view : {"all_tab_columns", "user_tab_columns"}) {
        // The first letter of the view's name decides the extra condition: all_tab_columns is
        // narrowed to one owner, while user_tab_columns needs none, as it has no OWNER column in
        // Oracle.
        auto st = C->Prepare(
            QStringLiteral("select column_name, data_type, data_length, data_precision, "
                           "data_scale, nullable from %1 where table_name = 'NOTA' %2 order by "
                           "column_id")
                .arg(QLatin1String(view),
                     QLatin1String(view[0] == 'a' ? "and owner = 'ORLEX_FIN'" : "")));
        QStringList rows;
        while (st->Step()) {
            QStringList cells;
            // NULL is shown as a dash, so that it differs from an empty text and from the scale 0.
            for (int c = 0; c < 6; ++c)
                cells << (st->IsNull(c) ? QStringLiteral("-") : st->Value(c).toString());
            rows << cells.join(u'|');
        }
        QStringList want;
        for (const char *e : expected)
            want << QString::fromLatin1(e);
        EXPECT_EQ(rows, want) << view;
    }
    // the other types Oracle's DDL takes, as its dictionary gives them (the server keeps its
    // own types of them: FLOAT, NVARCHAR2, RAW, TIMESTAMP and LONG RAW are not told apart)
    if (!OnServer()) {
        // The column names run from A to M in the order of the types, so an expected entry below
        // can be matched to its declaration by letter.
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.TIPOS (A FLOAT, B FLOAT(10), C REAL, D NVARCHAR2(10),\n"
            "  E NCHAR(3), F RAW(16), G TIMESTAMP, H NUMBER, I DECIMAL(10,2), J SMALLINT,\n"
            "  K LONG RAW, L NCLOB, M CHAR);"));
        // A NULL joins as nothing in a concatenation, so a missing precision or scale leaves its
        // place empty between the bars: H|NUMBER|22|| has neither.
        auto types = C->Prepare(QStringLiteral(
            "select column_name || '|' || data_type || '|' || data_length || '|' || data_precision "
            "|| '|' || data_scale from user_tab_columns where table_name = 'TIPOS' order by "
            "column_id"));
        QStringList got;
        while (types->Step())
            got << types->ValueText(0);
        // FLOAT alone has 126 binary digits of precision and REAL has 63. The national types count
        // two bytes for a character, so NVARCHAR2(10) has length 20 and NCHAR(3) has 6. CHAR
        // without a length is one character, and SMALLINT is a NUMBER with scale 0.
        EXPECT_EQ(got.join(u','), QStringLiteral("A|FLOAT|22|126|,B|FLOAT|22|10|,C|FLOAT|22|63|,"
                                                 "D|NVARCHAR2|20||,E|NCHAR|6||,F|RAW|16||,"
                                                 "G|TIMESTAMP(6)|11||6,H|NUMBER|22||,"
                                                 "I|NUMBER|22|10|2,J|NUMBER|22||0,"
                                                 "K|LONG RAW|0||,L|NCLOB|4000||,M|CHAR|1||"));
    }
    // a session-private table is listed; another user's tables are not the user's own
    C->ExecuteScript(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ORLEX.CLAUSULA_IN (CHAVE "
                                    "NUMBER(10)) ON COMMIT PRESERVE ROWS;"));
    // The user is still ORLEX_FIN and the new table belongs to ORLEX, which is why the last count
    // is 0. That case also runs on a server; the first two are left out there.
    ExpectAll(
        {{"select count(*) from all_tab_columns where owner = 'ORLEX' and table_name = "
          "'CLAUSULA_IN'",
          "1"},
         {"select count(*) from sys.all_tab_columns c where c.table_name = 'CLAUSULA_IN'", "1"},
         {"select count(*) from user_tab_columns where table_name = 'CLAUSULA_IN'", "0"}});
}

// Words and characters that SQLite reads with a meaning of its own answer as in Oracle.
TEST_F(OracleForms, WhatSqliteReadsOtherwiseAnswersAsInOracle)
{
    // CURRENT_TIMESTAMP must follow the fixture's clock, 14:05, and not the real time SQLite would
    // give. ISNULL and NOTNULL are postfix operators in SQLite, which would answer 0 or 1 where
    // the alias gives the value 10.5. TRUE and CURRENT_TIME have a value in SQLite but are taken
    // here as names of columns that do not exist. IS with a number, the % operator and the ?
    // parameter are all accepted by SQLite, so they have to be refused before it sees them.
    ExpectAll({
        {"select to_char(current_timestamp, 'dd/mm/yyyy hh24:mi') from dual", "15/03/2026 14:05"},
        // an alias, not a test of NULL
        {"select valor isnull from orlex_fin.nota", "10.5"},
        {"select valor notnull from orlex_fin.nota", "10.5"},
        // names of no column
        {"select true from dual", "ORA-00904"},
        {"select current_time from dual", "ORA-00904"},
        {"select id from orlex_fin.nota where id is 1", "ORA-00900"},
        {"select mod(7, 2) from dual", "1"},
        {"select 7 % 2 from dual", "ORA-00900"},
        {"select id from orlex_fin.nota where id = ?", "ORA-00900"},
    });
}

} // namespace
