// The data guards: a data set's controls disabled during work, a transaction committed by the
// work or rolled back, on its own or inside one that was already open, and a piece of work
// undone back to its savepoint inside an open transaction.
#include "platform/db/DBGuards.h"
#include "platform/db/engine/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using orlex::engine::Connection;

struct DbGuards : ::testing::Test {
    TComponent owner;
    std::shared_ptr<Connection> conn = Connection::Open(":memory:");
    TDatabase *db = new TDatabase(&owner);

    void SetUp() override
    {
        db->SetDatabaseName("Data_Base");
        db->SetHandle(conn);
        conn->ExecuteScript("CREATE TABLE T (ID NUMBER(10) NOT NULL);\n");
    }
    int64_t Rows()
    {
        auto stmt = conn->Prepare("SELECT COUNT(*) FROM T");
        stmt->Step();
        const int64_t n = stmt->ValueInt64(0);
        stmt->Reset();
        return n;
    }
};

TEST_F(DbGuards, ControlsFollowTheDataSetAgainAfterTheOutermostGuard)
{
    auto *q = new TQuery(&owner);
    q->SetDatabaseName("Data_Base");
    q->SQL()->Add("SELECT ID FROM T");
    for (const bool falha : {false, true}) {
        SCOPED_TRACE(falha ? "failing" : "returning");
        try {
            TControlsDisabled fora(q);
            {
                TControlsDisabled dentro(q);
                EXPECT_TRUE(q->ControlsDisabled());
            }
            EXPECT_TRUE(q->ControlsDisabled());
            if (falha)
                throw std::runtime_error("falhou");
        } catch (const std::runtime_error &) {
        }
        EXPECT_FALSE(q->ControlsDisabled());
    }
}

TEST_F(DbGuards, ATransactionIsKeptOnlyWhenCommitted)
{
    struct TCaso {
        const char *Como;
        bool AbertaAntes;
        TTransactionScope Escopo;
        bool Grava;           // the work calls Commit
        bool Falha;           // the work raises (after Commit when it commits)
        bool AbertaDepois;    // a transaction is still open afterwards
        int64_t LinhasDepois; // rows once the outer transaction, if any, is committed
    };
    const TCaso casos[] = {
        {"own, committed", false, trStarted, true, false, false, 1},
        {"own, not committed", false, trStarted, false, false, false, 0},
        {"own, failing", false, trStarted, false, true, false, 0},
        {"own, committed then failing", false, trStarted, true, true, false, 1},
        {"own of any scope, failing", false, trOpen, false, true, false, 0},
        {"joined, committed: the outer one ends it", true, trStarted, true, false, true, 1},
        {"joined, failing: the outer one ends it", true, trStarted, false, true, true, 1},
        {"joined of any scope, committed", true, trOpen, true, false, false, 1},
        {"joined of any scope, failing", true, trOpen, false, true, false, 0},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Como);
        conn->Execute("DELETE FROM T");
        if (caso.AbertaAntes)
            db->StartTransaction();
        try {
            TTransactionGuard transacao(db, caso.Escopo);
            EXPECT_EQ(transacao.Started(), !caso.AbertaAntes);
            EXPECT_TRUE(db->InTransaction());
            conn->Execute("INSERT INTO T VALUES (1)");
            if (caso.Grava)
                transacao.Commit();
            if (caso.Falha)
                throw std::runtime_error("falhou");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(db->InTransaction(), caso.AbertaDepois);
        if (db->InTransaction())
            db->Commit();
        EXPECT_EQ(Rows(), caso.LinhasDepois);
    }
}

// Rows written before the guard (1) stay whatever the guarded work (2) and an inner piece of it
// (3) do; the outer transaction is left open for its owner.
TEST_F(DbGuards, ASavepointUndoesOnlyTheGuardedWork)
{
    struct TCaso {
        const char *Como;
        bool AbertaAntes;
        bool Guarda;        // the work calls Keep
        bool Falha;         // the work raises (after Keep when it keeps)
        bool InternaGuarda; // the inner piece calls Keep
        bool AbertaDepois;  // a transaction is still open afterwards
        const char *Linhas; // the rows afterwards, once the outer transaction is committed
    };
    const TCaso casos[] = {
        {"joined, kept", true, true, false, true, true, "1,2,3"},
        {"joined, not kept", true, false, false, true, true, "1"},
        {"joined, failing", true, false, true, true, true, "1"},
        {"joined, kept then failing", true, true, true, true, true, "1,2,3"},
        {"joined, inner piece undone", true, true, false, false, true, "1,2"},
        {"own, kept", false, true, false, true, false, "2,3"},
        {"own, failing", false, false, true, true, false, ""},
        {"own, inner piece undone", false, true, false, false, false, "2"},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Como);
        conn->Execute("DELETE FROM T");
        if (caso.AbertaAntes) {
            db->StartTransaction();
            conn->Execute("INSERT INTO T VALUES (1)");
        }
        try {
            TSavepointGuard trabalho(db);
            EXPECT_EQ(trabalho.Started(), !caso.AbertaAntes);
            conn->Execute("INSERT INTO T VALUES (2)");
            {
                TSavepointGuard interno(db);
                EXPECT_FALSE(interno.Started());
                conn->Execute("INSERT INTO T VALUES (3)");
                if (caso.InternaGuarda)
                    interno.Keep();
            }
            if (caso.Guarda)
                trabalho.Keep();
            if (caso.Falha)
                throw std::runtime_error("falhou");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(db->InTransaction(), caso.AbertaDepois);
        if (db->InTransaction())
            db->Commit();
        std::string linhas;
        auto stmt = conn->Prepare("SELECT ID FROM T ORDER BY ID");
        while (stmt->Step())
            linhas += (linhas.empty() ? "" : ",") + std::to_string(stmt->ValueInt64(0));
        EXPECT_EQ(linhas, caso.Linhas);
    }
}

} // namespace
