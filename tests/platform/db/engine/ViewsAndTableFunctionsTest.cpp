// Writes through a view by its INSTEAD OF rules, and table functions read in FROM, in the
// shapes the representative register and the order entry of returned goods send them.
#include "tests/platform/db/engine/OracleFixture.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

// A price line per product of a table: the product's price, and its price in the table's base
// table; a table without rows for the product gives none. P_FATOR (default 1) multiplies the
// price; an explicit NULL factor gives NULL prices, as the suite's function would compute.
void RegisterPriceFunction()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Routine r;
    r.Name = QStringLiteral("ORLEX_VEN.PKG_PRECO_TESTE.LINHA_PRECO");
    r.Params = {QStringLiteral("P_TABELA"), QStringLiteral("P_PRODUTO"), QStringLiteral("P_FATOR")};
    r.MinArgs = 2;
    r.Defaults = {QString(), QString(), QStringLiteral("1")};
    r.Columns = {QStringLiteral("PRECO"), QStringLiteral("TABELA_BASE"), QStringLiteral("NOME"),
                 QStringLiteral("VALIDADE")};
    r.ColumnKinds = {FieldKind::Float, FieldKind::Integer, FieldKind::String, FieldKind::Date};
    r.Rows = [](Connection &c, QVector<QVariant> &a) {
        if (a.value(0).toInt() < 0)
            throw EDatabaseError(QStringLiteral("ORA-20005: Tabela de preço inválida"), 20005);
        auto st = c.Prepare(QStringLiteral(
            "select i.preco * :fator, t.base, t.nome, t.validade from orlex_ven.item_preco i "
            "join orlex_ven.tabela t on t.id = i.tabela where i.tabela = :tabela and i.produto "
            "= :produto"));
        st->Bind(QStringLiteral("fator"), a.value(2));
        st->Bind(QStringLiteral("tabela"), a.value(0));
        st->Bind(QStringLiteral("produto"), a.value(1));
        QVector<QVector<QVariant>> rows;
        while (st->Step())
            rows.append({st->Value(0), st->Value(1), st->Value(2), st->Value(3)});
        return rows;
    };
    RoutineRegistry::Instance().Register(r);
}

