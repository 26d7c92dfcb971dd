// Queries on an in-memory database: fields from the declared column types, parameters,
// master-detail, transactions, live results, and cached updates written through an update
// object, all or nothing.
#include "platform/db/DBTables.h"
#include "platform/db/engine/Access.h"
#include "platform/db/engine/SqliteAccess.h"
#include "tests/support/NeutralSession.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace {

using orlex::engine::Connection;

struct Db : ::testing::Test {
    TComponent owner;
    std::shared_ptr<Connection> conn = Connection::Open(":memory:");
    TDatabase *db = new TDatabase(&owner);

    void SetUp() override
    {
        db->SetDatabaseName("Data_Base");
        db->SetHandle(conn);
        conn->ExecuteScript("CREATE TABLE CLIENTE (\n"
                            "  CODIGO NUMBER(10) NOT NULL,\n"
                            "  NOME VARCHAR2(40),\n"
                            "  LIMITE NUMBER(15,2),\n"
                            "  CADASTRO DATE,\n"
                            "  CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO)\n"
                            ");\n"
                            "CREATE TABLE TITULO (\n"
                            "  ID NUMBER(10) NOT NULL,\n"
                            "  CODIGO NUMBER(10),\n"
                            "  VALOR NUMBER(15,2),\n"
                            "  CONSTRAINT PK_TITULO PRIMARY KEY (ID)\n"
                            ");\n");
        conn->Execute("INSERT INTO CLIENTE VALUES (1, 'Ana', 100, 45000)");
        conn->Execute("INSERT INTO CLIENTE VALUES (2, 'Bruno', NULL, 45001.5)");
        conn->Execute("INSERT INTO CLIENTE VALUES (3, 'Carla', 300, NULL)");
        conn->Execute("INSERT INTO TITULO VALUES (10, 1, 5)");
        conn->Execute("INSERT INTO TITULO VALUES (11, 1, 6)");
        conn->Execute("INSERT INTO TITULO VALUES (20, 2, 7)");
    }

    TQuery *NewQuery(const QString &sql)
    {
        auto *q = new TQuery(&owner);
        q->SetDatabaseName("DATA_BASE");
        q->SQL()->Add(sql);
        return q;
    }

    int64_t Count(const QString &sql)
    {
        auto stmt = conn->Prepare(sql);
        stmt->Step();
        const int64_t n = stmt->ValueInt64(0);
        stmt->Reset();
        return n;
    }
};

// A filter that fails while the rows are checked (a text that is no date, against a date
// field) is refused whole: the filter, the rows shown and the cursor stay, and a later Delete
// removes the row the user sees, never a hidden one.
TEST_F(Db, AFailingFilterChangesNothingAndDeleteTakesTheRowShown)
{
    for (int codigo = 4; codigo <= 6; ++codigo)
        conn->Execute(
            QStringLiteral("INSERT INTO CLIENTE VALUES (%1, 'Outro', 1, 45002)").arg(codigo));
    TQuery *q = NewQuery("SELECT CODIGO, NOME, CADASTRO FROM CLIENTE ORDER BY CODIGO");
    q->SetRequestLive(true);
    q->Open();
    q->SetFilter("CODIGO <= 2");
    q->SetFiltered(true);
    q->Last();
    ASSERT_EQ(q->RecordCount(), 2);
    ASSERT_EQ(q->RecNo(), 2);
    for (const char *bad : {"CADASTRO = 'x'", "CADASTRO = ''", "CADASTRO >= '31/02/2026'"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(q->SetFilter(bad));
        EXPECT_EQ(q->Filter(), "CODIGO <= 2");
        EXPECT_EQ(q->RecordCount(), 2);
        EXPECT_EQ(q->RecNo(), 2);
    }
    q->SetFiltered(false);
    q->SetFilter("CADASTRO = 'x'"); // not applied while the data set is not filtered
    EXPECT_ANY_THROW(q->SetFiltered(true));
    EXPECT_FALSE(q->Filtered());
    EXPECT_EQ(q->RecordCount(), 6);
    q->SetFilter("CODIGO <= 2");
    q->SetFiltered(true);
    q->Refresh();
    q->Last();
    EXPECT_EQ(q->FieldByName("CODIGO")->AsInteger(), 2);
    q->Delete();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 2"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CLIENTE"), 5);
    EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(Db, AQueryReadsTypedFieldsFromTheDeclaredColumns)
{
    TQuery *q = NewQuery("select codigo, nome, limite, cadastro from cliente order by codigo");
    std::vector<std::string> events;
    auto on = [&](const char *name) {
        return [&events, name](TDataSet *) { events.push_back(name); };
    };
    q->BeforeOpen = on("BeforeOpen");
    q->AfterOpen = on("AfterOpen");
    q->AfterScroll = on("AfterScroll");
    q->BeforeClose = on("BeforeClose");
    q->AfterClose = on("AfterClose");
    q->Open();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    q->Close();
    q->Open();
    EXPECT_EQ(events.size(), 8u) << "BeforeClose, AfterClose and the open again";
    ASSERT_EQ(q->FieldCount(), 4);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("nome")->DataType(), ftString);
    EXPECT_EQ(q->FieldByName("NOME")->Size(), 40);
    EXPECT_EQ(q->FieldByName("LIMITE")->DataType(), ftFloat);
    EXPECT_EQ(q->FieldByName("CADASTRO")->DataType(), ftDateTime) << "a DATE column is a date";
    EXPECT_NE(dynamic_cast<TDateTimeField *>(q->FieldByName("CADASTRO")), nullptr);
    EXPECT_EQ(q->FieldByName("CADASTRO")->AsVariant().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(q->Fields(1)->AsString(), "Ana");
    q->Next();
    EXPECT_TRUE(q->FieldByName("LIMITE")->IsNull());
    EXPECT_DOUBLE_EQ(q->FieldByName("CADASTRO")->AsDateTime(), 45001.5);
    EXPECT_EQ(db->DataSetCount(), 1);
    EXPECT_EQ(db->DataSets(0), q);
    EXPECT_THROW(q->Edit(), EDatabaseError) << "a plain query is read-only";
    db->CloseDataSets();
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(db->DataSetCount(), 0);
}

// A list whose windows the engine evaluates opens with the fields and values of SQLite's own
// run of the same text (here kept from the engine's road by a condition it does not plan):
// numbers, texts, NULL and '', dates, a number read as a text and a text read as a number.
TEST_F(Db, AListOfWindowsOpensAsSqlitesOwnRun)
{
    conn->Execute("INSERT INTO CLIENTE VALUES (4, '12,5', 0, 45002)");
    conn->Execute("INSERT INTO TITULO VALUES (30, 4, NULL)");
    conn->Execute("INSERT INTO TITULO VALUES (31, 3, 8.25)");
    const QString sql = QStringLiteral(
        "SELECT X.*, SUM(X.VALOR) OVER (PARTITION BY X.CODIGO ORDER BY X.ID ROWS UNBOUNDED "
        "PRECEDING) SALDO, MIN(X.CADASTRO) OVER () MENOR, COUNT(*) OVER (PARTITION BY X.NOME) N "
        "FROM (SELECT T.ID, C.CODIGO, C.NOME, TO_CHAR(C.LIMITE) LIMITE_TEXTO, T.VALOR, C.CADASTRO "
        "FROM TITULO T JOIN CLIENTE C ON C.CODIGO = T.CODIGO UNION ALL "
        "SELECT 0, CODIGO, NULL, '', LIMITE, CADASTRO FROM CLIENTE) X %1"
        "ORDER BY X.NOME DESC, X.ID");
    const auto read = [&](const QString &text) {
        TQuery *q = NewQuery(text);
        q->Open();
        QStringList fields;
        for (int k = 0; k < q->FieldCount(); ++k)
            fields << q->Fields(k)->FieldName() + u':' +
                          QString::number(int(q->Fields(k)->DataType()));
        QStringList out{fields.join(u' ')};
        for (; !q->Eof(); q->Next()) {
            QStringList row;
            for (int k = 0; k < q->FieldCount(); ++k) {
                const TField *f = q->Fields(k);
                row << (f->IsNull() ? QStringLiteral("NULL") : f->AsString());
            }
            out << row.join(u'|');
        }
        delete q;
        return out;
    };
    const QStringList planned = read(sql.arg(QString()));
    EXPECT_EQ(planned.size(), 1 + 9);
    EXPECT_EQ(planned, read(sql.arg(QStringLiteral("WHERE 1 = 1 "))));
}

