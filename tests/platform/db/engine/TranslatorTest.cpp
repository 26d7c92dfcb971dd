// The translator, input by input: what SQLite receives, and what is refused.
#include "platform/db/engine/Translator.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

// The whole output text is compared, so blanks, letter case and quoting count. Words that need no
// change keep the case they were written in, while replaced ones take the translator's own form:
// `case ... end` comes back as `CASE ... END`, `-1` as `- 1`, and comments are dropped. A change
// that only respaces the output fails here.
TEST(Translator, RewritesTokenByTokenAndLeavesTheRest)
{
    // Many pairs exist because the two databases read the same text differently. Oracle sorts NULL
    // as the largest value and SQLite as the smallest, so each ORDER BY term without its own NULLS
    // clause gets NULLS LAST, or NULLS FIRST when descending. Oracle also takes '' for NULL, hence
    // the literal becoming NULL and the NULLIF(x, '') around arguments. A schema and table become
    // one quoted upper-case identifier with the dot inside it: orlex_fin.titulo is
    // "ORLEX_FIN.TITULO", not a table within an attached schema.
    const struct {
        // Binds are numbered by first appearance and a repeated name reuses its number, whatever
        // the name looks like: `:a, :B, :a, :"Área Total", :1` gives ?1, ?2, ?1, ?3, ?4, so the
        // bind called 1 is the fourth parameter.
        const char *Oracle;
        // A ROWNUM condition leaves the WHERE and becomes a LIMIT: `rownum < 10` gives LIMIT 9. A
        // bound limit is rounded down, NULL counts as 0, and MAX holds it at 0 or more because
        // SQLite reads a negative LIMIT as no limit at all. So 2.7 lets 2 rows through, and both
        // NULL and -3 let none. With an ORDER BY the LIMIT has to go into an inner select, since
        // SQLite would otherwise sort before cutting.
        const char *Sqlite;
    } cases[] = {
        {"select a, b from t where c = 1", "select a, b from t where c = 1"},
        {"select a from t order by 1, b desc, c nulls first",
         "select a from t order by 1 NULLS LAST, b desc NULLS FIRST, c nulls first"},
        // a name of ORDER BY is the select-list column of that name (not with two, an alias or
        // in a compound query)
        {"select u.descricao, v.descricao d2 from u join v on v.c = u.c order by \"DESCRICAO\" "
         "desc, d2",
         "select u.descricao, v.descricao d2 from u join v on v.c = u.c order by u.descricao desc "
         "NULLS FIRST, d2 NULLS LAST"},
        {"select u.a, v.a from u, v order by a", "select u.a, v.a from u, v order by a NULLS LAST"},
        {"select u.a x from u, v order by a", "select u.a x from u, v order by a NULLS LAST"},
        {"select u.a from u union select v.a from v order by a",
         "select u.a from u union select v.a from v order by a NULLS LAST"},
        {"select * from orlex_fin.titulo t where t.valor > :valor",
         "select * from \"ORLEX_FIN.TITULO\" t where t.valor > ?1"},
        {"select orlex_fin.titulo.valor from \"ORLEX_FIN\".\"TITULO\"",
         "select \"ORLEX_FIN.TITULO\".valor from \"ORLEX_FIN.TITULO\""},
        {"select x from sys.dual", "select x from DUAL"},
        {"select name, user# from sys.user$", "select name, \"USER#\" from \"SYS.USER$\""},
        // a schema-qualified table without an alias is also known by its bare name
        {"select empresa.razao_social from orlex_fis.empresa where empresa.codigo_empresa = :e",
         "select \"ORLEX_FIS.EMPRESA\".razao_social from \"ORLEX_FIS.EMPRESA\" where "
         "\"ORLEX_FIS.EMPRESA\".codigo_empresa = ?1"},
        {"select name from sys.user$ where exists (select * from sys.sysauth$ privs, sys.user$ "
         "role where privs.grantee# = user$.user# and role.name = :r)",
         "select name from \"SYS.USER$\" where exists (select * from \"SYS.SYSAUTH$\" privs, "
         "\"SYS.USER$\" role where privs.\"GRANTEE#\" = \"SYS.USER$\".\"USER#\" and role.name = "
         "?1)"},
        {"update orlex_fis.empresa set nome = 'x' where empresa.codigo = 1",
         "update \"ORLEX_FIS.EMPRESA\" set nome = 'x' where \"ORLEX_FIS.EMPRESA\".codigo = 1"},
        {"select empresa.nome from orlex_fis.empresa e", // an explicit alias wins
         "select empresa.nome from \"ORLEX_FIS.EMPRESA\" e"},
        {"select :a, :B, :a, :\"Área Total\", :1 from dual", "select ?1, ?2, ?1, ?3, ?4 from dual"},
        {"select '' , 'it''s' from dual", "select NULL, 'it''s' from dual"},
        {"select sysdate, user, uid from dual",
         "select ORA_SYSDATE(), ORA_USER(), ORA_UID() from dual"},
        {"select nvl(a, 0), chr(10) from t",
         "select COALESCE(NULLIF(a, ''), 0), ORA_CHR(10) from t"},
        {"select a || b || 'c' x from t", "select ORA_CONCAT(a, b, 'c') x from t"},
        {"select 'n: ' || a * 2 from t", "select ORA_CONCAT('n: ', ORA_MUL(a, 2)) from t"},
        {"select a + b - c from t", "select ORA_SUB(ORA_ADD(a, b), c) from t"},
        {"select a / b from t", "select ORA_DIV(a, b) from t"},
        {"select -a, -1 from t where x between y - 1 and y + 1",
         "select - a, - 1 from t where x between ORA_SUB(y, 1) and ORA_ADD(y, 1)"},
        {"update t set n = n + 1 where id = :id", "update t set n = ORA_ADD(n, 1) where id = ?1"},
        {"select count(*), t.* from t", "select count(*), t.* from t"},
        // a text stored as '' is NULL to the aggregates and COALESCE (names of unknown kind)
        {"select count(a), count(distinct b), min(c), max(d), coalesce(e, f, 'x') from t",
         "select count(NULLIF(a, '')), count(distinct NULLIF(b, '')), min(NULLIF(c, '')), "
         "max(d), coalesce(NULLIF(e, ''), NULLIF(f, ''), 'x') from t"},
        {"select count(a) over (), min(1), count(trunc(d)) from t",
         "select count(a) over (), min(1), count(trunc(d)) from t"},
        {"select a from t where n like '1,5%' and d not like '%/2026'",
         "select a from t where n like '1,5%' and d not like '%/2026'"},
        {"select a from t minus select a from u", "select a from t EXCEPT select a from u"},
        {"(select a from t) union all (select b from u)",
         "SELECT * FROM (select a from t) union all SELECT * FROM (select b from u)"},
        {"select a from t where a in (select b from u) union all (select c from v)",
         "select a from t where a in (select b from u) union all SELECT * FROM (select c from v)"},
        {"select * from (select a from t) union select b from u",
         "select * from (select a from t) union select b from u"},
        {"delete orlex.orlex_session where name like '*BDE*%'",
         "delete FROM \"ORLEX.ORLEX_SESSION\" where name like '*BDE*%'"},
        {"select a from t where rownum = 1", "select a from t LIMIT 1"},
        {"select a from t where x = 1 and rownum <= :n",
         "select a from t where x = 1 LIMIT MAX(COALESCE(CAST(FLOOR(?1) AS INTEGER), 0), 0)"},
        // the rows are numbered before the sort: the first n rows found are sorted
        {"select a from t where x = 1 and rownum <= :n order by a",
         "select a from (SELECT * FROM t where x = 1 LIMIT MAX(COALESCE(CAST(FLOOR(?1) AS "
         "INTEGER), 0), 0) OFFSET 0) \"T\" order by a NULLS LAST"},
        {"select a from t where rownum < 10 and x = 2", "select a from t where x = 2 LIMIT 9"},
        {"select rownum, a from t", "select ROW_NUMBER() OVER (), a from t"},
        {"select orlex_ven.sq_entidade.nextval result from dual",
         "select ORA_NEXTVAL('ORLEX_VEN.SQ_ENTIDADE') result from dual"},
        {"select sq_x.currval from dual", "select ORA_CURRVAL('SQ_X') from dual"},
        {"select a from t where id = 1 for update nowait", "select a from t where id = 1"},
        {"SELECT /*PRG #4760*/ * FROM DUAL -- fim", "SELECT * FROM DUAL"},
        {"select case when a = 1 then b || c else d end from t",
         "select CASE when a = 1 then ORA_CONCAT(b, c) else d END from t"},
        {"select extract(month from d) from t", "select ORA_EXTRACT('MONTH', d) from t"},
        {"select trunc(sysdate) || ' - ' || x from t",
         "select ORA_CONCAT(ORA_DATE_TEXT(trunc(ORA_SYSDATE())), ' - ', x) from t"},
        {"select x from t where a in (select b from u where c <> 0) and d != 1",
         "select x from t where a in (select b from u where c <> 0) and d != 1"},
        // plain names to the suite, operators or values to SQLite
        {"select a isnull, b notnull, c glob, d regexp, e match from t",
         "select a \"ISNULL\", b \"NOTNULL\", c \"GLOB\", d \"REGEXP\", e \"MATCH\" from t"},
        {"select true, false, current_time from t",
         "select \"TRUE\", \"FALSE\", \"CURRENT_TIME\" from t"},
        {"select current_timestamp from dual", "select ORA_SYSDATE() from dual"},
        {"select a from t where a is null or b is not null",
         "select a from t where a is null or b is not null"},
    };
    // EXPECT lets the remaining pairs run after a mismatch and prints the input that failed. A
    // refusal is not caught here, so an exception from one pair ends the test. The texts are read
    // as UTF-8 because a bind name holds an accented letter.
    for (const auto &c : cases)
        EXPECT_EQ(Translate(QString::fromUtf8(c.Oracle)).Sql, QString::fromUtf8(c.Sqlite))
            << c.Oracle;
}

