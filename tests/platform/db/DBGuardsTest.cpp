// The data guards: a data set's controls disabled during work, and a transaction committed by
// the work or rolled back, on its own or inside one that was already open.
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

} // namespace