// A list whose windows the engine evaluates, on random rows of every storage type (NULL, '',
// integers of 1 to 8 bytes, whole and other reals, -0.0, texts of Latin-1 and beyond, a text
// that is no UTF-8, blobs), with fields of the columns' kinds and with fields made in code of
// another type: the fields, values and NULLs of SQLite's own run of the same text, whether the
// data set takes the engine's rows as they are or reads them value by value.
TEST_F(Db, AListOfWindowsOnRandomRowsOpensAsSqlitesOwnRun)
{
    char *err = nullptr;
    // the declared columns first: a select list with a star takes the kinds the engine infers
    // for its items for its first columns (of declared types here), the others from the
    // first row's values
    ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*conn),
                           "CREATE TABLE M (ID INTEGER, K TEXT, N REAL, D1 INTEGER, D2 TEXT, "
                           "D3 REAL, D4 INTEGER, A, B)",
                           nullptr, nullptr, &err),
              SQLITE_OK)
        << (err ? err : "");
    // each column's values of one family a round, or of all, and NULL now and then
    const std::vector<std::vector<const char *>> families = {
        {"0", "7", "-300", "70000", "-1"},
        {"2.5", "3.0", "-0.0", "1e300", "0", "-7"},
        {"''", "'texto'", "'Ação'", "'ação€'", "'12,5'", "CAST(X'C3' AS TEXT)",
         "'Comercial Silva Ltda'"},
        {"X'0102'", "X''"},
        {"2147483648", "-9007199254740993", "9223372036854775807", "5"},
        {"''", "7", "70000", "2147483648", "2.5", "-0.0", "'texto'", "'ação€'",
         "CAST(X'C3' AS TEXT)", "X'0102'", "'12,5'"},
    };
    const std::vector<const char *> keys = {"NULL", "'a'", "'b'", "'é'"};
    const std::vector<const char *> numbers = {"NULL", "1", "2.25", "-4", "0"};
    std::mt19937 rng(20261217);
    const auto pick = [&](const std::vector<const char *> &v) {
        return std::string(v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]);
    };
    // (the first row served, the last inserted, has none: its values give the fields' types)
    const auto value = [&](const std::vector<const char *> &family, bool last) {
        return !last && std::uniform_int_distribution<int>(0, 99)(rng) < 10 ? std::string("NULL")
                                                                            : pick(family);
    };
    const QString sql = QStringLiteral(
        "SELECT X.*, SUM(X.N) OVER (PARTITION BY X.K ORDER BY X.ID ROWS UNBOUNDED PRECEDING) S, "
        "MIN(X.ID) OVER () MENOR, MAX(X.K) OVER () MAIOR, COUNT(X.A) OVER (PARTITION BY X.K) "
        "CONTA, 'x' C FROM (SELECT * FROM M) X %1ORDER BY X.ID DESC");
    const auto read = [&](const QString &text, TFieldType madeInCode) {
        TQuery *q = NewQuery(text);
        if (madeInCode != ftUnknown) {
            TField *f = CreateField(madeInCode, q);
            f->SetFieldName(QStringLiteral("A"));
            f->SetDataSet(q);
        }
        q->Open();
        QStringList out;
        for (int k = 0; k < q->FieldCount(); ++k)
            out << q->Fields(k)->FieldName() + u':' +
                       QString::number(int(q->Fields(k)->DataType()));
        for (; !q->Eof(); q->Next()) {
            QStringList row;
            for (int k = 0; k < q->FieldCount(); ++k) {
                const TField *f = q->Fields(k);
                const QVariant v = f->AsVariant();
                row << (f->IsNull() ? QStringLiteral("NULL")
                                    : QString::number(v.typeId()) + u'/' + f->AsString());
            }
            out << row.join(u'|');
        }
        delete q;
        return out;
    };
    for (int round = 0; round < 216; ++round) {
        conn->Execute(QStringLiteral("DELETE FROM M"));
        const int count = round % 10 == 0 ? 0 : std::uniform_int_distribution<int>(1, 12)(rng);
        const auto &a = families[size_t(round) % families.size()];
        const auto &b = families[size_t(round / 6) % families.size()];
        for (int r = 0; r < count; ++r) {
            const std::string insert =
                "INSERT INTO M VALUES (" + std::to_string(r) + ", " + pick(keys) + ", " +
                pick(numbers) + ", " + std::to_string(r * 1000003) + ", 'd" +
                std::to_string(r % 3) + "', " + std::to_string(r) + ".5, NULL, " +
                value(a, r == count - 1) + ", " + value(b, r == count - 1) + ")";
            ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*conn), insert.c_str(), nullptr,
                                   nullptr, &err),
                      SQLITE_OK)
                << (err ? err : "");
        }
        const TFieldType madeInCode = round % 7 == 3   ? ftString
                                      : round % 7 == 5 ? ftFloat
                                                       : ftUnknown;
        const QStringList planned = read(sql.arg(QString()), madeInCode);
        EXPECT_EQ(planned, read(sql.arg(QStringLiteral("WHERE 1 = 1 ")), madeInCode))
            << "round " << round;
    }
}

// The same over rows that fill many of the road's blocks, rows of wide offsets (a text of
// 40 KB) and rows of memory of their own (texts of 3 MB), the data set taking the rows: the
// values of SQLite's own run, in its order.
TEST_F(Db, AListOfWindowsOfLargeRowsOpensAsSqlitesOwnRun)
{
    char *err = nullptr;
    const char *script =
        "CREATE TABLE L (ID INTEGER, K TEXT, V REAL, W TEXT);"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 9000) "
        "INSERT INTO L SELECT I, 'C' || (I % 89), I * 0.5, "
        "SUBSTR(HEX(ZEROBLOB(300)), 1, (I * 37) % 500) || 'ç' FROM N;"
        "UPDATE L SET W = REPLACE(HEX(ZEROBLOB(20000)), '00', 'ab') WHERE ID IN (10, 4000);"
        "UPDATE L SET W = REPLACE(HEX(ZEROBLOB(3000000)), '00', 'x') WHERE ID IN (7, 8888);";
    ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*conn), script, nullptr, nullptr, &err),
              SQLITE_OK)
        << (err ? err : "");
    const QString sql =
        QStringLiteral("SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K ORDER BY X.ID ROWS UNBOUNDED "
                       "PRECEDING) S, MAX(X.K) OVER () M FROM (SELECT * FROM L) X %1"
                       "ORDER BY X.K DESC, X.ID DESC");
    const auto read = [&](const QString &text) {
        TQuery *q = NewQuery(text);
        q->Open();
        QStringList out;
        for (; !q->Eof(); q->Next()) {
            QStringList row;
            for (int k = 0; k < q->FieldCount(); ++k)
                row << q->Fields(k)->AsString();
            out << row.join(u'|');
        }
        delete q;
        return out;
    };
    const QStringList planned = read(sql.arg(QString()));
    EXPECT_EQ(planned.size(), 9000);
    EXPECT_TRUE(planned == read(sql.arg(QStringLiteral("WHERE 1 = 1 "))));
}