// A database link: the linked database's file is attached under the schema "@LINK", so its
// tables, sequences and routines are names of that schema.
TEST(Translator, NamesOverADatabaseLink)
{
    // A linked table is written with the link as schema, "@MASTER"."ORLEX_VEN.LOTE", but a linked
    // sequence carries it inside the function's argument, 'ORLEX_VEN.SQ_LOTE@MASTER'. In the
    // UPDATE the alias is introduced by AS and `set l.peso` loses its prefix, because SQLite
    // accepts only bare column names on the left side of SET.
    const struct {
        const char *Oracle;
        // With a link given here, tables and sequences that name no link of their own are taken
        // from the linked database, while dual stays local. Naming the same link again in the text
        // is accepted, and its letter case does not matter.
        const char *Link; // the statement runs over this link (a routine of the linked database)
        const char *Sqlite;
        // The expected links in upper case, joined by commas. A link used twice is listed once, as
        // in the INSERT that takes both its table and its sequence from @master. `dual@master` is
        // listed too, although the translated text no longer mentions it.
        const char *Links;
    } cases[] = {
        {"select i.peso from orlex_ven.item_pedido_lote@master i where i.id = :id", "",
         "select i.peso from \"@MASTER\".\"ORLEX_VEN.ITEM_PEDIDO_LOTE\" i where i.id = ?1",
         "MASTER"},
        {"select item_pedido_lote.peso from orlex_ven.item_pedido_lote@master", "",
         "select \"@MASTER\".\"ORLEX_VEN.ITEM_PEDIDO_LOTE\".peso from "
         "\"@MASTER\".\"ORLEX_VEN.ITEM_PEDIDO_LOTE\"",
         "MASTER"},
        {"select a.x, b.y from orlex_ven.a a join orlex_ven.b@master b on b.id = a.id", "",
         "select a.x, b.y from \"ORLEX_VEN.A\" a join \"@MASTER\".\"ORLEX_VEN.B\" b on b.id = "
         "a.id",
         "MASTER"},
        {"insert into orlex_ven.lote@master (id, peso) select orlex_ven.sq_lote.nextval@master, "
         "peso from orlex_ven.lote where id = :id",
         "",
         "insert into \"@MASTER\".\"ORLEX_VEN.LOTE\"(id, peso) select "
         "ORA_NEXTVAL('ORLEX_VEN.SQ_LOTE@MASTER'), peso from \"ORLEX_VEN.LOTE\" where id = ?1",
         "MASTER"},
        {"update orlex_ven.lote@master l set l.peso = 1 where l.id = 2", "",
         "update \"@MASTER\".\"ORLEX_VEN.LOTE\" AS l set peso = 1 where l.id = 2", "MASTER"},
        {"delete orlex_ven.lote@Master where id = 2", "",
         "delete FROM \"@MASTER\".\"ORLEX_VEN.LOTE\" where id = 2", "MASTER"},
        {"select 1 from dual@master", "", "select 1 from DUAL", "MASTER"},
        // a statement of a routine running on the linked database
        {"select l.peso, orlex_ven.sq_lote.currval from orlex_ven.lote l, dual where l.id = 1",
         "master",
         "select l.peso, ORA_CURRVAL('ORLEX_VEN.SQ_LOTE@MASTER') from "
         "\"@MASTER\".\"ORLEX_VEN.LOTE\" l, dual where l.id = 1",
         "MASTER"},
        {"select peso from orlex_ven.lote@master", "MASTER",
         "select peso from \"@MASTER\".\"ORLEX_VEN.LOTE\"", "MASTER"},
    };
    for (const auto &c : cases) {
        const Translation tr =
            Translate(QString::fromUtf8(c.Oracle), {}, QString::fromLatin1(c.Link));
        EXPECT_EQ(tr.Sql, QString::fromUtf8(c.Sqlite)) << c.Oracle;
        // A text naming "@MASTER" prepares in SQLite only while a schema of that name is attached,
        // so the list has to agree with the text produced by the same translation.
        EXPECT_EQ(tr.Links.join(u','), QString::fromLatin1(c.Links)) << c.Oracle;
    }
    EXPECT_TRUE(Translate(QStringLiteral("select peso from orlex_ven.lote")).Links.isEmpty());
    // a routine of the linked database cannot reach a third one
    QString msg;
    // The message is empty until the catch fills it. If nothing is thrown it stays empty and the
    // check below fails, so one expectation covers both that the statement is refused and how the
    // refusal is worded.
    try {
        // The third argument is the link the statement already runs over, and the text asks for a
        // different one. The last pair above, which names the same link in both places, is the
        // accepted counterpart.
        Translate(QStringLiteral("select a from orlex_ven.lote@filial"), {},
                  QStringLiteral("MASTER"));
    } catch (const EDatabaseError &e) {
        msg = e.Message();
    }
    EXPECT_TRUE(msg.contains(QStringLiteral("@FILIAL in a statement run over the database link "
                                            "@MASTER")))
        << msg.toStdString();
}

