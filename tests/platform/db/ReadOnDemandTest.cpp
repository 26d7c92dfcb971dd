// A query that reads its rows on demand (TQuery::SetReadOnDemand) on the embedded engine: it
// opens with its first rows, reads the others as the cursor reaches them, reads them all
// before any call that needs every row, and before any other statement or transaction step of
// its connection, so that a write while it is partly read meets a list already complete and
// no row is lost, doubled or read after the write. Every case compares with the same query read
// whole at open.
#include "platform/db/DBTables.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using orlex::engine::Connection;

constexpr int Linhas = 5000; // well past the first rows and a chunk

struct OnDemand : ::testing::Test {
    TComponent owner;
    std::shared_ptr<Connection> conn = Connection::Open(":memory:");
    TDatabase *db = new TDatabase(&owner);

    void SetUp() override
    {
        db->SetDatabaseName("Data_Base");
        db->SetHandle(conn);
        conn->ExecuteScript("CREATE TABLE ITEM (\n"
                            "  ID NUMBER(10) NOT NULL,\n"
                            "  ORDEM NUMBER(10) NOT NULL,\n"
                            "  NOME VARCHAR2(40),\n"
                            "  VALOR NUMBER(15,2),\n"
                            "  CONSTRAINT PK_ITEM PRIMARY KEY (ID)\n"
                            ");\n"
                            "CREATE INDEX IX_ITEM_ORDEM ON ITEM (ORDEM);\n");
        conn->StartTransaction();
        auto insere = conn->Prepare("INSERT INTO ITEM (ID, ORDEM, NOME, VALOR) "
                                    "VALUES (:ID, :ORDEM, :NOME, :VALOR)");
        for (int i = 1; i <= Linhas; ++i) {
            insere->Bind("ID", i);
            insere->Bind("ORDEM", i * 10);
            insere->Bind("NOME", QStringLiteral("Item %1").arg(i));
            insere->Bind("VALOR", i / 100.0);
            insere->Step();
            insere->Reset();
        }
        insere.reset();
        conn->Commit();
    }

    // The rows read through the index of ORDEM: a row whose ORDEM a write moves past the rows
    // read would come again, or not at all, if the query were still being stepped.
    TQuery *NewList(bool onDemand)
    {
        auto *q = new TQuery(&owner);
        q->SetDatabaseName("DATA_BASE");
        q->SQL()->Add("SELECT ID, ORDEM, NOME, VALOR, SYSDATE AGORA FROM ITEM "
                      "WHERE ORDEM > 0 ORDER BY ORDEM");
        q->SetReadOnDemand(onDemand);
        return q;
    }
    // The IDs of the rows shown, in order, walked with the cursor.
    static std::vector<int64_t> Ids(TQuery *q)
    {
        std::vector<int64_t> ids;
        for (q->First(); !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("ID")->AsInteger());
        return ids;
    }
    std::vector<int64_t> Whole()
    {
        TQuery *q = NewList(false);
        q->Open();
        std::vector<int64_t> ids = Ids(q);
        delete q;
        return ids;
    }
};

// Opens with the first rows only; the cursor reads the others as it goes, each row once and
// in order, with the values a whole read gives.
TEST_F(OnDemand, OpensWithTheFirstRowsAndTheCursorReadsTheRest)
{
    TQuery *q = NewList(true);
    q->Open();
    EXPECT_TRUE(q->ReadingRows());
    EXPECT_EQ(q->Rows(), TQuery::ReadOnDemandFirstRows);
    EXPECT_FALSE(q->IsEmpty());
    std::vector<int64_t> ids;
    double soma = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        ids.push_back(q->FieldByName("ID")->AsInteger());
        soma += q->FieldByName("VALOR")->AsFloat();
    }
    EXPECT_EQ(ids, Whole());
    EXPECT_FALSE(q->ReadingRows());
    EXPECT_DOUBLE_EQ(soma, double(Linhas) * (Linhas + 1) / 2 / 100);
    // one moment for every row of the run, however late it was read
    q->First();
    const double agora = q->FieldByName("AGORA")->AsFloat();
    q->Last();
    EXPECT_EQ(q->FieldByName("AGORA")->AsFloat(), agora);
}