TEST_F(Db, ParametersAreBoundByNameAndNeverLeftNull)
{
    TQuery *q = NewQuery("select nome from cliente where codigo = :codigo");
    ASSERT_EQ(q->ParamCount(), 1);
    try {
        q->Open();
        FAIL() << "an unbound parameter must not run as NULL";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains("codigo")) << e.Message().toStdString();
    }
    EXPECT_FALSE(q->Active());
    q->ParamByName("CODIGO")->SetAsInteger(2);
    q->Open();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Bruno");
    try {
        q->ParamByName("nada");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Parameter 'nada' not found");
    }

    q->SQL()->Add("and nome <> :nome"); // closes; the value of :codigo stays
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(q->ParamCount(), 2);
    q->ParamByName("nome")->Clear(); // an explicit NULL is a value
    q->Open();
    EXPECT_TRUE(q->IsEmpty()) << "nome <> NULL matches nothing";

    TQuery *quoted = NewQuery("select :\"Área Total\" * 2 AS DOBRO from dual");
    quoted->ParamByName("área total")->SetAsFloat(1.5);
    quoted->Open();
    EXPECT_DOUBLE_EQ(quoted->FieldByName("DOBRO")->AsFloat(), 3);
}

TEST_F(Db, RefreshReadsTheRowsAgainAndKeepsThePlace)
{
    TQuery *q = NewQuery("select codigo, nome from cliente order by codigo");
    q->Open();
    q->Next();
    conn->Execute("update cliente set nome = 'Bruna' where codigo = 2");
    conn->Execute("insert into cliente (codigo, nome) values (4, 'Davi')");
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Bruna");
}

TEST_F(Db, ExecSQLReportsTheRowsItChanged)
{
    TQuery *q = NewQuery("update titulo set valor = valor + :mais where codigo = :codigo");
    q->ParamByName("mais")->SetAsFloat(1);
    q->ParamByName("codigo")->SetAsInteger(1);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 2);
    EXPECT_EQ(Count("select sum(valor) from titulo where codigo = 1"), 13);
}

TEST_F(Db, DetailFollowsTheMastersCurrentRow)
{
    TQuery *master = NewQuery("select codigo, nome from cliente order by codigo");
    auto *src = new TDataSource(&owner);
    src->SetDataSet(master);
    TQuery *detail = NewQuery("select id, valor from titulo where codigo = :codigo order by id");
    detail->SetDataSource(src);
    master->Open();
    detail->Open();
    EXPECT_EQ(detail->RecordCount(), 2);
    master->Next();
    EXPECT_EQ(detail->RecordCount(), 1);
    EXPECT_EQ(detail->FieldByName("ID")->AsInteger(), 20);
    master->Next();
    EXPECT_TRUE(detail->IsEmpty());
    master->First();
    EXPECT_EQ(detail->RecordCount(), 2);

    detail->ParamByName("codigo")->SetAsInteger(2); // a value of its own wins
    detail->Close();
    detail->Open();
    EXPECT_EQ(detail->RecordCount(), 1);
}

TEST_F(Db, TransactionsAreExact)
{
    EXPECT_FALSE(db->InTransaction());
    if (!db->InTransaction())
        db->StartTransaction();
    EXPECT_TRUE(db->InTransaction());
    TQuery *q = NewQuery("delete from titulo");
    q->ExecSQL();
    db->Rollback();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Count("select count(*) from titulo"), 3);
}

TEST_F(Db, TheRegistryFindsTheDatabaseInAnyCaseAndAttachingRunsNoConnectEvent)
{
    EXPECT_EQ(TDatabase::Find("data_base"), db);
    EXPECT_EQ(TDatabase::Find("outro"), nullptr);
    int connects = 0;
    auto *other = new TDatabase(&owner);
    other->SetDatabaseName("Outro");
    other->AfterConnect = [&](TDatabase *) { ++connects; };
    other->SetHandle(Connection::Open(":memory:"));
    EXPECT_TRUE(other->Connected());
    EXPECT_EQ(connects, 0);
    other->Close();
    other->Params()->Add("PATH=:memory:");
    other->Open();
    EXPECT_EQ(connects, 1);
    other->Close();
    other->AfterConnect = [](TDatabase *) { throw EDatabaseError("ORA-01924: role not granted"); };
    EXPECT_THROW(other->Open(), EDatabaseError);
    EXPECT_FALSE(other->Connected()) << "a failed after-connect fails the connection";

    TQuery *q = NewQuery("select 1 from dual");
    q->SetDatabaseName("nenhum");
    EXPECT_THROW(q->Open(), EDatabaseError);
}

// A connection that names a user logs it on with its password before AfterConnect runs; a
// refused logon fails the connection.
TEST_F(Db, AConnectionOfItsOwnLogsTheNamedUserOn)
{
    orlex::engine::SetLogonHandler([](Connection &c, const QString &user, const QString &senha) {
        if (senha != QLatin1String("Ipe2024"))
            throw EDatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
        c.Context().User = user.toUpper();
    });
    auto *other = new TDatabase(&owner);
    other->SetDatabaseName("Senha");
    QString usuario;
    other->AfterConnect = [&](TDatabase *d) { usuario = d->Handle()->Context().User; };
    other->Params()->SetText("PATH=:memory:\nUSER NAME=fsilva\nPASSWORD=ipe2024");
    EXPECT_THROW(other->Open(), EDatabaseError);
    EXPECT_FALSE(other->Connected());
    EXPECT_TRUE(usuario.isEmpty()) << "AfterConnect runs only after the logon";
    other->Params()->SetValue("PASSWORD", "Ipe2024");
    other->Open();
    EXPECT_EQ(usuario, "FSILVA");
    orlex::engine::SetLogonHandler(nullptr);
}

TEST_F(Db, APreparedQueryFollowsTheDatabaseToANewSession)
{
    TQuery *q = NewQuery("select count(*) n from titulo");
    q->Prepare();
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 3);
    auto other = Connection::Open(":memory:");
    other->ExecuteScript("CREATE TABLE TITULO (ID NUMBER(10));\n");
    db->SetHandle(other); // closes the data sets
    EXPECT_FALSE(q->Active());
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 0);
}

// Cached updates through an update object, applied by the record windows' pattern.
struct Cached : Db {
    TQuery *q = nullptr;
    TUpdateSQL *upd = nullptr;

    void SetUp() override
    {
        Db::SetUp();
        q = NewQuery("select id, codigo, valor from titulo order by id");
        q->SetCachedUpdates(true);
        upd = new TUpdateSQL(&owner);
        upd->InsertSQL()->Add(
            "insert into titulo (id, codigo, valor) values (:id, :codigo, :valor)");
        upd->ModifySQL()->Add("update titulo set id = :id, codigo = :codigo, valor = :valor");
        upd->ModifySQL()->Add("where id = :OLD_ID");
        upd->DeleteSQL()->Add("delete from titulo where id = :OLD_ID");
        q->SetUpdateObject(upd);
        q->Open();
    }

    void Add(int id, int codigo, double valor)
    {
        q->Append();
        q->FieldByName("ID")->SetAsInteger(id);
        q->FieldByName("CODIGO")->SetAsInteger(codigo);
        q->FieldByName("VALOR")->SetAsFloat(valor);
        q->Post();
    }
};

TEST_F(Cached, ChangesStayInTheCacheUntilApplied)
{
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(50);
    q->Post();
    EXPECT_EQ(q->UpdateStatus(), usModified);
    q->Last();
    q->Delete();
    Add(30, 3, 9);
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(Count("select count(*) from titulo where valor = 50"), 0);

    q->ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from titulo where valor = 50"), 1);
    EXPECT_EQ(Count("select count(*) from titulo where id = 20"), 0);
    EXPECT_EQ(Count("select count(*) from titulo where id = 30"), 1);
    EXPECT_TRUE(q->UpdatesPending()) << "applied, not yet committed";
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 3);
}