class ViewsAndTableFunctions : public OracleFixture {
protected:
    void SetUp() override
    {
        OracleFixture::SetUp();
        if (IsSkipped())
            return;
        RegisterPriceFunction();
        C->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.REGIAO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40),\n"
            "  SETOR NUMBER(10));\n"
            "CREATE TABLE ORLEX_FIN.REGIAO_AGENTE (SEQ NUMBER(10), REGIAO NUMBER(10) NOT NULL,\n"
            "  AGENTE NUMBER(10) NOT NULL,\n"
            "  CONSTRAINT PK_REGIAO_AGENTE PRIMARY KEY (REGIAO, AGENTE));\n"
            "CREATE SEQUENCE ORLEX_FIN.SQ_REGIAO_AGENTE START WITH 1;\n"
            "CREATE OR REPLACE VIEW ORLEX_VEN.V_REGIAO_AGENTE AS\n"
            "  SELECT RA.SEQ, RA.REGIAO, RA.AGENTE, R.NOME, R.SETOR FROM ORLEX_FIN.REGIAO_AGENTE "
            "RA\n"
            "  JOIN ORLEX_FIN.REGIAO R ON R.ID = RA.REGIAO;\n"
            "CREATE OR REPLACE TRIGGER ORLEX_VEN.TI_V_REGIAO_AGENTE\n"
            "  INSTEAD OF INSERT ON ORLEX_VEN.V_REGIAO_AGENTE FOR EACH ROW\n"
            "BEGIN\n"
            "  INSERT INTO ORLEX_FIN.REGIAO_AGENTE (SEQ, REGIAO, AGENTE)\n"
            "  VALUES (NVL(:NEW.SEQ, ORLEX_FIN.SQ_REGIAO_AGENTE.NEXTVAL), :NEW.REGIAO, "
            ":NEW.AGENTE);\n"
            "END;\n"
            "/\n"
            "CREATE OR REPLACE TRIGGER ORLEX_VEN.TUD_V_REGIAO_AGENTE\n"
            "  INSTEAD OF UPDATE OR DELETE ON ORLEX_VEN.V_REGIAO_AGENTE FOR EACH ROW\n"
            "BEGIN\n"
            "  DELETE FROM ORLEX_FIN.REGIAO_AGENTE WHERE REGIAO = :OLD.REGIAO AND AGENTE = "
            ":OLD.AGENTE;\n"
            "  INSERT INTO ORLEX_FIN.REGIAO_AGENTE (SEQ, REGIAO, AGENTE)\n"
            "  SELECT :NEW.SEQ, :NEW.REGIAO, :NEW.AGENTE FROM DUAL WHERE :NEW.REGIAO IS NOT NULL;\n"
            "END;\n"
            "/\n"
            "INSERT INTO ORLEX_FIN.REGIAO VALUES (1, 'Norte', 10);\n"
            "INSERT INTO ORLEX_FIN.REGIAO VALUES (2, 'Sul', 10);\n"
            "INSERT INTO ORLEX_FIN.REGIAO VALUES (3, 'Leste', 20);\n"
            "CREATE TABLE ORLEX_VEN.TABELA (ID NUMBER(10) PRIMARY KEY, BASE NUMBER(10),\n"
            "  NOME VARCHAR2(40), VALIDADE DATE);\n"
            "CREATE TABLE ORLEX_VEN.ITEM_PRECO (TABELA NUMBER(10), PRODUTO NUMBER(10),\n"
            "  PRECO NUMBER(15,4));\n"
            "CREATE TABLE ORLEX_VEN.ITEM (ID NUMBER(10), TABELA NUMBER(10), PRODUTO NUMBER(10));\n"
            "INSERT INTO ORLEX_VEN.TABELA VALUES (1, 0, 'Varejo', TO_DATE('31/12/2026', "
            "'dd/mm/yyyy'));\n"
            "INSERT INTO ORLEX_VEN.TABELA VALUES (2, 1, 'Atacado', NULL);\n"
            "INSERT INTO ORLEX_VEN.ITEM_PRECO VALUES (1, 100, 12.5);\n"
            "INSERT INTO ORLEX_VEN.ITEM_PRECO VALUES (2, 100, 11.25);\n"
            "INSERT INTO ORLEX_VEN.ITEM_PRECO VALUES (2, 200, 3);\n"
            "INSERT INTO ORLEX_VEN.ITEM VALUES (1, 1, 100);\n"
            "INSERT INTO ORLEX_VEN.ITEM VALUES (2, 2, 200);\n"
            "INSERT INTO ORLEX_VEN.ITEM VALUES (3, 2, 300);\n"));
    }

    QString Rows(const QString &sql, const QHash<QString, QVariant> &binds = {})
    {
        auto st = C->Prepare(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st->Bind(it.key(), it.value());
        QStringList rows;
        while (st->Step()) {
            QStringList cells;
            for (int c = 0; c < st->ColumnCount(); ++c)
                cells << (st->IsNull(c) ? QStringLiteral("-") : st->Value(c).toString());
            rows << cells.join(u'|');
        }
        return rows.join(u',');
    }

    // The error's number of a statement, 0 when it runs.
    int Error(const QString &sql)
    {
        try {
            auto st = C->Prepare(sql);
            while (st->Step()) {
            }
        } catch (const EDatabaseError &e) {
            return e.ErrorCode();
        }
        return 0;
    }
};