// Each kind is decided from the text alone, without a connection. Statements that return rows,
// change rows, define objects or end a transaction must stay apart even where their first word is
// not the obvious one.
TEST(Translator, ClassifiesStatements)
{
    using K = Translation::Kind;
    // A query may open with WITH, so looking for a leading SELECT would not be enough to recognise
    // it.
    EXPECT_EQ(
        Translate(QStringLiteral("with x as (select 1 a from dual) select a from x")).StatementKind,
        K::Query);
    EXPECT_EQ(Translate(QStringLiteral("insert into t values (1)")).StatementKind, K::Dml);
    EXPECT_EQ(Translate(QStringLiteral("create table t (x number)")).StatementKind, K::Ddl);
    EXPECT_EQ(Translate(QStringLiteral("commit")).StatementKind, K::Commit);
    EXPECT_EQ(Translate(QStringLiteral("rollback")).StatementKind, K::Rollback);
    // This form of SET is accepted with a kind of its own, unlike `set role all` and `set role
    // none`, which the next test expects to be refused.
    EXPECT_EQ(Translate(QStringLiteral("set transaction read only")).StatementKind, K::NoOp);
    // SET ROLE goes to the role handler; its password never shows in the texts
    const struct {
        const char *Sql;
        // An unquoted role name is turned to upper case and a quoted one is kept, so `a` is
        // expected as A and `"b"` as b. A password may start with a digit, which an ordinary name
        // may not, and a quoted one loses its quotes but keeps its blank and letter case.
        QVector<Translation::RoleItem> Roles;
    } roles[] = {
        {"SET ROLE ORLEX_USER IDENTIFIED BY 9SEGREDO1", {{"ORLEX_USER", "9SEGREDO1"}}},
        {"set role orlex_user identified by \"Se gredo\";", {{"ORLEX_USER", "Se gredo"}}},
        {"SET ROLE a IDENTIFIED BY SEGREDO2, \"b\"", {{"A", "SEGREDO2"}, {"b", ""}}},
    };
    for (const auto &c : roles) {
        const Translation t = Translate(QString::fromUtf8(c.Sql));
        EXPECT_EQ(t.StatementKind, K::SetRole) << c.Sql;
        // This must stop the test on a mismatch: the loop runs to the size of the translated list
        // but also indexes the expected one, and would read past its end if the translation
        // returned more roles.
        ASSERT_EQ(t.Roles.size(), c.Roles.size()) << c.Sql;
        for (int i = 0; i < t.Roles.size(); ++i) {
            EXPECT_EQ(t.Roles[i].Role, c.Roles[i].Role) << c.Sql;
            EXPECT_EQ(t.Roles[i].Password, c.Roles[i].Password) << c.Sql;
            // QString::contains is true for an empty argument, so a role without a password has to
            // be skipped or the two checks below would fail for it.
            if (!c.Roles[i].Password.isEmpty()) {
                // The search uses the password as parsed, without its quotes, so it finds a leak
                // whichever way the text wrote it. Both the translated text and the kept original
                // are checked, since either may end up in a message.
                EXPECT_FALSE(t.Sql.contains(c.Roles[i].Password)) << t.Sql.toStdString();
                EXPECT_FALSE(t.Original.contains(c.Roles[i].Password)) << c.Sql;
            }
        }
        // For a single role the mask itself must be present, which shows that the password was
        // replaced and not merely cut out. The case with two roles is exempt from this check and
        // relies on the two above.
        EXPECT_TRUE(t.Roles.size() == 2 || t.Sql.contains(QStringLiteral("********"))) << c.Sql;
    }
}

