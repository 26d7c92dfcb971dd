// Anonymous blocks with declared variables, assignments, IF/ELSIF/ELSE, FOR loops over a
// query, SELECT .. INTO and RAISE_APPLICATION_ERROR, in the shapes the screens run.
#include "platform/db/engine/Engine.h"
#include "tests/platform/db/engine/OracleFixture.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

void RegisterBlockRoutines()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // creates a title for an item and returns its key (a function called with a named argument)
    Routine gera;
    gera.Name = QStringLiteral("ORLEX_FIN.PKG_BLOCO.GERA_TITULO");
    gera.Params = {QStringLiteral("P_ID_ITEM")};
    gera.MinArgs = gera.MaxArgs = 1;
    gera.ResultKind = FieldKind::Float;
    gera.Call = [](Connection &c, QVector<QVariant> &a) {
        c.Execute(
            QStringLiteral("insert into orlex_fin.titulo values (orlex_fin.sq_titulo.nextval, "
                           ":item)"),
            {{QStringLiteral("item"), a[0]}});
        auto st = c.Prepare(QStringLiteral("select orlex_fin.sq_titulo.currval from dual"));
        st->Step();
        return st->Value(0);
    };
    RoutineRegistry::Instance().Register(gera);
    // a procedure with an OUT argument
    Routine conta;
    conta.Name = QStringLiteral("ORLEX_FIN.PKG_BLOCO.CONTA_TITULOS");
    conta.IsFunction = false;
    conta.Params = {QStringLiteral("P_ITEM"), QStringLiteral("P_QUANTIDADE")};
    conta.MinArgs = conta.MaxArgs = 2;
    conta.OutArgs = {1};
    conta.Call = [](Connection &c, QVector<QVariant> &a) {
        auto st =
            c.Prepare(QStringLiteral("select count(*) from orlex_fin.titulo where item = :i"));
        st->Bind(QStringLiteral("i"), a[0]);
        st->Step();
        a[1] = st->Value(0);
        return QVariant();
    };
    RoutineRegistry::Instance().Register(conta);
    // a procedure that refuses, as a package's RAISE_APPLICATION_ERROR does
    Routine recusa;
    recusa.Name = QStringLiteral("ORLEX_FIN.PKG_BLOCO.RECUSA");
    recusa.IsFunction = false;
    recusa.Call = [](Connection &, QVector<QVariant> &) -> QVariant {
        throw EDatabaseError(QStringLiteral("ORA-20010: Cliente bloqueado"), 20010);
    };
    RoutineRegistry::Instance().Register(recusa);
}

class Blocks : public OracleFixture {
protected:
    void SetUp() override
    {
        OracleFixture::SetUp();
        if (!C)
            return;
        RegisterBlockRoutines();
        C->Context().Clock = EncodeDateTime(2026, 3, 15, 10, 0, 0, 0);
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10) PRIMARY KEY,\n"
            "  CGC_MATRIZ VARCHAR2(14), LIMITE_CREDITO NUMBER(15,2), BLOQUEADO NUMBER(1));\n"
            "CREATE TABLE ORLEX_FIN.SOLICITACAO (ID NUMBER(10) PRIMARY KEY,\n"
            "  CODIGO_CLIENTE NUMBER(10), VALOR NUMBER(15,2), SITUACAO VARCHAR2(1));\n"
            "CREATE SEQUENCE ORLEX_FIN.SQ_SOLICITACAO START WITH 1;\n"
            "CREATE TABLE ORLEX_FIN.TITULO (ID NUMBER(10) PRIMARY KEY, ITEM NUMBER(10));\n"
            "CREATE SEQUENCE ORLEX_FIN.SQ_TITULO START WITH 100;\n"
            "CREATE TABLE ORLEX_FIN.LIGACAO (ID NUMBER(10), CODIGO_CLIENTE NUMBER(10),\n"
            "  CODIGO_REPRESENTANTE NUMBER(10));\n"
            "INSERT INTO ORLEX_FIN.CLIENTE VALUES (1, '11222333000181', 5000, 0);\n"
            "INSERT INTO ORLEX_FIN.CLIENTE VALUES (2, '11222333000181', 800, 1);\n"
            "INSERT INTO ORLEX_FIN.CLIENTE VALUES (3, '99888777000100', 300, 0);\n"
            "INSERT INTO ORLEX_FIN.CLIENTE VALUES (4, '11222333000181', 100, 0);\n"));
    }

    QString Rows(const QString &sql)
    {
        auto st = C->Prepare(sql);
        QStringList rows;
        while (st->Step()) {
            QStringList cells;
            for (int c = 0; c < st->ColumnCount(); ++c)
                cells << (st->IsNull(c) ? QStringLiteral("-") : st->Value(c).toString());
            rows << cells.join(u'|');
        }
        return rows.join(u',');
    }

    // Runs a block; returns its error's number, 0 when it ran.
    int Run(const QString &sql, const QHash<QString, QVariant> &binds = {},
            QString *message = nullptr)
    {
        try {
            C->Execute(sql, binds);
        } catch (const EDatabaseError &e) {
            if (message)
                *message = e.Message();
            return e.ErrorCode();
        }
        return 0;
    }
};