TEST_F(ViewsAndTableFunctions, WritesThroughAViewRunItsRulesAndCountTheViewsRows)
{
    auto insert = C->Prepare(QStringLiteral(
        "INSERT INTO ORLEX_VEN.V_REGIAO_AGENTE (SEQ, REGIAO, AGENTE) VALUES (:seq, :regiao, 7)"));
    insert->Bind(QStringLiteral("seq"), QVariant());
    insert->Bind(QStringLiteral("regiao"), 1);
    insert->Step();
    EXPECT_EQ(insert->RowsAffected(), 1);
    EXPECT_EQ(
        Rows(QStringLiteral("select seq, regiao, agente, nome from orlex_ven.v_regiao_agente")),
        QStringLiteral("1|1|7|Norte"));

    // the "add all" of the register: every region not yet linked, one insert per row through
    // the view; SQL%ROWCOUNT counts the view's rows
    const QString addAll = QStringLiteral(
        "BEGIN\n"
        "  FOR r IN (SELECT id FROM orlex_fin.regiao rg WHERE NOT EXISTS (SELECT 1 FROM\n"
        "            orlex_ven.v_regiao_agente v WHERE v.regiao = rg.id AND v.agente = :agente)\n"
        "            ORDER BY id) LOOP\n"
        "    INSERT INTO orlex_ven.v_regiao_agente (seq, regiao, agente)\n"
        "    VALUES (orlex_fin.sq_regiao_agente.nextval, r.id, :agente);\n"
        "    :linhas := NVL(:linhas, 0) + SQL%ROWCOUNT;\n"
        "  END LOOP;\n"
        "END;");
    auto block = C->Prepare(addAll);
    block->Bind(QStringLiteral("agente"), 7);
    block->Bind(QStringLiteral("linhas"), QVariant());
    block->Step();
    EXPECT_EQ(block->OutValue(QStringLiteral("linhas")).toInt(), 2);
    EXPECT_EQ(Rows(QStringLiteral("select seq, regiao from orlex_fin.regiao_agente order by seq")),
              QStringLiteral("1|1,2|2,3|3"));
    // a second time links nothing
    block->Reset();
    block->Bind(QStringLiteral("linhas"), 0);
    block->Step();
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from orlex_fin.regiao_agente")),
              QStringLiteral("3"));

    // update and delete through the view, each row counted once
    auto update = C->Prepare(QStringLiteral(
        "UPDATE orlex_ven.v_regiao_agente SET agente = 8 WHERE setor = 10 AND agente = 7"));
    update->Step();
    EXPECT_EQ(update->RowsAffected(), 2);
    EXPECT_EQ(Rows(QStringLiteral("select regiao, agente from orlex_fin.regiao_agente order by "
                                  "regiao")),
              QStringLiteral("1|8,2|8,3|7"));
    auto remove = C->Prepare(QStringLiteral("DELETE FROM orlex_ven.v_regiao_agente WHERE regiao "
                                            "= :regiao AND agente = :agente"));
    remove->Bind(QStringLiteral("regiao"), 2);
    remove->Bind(QStringLiteral("agente"), 8);
    remove->Step();
    EXPECT_EQ(remove->RowsAffected(), 1);
    remove->Reset();
    remove->Step();
    EXPECT_EQ(remove->RowsAffected(), 0);
    // a write the base table refuses comes back with the base table's constraint, and the
    // view's statement leaves nothing half-done
    EXPECT_EQ(Error(QStringLiteral("INSERT INTO orlex_ven.v_regiao_agente (seq, regiao, agente) "
                                   "SELECT 9, id, 8 FROM orlex_fin.regiao")),
              1);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from orlex_fin.regiao_agente")),
              QStringLiteral("2"));
    // a plain table's writes are counted as before
    auto plain = C->Prepare(QStringLiteral("UPDATE orlex_fin.regiao SET setor = 30 WHERE id > 1"));
    plain->Step();
    EXPECT_EQ(plain->RowsAffected(), 2);
}

TEST_F(ViewsAndTableFunctions, TheRulesDdlAcceptsOnlyAViewsWrites)
{
    if (OnServer())
        GTEST_SKIP() << "the server refuses these rules itself, with its own errors (an INSTEAD "
                        "OF trigger of a table is ORA-00900, a call in a rule ORA-00904)";
    const struct {
        const char *Ddl;
        int Error;
    } cases[] = {
        // a rule of a table, not of a view
        {"CREATE TRIGGER ORLEX_FIN.T1 INSTEAD OF INSERT ON ORLEX_FIN.REGIAO FOR EACH ROW BEGIN "
         "INSERT INTO ORLEX_FIN.REGIAO_AGENTE (REGIAO, AGENTE) VALUES (:NEW.ID, 1); END;",
         942},
        // other triggers, other statements in a rule, binds other than :NEW and :OLD
        {"CREATE TRIGGER ORLEX_FIN.T2 BEFORE INSERT ON ORLEX_FIN.REGIAO FOR EACH ROW BEGIN "
         "NULL; END;",
         900},
        {"CREATE TRIGGER ORLEX_VEN.T3 INSTEAD OF INSERT ON ORLEX_VEN.V_REGIAO_AGENTE BEGIN "
         "ORLEX_FIN.PKG.P(:NEW.REGIAO); END;",
         900},
        {"CREATE TRIGGER ORLEX_VEN.T4 INSTEAD OF DELETE ON ORLEX_VEN.V_REGIAO_AGENTE BEGIN "
         "DELETE FROM ORLEX_FIN.REGIAO_AGENTE WHERE AGENTE = :AGENTE; END;",
         900},
    };
    for (const auto &c : cases) {
        try {
            C->ExecuteScript(QString::fromUtf8(c.Ddl) + QStringLiteral("\n/\n"));
            ADD_FAILURE() << "ran: " << c.Ddl;
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error) << c.Ddl << ": " << e.Message().toStdString();
        }
    }
}

