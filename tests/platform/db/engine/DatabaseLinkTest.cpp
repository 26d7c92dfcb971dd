// Database links: tables, sequences and routines of a second engine file reached as name@LINK,
// the file named by the installation's settings, and one transaction over both files.
#include "platform/db/engine/Engine.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

// Builds two engine files with the same table and sequence, points the link MASTER at one of them,
// and runs statements on the other to see which file answers or changes. The fixture writes the
// link into a settings file of its own temporary folder and opens both connections; the tests then
// act mostly through Local and check the linked file through Master, a separate connection to it.
// Three routines, registered once per process, show which database and which session a call over
// the link runs in. Expected values build on the one row and one sequence draw that the setup
// leaves in each file.
const char *const Ddl =
    "CREATE TABLE ORLEX_VEN.LOTE (ID NUMBER(10) NOT NULL, PESO NUMBER(15,3),\n"
    "  ORIGEM VARCHAR2(10), PRODUCAO DATE, CONSTRAINT PK_LOTE PRIMARY KEY (ID));\n"
    "CREATE SEQUENCE ORLEX_VEN.SQ_LOTE START WITH 1 INCREMENT BY 1;\n";

// A routine that writes on the database it runs on and keeps a package variable of its session.
void RegisterLinkRoutines()
{
    // The registry is reached through one shared instance while SetUp runs before each test, so
    // the flag keeps the routines from being registered again.
    static bool done = false;
    if (done)
        return;
    done = true;
    Routine mark;
    mark.Name = QStringLiteral("ORLEX_VEN.PKG_LOTE_TESTE.MARCA");
    mark.IsFunction = false;
    mark.Params = {QStringLiteral("P_ID"), QStringLiteral("P_ORIGEM")};
    // One argument is enough: a call may leave out P_ORIGEM, and the update then falls back to
    // 'marca'.
    mark.MinArgs = 1;
    // `c` is the connection the call runs on, the linked one for a call with @master, so the same
    // code marks either file. `args.value(1)` gives an empty variant when the second argument is
    // absent, where `args[1]` would index past the end.
    mark.Call = [](Connection &c, QVector<QVariant> &args) {
        c.Execute(QStringLiteral("update orlex_ven.lote set origem = nvl(:o, 'marca') where id = "
                                 ":id"),
                  {{QStringLiteral("id"), args[0]}, {QStringLiteral("o"), args.value(1)}});
        // Kept in the session and not in the table, so it is set even when no row has the id: a
        // call with p_id 0 changes no data but still leaves 0 here.
        c.Context().PackageState[QStringLiteral("MARCADO")] = args[0];
        return QVariant();
    };
    RoutineRegistry::Instance().Register(mark);
    Routine marked;
    marked.Name = QStringLiteral("ORLEX_VEN.PKG_LOTE_TESTE.MARCADO");
    marked.ResultKind = FieldKind::Float;
    marked.Call = [](Connection &c, QVector<QVariant> &) {
        // An unset variable comes back as an empty variant, which the tests read as NULL ("-").
        return c.Context().PackageState.value(QStringLiteral("MARCADO"));
    };
    RoutineRegistry::Instance().Register(marked);
    Routine next;
    next.Name = QStringLiteral("ORLEX_VEN.PKG_LOTE_TESTE.PROXIMO");
    next.ResultKind = FieldKind::Float;
    next.Call = [](Connection &c, QVector<QVariant> &) {
        // The text names no link, so the number drawn shows whose sequence the routine's own
        // statements see.
        auto st = c.Prepare(QStringLiteral("select orlex_ven.sq_lote.nextval from dual"));
        st->Step();
        return st->Value(0);
    };
    RoutineRegistry::Instance().Register(next);
}