TEST_F(Blocks, AVariableTakesAFunctionsResultAndTheBlockCommits)
{
    auto st = C->Prepare(QStringLiteral(
        "DECLARE\n"
        "  sequencial_titulo_gerado NUMBER;\n"
        "BEGIN\n"
        "  sequencial_titulo_gerado := ORLEX_FIN.PKG_BLOCO.GERA_TITULO(p_id_item => :item);\n"
        "  UPDATE ORLEX_FIN.SOLICITACAO SET VALOR = sequencial_titulo_gerado WHERE ID = 1;\n"
        "  IF SQL%NOTFOUND THEN\n"
        "    INSERT INTO ORLEX_FIN.SOLICITACAO (ID, CODIGO_CLIENTE, VALOR, SITUACAO)\n"
        "    VALUES (1, :item, sequencial_titulo_gerado, 'P');\n"
        "  END IF;\n"
        "  :gerado := sequencial_titulo_gerado + 0.5;\n"
        "  COMMIT;\n"
        "END;"));
    // the variable is no parameter of the statement
    EXPECT_EQ(st->ParamNames(), (QStringList{QStringLiteral("item"), QStringLiteral("gerado")}));
    C->StartTransaction();
    st->Bind(QStringLiteral("item"), 7);
    st->Step();
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(Rows(QStringLiteral("select id, item from orlex_fin.titulo")),
              QStringLiteral("100|7"));
    EXPECT_EQ(Rows(QStringLiteral("select codigo_cliente, valor from orlex_fin.solicitacao")),
              QStringLiteral("7|100"));
    EXPECT_DOUBLE_EQ(st->OutValue(QStringLiteral("gerado")).toDouble(), 100.5);
}