// The cache tells its kinds of pending change apart (what a save must be allowed to write): a
// row being inserted counts only once posted, a row edited again counts by what it was; a
// query made read-only refuses new changes and keeps those it holds.
TEST_F(Cached, TheCacheTellsItsKindsOfChangeApart)
{
    auto kinds = [this] {
        return QString::number(q->UpdatesPending(usInserted)) +
               QString::number(q->UpdatesPending(usModified)) +
               QString::number(q->UpdatesPending(usDeleted));
    };
    EXPECT_EQ(kinds(), "000");
    q->Append();
    q->FieldByName("ID")->SetAsInteger(30);
    EXPECT_EQ(kinds(), "000") << "not yet posted";
    q->Post();
    EXPECT_EQ(kinds(), "100");
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(7);
    q->Post();
    EXPECT_EQ(kinds(), "100") << "an inserted row changed is still an insert";
    q->First();
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(50);
    EXPECT_EQ(kinds(), "100") << "the row in edit counts by what it was";
    q->Post();
    EXPECT_EQ(kinds(), "110");
    q->Next();
    q->Delete();
    EXPECT_EQ(kinds(), "111");

    q->SetReadOnly(true);
    const std::function<void()> changes[] = {[this] { q->Edit(); }, [this] { q->Append(); },
                                             [this] { q->Delete(); }};
    for (const auto &change : changes) {
        try {
            change();
            ADD_FAILURE() << "a read-only query took a change";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), "Cannot modify a read-only dataset");
        }
        EXPECT_EQ(q->State(), dsBrowse);
    }
    EXPECT_EQ(kinds(), "111");
    q->SetReadOnly(false);
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(kinds(), "000");
    EXPECT_EQ(Count("select count(*) from titulo where id = 30 and valor = 7"), 1);
}

// A row inserted into the cache and deleted before the apply never reached the database: it
// leaves the cache at once, and the apply writes nothing for it (no insert, and no delete of
// the database's row that holds the same key), however it was changed before.
TEST_F(Cached, ARowInsertedAndDeletedBeforeTheApplyIsGoneFromTheCache)
{
    const struct {
        const char *Nome;
        int Id;
        bool Altera;
    } casos[] = {
        {"a new key", 30, false},
        {"a new key, changed after its post", 31, true},
        {"the key of a row in the database", 10, false},
        {"the key of a row in the database, changed after its post", 11, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        Add(c.Id, 9, 99);
        if (c.Altera) {
            q->Edit();
            q->FieldByName("VALOR")->SetAsFloat(98);
            q->Post();
        }
        ASSERT_EQ(q->FieldByName("ID")->AsInteger(), c.Id);
        q->Delete();
        EXPECT_FALSE(q->UpdatesPending());
        EXPECT_EQ(q->RecordCount(), 3);
        q->ApplyUpdates();
        q->CommitUpdates();
        EXPECT_EQ(Count("select count(*) from titulo"), 3);
        EXPECT_EQ(Count("select count(*) from titulo where id in (10, 11, 20) and codigo <> 9"), 3);
    }
}

TEST_F(Cached, CancelAndRevertGiveTheRowsBack)
{
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(99);
    q->Post();
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->OldValue().toDouble(), 5);
    q->RevertRecord();
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 5);
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(98);
    q->Post();
    q->Delete(); // edited, then deleted
    Add(40, 1, 1);
    EXPECT_EQ(q->RecordCount(), 3);
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 3);
    q->First();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 10);
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 5);
}

// The second insert breaks the primary key: nothing of the apply stays in the database, and
// the cache still holds every change, with or without the caller's transaction.
void FailedApplyLeavesTheCacheAndTheDatabaseAsTheyWere(Cached &t)
{
    TQuery *&q = t.q;
    TDatabase *db = t.db;
    std::shared_ptr<Connection> &conn = t.conn;
    const auto Count = [&t](const QString &sql) { return t.Count(sql); };
    const auto Add = [&t](int id, int codigo, double valor) { t.Add(id, codigo, valor); };
    for (bool callerTransaction : {false, true}) {
        SCOPED_TRACE(callerTransaction ? "caller's transaction" : "no transaction");
        if (callerTransaction) {
            db->StartTransaction();
            conn->Execute("insert into cliente (codigo, nome) values (9, 'antes')");
        }
        q->Edit();
        q->FieldByName("VALOR")->SetAsFloat(77);
        q->Post();
        Add(50, 1, 1);
        Add(10, 1, 1); // duplicate key
        EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);

        EXPECT_EQ(db->InTransaction(), callerTransaction);
        EXPECT_EQ(Count("select count(*) from titulo"), 3);
        EXPECT_EQ(Count("select count(*) from titulo where valor = 77"), 0);
        EXPECT_EQ(Count("select count(*) from titulo where id = 50"), 0);
        if (callerTransaction) {
            EXPECT_EQ(Count("select count(*) from cliente where codigo = 9"), 1)
                << "the caller's own work is the caller's to undo";
        }
        EXPECT_TRUE(q->UpdatesPending());
        EXPECT_EQ(q->RecordCount(), 5);

        // Fix the row and apply again: everything goes.
        q->Last();
        q->Edit();
        q->FieldByName("ID")->SetAsInteger(51);
        q->Post();
        q->ApplyUpdates();
        if (callerTransaction)
            db->Commit();
        q->CommitUpdates();
        EXPECT_EQ(Count("select count(*) from titulo where id in (50, 51)"), 2);
        EXPECT_EQ(Count("select count(*) from titulo where valor = 77"), 1);
        EXPECT_FALSE(q->UpdatesPending());

        conn->Execute("delete from titulo where id in (50, 51)");
        conn->Execute("update titulo set valor = 5 where id = 10");
        conn->Execute("delete from cliente where codigo = 9");
        q->Close();
        q->Open();
    }
}

TEST_F(Cached, AFailedApplyLeavesTheCacheAndTheDatabaseAsTheyWere)
{
    FailedApplyLeavesTheCacheAndTheDatabaseAsTheyWere(*this);
}

// A session that offers none of the embedded engine's fast roads, as a server's would not: the
// data sets read their rows through the statements' accessors and apply their updates under
// the neutral savepoints, with what they give on the embedded engine.
struct Neutral : Cached {
    TDatabase *direct = new TDatabase(&owner);

    void SetUp() override
    {
        Cached::SetUp();
        direct->SetDatabaseName("Direct");
        direct->SetHandle(conn);
        db->SetHandle(std::make_shared<orlex::test::NeutralSession>(conn));
        q->Open();
    }
    // Every field's name, type and value, row by row, as a query on the database gives them.
    QStringList Read(const char *database, const QString &sql)
    {
        TQuery query(&owner);
        query.SetDatabaseName(database);
        query.SQL()->Add(sql);
        query.Open();
        QStringList out;
        for (; !query.Eof(); query.Next()) {
            QStringList row;
            for (int k = 0; k < query.FieldCount(); ++k) {
                const TField *f = query.Fields(k);
                row << f->FieldName() + u':' + QString::number(int(f->DataType())) + u'=' +
                           (f->IsNull() ? QStringLiteral("NULL") : f->AsString());
            }
            out << row.join(u'|');
        }
        return out;
    }
};

