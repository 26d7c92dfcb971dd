// Walking a 200,000-row, 20-column result through TQuery (every field read with AsXxx) against
// a bare sqlite3_step loop reading the same columns from the same statement; prints the ratio
// of the two (CPU time: the machine is shared) and the memory the open query holds.
#include "platform/db/DBTables.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>

namespace {

constexpr int Rows = 200000;
const char *const Select = "SELECT * FROM BENCH_WALK";

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
long StatusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

struct Bench {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TComponent owner;
    TDatabase *db = nullptr;

    Bench()
    {
        conn = orlex::engine::Connection::Open(dir.filePath("bench.db"));
        QString ddl = "CREATE TABLE BENCH_WALK (";
        for (int c = 0; c < 20; ++c) {
            static const char *types[] = {"NUMBER(10)", "NUMBER(15,2)", "VARCHAR2(40)", "DATE"};
            ddl += QStringLiteral("%1C%2 %3").arg(c ? ", " : "").arg(c).arg(types[c % 4]);
        }
        conn->ExecuteScript(ddl + ");\n");
        QString ins = "INSERT INTO BENCH_WALK VALUES (";
        for (int c = 0; c < 20; ++c)
            ins += QStringLiteral("%1:p%2").arg(c ? ", " : "").arg(c);
        auto stmt = conn->Prepare(ins + ")");
        conn->StartTransaction();
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < 20; ++c) {
                const QString name = QStringLiteral("p%1").arg(c);
                switch (c % 4) {
                case 0:
                    stmt->Bind(name, r * 20 + c);
                    break;
                case 1:
                    stmt->Bind(name, r * 1.25 + c);
                    break;
                case 2:
                    stmt->Bind(name, QStringLiteral("Cliente %1 coluna %2").arg(r).arg(c));
                    break;
                default:
                    stmt->Bind(name, 45000.0 + r % 3650 + 0.5);
                }
            }
            stmt->Step();
            stmt->Reset();
        }
        conn->Commit();
        db = new TDatabase(&owner);
        db->SetDatabaseName("Data_Base");
        db->SetHandle(conn);
    }
};

Bench &Shared()
{
    static Bench b;
    return b;
}

void BM_TQueryWalk(benchmark::State &state)
{
    Bench &b = Shared();
    size_t held = 0; // heap bytes the open query holds
    double openMs = 0;
    for (auto _ : state) {
        TQuery q(&b.owner);
        q.SetDatabaseName("Data_Base");
        q.SQL()->Add(Select);
        const size_t before = mallinfo2().uordblks;
        const auto t0 = std::chrono::steady_clock::now();
        q.Open();
        openMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                      .count();
        held = mallinfo2().uordblks - before;
        int64_t ints = 0;
        double sum = 0;
        qsizetype chars = 0;
        const int n = q.FieldCount();
        std::vector<TField *> fields;
        for (int i = 0; i < n; ++i)
            fields.push_back(q.Fields(i));
        for (q.First(); !q.Eof(); q.Next())
            for (TField *f : fields)
                switch (f->DataType()) {
                case ftInteger:
                    ints += f->AsInteger();
                    break;
                case ftFloat:
                    sum += f->AsFloat();
                    break;
                case ftDateTime:
                    sum += f->AsDateTime();
                    break;
                default:
                    chars += f->AsString().size();
                }
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.counters["held_MB"] = double(held) / (1024 * 1024);
    state.counters["VmHWM_MB"] = double(StatusKb("VmHWM")) / 1024;
}

void BM_RawStepWalk(benchmark::State &state)
{
    Bench &b = Shared();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(b.conn->Handle(), Select, -1, &stmt, nullptr);
        int64_t ints = 0;
        double sum = 0;
        qsizetype chars = 0;
        const int n = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < n; ++c)
                switch (c % 4) {
                case 0:
                    ints += sqlite3_column_int64(stmt, c);
                    break;
                case 2: {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                    chars += QString::fromUtf8(t, sqlite3_column_bytes(stmt, c)).size();
                    break;
                }
                default:
                    sum += sqlite3_column_double(stmt, c);
                }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.counters["VmHWM_MB"] = double(StatusKb("VmHWM")) / 1024;
}

// The same walk through the engine's statement, without a data set: what the engine's own
// layer costs.
void BM_EngineStepWalk(benchmark::State &state)
{
    Bench &b = Shared();
    for (auto _ : state) {
        auto stmt = b.conn->Prepare(Select);
        int64_t ints = 0;
        double sum = 0;
        qsizetype chars = 0;
        const int n = stmt->ColumnCount();
        while (stmt->Step())
            for (int c = 0; c < n; ++c)
                switch (c % 4) {
                case 0:
                    ints += stmt->ValueInt64(c);
                    break;
                case 2:
                    chars += stmt->ValueText(c).size();
                    break;
                default:
                    sum += stmt->ValueDouble(c);
                }
        stmt->Reset();
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

BENCHMARK(BM_RawStepWalk)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EngineStepWalk)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TQueryWalk)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the times of the runs so that the ratio is printed beside them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Shared();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double raw = 0, query = 0;
    for (const auto &[name, t] : reporter.times) {
        if (name.rfind("BM_RawStepWalk", 0) == 0)
            raw = t;
        if (name.rfind("BM_TQueryWalk", 0) == 0)
            query = t;
    }
    if (raw > 0 && query > 0)
        std::printf("TQuery walk / bare sqlite3_step walk (CPU time): %.2f (aim <= 1.5); peak "
                    "memory %.1f MB\n",
                    query / raw, double(StatusKb("VmHWM")) / 1024);
    benchmark::Shutdown();
    return 0;
}