// The manual unblock: every customer of the network gets a zero limit, one row at a time;
// then the open request of the headquarters is updated, or created when there is none.
TEST_F(Blocks, AForLoopOverAQueryRunsItsStatementsForEachRow)
{
    const QString block = QStringLiteral(
        "BEGIN\n"
        "  FOR r IN (SELECT codigo_cliente FROM orlex_fin.cliente WHERE cgc_matriz = :cgc\n"
        "             ORDER BY codigo_cliente) LOOP\n"
        "    UPDATE orlex_fin.cliente SET limite_credito = 0\n"
        "     WHERE codigo_cliente = r.codigo_cliente;\n"
        "  END LOOP;\n"
        "  UPDATE orlex_fin.solicitacao SET valor = :valor\n"
        "   WHERE codigo_cliente = :matriz AND situacao = 'P';\n"
        "  IF SQL%ROWCOUNT = 0 THEN\n"
        "    INSERT INTO orlex_fin.solicitacao (id, codigo_cliente, valor, situacao)\n"
        "    VALUES (orlex_fin.sq_solicitacao.nextval, :matriz, :valor, 'P');\n"
        "  END IF;\n"
        "  COMMIT;\n"
        "END;");
    const QHash<QString, QVariant> binds{{QStringLiteral("cgc"), QStringLiteral("11222333000181")},
                                         {QStringLiteral("matriz"), 1},
                                         {QStringLiteral("valor"), 1500}};
    ASSERT_EQ(Run(block, binds), 0);
    EXPECT_EQ(Rows(QStringLiteral("select codigo_cliente, limite_credito from orlex_fin.cliente "
                                  "order by 1")),
              QStringLiteral("1|0,2|0,3|300,4|0"));
    EXPECT_EQ(Rows(QStringLiteral("select id, codigo_cliente, valor from orlex_fin.solicitacao")),
              QStringLiteral("1|1|1500"));
    // the second time the request is there: it is updated, none is added
    ASSERT_EQ(Run(block, {{QStringLiteral("cgc"), QStringLiteral("11222333000181")},
                          {QStringLiteral("matriz"), 1},
                          {QStringLiteral("valor"), 2000}}),
              0);
    EXPECT_EQ(Rows(QStringLiteral("select id, codigo_cliente, valor from orlex_fin.solicitacao")),
              QStringLiteral("1|1|2000"));

    // assigning customers, a commit after each insert: a failure keeps the earlier ones; the
    // loop reads its rows as it opens (the inserts do not come back into it)
    const QString assign = QStringLiteral(
        "BEGIN\n"
        "  FOR c IN (SELECT cl.codigo_cliente FROM orlex_fin.cliente cl\n"
        "             WHERE cl.bloqueado = 0 AND NOT EXISTS (SELECT 1 FROM orlex_fin.ligacao l\n"
        "                  WHERE l.codigo_cliente = cl.codigo_cliente\n"
        "                    AND l.codigo_representante = :rep) ORDER BY 1) LOOP\n"
        "    INSERT INTO orlex_fin.ligacao VALUES (c.codigo_cliente * 10, c.codigo_cliente, "
        ":rep);\n"
        "    COMMIT;\n"
        "    IF c.codigo_cliente >= :falha THEN\n"
        "      RAISE_APPLICATION_ERROR(-20010, 'Falha no cliente ' || c.codigo_cliente);\n"
        "    END IF;\n"
        "  END LOOP;\n"
        "END;");
    QString message;
    EXPECT_EQ(Run(assign, {{QStringLiteral("rep"), 9}, {QStringLiteral("falha"), 3}}, &message),
              20010);
    EXPECT_EQ(message, QStringLiteral("ORA-20010: Falha no cliente 3"));
    EXPECT_EQ(Rows(QStringLiteral("select id, codigo_cliente, codigo_representante from "
                                  "orlex_fin.ligacao order by 1")),
              QStringLiteral("10|1|9,30|3|9"));
    ASSERT_EQ(Run(assign, {{QStringLiteral("rep"), 9}, {QStringLiteral("falha"), 99}}), 0);
    EXPECT_EQ(Rows(QStringLiteral("select codigo_cliente from orlex_fin.ligacao order by 1")),
              QStringLiteral("1,3,4"));
}