TEST_F(Neutral, ReadsTheRowsTheEmbeddedRoadsRead)
{
    conn->Execute("INSERT INTO CLIENTE VALUES (4, '12,5', 0, 45002.25)");
    conn->Execute("INSERT INTO CLIENTE VALUES (5, '', -1.5, 45003)");
    conn->Execute("INSERT INTO TITULO VALUES (30, 4, NULL)");
    conn->Execute("INSERT INTO TITULO VALUES (31, 5, 8.25)");
    const QString sqls[] = {
        // a query whose rows SQLite gives straight
        "SELECT C.*, T.ID, T.VALOR, C.NOME || '-' || T.VALOR ROTULO FROM CLIENTE C"
        " LEFT JOIN TITULO T ON T.CODIGO = C.CODIGO ORDER BY C.CODIGO, T.ID",
        // a list whose windows the engine evaluates
        "SELECT X.*, SUM(X.VALOR) OVER (PARTITION BY X.CODIGO ORDER BY X.ID ROWS UNBOUNDED "
        "PRECEDING) SALDO, COUNT(*) OVER (PARTITION BY X.NOME) N FROM (SELECT T.ID, C.CODIGO,"
        " C.NOME, T.VALOR, C.CADASTRO FROM TITULO T JOIN CLIENTE C ON C.CODIGO = T.CODIGO) X"
        " ORDER BY X.NOME DESC, X.ID",
    };
    for (const QString &sql : sqls) {
        SCOPED_TRACE(sql.toStdString());
        ASSERT_EQ(orlex::engine::SqliteRowsOf(*db->Handle()->Prepare(sql)), nullptr);
        ASSERT_NE(orlex::engine::SqliteRowsOf(*conn->Prepare(sql)), nullptr);
        const QStringList rows = Read("Direct", sql);
        EXPECT_GE(rows.size(), 5);
        EXPECT_EQ(Read("DATA_BASE", sql), rows);
    }
}

TEST_F(Neutral, AFailedApplyLeavesTheCacheAndTheDatabaseAsTheyWere)
{
    FailedApplyLeavesTheCacheAndTheDatabaseAsTheyWere(*this);
}

// What a data set's rows are, the filter set aside: each row's key, value, value as read and
// update status (the cursor comes back to its row).
QStringList RowsOf(TQuery *q, const char *field)
{
    const TBookmark back = q->GetBookmark();
    const bool filtered = q->Filtered();
    q->SetFiltered(false);
    QStringList rows;
    TField *f = q->FieldByName(field);
    for (q->First(); !q->Eof(); q->Next())
        rows << QStringLiteral("%1 %2 (%3) %4")
                    .arg(q->FieldByName("ID")->AsInteger())
                    .arg(f->IsNull() ? QStringLiteral("null") : f->AsString(),
                         f->OldValue().isNull() ? QStringLiteral("null") : f->OldValue().toString())
                    .arg(int(q->UpdateStatus()));
    q->SetFiltered(filtered);
    q->GotoBookmark(back);
    return rows;
}

// A value set in every row the data set shows leaves the rows as Edit, SetAsVariant and Post
// on each would: values, OldValue and update status alike (a row given back the value it was
// read with is unmodified again), the rows a filter hides untouched; the cursor stays on its
// row, no scroll event is sent and a data source hears one change. Applied, the rows reach
// the database through the update object.
TEST_F(Cached, AValueSetInEveryRowLeavesTheRowsAsEditAndPostOnEachWould)
{
    Add(30, 3, 8);
    q->ApplyUpdates();
    q->CommitUpdates();
    struct Case {
        const char *name;
        const char *filter;
        std::function<QVariant(const QVariant &)> valueOf;
        const char *applied; // VALOR of the rows by ID after ApplyUpdates
    };
    const Case cases[] = {
        {"one value", "", [](const QVariant &) { return QVariant(1); }, "1 1 1 1"},
        {"from each row's value, filtered", "CODIGO = 1",
         [](const QVariant &v) { return QVariant(v.toDouble() * 2); }, "10 60 7 8"},
        {"null", "CODIGO <> 2", [](const QVariant &) { return QVariant(); }, "- - 7 -"},
        {"a text", "", [](const QVariant &) { return QVariant(QStringLiteral("4")); }, "4 4 4 4"},
        {"back to the value read", "",
         [](const QVariant &v) { return v.toDouble() == 30 ? QVariant(6) : v; }, "5 6 7 8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        q->Close();
        q->Open();
        // the same query, walked row by row
        TQuery *walked = NewQuery("select id, codigo, valor from titulo order by id");
        walked->SetCachedUpdates(true);
        walked->Open();
        for (TQuery *d : {q, walked}) { // row 11 was already edited
            d->Locate("ID", 11);
            d->Edit();
            d->FieldByName("VALOR")->SetAsFloat(30);
            d->Post();
            d->SetFilter(c.filter);
            d->SetFiltered(*c.filter != 0);
            d->Last();
        }
        for (walked->First(); !walked->Eof(); walked->Next()) {
            TField *f = walked->FieldByName("VALOR");
            const QVariant v = c.valueOf(f->AsVariant());
            walked->Edit();
            f->SetAsVariant(v);
            walked->Post();
        }

        const int recNo = q->RecNo();
        const int id = q->FieldByName("ID")->AsInteger();
        int scrolls = 0, changes = 0;
        q->AfterScroll = [&](TDataSet *) { ++scrolls; };
        TDataSource source;
        source.SetDataSet(q);
        source.OnDataChange = [&](TObject *, TField *) { ++changes; };
        q->SetFieldInRows(q->FieldByName("VALOR"), c.valueOf);
        EXPECT_EQ(q->RecNo(), recNo);
        EXPECT_EQ(q->FieldByName("ID")->AsInteger(), id);
        EXPECT_EQ(q->State(), dsBrowse);
        EXPECT_EQ(scrolls, 0);
        EXPECT_EQ(changes, 1);
        source.SetDataSet(nullptr);
        q->AfterScroll = nullptr;
        EXPECT_EQ(RowsOf(q, "VALOR"), RowsOf(walked, "VALOR"));
        delete walked;

        q->ApplyUpdates();
        q->CommitUpdates();
        QStringList applied;
        auto all = conn->Prepare("select valor from titulo order by id");
        while (all->Step())
            applied << (all->IsNull(0) ? QStringLiteral("-")
                                       : QString::number(all->ValueDouble(0)));
        all->Reset();
        EXPECT_EQ(applied.join(u' '), c.applied);
        conn->Execute("update titulo set valor = case id when 10 then 5 when 11 then 6 when 20 "
                      "then 7 else 8 end");
    }
}

// Nothing changes when a value cannot be had, cannot be converted or would leave a required
// field empty; a field of no use, a read-only field or data set and a closed data set are
// refused; a value every row has already changes nothing and is no error.
TEST_F(Cached, AValueSetInEveryRowIsAllOrNothing)
{
    TField *valor = q->FieldByName("VALOR");
    const QStringList before = RowsOf(q, "VALOR");
    EXPECT_THROW(q->SetFieldInRows(valor,
                                   [](const QVariant &v) -> QVariant {
                                       if (v.toDouble() == 7)
                                           Abort();
                                       return 1;
                                   }),
                 EAbort);
    EXPECT_THROW(q->SetFieldInRows(valor,
                                   [](const QVariant &v) {
                                       return v.toDouble() == 7 ? QVariant(QStringLiteral("sete"))
                                                                : QVariant(1);
                                   }),
                 EConvertError);
    ASSERT_TRUE(q->FieldByName("ID")->Required());
    EXPECT_THROW(q->SetFieldInRows(q->FieldByName("ID"),
                                   [](const QVariant &v) {
                                       return v.toInt() == 20 ? QVariant()
                                                              : QVariant(v.toInt() + 1);
                                   }),
                 EDatabaseError);
    EXPECT_EQ(RowsOf(q, "VALOR"), before);
    EXPECT_EQ(RowsOf(q, "ID"), QStringList({"10 10 (10) 0", "11 11 (11) 0", "20 20 (20) 0"}));
    EXPECT_FALSE(q->UpdatesPending());

    TQuery *other = NewQuery("select id from titulo");
    other->Open();
    EXPECT_THROW(q->SetFieldInRows(other->Fields(0), [](const QVariant &) { return 1; }),
                 EDatabaseError);
    valor->SetReadOnly(true);
    EXPECT_EQ(q->SetFieldInRows(valor, [](const QVariant &v) { return v; }), 0);
    EXPECT_THROW(q->SetFieldInRows(valor, [](const QVariant &) { return 1; }), EDatabaseError);
    valor->SetReadOnly(false);
    EXPECT_EQ(q->SetFieldInRows(valor, [](const QVariant &) { return 2; }), 3);
    q->Close();
    EXPECT_THROW(q->SetFieldInRows(valor, [](const QVariant &) { return 1; }), EDatabaseError);
}

// With an edit or post event the rows are edited and posted one by one, the events fired for
// each changed row; one refused stops there, the rows before it changed, the cursor back on
// its row. A pending edit is posted first.
TEST_F(Cached, AValueSetInEveryRowWithPostEventsGoesRowByRow)
{
    std::vector<int> posted;
    q->BeforePost = [&](TDataSet *d) { posted.push_back(d->FieldByName("ID")->AsInteger()); };
    q->First();
    q->Next();
    q->Edit();
    q->FieldByName("CODIGO")->SetAsInteger(9); // pending: posted first
    EXPECT_EQ(q->SetFieldInRows(q->FieldByName("CODIGO"),
                                [](const QVariant &v) { return v.toInt() == 1 ? 4 : v.toInt(); }),
              1);
    EXPECT_EQ(posted, (std::vector<int>{11, 10}));
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(RowsOf(q, "CODIGO"), QStringList({"10 4 (1) 1", "11 9 (1) 1", "20 2 (2) 0"}));

    posted.clear();
    q->BeforePost = [&](TDataSet *d) {
        const int id = d->FieldByName("ID")->AsInteger();
        if (id == 11)
            Abort();
        posted.push_back(id);
    };
    EXPECT_THROW(q->SetFieldInRows(q->FieldByName("CODIGO"), [](const QVariant &) { return 3; }),
                 EAbort);
    EXPECT_EQ(posted, (std::vector<int>{10}));
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(RowsOf(q, "CODIGO"), QStringList({"10 3 (1) 1", "11 9 (1) 1", "20 2 (2) 0"}));
}

// The list base's refresh of one row: the row takes the database's values through a modify
// statement that writes nothing, and the cache is committed.
TEST_F(Cached, ARowCanBeRefreshedThroughAStatementThatWritesNothing)
{
    conn->Execute("update titulo set valor = 55 where id = 10");
    upd->ModifySQL()->Clear();
    upd->ModifySQL()->Add("UPDATE DUAL SET DUMMY = DUMMY");
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(55);
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 55);
    EXPECT_EQ(Count("select count(*) from titulo where valor = 55"), 1);
}