TEST_F(ViewsAndTableFunctions, ATableFunctionInFromGivesItsRows)
{
    // with and without TABLE(), with its columns' kinds; a table that does not price the
    // product gives no row
    auto st = C->Prepare(
        QStringLiteral("SELECT p.preco, p.tabela_base, p.nome, p.validade FROM "
                       "TABLE(ORLEX_VEN.PKG_PRECO_TESTE.LINHA_PRECO(:tabela, :produto)) p"));
    st->Bind(QStringLiteral("tabela"), 1);
    st->Bind(QStringLiteral("produto"), 100);
    ASSERT_TRUE(st->Step());
    EXPECT_DOUBLE_EQ(st->ValueDouble(0), 12.5);
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Float);
    EXPECT_EQ(st->ColumnKind(1), FieldKind::Integer);
    EXPECT_EQ(st->ColumnKind(2), FieldKind::String);
    EXPECT_EQ(st->ColumnKind(3), FieldKind::Date);
    EXPECT_EQ(st->ColumnName(0), QStringLiteral("PRECO"));
    EXPECT_EQ(st->Value(3).toDouble(), EncodeDate(2026, 12, 31));
    EXPECT_FALSE(st->Step());
    const struct {
        const char *Sql;
        const char *Rows;
    } cases[] = {
        {"select preco, nome from orlex_ven.pkg_preco_teste.linha_preco(2, 100)", "11.25|Atacado"},
        {"select * from table(orlex_ven.pkg_preco_teste.linha_preco(2, 999))", ""},
        // arguments by name, and the declared default of the factor against an explicit NULL
        {"select preco from table(orlex_ven.pkg_preco_teste.linha_preco(p_produto => 100, "
         "p_tabela => 1, p_fator => 2))",
         "25"},
        {"select preco from table(orlex_ven.pkg_preco_teste.linha_preco(1, 100, NULL))", "-"},
        // arguments from the rows before it, in a join and in a comma list, each item its own
        // line (an item its table does not price has none)
        {"select i.id, p.preco from orlex_ven.item i, "
         "table(orlex_ven.pkg_preco_teste.linha_preco(i.tabela, i.produto)) p order by i.id",
         "1|12.5,2|3"},
        {"select i.id, p.preco from orlex_ven.item i left join "
         "orlex_ven.pkg_preco_teste.linha_preco(i.tabela, i.produto) p on 1 = 1 order by i.id",
         "1|12.5,2|3,3|-"},
        {"select count(*) from orlex_ven.item i where exists (select 1 from "
         "table(orlex_ven.pkg_preco_teste.linha_preco(i.tabela, i.produto)) p where p.preco > 5)",
         "1"},
    };
    // a client routine runs once per execution: its arguments cannot come from each row
    const ServerDifference perRow[] = {
        {cases[4].Sql, "the arguments come from each row"},
        {cases[5].Sql, "the arguments come from each row"},
        {cases[6].Sql, "the arguments come from each row"},
    };
    for (const auto &c : cases) {
        if (LeftOutHere(c.Sql, perRow))
            continue;
        EXPECT_EQ(Rows(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Rows)) << c.Sql;
    }

    // the function's own error, unchanged; the function elsewhere than in a FROM, and TABLE() of
    // something else, are refused
    EXPECT_EQ(Error(QStringLiteral(
                  "select * from table(orlex_ven.pkg_preco_teste.linha_preco(-1, 100))")),
              20005);
    EXPECT_EQ(Error(QStringLiteral("select orlex_ven.pkg_preco_teste.linha_preco(1, 100) from "
                                   "dual")),
              900);
    EXPECT_EQ(Error(QStringLiteral("select * from table(orlex_ven.item)")), 900);
    EXPECT_EQ(Error(QStringLiteral("select * from orlex_ven.pkg_preco_teste.linha_preco(1)")),
              6553);
}

TEST_F(ViewsAndTableFunctions, ATableFunctionInABlocksLoop)
{
    // the price of every item into a variable, one row of the function per item
    auto block = C->Prepare(QStringLiteral(
        "DECLARE v_total NUMBER := 0; BEGIN\n"
        "  FOR i IN (SELECT tabela, produto FROM orlex_ven.item ORDER BY id) LOOP\n"
        "    FOR p IN (SELECT preco FROM TABLE(orlex_ven.pkg_preco_teste.linha_preco(i.tabela,\n"
        "              i.produto))) LOOP\n"
        "      v_total := v_total + p.preco;\n"
        "    END LOOP;\n"
        "  END LOOP;\n"
        "  :total := v_total;\n"
        "END;"));
    block->Step();
    EXPECT_DOUBLE_EQ(block->OutValue(QStringLiteral("total")).toDouble(), 15.5);
}

} // namespace