// The cost lines of a payable title copied to an instalment: a counter and the row's columns
// into variables, the last line taking what makes the copies add up to the instalment's value.
TEST_F(Blocks, ALoopsRowColumnsGoIntoVariables)
{
    C->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.CUSTO (ID NUMBER(10), TITULO NUMBER(10), VALOR NUMBER(15,2));\n"
        "INSERT INTO ORLEX_FIN.CUSTO VALUES (1, 1, 60);\n"
        "INSERT INTO ORLEX_FIN.CUSTO VALUES (2, 1, 40);\n"));
    const QString copy = QStringLiteral(
        "DECLARE\n"
        "  v_soma NUMBER;\n"
        "  v_linhas NUMBER;\n"
        "  v_linha NUMBER := 0;\n"
        "  v_valor NUMBER;\n"
        "BEGIN\n"
        "  SELECT NVL(SUM(valor), 0), COUNT(1) INTO v_soma, v_linhas FROM orlex_fin.custo\n"
        "   WHERE titulo = :origem;\n"
        "  FOR r IN (SELECT id, valor FROM orlex_fin.custo WHERE titulo = :origem ORDER BY id)\n"
        "  LOOP\n"
        "    v_linha := v_linha + 1;\n"
        "    v_valor := r.valor;\n"
        "    IF v_linha = v_linhas THEN\n"
        "      v_valor := r.valor - (v_soma - :parcela);\n"
        "    END IF;\n"
        "    INSERT INTO orlex_fin.custo VALUES (r.id + 10, :novo, v_valor);\n"
        "  END LOOP;\n"
        "END;");
    ASSERT_EQ(Run(copy, {{QStringLiteral("origem"), 1},
                         {QStringLiteral("novo"), 2},
                         {QStringLiteral("parcela"), 80}}),
              0);
    ASSERT_EQ(Run(copy, {{QStringLiteral("origem"), 1},
                         {QStringLiteral("novo"), 3},
                         {QStringLiteral("parcela"), 120}}),
              0);
    EXPECT_EQ(Rows(QStringLiteral("select id, titulo, valor from orlex_fin.custo where titulo > 1 "
                                  "order by titulo, id")),
              QStringLiteral("11|2|60,12|2|20,11|3|60,12|3|60"));
}

TEST_F(Blocks, SelectIntoConditionsAndVariablesFollowOracle)
{
    // the situation of a customer read into variables, then a decision on them
    const QString decide = QStringLiteral(
        "DECLARE\n"
        "  v_limite orlex_fin.cliente.limite_credito%TYPE;\n"
        "  v_bloqueado NUMBER(1);\n"
        "  v_texto VARCHAR2(30) := 'cliente ';\n"
        "  c_minimo CONSTANT NUMBER := 500;\n"
        "BEGIN\n"
        "  SELECT limite_credito, bloqueado INTO v_limite, v_bloqueado\n"
        "    FROM orlex_fin.cliente WHERE codigo_cliente = :cliente;\n"
        "  IF v_bloqueado = 1 THEN\n"
        "    v_texto := v_texto || 'bloqueado';\n"
        "  ELSIF v_limite >= c_minimo THEN\n"
        "    v_texto := v_texto || 'com limite ' || TO_CHAR(v_limite, 'FM9990D00');\n"
        "  ELSIF v_limite > 0 THEN\n"
        "    v_texto := v_texto || 'com pouco limite';\n"
        "  ELSE\n"
        "    v_texto := v_texto || 'sem limite';\n"
        "  END IF;\n"
        "  :texto := v_texto;\n"
        "END;");
    const struct {
        int Cliente;
        const char *Texto;
    } cases[] = {{1, "cliente com limite 5000,00"},
                 {2, "cliente bloqueado"},
                 {3, "cliente com pouco limite"}};
    for (const auto &c : cases) {
        auto st = C->Prepare(decide);
        st->Bind(QStringLiteral("cliente"), c.Cliente);
        st->Step();
        EXPECT_EQ(st->OutValue(QStringLiteral("texto")).toString(), QString::fromUtf8(c.Texto))
            << c.Cliente;
    }
    // no row, two rows, a value too long for its variable, a constant assigned
    const struct {
        const char *Sql;
        int Error;
    } errors[] = {
        {"DECLARE v NUMBER; BEGIN SELECT limite_credito INTO v FROM orlex_fin.cliente WHERE "
         "codigo_cliente = 99; END;",
         1403},
        {"DECLARE v NUMBER; BEGIN SELECT limite_credito INTO v FROM orlex_fin.cliente; END;", 1422},
        {"DECLARE v NUMBER; BEGIN SELECT limite_credito, bloqueado INTO v FROM orlex_fin.cliente "
         "WHERE codigo_cliente = 1; END;",
         913},
        {"DECLARE v VARCHAR2(3); BEGIN v := 'abcd'; END;", 6502},
        {"DECLARE c CONSTANT NUMBER := 1; BEGIN c := 2; END;", 6550},
        {"DECLARE v NUMBER NOT NULL; BEGIN NULL; END;", 6550},
        {"BEGIN nada := 1; END;", 6550},
        {"BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;", 21000},
        {"BEGIN FOR r IN (SELECT 1 um FROM dual) LOOP :x := r.dois; END LOOP; END;", 6550},
    };
    for (const auto &e : errors)
        EXPECT_EQ(Run(QString::fromUtf8(e.Sql), {{QStringLiteral("x"), 0}}), e.Error) << e.Sql;

    // values convert to the variable's type; a column of the statement's table hides a
    // variable of its name, while the VALUES of an INSERT see the variable
    auto st = C->Prepare(QStringLiteral(
        "DECLARE\n"
        "  v_data DATE := '20/03/2026';\n"
        "  v_inteiro INTEGER := 2.5;\n"
        "  v_serie CHAR(3) := 'a';\n"
        "  codigo_cliente NUMBER := 3;\n"
        "  v_quantidade NUMBER;\n"
        "BEGIN\n"
        "  :dias := v_data - TRUNC(SYSDATE);\n"
        "  :inteiro := v_inteiro;\n"
        "  :serie := '[' || v_serie || ']';\n"
        "  SELECT COUNT(*) INTO :todos FROM orlex_fin.cliente WHERE codigo_cliente = "
        "codigo_cliente;\n"
        "  INSERT INTO orlex_fin.titulo (id, item) VALUES (1, codigo_cliente);\n"
        "  ORLEX_FIN.PKG_BLOCO.CONTA_TITULOS(p_item => 3, p_quantidade => v_quantidade);\n"
        "  :quantidade := v_quantidade;\n"
        "END;"));
    st->Step();
    EXPECT_EQ(st->OutValue(QStringLiteral("dias")).toInt(), 5);
    EXPECT_EQ(st->OutValue(QStringLiteral("inteiro")).toInt(), 3);
    EXPECT_EQ(st->OutValue(QStringLiteral("serie")).toString(), QStringLiteral("[a  ]"));
    EXPECT_EQ(st->OutValue(QStringLiteral("todos")).toInt(), 4);
    EXPECT_EQ(st->OutValue(QStringLiteral("quantidade")).toInt(), 1);
}