TEST_F(Cached, ApplyPostsTheRowBeingEditedFirst)
{
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(8);
    q->ApplyUpdates();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(Count("select count(*) from titulo where valor = 8"), 1);
}

TEST_F(Cached, UpdateHandlersDecideWhatIsWritten)
{
    std::vector<TUpdateKind> kinds;
    q->OnUpdateRecord = [&](TDataSet *, TUpdateKind kind, TUpdateAction &action) {
        kinds.push_back(kind);
        upd->Apply(kind);
        action = uaApplied;
    };
    q->Delete();
    Add(60, 2, 2);
    q->ApplyUpdates();
    EXPECT_EQ(kinds, (std::vector<TUpdateKind>{ukDelete, ukInsert}));

    // A row that matches nothing fails the update; the error handler may skip it.
    q->CommitUpdates();
    q->OnUpdateRecord = nullptr;
    conn->Execute("delete from titulo where id = 60");
    q->Locate("ID", 60);
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(1);
    q->Post();
    EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
    int errors = 0;
    q->OnUpdateError = [&](TDataSet *, EDatabaseError &, TUpdateKind, TUpdateAction &action) {
        ++errors;
        action = uaSkip;
    };
    q->ApplyUpdates();
    EXPECT_EQ(errors, 1);
}

TEST_F(Db, ALiveResultWritesEachPost)
{
    TQuery *q = NewQuery("select codigo, nome, limite from cliente where codigo > :c");
    q->ParamByName("c")->SetAsInteger(0);
    q->SetRequestLive(true);
    q->Open();
    ASSERT_TRUE(q->CanModify());
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Ana Maria");
    q->Post();
    EXPECT_EQ(Count("select count(*) from cliente where nome = 'Ana Maria'"), 1);
    q->Append();
    q->FieldByName("CODIGO")->SetAsInteger(4);
    q->FieldByName("NOME")->SetAsString("Davi");
    q->Post();
    EXPECT_EQ(Count("select count(*) from cliente"), 4);
    q->Delete();
    EXPECT_EQ(Count("select count(*) from cliente"), 3);

    q->Append();
    q->FieldByName("CODIGO")->SetAsInteger(1); // duplicate key
    EXPECT_THROW(q->Post(), EDatabaseError);
    EXPECT_EQ(q->State(), dsInsert) << "a refused post stays in insert";
    q->Cancel();

    TQuery *joined = NewQuery("select c.nome from cliente c join titulo t on t.codigo = c.codigo");
    joined->SetRequestLive(true);
    joined->Open();
    EXPECT_FALSE(joined->CanModify());
}

// The provider flags decide what a live result writes: a field without pfInUpdate is never
// written, and only the pfInWhere fields find the row, so a row changed meanwhile in another
// column is still found by its key.
TEST_F(Db, ALiveResultWritesByTheFieldsProviderFlags)
{
    TQuery *q = NewQuery("select codigo, nome, limite from cliente order by codigo");
    q->SetRequestLive(true);
    q->Open();
    q->FieldByName("CODIGO")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    for (const char *other : {"NOME", "LIMITE"})
        q->FieldByName(other)->SetProviderFlags(pfInUpdate);
    conn->Execute("UPDATE cliente SET limite = 999 WHERE codigo = 1"); // another user
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Ana Maria");
    q->Post();
    EXPECT_EQ(Count("select count(*) from cliente where nome = 'Ana Maria' and limite = 999"), 1);

    q->FieldByName("LIMITE")->SetProviderFlags(pfInWhere); // read-only for the writer
    q->Next();
    q->Edit();
    q->FieldByName("LIMITE")->SetAsFloat(5);
    q->FieldByName("NOME")->SetAsString("Bruno Lima");
    q->Post();
    EXPECT_EQ(Count("select count(*) from cliente where nome = 'Bruno Lima' and limite is null"),
              1);

    for (int i = 0; i < q->FieldCount(); ++i)
        q->Fields(i)->SetProviderFlags(pfInUpdate);
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Bruno");
    EXPECT_THROW(q->Post(), EDatabaseError) << "no field finds the row";
    q->Cancel();
}

TEST_F(Db, FieldsOfNotNullColumnsAreRequired)
{
    const struct {
        const char *Sql;
        const char *Required; // one letter per field: R required, - not
    } cases[] = {
        {"select codigo, nome, limite from cliente", "R--"},
        {"select c.codigo x, c.codigo + 0 y, nvl(c.codigo, 0) z, t.id, t.codigo from cliente c "
         "join titulo t on t.codigo = c.codigo",
         "R--R-"},
        {"select c.codigo, t.id from cliente c left join titulo t on t.codigo = c.codigo", "--"},
        {"select codigo from cliente union select id from titulo", "-"},
        {"select * from (select codigo, nome from cliente)", "R-"},
    };
    for (const auto &c : cases) {
        TQuery *q = NewQuery(c.Sql);
        q->Open();
        QString flags;
        for (int i = 0; i < q->FieldCount(); ++i)
            flags += q->Fields(i)->Required() ? u'R' : u'-';
        EXPECT_EQ(flags, QString::fromLatin1(c.Required)) << c.Sql;
        delete q;
    }
    // a NULL in a NOT NULL column is refused before anything is written
    TQuery *q = NewQuery("select codigo, nome from cliente");
    q->SetRequestLive(true);
    q->Open();
    q->Append();
    q->FieldByName("NOME")->SetAsString("Sem código");
    try {
        q->Post();
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Field 'CODIGO' must have a value");
    }
    EXPECT_EQ(q->State(), dsInsert);
    q->Cancel();
}