// A refusal is part of the contract: the translator must throw EDatabaseError and name the
// construct, not pass on text that SQLite would reject obscurely or run with another meaning.
TEST(Translator, RefusesWhatItCannotRunNamingIt)
{
    // The ROWNUM cases mark where LIMIT cannot take its place. LIMIT cuts the whole result, so for
    // `rownum = 1 or a = 2` it would also drop later rows having a = 2, and in a UNION it would
    // cut the rows of the other arm too. A computed limit such as `1 + 1` is refused as well,
    // though a plain number or a lone bind is accepted.
    const struct {
        const char *Sql;
        // A fragment looked for anywhere in the message, with letter case counting: SQL words are
        // reported in upper case even when the input has them in lower case. Where a text holds
        // two unsupported operators, as in `a & 1, a | 2`, the first one is named.
        const char *Names;
    } cases[] = {
        {"select * from a, b where a.x = b.x(+)", "(+)"},
        {"select * from a, b where a.x = b.x (+)", "(+)"},
        {"select level from dual connect by level < 3", "CONNECT BY"},
        {"select * from t start with id = 1", "START WITH"},
        {"merge into t using u on (t.a = u.a) when matched then update set b = 1", "MERGE"},
        {"declare cursor c is select 1 from dual; begin null; end;", "declaração CURSOR"},
        {"declare x boolean; begin null; end;", "variável do tipo BOOLEAN"},
        {"begin declare x number; begin null; end; end;", "PL/SQL DECLARE em um bloco"},
        {"select a from t where rownum > 5", "ROWNUM"},
        {"select a from t where rownum = 1 or a = 2", "ROWNUM"},
        {"select a into :x from t", "INTO"},
        {"select a from t where rownum = 1 union select b from u", "ROWNUM"},
        {"begin while 1 = 1 loop null; end loop; end;", "WHILE"},
        {"begin if sql%isopen then null; end if; end;", "SQL%ISOPEN"},
        {"begin null; exception when no_data_found then null; end;",
         "tratador de exceção que não é WHEN OTHERS"},
        {"begin null; exception when others then null; when no_data_found then null; end;",
         "tratador de exceção que não é WHEN OTHERS"},
        {"begin raise; end;", "RAISE fora de um tratador de exceção"},
        {"begin null; exception when others then :m := sqlerrm(-1); end;",
         "SQLERRM com um número de erro"},
        {"begin null; exception when others then raise program_error; end;",
         "RAISE de uma exceção nomeada"},
        {"begin loop null; end loop; end;", "PL/SQL LOOP"},
        {"begin for i in 1 .. 3 loop null; end loop; end;", "laço FOR numérico"},
        {"declare c number; begin for r in c loop null; end loop; end;",
         "laço FOR sobre um cursor"},
        {"begin for r in (select 1 from dual) loop exit; end loop; end;", "PL/SQL EXIT"},
        {"begin select 1 from dual; end;", "SELECT sem INTO"},
        {"select date('now') from dual", "função DATE"},
        {"select iif(a = 1, 2, 3) from t", "função IIF"},
        {"select cast(a as blob) from t", "CAST para BLOB"},
        {"select dbms_lob.instr(a, 'x') from t", "DBMS_LOB.INSTR"},
        {"select trim(leading '0' a) from t", "sem FROM"},
        {"set role all", "SET ROLE ALL"},
        {"set role none", "SET ROLE NONE"},
        {"set role r identified by p q", "SET ROLE nesta forma"},
        {"select listagg(a, ',') within group (order by a) from t", "WITHIN GROUP"},
        {"update t set a = 1 returning b into :x", "RETURNING"},
        {"insert all into t values (1) select * from dual", "INSERT ALL"},
        {"select (a)@link from t", "database link @LINK depois de algo que não é um nome"},
        {"select x.a@link from t x", "X.A@LINK (um database link depois de uma coluna)"},
        {"select f@link(1) from dual", "F@LINK"},
        {"select dbms_lob.getlength@link(a) from t", "DBMS_LOB.GETLENGTH@LINK"},
        {"select count(*) from a, b where a.x = b.x and rownum = 1", "sobre mais de uma tabela"},
        {"select a.x from a join b on b.x = a.x where rownum <= 2 order by a.x",
         "sobre mais de uma tabela"},
        {"select a from t where rownum <= 1 + 1", "ROWNUM comparado com uma expressão"},
        {"select a from t where rownum <= :n * 2", "ROWNUM comparado com uma expressão"},
        // what SQLite would read with a meaning of its own
        {"select a % 2 from t", "operador %"},
        {"select a & 1, a | 2 from t", "operador &"},
        {"select ~a from t", "operador ~"},
        {"select a from t where b = ?", "operador ?"},
        {"select [a] from t", "operador ["},
        {"select `a` from t", "operador `"},
        {"select a from t where b = $x", "operador $"},
        {"select a from t where a is b", "IS que não é IS [NOT] NULL"},
        {"select a from t where a is not distinct from b", "IS que não é IS [NOT] NULL"},
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that each case starts empty. A message left over from the
        // previous case could otherwise hide a statement that was not refused.
        QString msg;
        try {
            Translate(QString::fromUtf8(c.Sql));
        } catch (const EDatabaseError &e) {
            msg = e.Message();
        }
        // Oracle's number and words, then the reason in the user's language
        EXPECT_TRUE(msg.startsWith(QStringLiteral("ORA-00900: invalid SQL statement (não "
                                                  "suportado pelo banco de dados embutido: ")) &&
                    msg.contains(QString::fromUtf8(c.Names)))
            << c.Sql << " -> " << msg.toStdString();
    }
    QString msg;
    try {
        // An unclosed quote is an error in the text itself, not an unsupported construct, so it
        // carries its own Oracle number instead of the ORA-00900 wording that the cases above
        // share.
        Translate(QStringLiteral("select 'open from dual"));
    } catch (const EDatabaseError &e) {
        msg = e.Message();
    }
    EXPECT_TRUE(msg.startsWith(QStringLiteral("ORA-01756"))) << msg.toStdString();
}