// In a WHEN OTHERS handler SQLCODE and SQLERRM tell the error handled, as Oracle gives them
// (the number negated, +100 for no row; the error's text); outside a handler, success. A SQL
// statement cannot name them: the handler keeps them in variables first.
TEST_F(Blocks, SqlcodeAndSqlerrmTellTheHandledError)
{
    const struct {
        const char *Sql;
        const char *Message;
    } cases[] = {
        {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Falhou'); EXCEPTION WHEN OTHERS THEN "
         "RAISE_APPLICATION_ERROR(-20002, SQLCODE || '|' || SQLERRM); END;",
         "ORA-20002: -20001|ORA-20001: Falhou"},
        {"BEGIN ORLEX_FIN.PKG_BLOCO.RECUSA; EXCEPTION WHEN OTHERS THEN "
         "RAISE_APPLICATION_ERROR(-20002, SQLCODE || '|' || SQLERRM); END;",
         "ORA-20002: -20010|ORA-20010: Cliente bloqueado"},
        {"DECLARE v NUMBER; BEGIN SELECT limite_credito INTO v FROM orlex_fin.cliente WHERE "
         "codigo_cliente = 99; EXCEPTION WHEN OTHERS THEN RAISE_APPLICATION_ERROR(-20002, "
         "SQLCODE || '|' || SQLERRM); END;",
         "ORA-20002: 100|ORA-01403: no data found"},
        {"DECLARE v NUMBER; BEGIN v := 1 / 0; EXCEPTION WHEN OTHERS THEN "
         "RAISE_APPLICATION_ERROR(-20002, SQLCODE || '|' || SQLERRM); END;",
         "ORA-20002: -1476|ORA-01476: divisor is equal to zero"},
        {"DECLARE c NUMBER; m VARCHAR2(200); BEGIN RAISE_APPLICATION_ERROR(-20001, 'a'); "
         "EXCEPTION WHEN OTHERS THEN c := SQLCODE; m := SQLERRM; IF c = -20001 THEN "
         "RAISE_APPLICATION_ERROR(-20003, 'tratado: ' || m); END IF; END;",
         "ORA-20003: tratado: ORA-20001: a"},
        // an inner handler tells its own error, and the outer one's again once it ends
        {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'a'); EXCEPTION WHEN OTHERS THEN BEGIN "
         "RAISE_APPLICATION_ERROR(-20005, 'b'); EXCEPTION WHEN OTHERS THEN "
         "RAISE_APPLICATION_ERROR(-20009, SQLERRM); END; END;",
         "ORA-20009: ORA-20005: b"},
        {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'a'); EXCEPTION WHEN OTHERS THEN BEGIN "
         "RAISE_APPLICATION_ERROR(-20005, 'b'); EXCEPTION WHEN OTHERS THEN NULL; END; "
         "RAISE_APPLICATION_ERROR(-20009, SQLERRM); END;",
         "ORA-20009: ORA-20001: a"},
        {"BEGIN RAISE_APPLICATION_ERROR(-20003, SQLCODE || '|' || SQLERRM); END;",
         "ORA-20003: 0|ORA-0000: normal, successful completion"},
        // a variable of that name is the variable
        {"DECLARE sqlcode NUMBER := 5; BEGIN RAISE_APPLICATION_ERROR(-20003, sqlcode); END;",
         "ORA-20003: 5"},
        {"BEGIN NULL; EXCEPTION WHEN OTHERS THEN INSERT INTO orlex_fin.titulo (id, item) VALUES "
         "(1, SQLCODE); END;",
         "ORA-06550: PLS-00231: function 'SQLCODE' may not be used in SQL"},
    };
    for (const auto &c : cases) {
        QString message;
        Run(QString::fromUtf8(c.Sql), {}, &message);
        EXPECT_EQ(message, QString::fromUtf8(c.Message)) << c.Sql;
    }
    // the handler's text kept in a variable reaches a table
    EXPECT_EQ(Run(QStringLiteral("DECLARE m VARCHAR2(200); c NUMBER;\n"
                                 "BEGIN\n"
                                 "  ORLEX_FIN.PKG_BLOCO.RECUSA;\n"
                                 "EXCEPTION WHEN OTHERS THEN\n"
                                 "  m := SQLERRM; c := SQLCODE;\n"
                                 "  INSERT INTO orlex_fin.solicitacao (id, valor, situacao) VALUES "
                                 "(1, c, SUBSTR(m, 5, 1));\n"
                                 "END;")),
              0);
    EXPECT_EQ(Rows(QStringLiteral("select valor, situacao from orlex_fin.solicitacao")),
              QStringLiteral("-20010|2"));
}