TEST_F(Db, AStoredProcedureRunsAsABlock)
{
    orlex::engine::Routine r;
    r.Name = "ORLEX.PKG_TESTE_DB.DOBRO";
    r.IsFunction = true;
    r.MinArgs = r.MaxArgs = 1;
    r.ResultKind = orlex::engine::FieldKind::Float;
    r.Call = [](Connection &, QVector<QVariant> &args) { return QVariant(args[0].toDouble() * 2); };
    orlex::engine::RoutineRegistry::Instance().Register(r);

    auto *sp = new TStoredProc(&owner);
    sp->SetDatabaseName("Data_Base");
    sp->SetStoredProcName("ORLEX.PKG_TESTE_DB.DOBRO");
    sp->Params()->CreateParam(ftFloat, "Result", ptResult);
    sp->Params()->CreateParam(ftFloat, "valor", ptInput);
    EXPECT_THROW(sp->ExecProc(), EDatabaseError) << "unbound input";
    sp->ParamByName("valor")->SetAsFloat(21);
    sp->ExecProc();
    EXPECT_DOUBLE_EQ(sp->ParamByName("Result")->AsFloat(), 42);

    TQuery *q = NewQuery("BEGIN :r := ORLEX.PKG_TESTE_DB.DOBRO(:a); END;");
    q->ParamByName("a")->SetAsFloat(2);
    q->ExecSQL();
    EXPECT_DOUBLE_EQ(q->ParamByName("r")->AsFloat(), 4);
}

} // namespace

namespace {

TEST_F(Db, ADetailReopensOnlyWhenTheMastersKeyChanges)
{
    TQuery *master = NewQuery("select codigo, nome from cliente order by codigo");
    master->SetCachedUpdates(true);
    auto *src = new TDataSource(&owner);
    src->SetDataSet(master);
    TQuery *detail = NewQuery("select id, valor from titulo where codigo = :codigo order by id");
    detail->SetCachedUpdates(true);
    detail->SetDataSource(src);
    int opens = 0;
    detail->AfterOpen = [&](TDataSet *) { ++opens; };
    master->Open();
    detail->Open();
    ASSERT_EQ(opens, 1);
    detail->Edit();
    detail->FieldByName("VALOR")->SetAsFloat(99);
    detail->Post();

    // Editing the master's other fields keeps the detail and its pending change.
    master->Edit();
    master->FieldByName("NOME")->SetAsString("Ana Maria");
    master->Post();
    master->Refresh();
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(detail->UpdatesPending());
    EXPECT_EQ(detail->FieldByName("VALOR")->AsFloat(), 99);

    master->Next();
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(detail->RecordCount(), 1);
    master->First();
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(detail->RecordCount(), 2);
}

TEST_F(Db, ABookmarkSurvivesARefresh)
{
    TQuery *q = NewQuery("select codigo, nome from cliente order by codigo");
    q->Open();
    q->Last();
    const TBookmark bm = q->GetBookmark();
    q->First();
    q->Refresh();
    ASSERT_TRUE(q->BookmarkValid(bm));
    q->GotoBookmark(bm);
    EXPECT_EQ(q->FieldByName("CODIGO")->AsInteger(), 3);
}

TEST_F(Cached, AnUpdateObjectWithoutTheStatementOfAChangeFailsTheApply)
{
    upd->DeleteSQL()->Clear();
    q->Delete();
    EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
    EXPECT_EQ(Count("select count(*) from titulo"), 3);
    EXPECT_TRUE(q->UpdatesPending());
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 10);
}

TEST_F(Cached, TheUpdateActionsOfTheHandlers)
{
    struct Case {
        const char *name;
        TUpdateAction recordAction; // what OnUpdateRecord answers for the modify
        bool throws;
        int64_t valorAfter; // of row 10
    };
    for (const Case &c : {Case{"applied", uaApplied, false, 5}, Case{"fail", uaFail, true, 5},
                          Case{"abort", uaAbort, true, 5}, Case{"skip", uaSkip, false, 5}}) {
        SCOPED_TRACE(c.name);
        q->CancelUpdates();
        q->First();
        q->Edit();
        q->FieldByName("VALOR")->SetAsFloat(50);
        q->Post();
        Add(70, 1, 1);
        q->OnUpdateRecord = [&](TDataSet *, TUpdateKind kind, TUpdateAction &action) {
            if (kind == ukModify)
                action = c.recordAction;
            else {
                upd->Apply(kind);
                action = uaApplied;
            }
        };
        if (c.throws)
            EXPECT_ANY_THROW(q->ApplyUpdates());
        else
            EXPECT_NO_THROW(q->ApplyUpdates());
        EXPECT_EQ(Count("select valor from titulo where id = 10"), c.valorAfter);
        EXPECT_EQ(Count("select count(*) from titulo where id = 70"), c.throws ? 0 : 1);
        EXPECT_TRUE(q->UpdatesPending()) << "the cache stays until CommitUpdates";
        conn->Execute("delete from titulo where id = 70");
    }
    q->CancelUpdates();

    // The error handler may retry after mending the cause.
    q->OnUpdateRecord = nullptr;
    Add(10, 1, 1); // takes a key in use
    int tries = 0;
    q->OnUpdateError = [&](TDataSet *ds, EDatabaseError &, TUpdateKind, TUpdateAction &action) {
        ++tries;
        conn->Execute("delete from titulo where id = 10");
        action = tries == 1 ? uaRetry : uaFail;
        (void)ds;
    };
    q->ApplyUpdates();
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(Count("select valor from titulo where id = 10"), 1);
}