// Parentheses and CASE nest at most 1,000 deep, as SQLite's expression trees: deeper text is
// refused with a clear error instead of exhausting the stack in the recursive passes.
TEST(Translator, CapsTheNestingOfParenthesesAndCase)
{
    // Wraps the number 1 in `depth` levels: depth 2 with parentheses gives `select ((1)) from
    // dual`.
    auto nested = [](int depth, const QString &open, const QString &close) {
        return QStringLiteral("select ") + open.repeated(depth) + u'1' + close.repeated(depth) +
               QStringLiteral(" from dual");
    };
    // The blanks at the ends matter, because the pieces are repeated back to back and the words
    // would otherwise run together.
    const QString caseOpen = QStringLiteral("case when 1 = 1 then "),
                  caseClose = QStringLiteral(" end");
    // The texts try the cap from several sides. 1001 is the first depth over it, and 20000 shows
    // that the refusal comes before the recursion gets deep. The mixed text has 600 parentheses
    // and 600 CASEs, each kind below the cap alone but 1200 levels together, so both must share
    // one count. The last text nests function calls in a PL/SQL assignment, which has to be capped
    // like a plain query.
    for (const QString &sql :
         {nested(1001, QStringLiteral("("), QStringLiteral(")")),
          nested(20000, QStringLiteral("("), QStringLiteral(")")),
          nested(1001, caseOpen, caseClose),
          nested(600, QStringLiteral("(") + caseOpen, caseClose + u')'),
          QStringLiteral("begin :r := ") + QStringLiteral("nvl(").repeated(5000) + u'1' +
              QStringLiteral(", 0)").repeated(5000) + QStringLiteral("; end;")}) {
        QString msg;
        try {
            Translate(sql);
        } catch (const EDatabaseError &e) {
            msg = e.Message();
        }
        EXPECT_TRUE(msg.contains(QStringLiteral("aninhados em mais de 1000 níveis")))
            << sql.left(60).toStdString() << " -> " << msg.toStdString();
    }
    // Exactly 1000 levels must still pass, which together with the 1001 above pins the boundary.
    // Only acceptance is checked here, not the text produced.
    EXPECT_NO_THROW(Translate(nested(1000, QStringLiteral("("), QStringLiteral(")"))));
    EXPECT_NO_THROW(Translate(nested(500, caseOpen, caseClose)));
}

