// The credit desk's workstations on one database at once (tests/support/DeskLoad.h): 50
// sessions for one minute, each a thread with its own session, looping through a customer's
// block or unblock, a title's comment, a title's collection instruction and a settlement of
// two titles of one customer, on 10 shared customers of 4 titles each, with no pause between
// reading and saving. Printed: the actions per second (wall time), the tries undone and made
// again by cause, the actions told, and the final checks (nothing lost, every balance the sum
// of its lines); a check that fails makes the run an error.
//
// The embedded engine by default (sessions on one file); the server with ORLEX_TEST_ENGINE=
// postgresql and ORLEX_PG_CONNINFO, as tools/pg-cluster gives them:
//   tools/pg-cluster env ORLEX_TEST_ENGINE=postgresql build/bench/db/desk_load_bench
// ORLEX_DESK_SESSIONS and ORLEX_DESK_SECONDS change the number of sessions and the seconds.
#include "tests/support/DeskLoad.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>

namespace {

int Setting(const char *name, int byDefault)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : byDefault;
}

void BM_MesaDeCredito(benchmark::State &state)
{
    if (orlex::test::OnServer() && orlex::test::ServerInfo().isEmpty()) {
        state.SkipWithError("ORLEX_PG_CONNINFO names no server");
        return;
    }
    QTemporaryDir folder;
    orlex::test::SuiteOnEngine database(folder.filePath(QStringLiteral("mesa.db")));
    orlex::test::DeskLoadSettings s;
    s.Sessions = Setting("ORLEX_DESK_SESSIONS", 50);
    s.Seconds = Setting("ORLEX_DESK_SECONDS", 60);
    s.Customers = 10;
    s.TitlesPerCustomer = 4;
    s.Tries = 50;
    orlex::test::DeskLoadResult r;
    for (auto _ : state)
        r = orlex::test::RunDeskLoad(
            *database.Connection(), [&] { return database.Open(); }, s);
    state.SetLabel(database.Server() ? "server" : "embedded");
    state.counters["actions_per_s"] = r.Seconds > 0 ? double(r.Actions()) / r.Seconds : 0;
    state.counters["tries_again"] = double(r.Tries);
    state.counters["deadlocks"] = double(r.Deadlocks);
    state.counters["told"] = double(r.Told);
    std::printf("%s: %s\n", database.Server() ? "server" : "embedded engine",
                qPrintable(orlex::test::DeskLoadSummary(r, s)));
    if (!r.Failures.isEmpty()) {
        std::printf("%s\n", qPrintable(r.Failures.join(u'\n')));
        state.SkipWithError("the final checks failed");
    }
}
BENCHMARK(BM_MesaDeCredito)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