// Each call that needs every row reads them first, one that reaches a row reads up to it; the
// answer is that of a whole read.
TEST_F(OnDemand, CallsThatNeedEveryRowReadThemFirst)
{
    const int64_t ultimo = Linhas;
    struct Caso {
        const char *Nome;
        std::function<void(TQuery *)> Chamada;
        std::function<void(TQuery *)> Confere;
        int Lidas = Linhas; // the rows read after the call, at least
    };
    const Caso casos[] = {
        {"RecordCount", [](TQuery *q) { EXPECT_EQ(q->RecordCount(), Linhas); }, nullptr},
        {"Last", [](TQuery *q) { q->Last(); },
         [=](TQuery *q) { EXPECT_EQ(q->FieldByName("ID")->AsInteger(), ultimo); }},
        {"a move past the rows read", [](TQuery *q) { EXPECT_EQ(q->MoveBy(Linhas - 1), Linhas - 1); },
         [=](TQuery *q) { EXPECT_EQ(q->FieldByName("ID")->AsInteger(), ultimo); }},
        {"RecNo past the rows read", [](TQuery *q) { q->SetRecNo(Linhas - 9); },
         [=](TQuery *q) { EXPECT_EQ(q->FieldByName("ID")->AsInteger(), ultimo - 9); }, Linhas - 9},
        {"a row's value past the rows read",
         [](TQuery *q) { EXPECT_EQ(q->RowValue(3000, q->FieldByName("ID")).toLongLong(), 3000); },
         nullptr, 3000},
        {"Locate of a late row", [](TQuery *q) { EXPECT_TRUE(q->Locate("ID", Linhas - 1)); },
         [=](TQuery *q) { EXPECT_EQ(q->RecNo(), Linhas - 1); }},
        {"Lookup of a late row",
         [](TQuery *q) { EXPECT_EQ(q->Lookup("ID", Linhas, "NOME").toString(), QStringLiteral("Item 5000")); },
         nullptr},
        {"a filter", [](TQuery *q) {
             q->SetFilter("ID > 4990");
             q->SetFiltered(true);
         },
         [](TQuery *q) { EXPECT_EQ(q->RecordCount(), 10); }},
        {"an edit", [](TQuery *q) {
             q->Edit();
             q->FieldByName("NOME")->SetAsString("Mudado");
             q->Post();
         },
         [](TQuery *q) { EXPECT_EQ(q->RecordCount(), Linhas); }},
        {"SetFieldInRows", [](TQuery *q) {
             EXPECT_EQ(q->SetFieldInRows(q->FieldByName("NOME"), [](const QVariant &) { return QVariant("X"); }),
                       Linhas);
         },
         nullptr},
        {"a bookmark's check", [](TQuery *q) { EXPECT_TRUE(q->BookmarkValid(q->GetBookmark())); },
         [](TQuery *q) { EXPECT_FALSE(q->ReadingRows()); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        TQuery *q = NewList(true);
        q->SetCachedUpdates(true);
        q->Open();
        ASSERT_TRUE(q->ReadingRows());
        c.Chamada(q);
        if (c.Lidas == Linhas) {
            EXPECT_FALSE(q->ReadingRows());
            EXPECT_EQ(q->Rows(), q->Filtered() ? 10 : Linhas);
        } else {
            EXPECT_GE(q->Rows(), c.Lidas);
        }
        if (c.Confere)
            c.Confere(q);
        EXPECT_EQ(q->RecordCount(), q->Filtered() ? 10 : Linhas);
        delete q;
    }
}

// Any other statement of the connection, and every step of a transaction, finds the list read
// to its end first: a write that moves a row not yet read does not make it come twice or go
// missing, the list keeps the rows as they were before the write, and the write is done.
TEST_F(OnDemand, TheConnectionReadsTheListToItsEndBeforeItsNextStatement)
{
    const std::vector<int64_t> whole = Whole();
    struct Caso {
        const char *Nome;
        std::function<void()> Passo;
    };
    const Caso casos[] = {
        {"an update moving a late row to the end",
         [this] { conn->Execute("UPDATE ITEM SET ORDEM = 999999 WHERE ID = 4000"); }},
        {"an update moving a late row before the rows read",
         [this] { conn->Execute("UPDATE ITEM SET ORDEM = 1 WHERE ID = 4000"); }},
        {"a delete of a late row", [this] { conn->Execute("DELETE FROM ITEM WHERE ID = 4000"); }},
        {"another query", [this] {
             auto s = conn->Prepare("SELECT COUNT(*) FROM ITEM");
             ASSERT_TRUE(s->Step());
             EXPECT_EQ(s->ValueInt64(0), Linhas);
             s->Reset();
         }},
        {"a transaction begun, written in and committed", [this] {
             conn->StartTransaction();
             conn->Execute("UPDATE ITEM SET ORDEM = 999999 WHERE ID = 4000");
             conn->Commit();
         }},
        {"a savepoint rolled back", [this] {
             conn->StartTransaction();
             conn->Savepoint("ANTES");
             conn->Execute("UPDATE ITEM SET ORDEM = 1 WHERE ID = 4000");
             conn->RollbackToSavepoint("ANTES");
             conn->Rollback();
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        TQuery *q = NewList(true);
        q->Open();
        ASSERT_TRUE(q->ReadingRows());
        c.Passo();
        EXPECT_FALSE(q->ReadingRows());
        EXPECT_EQ(q->Rows(), Linhas);
        EXPECT_EQ(Ids(q), whole);
        q->Locate("ID", 4000);
        EXPECT_EQ(q->FieldByName("ORDEM")->AsInteger(), 40000) << "the row as read before the write";
        delete q;
        // the write was done, and is undone for the next case
        conn->Execute("DELETE FROM ITEM WHERE ID = 4000");
        conn->Execute("INSERT INTO ITEM VALUES (4000, 40000, 'Item 4000', 40)");
    }
}

// Closed, reopened or freed while partly read: the connection forgets the list, and what runs
// next on it runs at once.
TEST_F(OnDemand, AListClosedPartlyReadIsForgotten)
{
    TQuery *q = NewList(true);
    q->Open();
    ASSERT_TRUE(q->ReadingRows());
    q->Close();
    conn->Execute("UPDATE ITEM SET NOME = 'Depois' WHERE ID = 1");
    q->Open();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), QStringLiteral("Depois"));
    EXPECT_TRUE(q->ReadingRows());
    delete q;
    conn->Execute("UPDATE ITEM SET NOME = 'Item 1' WHERE ID = 1");
    TQuery *outra = NewList(true);
    outra->Open();
    EXPECT_EQ(Ids(outra), Whole());
    delete outra;
}

// A row that fails to be read after the first ones closes the list and raises: it is never
// left with part of its rows.
TEST_F(OnDemand, ARowThatFailsClosesTheList)
{
    auto *q = new TQuery(&owner);
    q->SetDatabaseName("DATA_BASE");
    q->SQL()->Add("SELECT ID, TO_NUMBER(CASE WHEN ID = 3000 THEN 'x' ELSE '1' END) N FROM ITEM "
                  "ORDER BY ID");
    q->SetReadOnDemand(true);
    q->Open();
    ASSERT_TRUE(q->ReadingRows());
    EXPECT_THROW(q->RecordCount(), EDatabaseError);
    EXPECT_FALSE(q->Active());
    // the connection goes on
    EXPECT_EQ(conn->Execute("UPDATE ITEM SET NOME = 'Z' WHERE ID = 1"), 1);
    delete q;
}

// Where reading on demand is not asked for, or cannot be kept (a filtered or sorted query, a
// detail), every row is read at open as before.
TEST_F(OnDemand, OtherQueriesReadEveryRowAtOpen)
{
    TQuery *plain = NewList(false);
    plain->Open();
    EXPECT_FALSE(plain->ReadingRows());
    EXPECT_EQ(plain->Rows(), Linhas);
    TQuery *filtered = NewList(true);
    filtered->SetFilter("ID > 10");
    filtered->SetFiltered(true);
    filtered->Open();
    EXPECT_FALSE(filtered->ReadingRows());
    EXPECT_EQ(filtered->Rows(), Linhas - 10);
    delete plain;
    delete filtered;
}

} // namespace