// An expression of more than 1,000 operators (each a level of the translated text, as SQLite
// counts them) is refused as it is read: a chain of 100,000 in a fraction of a second (it took
// half a minute, its text built operator by operator); 1,000 still translate.
TEST(Translator, CapsTheOperatorsOfAnExpression)
{
    // Puts `operators` operators between one more operand than that: two of " + " give `select 1 +
    // 1 + 1 from dual`. The source has no parentheses, so the nesting cap does not apply to it.
    auto chain = [](int operators, const QString &op) {
        return QStringLiteral("select 1") + (op + u'1').repeated(operators) +
               QStringLiteral(" from dual");
    };
    // Arithmetic turns into calls nested to the left, as in ORA_SUB(ORA_ADD(a, b), c), so each
    // operator adds a level to the output although the source is flat. A chain of || is held to
    // the same cap even though it is gathered into a single ORA_CONCAT call. The last text puts
    // its chain in a WHERE, after a comparison, and repeats one bind, so the cap is not tied to
    // the select list or to literals.
    for (const QString &sql :
         {chain(1001, QStringLiteral(" + ")), chain(100000, QStringLiteral("+")),
          chain(5000, QStringLiteral(" * ")), chain(5000, QStringLiteral(" || ")),
          QStringLiteral("select * from dual where 1 = 1") +
              QStringLiteral(" - :a").repeated(5000)}) {
        QString msg;
        try {
            Translate(sql);
        } catch (const EDatabaseError &e) {
            msg = e.Message();
        }
        EXPECT_TRUE(msg.contains(QStringLiteral("uma expressão de mais de 1000 operadores")))
            << sql.left(60).toStdString() << " -> " << msg.left(200).toStdString();
    }
    // The boundary from the accepted side: 1000 operators pass where 1001 are refused.
    EXPECT_NO_THROW(Translate(chain(1000, QStringLiteral(" + "))));
}