class DatabaseLink : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Read when the fixture is constructed, before SetUp overwrites the variable, so that TearDown
    // can put the earlier value back.
    QByteArray OldConfig = qgetenv("ORLEX_CONFIG");
    std::shared_ptr<Connection> Local, Master;

    QString File(const char *name) const { return Dir.filePath(QLatin1String(name)); }

    // Writes one link under the database_links group. `sync` puts it into the file at once, so the
    // engine's next read of the settings finds it; tests add links this way while Local is already
    // open.
    void SetLink(const QString &link, const QString &file)
    {
        QSettings settings(File("orlex.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("database_links/") + link, file);
        settings.sync();
    }

    void SetUp() override
    {
        RegisterLinkRoutines();
        // Set before any connection opens, so that links are looked up in this test's folder and
        // not in the settings of the machine.
        qputenv("ORLEX_CONFIG", File("orlex.ini").toUtf8());
        Master = Connection::Open(File("master.db"));
        Master->ExecuteScript(QString::fromLatin1(Ddl));
        // Takes key 1 from the master's sequence, so the next draw there is 2. The local file gets
        // key 1 from its own sequence too: the ids are equal, and only origem and peso tell the
        // files apart.
        Master->Execute(QStringLiteral("insert into orlex_ven.lote (id, peso, origem) values "
                                       "(orlex_ven.sq_lote.nextval, 2.5, 'master')"));
        Local = Connection::Open(File("local.db"));
        Local->ExecuteScript(QString::fromLatin1(Ddl));
        Local->Execute(QStringLiteral("insert into orlex_ven.lote (id, peso, origem) values "
                                      "(orlex_ven.sq_lote.nextval, 1.25, 'local')"));
        SetLink(QStringLiteral("MASTER"), File("master.db"));
    }

    void TearDown() override
    {
        // Both connections are closed here because the temporary folder is removed later, when the
        // fixture's members are destroyed.
        Local.reset();
        Master.reset();
        qputenv("ORLEX_CONFIG", OldConfig);
    }

    // Columns are joined by "|" and rows by ";", with "-" for NULL: two rows of two columns read
    // "1|master;2|local". Queries that can give several rows need an ORDER BY for the text to be
    // fixed.
    QString Rows(Connection &c, const QString &sql)
    {
        auto st = c.Prepare(sql);
        QStringList rows;
        while (st->Step()) {
            QStringList cols;
            for (int i = 0; i < st->ColumnCount(); ++i)
                cols << (st->IsNull(i) ? QStringLiteral("-") : st->Value(i).toString());
            rows << cols.join(u'|');
        }
        return rows.join(u';');
    }

    // Runs on Local and returns the message of the engine's error. A statement that succeeds gives
    // a text no expectation matches, so the check fails and does not pass unnoticed.
    QString Error(const QString &sql)
    {
        try {
            Local->Execute(sql);
        } catch (const EDatabaseError &e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }
};

TEST_F(DatabaseLink, ReadsAndWritesTheTablesOfTheLinkedFile)
{
    EXPECT_EQ(Rows(*Local, QStringLiteral("select id, peso, origem from orlex_ven.lote@master")),
              QStringLiteral("1|2.5|master"));
    EXPECT_EQ(Rows(*Local, QStringLiteral("select l.origem, m.origem from orlex_ven.lote l join "
                                          "orlex_ven.lote@MASTER m on m.id = l.id")),
              QStringLiteral("local|master"));
    // the columns keep their declared kinds across the link
    auto st = Local->Prepare(QStringLiteral("select peso, producao from orlex_ven.lote@master"));
    ASSERT_TRUE(st->Step());
    // The row's producao is NULL, so its Date kind can only come from the column's declaration and
    // not from the value.
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Float);
    EXPECT_EQ(st->ColumnKind(1), FieldKind::Date);
    EXPECT_TRUE(
        Local->Prepare(QStringLiteral("select id from orlex_ven.lote@master"))->ColumnNotNull(0));

    // a box copied across the link with a key of the linked sequence, then deleted here
    Local->Execute(QStringLiteral("insert into orlex_ven.lote@master (id, peso, origem) select "
                                  "orlex_ven.sq_lote.nextval@master, peso, origem from "
                                  "orlex_ven.lote where id = 1"));
    Local->Execute(QStringLiteral("delete orlex_ven.lote where id = 1"));
    // The copied row has key 2, since the setup drew 1 from the linked sequence, and keeps 'local'
    // as its origem.
    EXPECT_EQ(Rows(*Master, QStringLiteral("select id, origem from orlex_ven.lote order by id")),
              QStringLiteral("1|master;2|local"));
    EXPECT_EQ(Rows(*Local, QStringLiteral("select count(*) from orlex_ven.lote")),
              QStringLiteral("0"));
    // The draw made by the insert above belongs to the linked session, which stays the same from
    // one statement of Local to the next; otherwise there would be no current value to read.
    EXPECT_EQ(Rows(*Local, QStringLiteral("select orlex_ven.sq_lote.currval@master from dual")),
              QStringLiteral("2"));
    // the local sequence is another one
    EXPECT_EQ(Rows(*Local, QStringLiteral("select orlex_ven.sq_lote.nextval from dual")),
              QStringLiteral("2"));
    Local->Execute(QStringLiteral("update orlex_ven.lote@master m set m.peso = m.peso * 2 where "
                                  "m.id = 2"));
    // The copied weight was 1.25, so doubling it gives 2.5.
    EXPECT_EQ(Rows(*Master, QStringLiteral("select peso from orlex_ven.lote where id = 2")),
              QStringLiteral("2.5"));
}

TEST_F(DatabaseLink, RoutinesRunOnTheLinkedDatabaseInASessionOfTheirOwn)
{
    // a procedure in a block, a function in SQL, named arguments over the link
    Local->Execute(QStringLiteral("begin orlex_ven.pkg_lote_teste.marca@master(p_id => 1); end;"));
    // The call named only p_id, so the origem is the routine's default.
    EXPECT_EQ(Rows(*Master, QStringLiteral("select origem from orlex_ven.lote")),
              QStringLiteral("marca"));
    EXPECT_EQ(Rows(*Local, QStringLiteral("select origem from orlex_ven.lote")),
              QStringLiteral("local"));
    // the linked session's package variables are not the local session's
    EXPECT_EQ(Rows(*Local, QStringLiteral("select orlex_ven.pkg_lote_teste.marcado@master, "
                                          "orlex_ven.pkg_lote_teste.marcado from dual")),
              QStringLiteral("1|-"));
    Local->Execute(QStringLiteral("begin orlex_ven.pkg_lote_teste.marca(1, 'aqui'); end;"));
    // Without a link the same routine writes to the local file, and the second argument replaces
    // the default.
    EXPECT_EQ(Rows(*Local, QStringLiteral("select origem from orlex_ven.lote")),
              QStringLiteral("aqui"));
    // the routine's own statements read the linked database's sequence
    EXPECT_EQ(Rows(*Local, QStringLiteral("select orlex_ven.pkg_lote_teste.proximo@master from "
                                          "dual")),
              QStringLiteral("2"));
    auto block = Local->Prepare(
        QStringLiteral("declare v number; begin v := orlex_ven.pkg_lote_teste.proximo@master; "
                       ":r := v; end;"));
    block->Step();
    // The select above drew 2 from the master's sequence, so the block's draw is 3.
    EXPECT_EQ(block->OutValue(QStringLiteral("r")).toInt(), 3);
    // a block's statements with their own links
    Local->Execute(QStringLiteral(
        "begin for r in (select id, peso from orlex_ven.lote@master) loop insert into "
        "orlex_ven.lote (id, peso, origem) values (r.id + 10, r.peso, 'copia'); end loop; end;"));
    // The loop reads the master's one row (1, 2.5) and writes it here as 1 + 10 = 11; the filter
    // on 'copia' leaves out the local row 1.
    EXPECT_EQ(Rows(*Local, QStringLiteral("select id, peso from orlex_ven.lote where origem = "
                                          "'copia'")),
              QStringLiteral("11|2.5"));
}

// The shipped-box transfer's key-list loop towards the master database: per key an update and a
// procedure over the link inside a block whose handler switches the link's mode off and raises
// again. A failure at one key runs the handler and rolls the whole block back on both files.
TEST_F(DatabaseLink, AKeyListLoopWithAHandlerThatRaisesAgainOverTheLink)
{
    // Gives the master a row for each key of the list, 1 and 2. The list's entry under chave 1
    // (numero 9) must stay out of the loop.
    Master->Execute(QStringLiteral("insert into orlex_ven.lote (id, peso, origem) values (2, 3, "
                                   "'master')"));
    Local->ExecuteScript(
        QStringLiteral("CREATE TABLE ORLEX.CHAVE (CHAVE NUMBER(10), NUMERO NUMBER(10));\n"
                       "INSERT INTO ORLEX.CHAVE VALUES (2, 1);\n"
                       "INSERT INTO ORLEX.CHAVE VALUES (2, 2);\n"
                       "INSERT INTO ORLEX.CHAVE VALUES (1, 9);\n"));
    const QString block = QStringLiteral(
        "BEGIN\n"
        "  FOR r IN (SELECT numero FROM orlex.chave WHERE chave = 2 ORDER BY numero) LOOP\n"
        "    BEGIN\n"
        "      UPDATE orlex_ven.lote@master SET peso = peso + 1 WHERE id = r.numero;\n"
        "      orlex_ven.pkg_lote_teste.marca@master(p_id => r.numero, p_origem => 'k' || "
        "r.numero);\n"
        "      IF r.numero = :falha THEN\n"
        "        RAISE_APPLICATION_ERROR(-20031, 'Caixa ' || r.numero || ' recusada');\n"
        "      END IF;\n"
        "    EXCEPTION WHEN OTHERS THEN\n"
        "      orlex_ven.pkg_lote_teste.marca@master(p_id => 0);\n"
        "      RAISE;\n"
        "    END;\n"
        "  END LOOP;\n"
        "END;");
    auto failing = Local->Prepare(block);
    // The failure comes at the second key, after key 1 has been updated and marked and key 2 as
    // well, so there is work on the linked file to undo.
    failing->Bind(QStringLiteral("falha"), 2);
    try {
        failing->Step();
        ADD_FAILURE() << "the block ran";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-20031: Caixa 2 recusada"));
    }
    // the handler ran on the link's session (its mark is the last one), and nothing stayed
    EXPECT_EQ(Rows(*Local, QStringLiteral("select orlex_ven.pkg_lote_teste.marcado@master from "
                                          "dual")),
              QStringLiteral("0"));
    EXPECT_EQ(Rows(*Master, QStringLiteral("select id, peso, origem from orlex_ven.lote order by "
                                           "id")),
              QStringLiteral("1|2.5|master;2|3|master"));
    auto passing = Local->Prepare(block);
    // No key is 0, so nothing is raised and both passes stay: 2.5 + 1 = 3.5 marked k1, 3 + 1 = 4
    // marked k2.
    passing->Bind(QStringLiteral("falha"), 0);
    passing->Step();
    EXPECT_EQ(Rows(*Master, QStringLiteral("select id, peso, origem from orlex_ven.lote order by "
                                           "id")),
              QStringLiteral("1|3.5|k1;2|4|k2"));
}

TEST_F(DatabaseLink, OneTransactionOverBothFiles)
{
    Local->StartTransaction();
    Local->Execute(QStringLiteral("insert into orlex_ven.lote@master (id, peso) values (7, 1)"));
    Local->Execute(QStringLiteral("insert into orlex_ven.lote (id, peso) values (7, 1)"));
    Local->Rollback();
    // One row in each file is the setup's own; the two rows with id 7 are gone though only Local
    // was told to roll back.
    EXPECT_EQ(Rows(*Master, QStringLiteral("select count(*) from orlex_ven.lote")),
              QStringLiteral("1"));
    EXPECT_EQ(Rows(*Local, QStringLiteral("select count(*) from orlex_ven.lote")),
              QStringLiteral("1"));

    // a failed block leaves neither file changed
    EXPECT_TRUE(Error(QStringLiteral("begin insert into orlex_ven.lote@master (id) values (8); "
                                     "insert into orlex_ven.lote (id) values (1); end;"))
                    .startsWith(QStringLiteral("ORA-00001")));
    // The insert of id 8 over the link had succeeded before the local insert hit the existing key
    // 1. No transaction was started here, so the block itself has to undo it.
    EXPECT_EQ(Rows(*Master, QStringLiteral("select count(*) from orlex_ven.lote")),
              QStringLiteral("1"));

    Local->StartTransaction();
    Local->Execute(QStringLiteral("delete orlex_ven.lote@master"));
    Local->Execute(QStringLiteral("delete orlex_ven.lote"));
    Local->Commit();
    // Read through the master's own connection, so the delete made over the link has reached the
    // file by the time Commit returns.
    EXPECT_EQ(Rows(*Master, QStringLiteral("select count(*) from orlex_ven.lote")),
              QStringLiteral("0"));
}

TEST_F(DatabaseLink, TheLinksFileComesFromTheSettingsSafely)
{
    // no setting: the error names the link and the setting to write
    const QString missing = Error(QStringLiteral("select * from orlex_ven.lote@filial"));
    EXPECT_TRUE(missing.startsWith(QStringLiteral("ORA-02019"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("database link FILIAL")));
    EXPECT_TRUE(missing.contains(QStringLiteral("database_links/FILIAL")));
    EXPECT_TRUE(Error(QStringLiteral("begin orlex_ven.pkg_lote_teste.marca@filial(1); end;"))
                    .contains(QStringLiteral("database link FILIAL")));
    EXPECT_TRUE(Error(QStringLiteral("select orlex_ven.sq_lote.nextval@filial from dual"))
                    .contains(QStringLiteral("database link FILIAL")));

    // Each case sets a link to File and expects an error holding both the Expected text and the
    // link's name.
    const struct {
        const char *Link, *File, *Expected;
    } cases[] = {
        {"NOVO", "nao-existe.db", "does not exist"},             // never created empty
        {"TEXTO", "texto.db", "ORA-01122"},                      // not a database
        {"PROPRIO", "local.db", "this session's own"},           // the session's own file
        {"MEMORIA", ":memory:", "does not exist"},               // a file name, never a special one
        {"URI", "file:master.db?mode=memory", "does not exist"}, // nor a URI
    };
    QFile text(File("texto.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the attempt gets past the check for a missing file and
    // fails on its content.
    text.write(QByteArray(4096, 'x'));
    text.close();
    for (const auto &c : cases) {
        // The names are relative, so local.db here is the very file that Local has open.
        SetLink(QString::fromLatin1(c.Link), QString::fromLatin1(c.File));
        const QString msg =
            Error(QStringLiteral("select count(*) from dual@%1").arg(QLatin1String(c.Link)));
        EXPECT_TRUE(msg.contains(QString::fromLatin1(c.Expected)) &&
                    msg.contains(QString::fromLatin1(c.Link)))
            << c.Link << ": " << msg.toStdString();
    }
    // Opening an SQLite file by name can create it, so the refused link must also have left no
    // file behind.
    EXPECT_FALSE(QFile::exists(File("nao-existe.db")));

    // a relative name is taken from the settings file's folder; quotes in it are only text
    Master.reset(); // its last changes written into the file
    ASSERT_TRUE(QFile::copy(File("master.db"), File("it's \"x\".db")));
    // The name holds both kinds of quote, so it would break a statement that put it between quotes
    // without escaping it.
    SetLink(QStringLiteral("COPIA"), QStringLiteral("it's \"x\".db"));
    EXPECT_EQ(Rows(*Local, QStringLiteral("select origem from orlex_ven.lote@copia")),
              QStringLiteral("master"));
}

TEST_F(DatabaseLink, DdlIsNotRunOverALink)
{
    Routine ddl;
    ddl.Name = QStringLiteral("ORLEX_VEN.PKG_LOTE_TESTE.CRIA");
    ddl.IsFunction = false;
    ddl.Call = [](Connection &c, QVector<QVariant> &) {
        c.Execute(QStringLiteral("create table orlex_ven.nova (id number(10))"));
        return QVariant();
    };
    // The routine itself may run anywhere; it is its CREATE TABLE, executed on the linked
    // connection, that must be refused. The error reaches the caller of the block on Local.
    RoutineRegistry::Instance().Register(ddl);
    EXPECT_TRUE(Error(QStringLiteral("begin orlex_ven.pkg_lote_teste.cria@master; end;"))
                    .startsWith(QStringLiteral("ORA-02021")));
}

} // namespace
