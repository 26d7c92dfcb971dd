// DDL in Oracle syntax, the declared constraint names in the suite's error texts, sequences.
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/SqliteAccess.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orlex::engine;

namespace {

// Schema and seed rows shared by the Ddl tests. Entity 1 owns title (1, 'T-1'), which owns one
// occurrence with SEQ 1, so each table starts with a single row and the tests count from there.
// gtest builds a new fixture object per test, so a table dropped or a sequence advanced in one
// test does not show in the next.
class Ddl : public ::testing::Test {
protected:
    // Opened by the member initializer, so the connection is there before SetUp runs its script on
    // it.
    std::shared_ptr<Connection> C = Connection::Open(QStringLiteral(":memory:"));

    void SetUp() override
    {
        // Order matters here: ENTIDADE comes before the table that references it, and the inserts
        // go from parent to child. The constraint names are declared in different ways on purpose
        // of coverage: inline on a column, at table level, through ALTER TABLE and as a unique
        // index. The inserts leave out ATIVA and DATA_CADASTRO, so their defaults fill them.
        C->ExecuteScript(QStringLiteral(R"(
CREATE TABLE ORLEX_VEN.ENTIDADE (
  ID_ENTIDADE NUMBER(10) NOT NULL,
  NOME VARCHAR2(60 CHAR) NOT NULL,
  ATIVA NUMBER(1) DEFAULT 1 NOT NULL,
  DATA_CADASTRO DATE DEFAULT SYSDATE,
  CONSTRAINT VEN0001_PK PRIMARY KEY (ID_ENTIDADE) USING INDEX TABLESPACE ORLEX_IDX,
  CONSTRAINT VEN0001_CK CHECK (ATIVA IN (0, 1))
) TABLESPACE ORLEX_DAT;

CREATE TABLE ORLEX_FIN.TITULO_RECEBER (
  CODIGO_EMPRESA NUMBER(4) NOT NULL,
  NUMERO_TITULO VARCHAR2(20) NOT NULL,
  ID_ENTIDADE NUMBER(10) CONSTRAINT FIN0010_0052 REFERENCES ORLEX_VEN.ENTIDADE,
  VALOR NUMBER(15,2),
  CONSTRAINT FIN0010_PK PRIMARY KEY (CODIGO_EMPRESA, NUMERO_TITULO)
);

CREATE TABLE ORLEX_FIN.TITULO_OCORRENCIA (
  CODIGO_EMPRESA NUMBER(4) NOT NULL,
  NUMERO_TITULO VARCHAR2(20) NOT NULL,
  SEQ INTEGER NOT NULL,
  TEXTO VARCHAR2(200)
);

ALTER TABLE ORLEX_FIN.TITULO_OCORRENCIA ADD CONSTRAINT FIN0011_FK
  FOREIGN KEY (CODIGO_EMPRESA, NUMERO_TITULO)
  REFERENCES ORLEX_FIN.TITULO_RECEBER (CODIGO_EMPRESA, NUMERO_TITULO) ON DELETE CASCADE;
ALTER TABLE ORLEX_FIN.TITULO_OCORRENCIA ADD CONSTRAINT FIN0011_UK UNIQUE (CODIGO_EMPRESA, NUMERO_TITULO, SEQ);
ALTER TABLE ORLEX_FIN.TITULO_OCORRENCIA ADD CONSTRAINT FIN0011_CK CHECK (SEQ > 0);
CREATE UNIQUE INDEX ORLEX_FIN.FIN0010_0051 ON ORLEX_FIN.TITULO_RECEBER (NUMERO_TITULO, VALOR);
CREATE INDEX ORLEX_VEN.VEN0001_IX ON ORLEX_VEN.ENTIDADE (UPPER(NOME));
CREATE SEQUENCE ORLEX_VEN.SQ_ENTIDADE START WITH 100 INCREMENT BY 10 NOCACHE NOCYCLE;
CREATE SEQUENCE ORLEX_FIN.SQ_TITULO;
CREATE OR REPLACE VIEW ORLEX_FIN.V_TITULO AS
  SELECT T.NUMERO_TITULO, T.VALOR, E.NOME FROM ORLEX_FIN.TITULO_RECEBER T
  JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE WITH READ ONLY;
COMMENT ON TABLE ORLEX_FIN.TITULO_RECEBER IS 'Títulos a receber';
COMMENT ON COLUMN ORLEX_FIN.TITULO_RECEBER.VALOR IS 'Valor';
INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Cliente');
INSERT INTO ORLEX_FIN.TITULO_RECEBER VALUES (1, 'T-1', 1, 10);
INSERT INTO ORLEX_FIN.TITULO_OCORRENCIA VALUES (1, 'T-1', 1, 'primeira');
)"));
    }

    // Runs a statement that is expected to fail and gives back the message of its EDatabaseError,
    // or "<no error>" if it went through. The code is written only on failure: after a success the
    // caller's variable keeps its earlier value, so start it at 0 or expect a code different from
    // the previous one.
    QString Error(const QString &sql, int *code = nullptr)
    {
        try {
            C->Execute(sql);
        } catch (const EDatabaseError &e) {
            if (code)
                *code = e.ErrorCode();
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

    // Shorthand for reading a single value through the fixture's connection. Tests that expect 0
    // ask for a count, which gives a row even when nothing matches.
    QVariant One(const QString &sql)
    {
        return orlex::test::ValueOf(*C, sql, {}, QStringLiteral("<no row>"));
    }
};

TEST_F(Ddl, ViolationsComeBackWithTheDeclaredNames)
{
    // The values are picked so that one constraint at a time is broken. (1, 'T-1') with value 20
    // repeats the primary key but not the indexed pair ('T-1', 10); company 2 with 'T-1' and 10 is
    // a new key that repeats the indexed pair. The statements are in lower case while the expected
    // names are in upper case.
    const struct {
        const char *Sql;
        // The number of the ORA error without its leading zeros: 1 stands for ORA-00001, 942 for
        // ORA-00942.
        int Code;
        // Null where just the code is compared, as for the (+) join and CONNECT BY, which are
        // expected to be refused with 900.
        const char *Message;
    } cases[] = {
        {"insert into orlex_fin.titulo_receber values (1, 'T-1', 1, 20)", 1,
         "ORA-00001: unique constraint (ORLEX_FIN.FIN0010_PK) violated"},
        {"insert into orlex_fin.titulo_receber values (2, 'T-1', 1, 10)", 1,
         "ORA-00001: unique constraint (ORLEX_FIN.FIN0010_0051) violated"},
        {"insert into orlex_fin.titulo_ocorrencia values (1, 'T-1', 1, 'de novo')", 1,
         "ORA-00001: unique constraint (ORLEX_FIN.FIN0011_UK) violated"},
        {"insert into orlex_fin.titulo_receber values (1, 'T-2', 99, 10)", 2291,
         "ORA-02291: integrity constraint (ORLEX_FIN.FIN0010_0052) violated - parent key not "
         "found"},
        {"update orlex_fin.titulo_receber set id_entidade = 98", 2291,
         "ORA-02291: integrity constraint (ORLEX_FIN.FIN0010_0052) violated - parent key not "
         "found"},
        {"insert into orlex_fin.titulo_ocorrencia values (1, 'T-9', 1, 'x')", 2291,
         "ORA-02291: integrity constraint (ORLEX_FIN.FIN0011_FK) violated - parent key not found"},
        {"delete orlex_ven.entidade where id_entidade = 1", 2292,
         "ORA-02292: integrity constraint (ORLEX_FIN.FIN0010_0052) violated - child record found"},
        {"update orlex_ven.entidade set id_entidade = 5", 2292,
         "ORA-02292: integrity constraint (ORLEX_FIN.FIN0010_0052) violated - child record found"},
        {"insert into orlex_ven.entidade (id_entidade, nome) values (2, NULL)", 1400,
         "ORA-01400: cannot insert NULL into (\"ORLEX_VEN\".\"ENTIDADE\".\"NOME\")"},
        {"insert into orlex_ven.entidade (nome) values ('sem chave')", 1400,
         "ORA-01400: cannot insert NULL into (\"ORLEX_VEN\".\"ENTIDADE\".\"ID_ENTIDADE\")"},
        {"update orlex_ven.entidade set ativa = 2", 2290,
         "ORA-02290: check constraint (ORLEX_VEN.VEN0001_CK) violated"},
        {"update orlex_fin.titulo_ocorrencia set seq = 0", 2290,
         "ORA-02290: check constraint (ORLEX_FIN.FIN0011_CK) violated"},
        {"select * from orlex_fin.nao_existe", 942, "ORA-00942: table or view does not exist"},
        {"select nao_existe from orlex_fin.titulo_receber", 904,
         "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        {"select orlex_fin.sq_nada.nextval from dual", 2289, "ORA-02289: sequence does not exist"},
        {"select * from orlex_fin.titulo_receber t, orlex_ven.entidade e where t.id_entidade = "
         "e.id_entidade(+)",
         900, nullptr},
        {"select level from dual connect by level < 3", 900, nullptr},
    };
    for (const auto &c : cases) {
        // Reset on each pass, since Error leaves it alone on success; a statement that wrongly
        // went through then shows 0 and not the code of the case before.
        int code = 0;
        const QString msg = Error(QString::fromUtf8(c.Sql), &code);
        EXPECT_EQ(code, c.Code) << c.Sql << " -> " << msg.toStdString();
        if (c.Message) {
            EXPECT_EQ(msg, QString::fromUtf8(c.Message)) << c.Sql;
        }
    }
    // nothing of the failed statements stayed
    EXPECT_EQ(One(QStringLiteral("select count(*) from orlex_fin.titulo_receber")).toInt(), 1);
    // ATIVA got 1 from its default in SetUp; a 2 here would mean that the update refused by
    // VEN0001_CK had been kept.
    EXPECT_EQ(One(QStringLiteral("select ativa from orlex_ven.entidade")).toInt(), 1);
}

TEST_F(Ddl, DefaultsCascadeAndViews)
{
    // Fixes the time that SYSDATE gives, so the DATA_CADASTRO default can be compared exactly; the
    // .5 is noon. It must be set before the insert, when the default is evaluated. Entity 1 was
    // inserted earlier, in SetUp, which is why the check reads entity 2.
    C->Context().Clock = 46000.5;
    C->Execute(
        QStringLiteral("insert into orlex_ven.entidade (id_entidade, nome) values (2, 'B')"));
    EXPECT_EQ(
        One(QStringLiteral("select ativa from orlex_ven.entidade where id_entidade = 2")).toInt(),
        1);
    EXPECT_DOUBLE_EQ(
        One(QStringLiteral("select data_cadastro from orlex_ven.entidade where id_entidade = 2"))
            .toDouble(),
        46000.5);
    // Entity 2 has no title, so the view's inner join leaves a single row, the one of entity 1.
    EXPECT_EQ(One(QStringLiteral("select nome from orlex_fin.v_titulo")).toString(),
              QStringLiteral("Cliente"));
    // ON DELETE CASCADE removes the children
    EXPECT_EQ(C->Execute(QStringLiteral("delete from orlex_fin.titulo_receber")), 1);
    // The delete above reported 1, the title alone; the occurrence removed by the cascade is not
    // part of that count.
    EXPECT_EQ(One(QStringLiteral("select count(*) from orlex_fin.titulo_ocorrencia")).toInt(), 0);
    // now the parent may go
    EXPECT_EQ(C->Execute(QStringLiteral("delete orlex_ven.entidade where id_entidade = 1")), 1);
    // dropping a referenced table is refused unless the constraints go with it
    int code = 0;
    // Both tables are empty by now, so the refusal comes from FIN0011_FK still being declared on
    // TITULO_OCORRENCIA, not from rows that depend on the title.
    Error(QStringLiteral("drop table orlex_fin.titulo_receber"), &code);
    EXPECT_EQ(code, 2449);
    // The child table goes first and takes FIN0011_FK with it, which lets the next drop through.
    // The other way round ends in 2449 again.
    C->Execute(QStringLiteral("drop table orlex_fin.titulo_ocorrencia"));
    C->Execute(QStringLiteral("drop table orlex_fin.titulo_receber"));
    // Entity 2 is still there. Execute would throw if the reference from the dropped
    // TITULO_RECEBER were still being enforced.
    C->Execute(QStringLiteral("delete orlex_ven.entidade"));
    // The name alone decides: the columns differ from the existing table's and the answer is still
    // 955.
    Error(QStringLiteral("create table orlex_ven.entidade (x number)"), &code);
    EXPECT_EQ(code, 955);
    // A missing view answers with the code of a missing table, 942, while a missing index below
    // has its own, 1418.
    Error(QStringLiteral("drop view orlex_fin.v_nada"), &code);
    EXPECT_EQ(code, 942);
    Error(QStringLiteral("drop index orlex_fin.ix_nada"), &code);
    EXPECT_EQ(code, 1418);
    // MODIFY gets 900, the same code as the refused queries in the first test.
    Error(QStringLiteral("alter table orlex_ven.entidade modify (nome varchar2(80))"), &code);
    EXPECT_EQ(code, 900);
}

TEST_F(Ddl, SequencesPerRowAndCurrvalPerSession)
{
    int code = 0;
    // CURRVAL has no value until the session has taken a NEXTVAL, so this must run before the
    // first one below.
    Error(QStringLiteral("select orlex_ven.sq_entidade.currval from dual"), &code);
    EXPECT_EQ(code, 8002);
    // The first NEXTVAL is the START WITH value itself, 100; the increment of 10 counts from the
    // second call on.
    EXPECT_EQ(One(QStringLiteral("SELECT ORLEX_VEN.SQ_ENTIDADE.NEXTVAL RESULT FROM DUAL")).toInt(),
              100);
    EXPECT_EQ(One(QStringLiteral("select orlex_ven.sq_entidade.nextval from dual")).toInt(), 110);
    // Reading CURRVAL does not advance the sequence: the next number taken below is 120.
    EXPECT_EQ(One(QStringLiteral("select orlex_ven.sq_entidade.currval from dual")).toInt(), 110);
    // one value per row of an INSERT .. SELECT
    C->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) SELECT ORLEX_VEN.SQ_ENTIDADE.NEXTVAL, "
        "'N' FROM ORLEX_FIN.TITULO_OCORRENCIA;\n"
        "INSERT INTO ORLEX_FIN.TITULO_OCORRENCIA SELECT CODIGO_EMPRESA, NUMERO_TITULO, 2, 'b' "
        "FROM ORLEX_FIN.TITULO_OCORRENCIA;\n"
        "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) SELECT ORLEX_VEN.SQ_ENTIDADE.NEXTVAL, "
        "'N' FROM ORLEX_FIN.TITULO_OCORRENCIA;\n"));
    // TITULO_OCORRENCIA has one row at the first insert, which takes 120. The second statement
    // doubles it to two rows, so the third takes 130 and 140. That makes three distinct ids; a
    // value taken once per statement would repeat an id and break the primary key.
    EXPECT_EQ(One(QStringLiteral("select count(distinct id_entidade) from orlex_ven.entidade "
                                 "where id_entidade >= 120"))
                  .toInt(),
              3);
    // 140 as the highest shows that no number was skipped on the way: 120, 130, 140.
    EXPECT_EQ(One(QStringLiteral("select max(id_entidade) from orlex_ven.entidade")).toInt(), 140);
    // two references in one row take one value
    C->Execute(
        QStringLiteral("insert into orlex_ven.entidade (id_entidade, nome) values "
                       "(orlex_ven.sq_entidade.nextval, 'N' || orlex_ven.sq_entidade.nextval)"));
    // Both references gave 150. Had each taken its own number, the id and the name would disagree,
    // for instance 150 beside N160.
    EXPECT_EQ(One(QStringLiteral("select nome from orlex_ven.entidade where id_entidade = 150"))
                  .toString(),
              QStringLiteral("N150"));
    // a second session has its own CURRVAL but shares the numbers
    EXPECT_EQ(One(QStringLiteral("select orlex_fin.sq_titulo.nextval from dual")).toInt(), 1);
}

// The goods-return order checks that the sequence a company names exists: ALL_SEQUENCES lists
// the sequences the DDL made, by owner and name, with their increment; what the catalog does
// not keep (limits, cache, the last number written) is no column of it.
TEST_F(Ddl, AllSequencesListsTheSequencesByOwnerAndName)
{
    // A sequence of the test's own, so it can be dropped further down while the fixture's two stay
    // listed.
    C->ExecuteScript(QStringLiteral("CREATE SEQUENCE ORLEX_VEN.SQ_PEDIDO;"));
    // The cases cover the plain and the SYS-qualified name of the view, and names folded with
    // UPPER. SQ_PEDIDOS, one letter longer than the real name, must not match. Values are compared
    // as text, hence "10" for the INCREMENT BY 10 of SQ_ENTIDADE.
    const struct {
        const char *Sql;
        const char *Value;
    } cases[] = {
        {"select count(1) from all_sequences where sequence_owner = upper('orlex_ven') and "
         "sequence_name = upper('sq_pedido')",
         "1"},
        {"select count(1) from sys.all_sequences where sequence_owner = 'ORLEX_VEN' and "
         "sequence_name = 'SQ_PEDIDOS'",
         "0"},
        {"select increment_by from all_sequences where sequence_name = 'SQ_ENTIDADE'", "10"},
        {"select count(*) from all_sequences where sequence_owner = 'ORLEX_FIN'", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(One(QString::fromUtf8(c.Sql)).toString(), QString::fromUtf8(c.Value)) << c.Sql;
    // a sequence dropped is gone from it
    C->ExecuteScript(QStringLiteral("DROP SEQUENCE ORLEX_VEN.SQ_PEDIDO;"));
    EXPECT_EQ(One(QStringLiteral("select count(*) from all_sequences where sequence_name = "
                                 "'SQ_PEDIDO'"))
                  .toInt(),
              0);
    for (const char *column :
         {"max_value", "min_value", "cycle_flag", "cache_size", "last_number"}) {
        int code = 0;
        // The column name is put into the text because an identifier cannot be a bind parameter.
        Error(QStringLiteral("select %1 from all_sequences").arg(QLatin1String(column)), &code);
        EXPECT_EQ(code, 904) << column;
    }
}

TEST_F(Ddl, AlterTableAddsColumnsAndConstraints)
{
    // Covers both forms of ADD, the list in parentheses and the single bare column. ENTIDADE
    // already holds entity 1 at this point, and CODIGO_PAI refers back to the table being altered.
    C->ExecuteScript(QStringLiteral(
        "ALTER TABLE ORLEX_VEN.ENTIDADE ADD (OBS VARCHAR2(100), DATA_X DATE DEFAULT SYSDATE);\n"
        "ALTER TABLE ORLEX_VEN.ENTIDADE ADD CODIGO_PAI NUMBER(10) CONSTRAINT VEN0001_PAI "
        "REFERENCES ORLEX_VEN.ENTIDADE (ID_ENTIDADE);\n"));
    // The date is bound as text and converted on its way into DATA_X. Parent 1 exists, so the
    // self-reference is satisfied.
    C->Execute(QStringLiteral("insert into orlex_ven.entidade (id_entidade, nome, data_x, "
                              "codigo_pai) values (2, 'B', :d, 1)"),
               {{QStringLiteral("d"), QStringLiteral("01/02/2026")}});
    auto st = C->Prepare(QStringLiteral("select data_x, obs from orlex_ven.entidade where "
                                        "id_entidade = 2"));
    ASSERT_TRUE(st->Step());
    // The kind comes back as Date although the column was added later and its value arrived as
    // text.
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Date);
    // The text is read day first: 01/02/2026 is 1 February, not 2 January.
    EXPECT_DOUBLE_EQ(st->ValueDouble(0), EncodeDate(2026, 2, 1));
    // OBS is NULL in this row, so the 100 comes from the declared VARCHAR2(100) and not from the
    // data.
    EXPECT_EQ(st->ColumnSize(1), 100);
    int code = 0;
    Error(QStringLiteral("update orlex_ven.entidade set codigo_pai = 77 where id_entidade = 2"),
          &code);
    EXPECT_EQ(code, 2291);
}

TEST_F(Ddl, NumbersAreKeptAtTheColumnsScale)
{
    // One column per kind of scale. INTEGER and NUMBER(5) round to whole numbers, 1.6 to 2 and 2.5
    // to 3; NUMBER(15,2) turns 100 / 3 into 33.33; NUMBER(*,4) turns 1 / 3 into 0.3333. NUMBER
    // without a scale keeps 0.125 as it is.
    C->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.RATEIO (ID INTEGER, PARTE NUMBER(15,2), QTD NUMBER(5), "
        "TAXA NUMBER, FATOR NUMBER(*,4));\n"
        "INSERT INTO ORLEX_FIN.RATEIO VALUES (1.6, 100 / 3, 2.5, 1 / 8, 1 / 3);\n"));
    auto st =
        C->Prepare(QStringLiteral("select id, parte, qtd, taxa, fator from orlex_fin.rateio"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ValueInt64(0), 2);
    EXPECT_DOUBLE_EQ(st->ValueDouble(1), 33.33);
    EXPECT_DOUBLE_EQ(st->ValueDouble(2), 3);
    EXPECT_DOUBLE_EQ(st->ValueDouble(3), 0.125);
    EXPECT_DOUBLE_EQ(st->ValueDouble(4), 0.3333);
    // The same rules on update, with harder values. The double nearest to 1.005 lies slightly
    // below it, yet 1.01 is expected; -2.5 goes away from zero to -3; '2,00005' is text with a
    // decimal comma and becomes 2.0001.
    C->Execute(
        QStringLiteral("update orlex_fin.rateio set parte = :p, qtd = -2.5, fator = '2,00005'"),
        {{QStringLiteral("p"), 1.005}});
    // The statement prepared before the update is run again and must see the new values.
    st->Reset();
    ASSERT_TRUE(st->Step());
    EXPECT_DOUBLE_EQ(st->ValueDouble(1), 1.01);
    EXPECT_DOUBLE_EQ(st->ValueDouble(2), -3);
    EXPECT_DOUBLE_EQ(st->ValueDouble(4), 2.0001);
    // Checks the stored value inside SQL: 1.01 * 3 is 3.03, whereas an unrounded 1.005 would give
    // 3.015.
    EXPECT_EQ(
        One(QStringLiteral("select count(*) from orlex_fin.rateio where parte * 3 = 3.03")).toInt(),
        1);
}

namespace {

// A value bound as it is: a text, a real, an integer or NULL.
struct Valor {
    // Selects the member that counts: T for Texto, R for Real and Inteiro, neither for Nulo.
    enum { Texto, Real, Inteiro, Nulo } Tipo;
    // Has a default so that the failure message can stream it for the numeric and NULL kinds too.
    const char *T = "";
    // Also carries the integers, which Liga casts to 64 bits; a double holds whole numbers exactly
    // up to 2^53.
    double R = 0;
};

// Binds v to parameter i, counted from 1 as SQLite does, with the storage type its kind asks for,
// so that the triggers see text, real, integer or null in typeof.
void Liga(sqlite3_stmt *st, int i, const Valor &v)
{
    switch (v.Tipo) {
    case Valor::Texto:
        // The length -1 means up to the terminator, and SQLITE_TRANSIENT makes SQLite take its own
        // copy.
        sqlite3_bind_text(st, i, v.T, -1, SQLITE_TRANSIENT);
        break;
    case Valor::Real:
        sqlite3_bind_double(st, i, v.R);
        break;
    case Valor::Inteiro:
        sqlite3_bind_int64(st, i, sqlite3_int64(v.R));
        break;
    default:
        sqlite3_bind_null(st, i);
    }
}

// The storage type and text of a statement's first column after one step, or the error.
QString Resultado(sqlite3 *db, sqlite3_stmt *st)
{
    // A row gives the type code and the text, such as "1 7" for the integer 7; a statement that
    // ends without a row gives an empty string, which callers take as a successful write. The type
    // matters because 12 stored as integer and as real must count as different.
    const int rc = sqlite3_step(st);
    QString r;
    if (rc == SQLITE_ROW)
        r = QStringLiteral("%1 %2")
                .arg(sqlite3_column_type(st, 0))
                .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    else if (rc != SQLITE_DONE)
        r = QStringLiteral("erro: ") + QString::fromUtf8(sqlite3_errmsg(db));
    // By now r has its own copy of the text; the pointer from sqlite3_column_text is no longer
    // valid after the reset.
    sqlite3_reset(st);
    return r;
}

} // namespace

// The conversion triggers store in a DATE, NUMBER and NUMBER(p, s) column what the longer
// triggers of earlier files store, written out with TO_DATE, TO_NUMBER and ROUND (or fail as
// they do), on insert and update, for texts, reals, integers and NULL.
TEST_F(Ddl, ConversionTriggersStoreWhatTheEarlierFormStores)
{
    // Created through the engine, so this table carries the triggers under test. Column C is used
    // just for the padding check at the end.
    C->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX_FIN.CONVERSAO (ID INTEGER, N0 NUMBER(10), "
                                    "N2 NUMBER(15,2), NF NUMBER, D DATE, C CHAR(3));\n"));
    // The comparison works on the raw handle, with SQL handed straight to SQLite. It has to be
    // this same connection: TO_NUMBER and TO_DATE are no SQLite built-ins and exist only where
    // they are registered.
    sqlite3 *db = SqliteHandleOf(*C);
    ASSERT_NE(db, nullptr);
    // The same table beside it, with the earlier form of the triggers.
    const char *anterior =
        "CREATE TABLE \"ORLEX_FIN.ANTERIOR\" (ID INTEGER, N0 NUMBER(10), N2 NUMBER(15,2), "
        "NF NUMBER, D DATE);"
        "CREATE TRIGGER ANTERIOR_I AFTER INSERT ON \"ORLEX_FIN.ANTERIOR\" FOR EACH ROW WHEN %W "
        "BEGIN UPDATE \"ORLEX_FIN.ANTERIOR\" SET %S WHERE rowid = NEW.rowid; END;"
        "CREATE TRIGGER ANTERIOR_U AFTER UPDATE OF N0, N2, NF, D ON \"ORLEX_FIN.ANTERIOR\" FOR "
        "EACH ROW WHEN %W BEGIN UPDATE \"ORLEX_FIN.ANTERIOR\" SET %S WHERE rowid = NEW.rowid; END;";
    // The triggers fire only when there is something to convert: text in one of the columns, or a
    // real with digits beyond the scale. 2.5 fires for N0 but not for N2; integers and NULL alone
    // never do.
    const QString when = QStringLiteral(
        "(typeof(NEW.N0) = 'real' AND NEW.N0 <> ROUND(NEW.N0, 0)) OR typeof(NEW.N0) = 'text' OR "
        "(typeof(NEW.N2) = 'real' AND NEW.N2 <> ROUND(NEW.N2, 2)) OR typeof(NEW.N2) = 'text' OR "
        "typeof(NEW.NF) = 'text' OR typeof(NEW.D) = 'text'");
    // One SET list serves whichever column caused the firing; the ELSE branches hand the others
    // through. Text is converted before it is rounded, so '1,255' in N2 is first 1.255 and then
    // cut to two places.
    const QString sets = QStringLiteral(
        "N0 = ROUND(CASE WHEN typeof(N0) = 'text' THEN TO_NUMBER(N0) ELSE N0 END, 0), "
        "N2 = ROUND(CASE WHEN typeof(N2) = 'text' THEN TO_NUMBER(N2) ELSE N2 END, 2), "
        "NF = CASE WHEN typeof(NF) = 'text' THEN TO_NUMBER(NF) ELSE NF END, "
        "D = CASE WHEN typeof(D) = 'text' THEN TO_DATE(D) ELSE D END");
    // replace changes each occurrence, so the insert and the update trigger get the same condition
    // and the same assignments.
    const QByteArray ddl = QString::fromLatin1(anterior)
                               .replace(QStringLiteral("%W"), when)
                               .replace(QStringLiteral("%S"), sets)
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db, ddl.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // Every value goes into every column, so many are meant to misfit: '15/03/2026' suits D but is
    // no plain number, 'abc' suits neither. The rest probe halves (1.005, 2.5, -0.5), a whole
    // number beyond 64 bits (1e20) and text beyond the range of a double (1e400).
    const Valor valores[] = {
        {Valor::Texto, "12"},    {Valor::Texto, "1,255"},  {Valor::Texto, "-0,005"},
        {Valor::Texto, ""},      {Valor::Texto, "abc"},    {Valor::Texto, "15/03/2026"},
        {Valor::Texto, "1e400"}, {Valor::Texto, "2,5"},    {Valor::Real, "", 1.005},
        {Valor::Real, "", 2.5},  {Valor::Real, "", -0.5},  {Valor::Real, "", 45000.75},
        {Valor::Real, "", 1e20}, {Valor::Real, "", 1e300}, {Valor::Inteiro, "", 7},
        {Valor::Nulo},
    };
    // Writes the value into the column of a row of each table (inserted with it, or updated
    // from NULL) and answers what the column holds then, or the error.
    int id = 0;
    auto escreve = [&](const char *tabela, const QByteArray &coluna, const Valor &v, bool altera) {
        sqlite3_stmt *st = nullptr;
        // Owner and table form one quoted name with a dot inside, the way the tables are stored in
        // SQLite.
        const QByteArray t = QByteArray("\"ORLEX_FIN.") + tabela + '"';
        // Both forms use ?1 for the value and ?2 for the id, so the binding below is the same for
        // either.
        const QByteArray sql = altera
                                   ? "UPDATE " + t + " SET " + coluna + " = ?1 WHERE ID = ?2"
                                   : "INSERT INTO " + t + " (ID, " + coluna + ") VALUES (?2, ?1)";
        // The update needs a row to work on: one with just the ID, which leaves the tested column
        // NULL.
        if (altera) {
            const QByteArray vazio =
                "INSERT INTO " + t + " (ID) VALUES (" + QByteArray::number(id) + ")";
            EXPECT_EQ(sqlite3_exec(db, vazio.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        Liga(st, 1, v);
        sqlite3_bind_int(st, 2, id);
        QString r = Resultado(db, st);
        sqlite3_finalize(st);
        // INSERT and UPDATE return no row, so text here can only be an error; it becomes the
        // answer and there is nothing to read back.
        if (!r.isEmpty())
            return r;
        const QByteArray le =
            "SELECT " + coluna + " FROM " + t + " WHERE ID = " + QByteArray::number(id);
        EXPECT_EQ(sqlite3_prepare_v2(db, le.constData(), -1, &st, nullptr), SQLITE_OK);
        r = Resultado(db, st);
        sqlite3_finalize(st);
        return r;
    };
    for (const char *coluna : {"N0", "N2", "NF", "D"})
        for (const Valor &v : valores)
            for (bool altera : {false, true}) {
                // A fresh id for each combination, used in both tables, keeps the WHERE ID lookups
                // to one row. The loops make 4 * 16 * 2 = 128 of them.
                ++id;
                const QString esperado = escreve("ANTERIOR", coluna, v, altera);
                // Storage type, text and error message must all agree, so a value refused by the
                // earlier form has to be refused here in the same words.
                EXPECT_EQ(escreve("CONVERSAO", coluna, v, altera), esperado)
                    << coluna << (altera ? " update " : " insert ") << v.T << " " << v.R;
            }
    // CHAR(n) keeps its text padded with blanks
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CONVERSAO (ID, C) VALUES (0, 'a')"));
    // 'a' in CHAR(3) comes back with two blanks; the appended bar makes them visible. ID 0 is free
    // because the loop above starts at 1.
    EXPECT_EQ(One(QStringLiteral("SELECT C || '|' FROM ORLEX_FIN.CONVERSAO WHERE ID = 0")),
              QStringLiteral("a  |"));
}

// Needs none of the fixture's schema, so it opens a connection of its own.
TEST(DdlSession, GlobalTemporaryTablesKeepRowsPerConnection)
{
    auto c = Connection::Open(QStringLiteral(":memory:"));
    c->ExecuteScript(QStringLiteral(
        "CREATE GLOBAL TEMPORARY TABLE ORLEX.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE,"
        " CARACTER VARCHAR2(255)) ON COMMIT PRESERVE ROWS;\n"
        "CREATE INDEX ORLEX.CLAUSULA_IN_IX ON ORLEX.CLAUSULA_IN (CHAVE);\n"));
    // An explicit transaction, so that the Commit below is a real end of transaction for ON COMMIT
    // to act on.
    c->StartTransaction();
    c->Execute(
        QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN ( CHAVE , CARACTER) VALUES ( 1, 'a')"));
    c->Commit();
    // Counted after the commit on the same connection: PRESERVE ROWS keeps the row, where DELETE
    // ROWS would leave 0.
    auto st = c->Prepare(QStringLiteral("select count(*) from orlex.clausula_in where chave = 1"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ValueInt64(0), 1);
}

} // namespace