// A PL/SQL block is not rewritten as one SQL text but split into steps, one for each statement
// between BEGIN and END. The assignment from a routine call, NULL and COMMIT therefore give three
// steps in source order.
TEST(Translator, BlocksBecomeSteps)
{
    Routine f;
    f.Name = QStringLiteral("ORLEX.PKG_TRAD.F");
    // The block below passes exactly two arguments, the only number this routine takes.
    f.MinArgs = f.MaxArgs = 2;
    // A stub that returns a null value is enough, since the test translates the block and never
    // runs it.
    f.Call = [](Connection &, QVector<QVariant> &) { return QVariant(); };
    // Registered before the translation so that the call in the block can be matched to it. The
    // registry is one shared instance and nothing here removes the entry again, so the name should
    // not clash with a routine of another test.
    RoutineRegistry::Instance().Register(f);
    const Translation t = Translate(
        QStringLiteral("BEGIN :r := orlex.pkg_trad.f(:a, :a || 'x'); NULL; COMMIT; END;"));
    // ASSERT is needed here, as for the two sizes below: the checks that follow index into the
    // block and its arguments.
    ASSERT_EQ(t.StatementKind, Translation::Kind::Block);
    // Names are listed once, by first appearance: `:a` is used twice in the call but has one
    // entry, after `r`, the target of the assignment.
    EXPECT_EQ(t.Params, (QStringList{QStringLiteral("r"), QStringLiteral("a")}));
    ASSERT_EQ(t.Block.size(), 3);
    EXPECT_EQ(t.Block[0].Routine, QStringLiteral("ORLEX.PKG_TRAD.F"));
    // The target is a position in Params, so 0 means that the result of the call goes to `:r`.
    EXPECT_EQ(t.Block[0].Target, 0);
    ASSERT_EQ(t.Block[0].Args.size(), 2);
    // An argument that is just a bind is kept as its position in Params, here 1 for `:a`.
    EXPECT_EQ(t.Block[0].Args[0].Param, 1);
    // An argument that is an expression is kept as source text, with the bind still by name and ||
    // not yet turned into ORA_CONCAT.
    EXPECT_EQ(t.Block[0].Args[1].Expr, QStringLiteral(":a || 'x'"));
    // NULL does nothing but still gets a step, so steps and statements correspond one to one.
    EXPECT_EQ(t.Block[1].StepKind, BlockStep::Kind::Null);
    EXPECT_EQ(t.Block[2].StepKind, BlockStep::Kind::Commit);
}

} // namespace