// The fields read the current row through what the data set keeps of it between moves: after
// each kind of change the fields give the values of the row the cursor stands on, as known
// from the rows of the table, even when the cursor keeps its position (the row under it
// changed). Each case reads the fields at its starting row first, so that a row kept from
// before the change would show.
TEST_F(Cached, TheFieldsFollowEveryChangeOfTheCurrentRow)
{
    const auto row = [this] {
        QStringList out;
        for (const char *name : {"ID", "CODIGO", "VALOR"}) {
            TField *f = q->FieldByName(name);
            out << (f->IsNull() ? QStringLiteral("null") : f->AsString());
        }
        out << QString::number(q->FieldByName("ID")->AsInteger())
            << QString::number(q->FieldByName("VALOR")->AsFloat())
            << q->FieldByName("CODIGO")->AsVariant().toString();
        return out.join(u'|').toStdString();
    };
    // "ID|CODIGO|VALOR" as the fields read them with AsString (and AsInteger, AsFloat, AsVariant
    // giving the same).
    const auto expect = [](const QString &id, const QString &codigo, const QString &valor) {
        return QStringList{id,
                           codigo,
                           valor,
                           id == "null" ? "0" : id,
                           valor == "null" ? "0" : valor,
                           codigo == "null" ? "" : codigo}
            .join(u'|')
            .toStdString();
    };
    const auto set = [this](int id, int codigo, double valor) {
        q->FieldByName("ID")->SetAsInteger(id);
        q->FieldByName("CODIGO")->SetAsInteger(codigo);
        q->FieldByName("VALOR")->SetAsFloat(valor);
    };
    struct Case {
        const char *what;
        int from; // RecNo the fields are read at first
        std::function<void()> change;
        QString id, codigo, valor; // of the row the cursor stands on after the change
    };
    const std::vector<Case> cases = {
        {"a move to the next row", 2, [&] { q->Next(); }, "20", "2", "7"},
        {"a move to the prior row", 2, [&] { q->Prior(); }, "10", "1", "5"},
        {"a move by record number", 1, [&] { q->SetRecNo(3); }, "20", "2", "7"},
        {"a locate", 1, [&] { EXPECT_TRUE(q->Locate("ID", 11)); }, "11", "1", "6"},
        {"a bookmark", 3,
         [&] {
             const TBookmark b = q->GetBookmark();
             q->First();
             row();
             q->GotoBookmark(b);
         },
         "20", "2", "7"},
        {"the row being edited", 2,
         [&] {
             q->Edit();
             q->FieldByName("VALOR")->SetAsFloat(60);
         },
         "11", "1", "60"},
        {"an edit posted", 2,
         [&] {
             q->Edit();
             q->FieldByName("VALOR")->SetAsFloat(60);
             q->Post();
         },
         "11", "1", "60"},
        {"an edit cancelled", 2,
         [&] {
             q->Edit();
             q->FieldByName("VALOR")->Clear();
             row();
             q->Cancel();
         },
         "11", "1", "6"},
        {"a new row being inserted", 2, [&] { q->Insert(); }, "null", "null", "null"},
        {"a new row inserted in the cursor's place", 2,
         [&] {
             q->Insert();
             set(15, 3, 8);
             q->Post();
         },
         "15", "3", "8"},
        {"an insert cancelled", 2,
         [&] {
             q->Insert();
             set(15, 3, 8);
             row();
             q->Cancel();
         },
         "11", "1", "6"},
        {"a row appended", 3,
         [&] {
             q->Append();
             set(30, 3, 9);
             q->Post();
         },
         "30", "3", "9"},
        {"the current row deleted", 2, [&] { q->Delete(); }, "20", "2", "7"},
        {"the last row deleted", 3, [&] { q->Delete(); }, "11", "1", "6"},
        {"an edit reverted", 2,
         [&] {
             q->Edit();
             q->FieldByName("VALOR")->SetAsFloat(60);
             q->Post();
             row();
             q->RevertRecord();
         },
         "11", "1", "6"},
        {"an inserted row reverted", 2,
         [&] {
             q->Insert();
             set(15, 3, 8);
             q->Post();
             row();
             q->RevertRecord();
         },
         "11", "1", "6"},
        {"the updates cancelled", 2,
         [&] {
             q->Edit();
             q->FieldByName("CODIGO")->SetAsInteger(9);
             q->Post();
             row();
             q->CancelUpdates();
         },
         "11", "1", "6"},
        {"a deleted row applied and committed", 2,
         [&] {
             q->Delete();
             row();
             q->ApplyUpdates();
             q->CommitUpdates();
         },
         "20", "2", "7"},
        {"the updates applied, each row written with its own values", 2,
         [&] {
             q->First();
             q->Edit();
             q->FieldByName("VALOR")->SetAsFloat(50);
             q->Post();
             q->Last();
             q->Edit();
             q->FieldByName("VALOR")->SetAsFloat(70);
             q->Post();
             q->Prior();
             row();
             q->ApplyUpdates();
             EXPECT_EQ(Count("select count(*) from titulo where id = 10 and valor = 50"), 1);
             EXPECT_EQ(Count("select count(*) from titulo where id = 20 and valor = 70"), 1);
             EXPECT_EQ(Count("select count(*) from titulo where id = 11 and valor = 6"), 1);
         },
         "11", "1", "6"},
        {"a filter applied", 1,
         [&] {
             q->SetFilter("ID <> 10");
             q->SetFiltered(true);
         },
         "11", "1", "6"},
        {"a filter changed while applied", 1,
         [&] {
             q->SetFilter("ID <> 20");
             q->SetFiltered(true);
             row();
             q->SetFilter("ID <> 10");
         },
         "11", "1", "6"},
        {"a filter switched off", 1,
         [&] {
             q->SetFilter("ID <> 10");
             q->SetFiltered(true);
             row();
             q->SetFiltered(false);
         },
         "10", "1", "5"},
        {"the rows read again", 2,
         [&] {
             conn->Execute("UPDATE TITULO SET VALOR = 66 WHERE ID = 11");
             q->Refresh();
         },
         "11", "1", "66"},
        {"closed and opened again", 1,
         [&] {
             q->Close();
             conn->Execute("UPDATE TITULO SET VALOR = 55 WHERE ID = 10");
             q->Open();
         },
         "10", "1", "55"},
        {"one value set in every row", 2,
         [&] {
             q->SetFieldInRows(q->FieldByName("VALOR"),
                               [](const QVariant &v) { return v.toDouble() + 1; });
         },
         "11", "1", "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        q->Close();
        conn->Execute("DELETE FROM TITULO");
        conn->Execute("INSERT INTO TITULO VALUES (10, 1, 5)");
        conn->Execute("INSERT INTO TITULO VALUES (11, 1, 6)");
        conn->Execute("INSERT INTO TITULO VALUES (20, 2, 7)");
        q->SetFiltered(false);
        q->SetFilter("");
        q->Open();
        q->SetRecNo(c.from);
        row();
        c.change();
        EXPECT_EQ(row(), expect(c.id, c.codigo, c.valor));
    }
}

TEST_F(Cached, RevertRecordGivesBackOneRowOnly)
{
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(50);
    q->Post();
    q->Next();
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(60);
    q->Post();
    q->RevertRecord();
    EXPECT_EQ(q->FieldByName("VALOR")->AsFloat(), 6);
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);
    q->First();
    EXPECT_EQ(q->FieldByName("VALOR")->AsFloat(), 50);
    EXPECT_EQ(q->UpdateStatus(), usModified);
}

} // namespace

namespace {

// The record window's save: start a transaction when none is open, post, apply, the window's
// own writes, commit; on failure roll back, go back into edit and let the user save again.
TEST_F(Cached, TheRecordWindowsSaveCanFailAndBeRepeated)
{
    bool dependentFails = true;
    auto save = [&] {
        if (!db->InTransaction())
            db->StartTransaction();
        try {
            q->Post();
            q->ApplyUpdates();
            if (dependentFails) // the window's own writes in the same transaction
                conn->Execute("insert into titulo (id) values (10)");
            conn->Execute("insert into cliente (codigo, nome) values (9, 'dependente')");
            db->Commit();
        } catch (...) {
            if (db->InTransaction())
                db->Rollback();
            q->Edit();
            throw;
        }
        q->CommitUpdates();
    };
    for (bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "a new row" : "a changed row");
        dependentFails = true;
        if (inserting) {
            q->Append();
            q->FieldByName("ID")->SetAsInteger(80);
        } else {
            ASSERT_TRUE(q->Locate("ID", 80));
            q->Edit();
        }
        q->FieldByName("VALOR")->SetAsFloat(inserting ? 8 : 9);
        EXPECT_ANY_THROW(save());
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(q->State(), dsEdit);
        EXPECT_EQ(q->FieldByName("VALOR")->AsFloat(), inserting ? 8 : 9);
        EXPECT_EQ(Count("select count(*) from cliente where codigo = 9"), 0);
        EXPECT_EQ(Count("select count(*) from titulo where id = 80"), inserting ? 0 : 1);
        EXPECT_EQ(q->UpdateStatus(), inserting ? usInserted : usModified);

        dependentFails = false;
        save();
        EXPECT_FALSE(q->UpdatesPending());
        EXPECT_EQ(Count("select valor from titulo where id = 80"), inserting ? 8 : 9);
        conn->Execute("delete from cliente where codigo = 9");
    }
}

} // namespace