TEST_F(Blocks, AFailedBlockRollsBackToWhereItStarted)
{
    C->StartTransaction();
    C->Execute(QStringLiteral("update orlex_fin.cliente set limite_credito = 1 where "
                              "codigo_cliente = 3"));
    QString message;
    EXPECT_EQ(Run(QStringLiteral("DECLARE v NUMBER;\n"
                                 "BEGIN\n"
                                 "  UPDATE orlex_fin.cliente SET limite_credito = 0;\n"
                                 "  SELECT COUNT(*) INTO v FROM orlex_fin.cliente WHERE "
                                 "limite_credito = 0;\n"
                                 "  RAISE_APPLICATION_ERROR(-20001, v || ' zerados');\n"
                                 "END;"),
                  {}, &message),
              20001);
    EXPECT_EQ(message, QStringLiteral("ORA-20001: 4 zerados"));
    // the change made before the block stays, the block's own changes are gone
    EXPECT_TRUE(C->InTransaction());
    EXPECT_EQ(Rows(QStringLiteral("select limite_credito from orlex_fin.cliente order by "
                                  "codigo_cliente")),
              QStringLiteral("5000,800,1,100"));
    C->Rollback();
}

// A bind the block assigns only on some roads reads as NULL after a run that left it
// unassigned: a statement run again after Reset reports nothing of its earlier run.
// Nested BEGIN .. END, IF .. END IF (an ELSIF is an IF in the ELSE of the one before) and FOR
// loops, mixed, go 255 deep with the outer block, as Oracle's blocks do, and run there; deeper
// text is refused with ORA-06550 naming the limit, where the recursive reading and running
// would exhaust the stack.
TEST_F(Blocks, BlocksNestAtMost255Deep)
{
    const QString begin = QStringLiteral("begin "), end = QStringLiteral("end; ");
    const QString ifOpen = QStringLiteral("if :n > 0 then "), ifClose = QStringLiteral("end if; ");
    const QString forOpen = QStringLiteral("for r in (select 1 x from dual) loop "),
                  forClose = QStringLiteral("end loop; ");
    // n levels below the outer block: pattern k of the three, innermost the assignment
    auto nested = [&](int n, int kinds) {
        QString open, close;
        for (int level = 0; level < n; ++level) {
            const int k = kinds == 3 ? level % 3 : kinds;
            open += k == 0 ? begin : k == 1 ? ifOpen : forOpen;
            close.prepend(k == 0 ? end : k == 1 ? ifClose : forClose);
        }
        return begin + open + QStringLiteral(":n := :n + 1; ") + close + end;
    };
    auto elsifs = [](int n) {
        return QStringLiteral("begin if :n = 0 then :n := -1; ") +
               QStringLiteral("elsif :n = 0 then null; ").repeated(n - 1) +
               QStringLiteral("elsif :n > 0 then :n := :n + 1; end if; end;");
    };
    for (int kinds = 0; kinds <= 3; ++kinds) {
        SCOPED_TRACE(kinds);
        QHash<QString, QVariant> binds{{QStringLiteral("n"), 1}};
        auto st = C->Prepare(nested(254, kinds));
        st->Bind(QStringLiteral("n"), 1);
        st->Step();
        EXPECT_EQ(st->OutValue(QStringLiteral("n")).toInt(), 2);
        for (int depth : {255, 8000}) {
            QString message;
            EXPECT_EQ(Run(nested(depth, kinds), binds, &message), 6550);
            EXPECT_TRUE(message.contains(QStringLiteral("aninhados em mais de 255 níveis")))
                << message.toStdString();
        }
    }
    auto st = C->Prepare(elsifs(253)); // with the outer block and the IF, 255 levels
    st->Bind(QStringLiteral("n"), 1);
    st->Step();
    EXPECT_EQ(st->OutValue(QStringLiteral("n")).toInt(), 2);
    for (int branches : {254, 20000}) {
        QString message;
        EXPECT_EQ(Run(elsifs(branches), {{QStringLiteral("n"), 1}}, &message), 6550);
        EXPECT_TRUE(message.contains(QStringLiteral("aninhados em mais de 255 níveis")))
            << message.toStdString();
    }
}

TEST_F(Blocks, AnOutBindTheRunLeftUnassignedIsNull)
{
    auto st = C->Prepare(QStringLiteral("BEGIN\n"
                                        "  IF :a = 1 THEN\n"
                                        "    :r := 5;\n"
                                        "  END IF;\n"
                                        "END;"));
    st->Bind(QStringLiteral("a"), 1);
    st->Step();
    EXPECT_EQ(st->OutValue(QStringLiteral("r")).toInt(), 5);
    st->Reset();
    st->Bind(QStringLiteral("a"), 0);
    st->Step();
    EXPECT_TRUE(st->OutValue(QStringLiteral("r")).isNull());
}

} // namespace
