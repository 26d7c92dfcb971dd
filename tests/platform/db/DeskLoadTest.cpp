// Workstations of the credit desk saving the same customers and titles at once, each a thread
// with its own session: on the embedded engine (sessions on one file) in the main stage, on the
// server in the PostgreSQL stage. Few rows for many sessions, and a pause between reading and
// saving, so that saves meet: nothing is lost, every balance is the sum of its lines, and the
// refused saves were tried again. The long run is bench/db (DeskLoadBench.cpp).
#include "tests/support/DeskLoad.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/TestHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using orlex::test::DeskLoadResult;
using orlex::test::DeskLoadSettings;

TEST(MesaDeCredito, SessionsSavingTheSameRowsLoseNothingAndKeepEveryBalance)
{
    if (orlex::test::OnServer() && orlex::test::ServerInfo().isEmpty())
        GTEST_SKIP() << "ORLEX_PG_CONNINFO names no server (tools/test starts one)";
    QTemporaryDir pasta;
    orlex::test::SuiteOnEngine banco(pasta.filePath(QStringLiteral("mesa.db")));
    // On the server a deadlock is found after the server's deadlock_timeout (1 s), and two
    // settlements of one customer's two titles in opposite orders are one: fewer actions there.
    struct Caso {
        const char *Nome;
        int Sessoes, Acoes, AcoesNoServidor, Clientes, Titulos, PausaMicros;
    };
    const Caso casos[] = {
        {"every session on one customer's two titles", 6, 25, 6, 1, 2, 2000},
        {"sessions over a few customers", 8, 25, 20, 3, 3, 500},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        DeskLoadSettings s;
        s.Sessions = caso.Sessoes;
        s.ActionsPerSession = banco.Server() ? caso.AcoesNoServidor : caso.Acoes;
        s.Customers = caso.Clientes;
        s.TitlesPerCustomer = caso.Titulos;
        s.ThinkMicroseconds = caso.PausaMicros;
        s.Tries = 200; // none is told: each is tried until it goes through
        const DeskLoadResult r = orlex::test::RunDeskLoad(
            *banco.Connection(), [&] { return banco.Open(); }, s);
        EXPECT_EQ(r.Failures.join(u'\n'), QString());
        EXPECT_EQ(r.Told, 0);
        EXPECT_EQ(r.Actions(), s.Sessions * s.ActionsPerSession);
        for (int a = 0; a < DeskLoadResult::ActionCount; ++a)
            EXPECT_GT(r.Done[a], 0) << DeskLoadResult::ActionName(a);
        EXPECT_EQ(r.Tries, r.Conflicts + r.LockWaits + r.Deadlocks);
        std::printf("%s\n", qPrintable(orlex::test::DeskLoadSummary(r, s)));
    }
}

} // namespace
