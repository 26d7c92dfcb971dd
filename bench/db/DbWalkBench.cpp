// Walking a 200,000-row, 20-column result through TQuery (every field read with AsXxx) against
// a bare sqlite3_step loop reading the same columns from the same statement, and the first
// page of such a result painted by a TDBGrid (the follow-up desk opens lists of this size).
// Each case runs in 5 repetitions; the figures printed at the end are medians:
//   walk ratio    TQuery open + walk / bare loop (CPU time of the two run in turn, so that both
//                 meet the same load of the shared machine)
//   memory ratio  heap the open query holds after the walk / bytes its rows take in the file
//   first open    peak resident growth of a fresh process over its first open and walk of the
//                 query / bytes its rows take in the file (mallinfo2 misses the row blocks that
//                 a first open maps fresh, and what is freed before the walk ends), beside the
//                 same growth of the bare loop in a fresh process; the table's pages are read
//                 (its size measured) before the peak is reset, so neither counts them
//   first page    wall time from Open to the grid's first page painted
#include "platform/db/DBTables.h"
#include "platform/db/RowBuffer.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rows = 200000;
constexpr int Repetitions = 5;
const char *const Select = "SELECT * FROM BENCH_WALK";

// Heap bytes in use, the blocks malloc maps by themselves included, less the row blocks that
// freed arenas keep for the next ones (so that a query's rows count even when they fill
// blocks an earlier query left).
size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd - orlex::db::RowArena::CachedBytes();
}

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

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Bench {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TComponent owner;
    TDatabase *db = nullptr;
    double tableBytes = 0; // bytes of the table's pages in the file
    std::vector<double> heldRatios, firstPageMs, walkRatios;

    // On the table another process made in that file.
    explicit Bench(const QString &file)
    {
        conn = orlex::engine::Connection::Open(file);
        tableBytes = TableBytes();
        db = new TDatabase(&owner);
        db->SetDatabaseName("Data_Base");
        db->SetHandle(conn);
    }

    Bench()
    {
        conn = orlex::engine::Connection::Open(dir.filePath("bench.db"));
        QString ddl = "CREATE TABLE BENCH_WALK (";
        for (int c = 0; c < 20; ++c) {
            static const char *types[] = {"NUMBER(10)", "NUMBER(15,2)", "VARCHAR2(40)", "DATE"};
            ddl += QStringLiteral("%1C%2 %3").arg(c ? ", " : "").arg(c).arg(types[c % 4]);
        }
        conn->ExecuteScript(ddl + ");\n");
        // Row r, column c: r * 20 + c, r * 1.25 + c, 'Cliente r coluna c', a date of the ten
        // years from 45000.5; written in one statement (binding 4 million values one by one
        // would make the setup the longest part of a run under callgrind).
        QStringList items;
        for (int c = 0; c < 20; ++c)
            switch (c % 4) {
            case 0:
                items << QStringLiteral("r * 20 + %1").arg(c);
                break;
            case 1:
                items << QStringLiteral("r * 1.25 + %1").arg(c);
                break;
            case 2:
                items << QStringLiteral("'Cliente ' || r || ' coluna %1'").arg(c);
                break;
            default:
                items << QStringLiteral("45000.0 + r % 3650 + 0.5");
            }
        const QByteArray fill =
            QStringLiteral("WITH RECURSIVE seq(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM seq "
                           "WHERE r < %1) INSERT INTO BENCH_WALK SELECT %2 FROM seq")
                .arg(Rows - 1)
                .arg(items.join(QStringLiteral(", ")))
                .toUtf8();
        if (sqlite3_exec(orlex::engine::SqliteHandleOf(*conn), fill.constData(), nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            std::abort();
        tableBytes = TableBytes();
        db = new TDatabase(&owner);
        db->SetDatabaseName("Data_Base");
        db->SetHandle(conn);
    }

    // The pages of the table in the file (the dbstat table when SQLite has it, else the pages
    // of the file in use, which hold little else).
    double TableBytes() const
    {
        sqlite3_stmt *s = nullptr;
        double bytes = 0;
        if (sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*conn),
                               "SELECT SUM(pgsize) FROM dbstat WHERE name = 'BENCH_WALK'", -1, &s,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            bytes = sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
        if (bytes > 0)
            return bytes;
        auto pragma = [&](const char *sql) {
            sqlite3_stmt *p = nullptr;
            double v = 0;
            if (sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*conn), sql, -1, &p, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(p) == SQLITE_ROW)
                v = sqlite3_column_double(p, 0);
            sqlite3_finalize(p);
            return v;
        };
        return (pragma("PRAGMA page_count") - pragma("PRAGMA freelist_count")) *
               pragma("PRAGMA page_size");
    }
};

Bench &Shared()
{
    static Bench b;
    return b;
}

// Reads every field of every row as the module reads them.
template <typename Walk> void ReadAll(TQuery &q, Walk &&afterRow)
{
    int64_t ints = 0;
    double sum = 0;
    qsizetype chars = 0;
    const int n = q.FieldCount();
    std::vector<TField *> fields;
    for (int i = 0; i < n; ++i)
        fields.push_back(q.Fields(i));
    for (q.First(); !q.Eof(); q.Next()) {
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
        afterRow();
    }
    benchmark::DoNotOptimize(ints);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
}

// The bare loop: every column of every row read from SQLite, texts made into QStrings.
__attribute__((noinline)) void RawWalk(Bench &b)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*b.conn), Select, -1, &stmt, nullptr);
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

// Open and walk through TQuery; returns the heap the open query holds after the walk.
__attribute__((noinline)) size_t QueryWalk(Bench &b)
{
    TQuery q(&b.owner);
    q.SetDatabaseName("Data_Base");
    q.SQL()->Add(Select);
    const size_t before = HeapInUse();
    q.Open();
    ReadAll(q, [] {});
    return HeapInUse() - before;
}

void BM_TQueryWalk(benchmark::State &state)
{
    Bench &b = Shared();
    size_t held = 0;
    for (auto _ : state)
        held = QueryWalk(b);
    b.heldRatios.push_back(double(held) / b.tableBytes);
    state.counters["held_MB"] = double(held) / (1024 * 1024);
    state.counters["table_MB"] = b.tableBytes / (1024 * 1024);
}

void BM_RawStepWalk(benchmark::State &state)
{
    Bench &b = Shared();
    for (auto _ : state)
        RawWalk(b);
}

// The two walks one after the other in each iteration, so that both meet the same load of a
// shared machine, each going first in every other pair (so that neither gains from the caches
// the other warmed); the ratio of each pair is kept and the median of them is the figure.
// A pair before the first one measured warms the caches of both.
void BM_WalkRatio(benchmark::State &state)
{
    Bench &b = Shared();
    if (b.walkRatios.empty()) {
        RawWalk(b);
        QueryWalk(b);
    }
    const auto cpu = [] {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + t.tv_nsec * 1e-9;
    };
    for (auto _ : state) {
        const bool rawFirst = b.walkRatios.size() % 2 == 0;
        double raw = 0, query = 0;
        for (int k = 0; k < 2; ++k) {
            const bool bare = (k == 0) == rawFirst;
            const double t0 = cpu();
            if (bare)
                RawWalk(b);
            else
                QueryWalk(b);
            (bare ? raw : query) = cpu() - t0;
        }
        b.walkRatios.push_back(query / raw);
    }
    state.counters["ratio"] = Median(b.walkRatios);
}

// The same walk through the engine's statement, without a data set: what the engine's own
// layer costs.
__attribute__((noinline)) void EngineWalk(Bench &b)
{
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

void BM_EngineStepWalk(benchmark::State &state)
{
    Bench &b = Shared();
    for (auto _ : state)
        EngineWalk(b);
}

// Open, a grid on the query, its first page painted: what a list screen shows first.
void BM_FirstPage(benchmark::State &state)
{
    Bench &b = Shared();
    double ms = 0;
    for (auto _ : state) {
        std::unique_ptr<TForm> form(TForm::Create(nullptr));
        form->SetClientWidth(1000);
        form->SetClientHeight(600);
        TQuery q(form.get());
        q.SetDatabaseName("Data_Base");
        q.SQL()->Add(Select);
        TDataSource source(form.get());
        source.SetDataSet(&q);
        auto *grid = new TDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetAlign(alClient);
        grid->SetDataSource(&source);
        form->Show();
        const auto t0 = std::chrono::steady_clock::now();
        q.Open();
        const QPixmap page = grid->View()->viewport()->grab();
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                 .count();
        benchmark::DoNotOptimize(page.width());
        delete grid; // before its data source
    }
    b.firstPageMs.push_back(ms);
    state.counters["first_page_ms"] = ms;
}

// The peak resident growth (kB) of this process over one walk of that kind, its first: the
// peak is reset to the present size first (clear_refs), so that only the walk's growth counts.
long FirstOpenGrowthKb(Bench &b, const std::string &kind)
{
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    const long before = StatusKb("VmRSS");
    if (kind == "RawWalk")
        RawWalk(b);
    else
        QueryWalk(b);
    return StatusKb("VmHWM") - before;
}

// The first open's growth of a walk of that kind in a fresh process (this program run again
// with --first-open on the shared table's file), in kB; -1 when it failed.
long FirstOpenInChild(Bench &b, const char *kind)
{
    const QByteArray command = QStringLiteral("'/proc/%1/exe' --first-open '%2' %3")
                                   .arg(getpid())
                                   .arg(b.dir.filePath("bench.db"))
                                   .arg(QLatin1String(kind))
                                   .toLocal8Bit();
    FILE *child = popen(command.constData(), "r");
    long kb = -1;
    if (child) {
        if (std::fscanf(child, "%ld", &kb) != 1)
            kb = -1;
        if (pclose(child) != 0)
            kb = -1;
    }
    return kb;
}

BENCHMARK(BM_RawStepWalk)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(Repetitions);
BENCHMARK(BM_EngineStepWalk)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(Repetitions);
BENCHMARK(BM_TQueryWalk)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(Repetitions);
BENCHMARK(BM_WalkRatio)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(Repetitions);
BENCHMARK(BM_FirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Repetitions)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--walk-once") {
        // Two walks of each kind (or only of the kind named after it: RawWalk, EngineWalk,
        // QueryWalk), instrumented under callgrind (started with --instr-atstart=no) and
        // nothing else: bench/db/walk-instructions counts them.
        const std::string only = argc > 2 ? argv[2] : "";
        Bench &b = Shared();
        for (int i = 0; i < 2; ++i) {
            CALLGRIND_START_INSTRUMENTATION;
            if (only.empty() || only == "RawWalk")
                RawWalk(b);
            if (only.empty() || only == "EngineWalk")
                EngineWalk(b);
            if (only.empty() || only == "QueryWalk")
                QueryWalk(b);
            CALLGRIND_STOP_INSTRUMENTATION;
        }
        return 0;
    }
    if (argc > 3 && std::string(argv[1]) == "--first-open") {
        Bench b(QString::fromLocal8Bit(argv[2]));
        std::printf("%ld\n", FirstOpenGrowthKb(b, argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Bench &b = Shared();
    benchmark::RunSpecifiedBenchmarks();
    if (!b.walkRatios.empty())
        std::printf("walk ratio   TQuery open + walk / bare sqlite3_step loop (CPU time, median of "
                    "%zu interleaved pairs): %.2f (goal <= 1.3)\n",
                    b.walkRatios.size(), Median(b.walkRatios));
    if (!b.heldRatios.empty())
        std::printf("memory ratio heap of the open query / its rows in the file (%.1f MB): "
                    "%.2f (goal <= 1.2)\n",
                    b.tableBytes / (1024 * 1024), Median(b.heldRatios));
    std::vector<double> firstQuery, firstRaw;
    for (int i = 0; i < Repetitions; ++i) {
        const long query = FirstOpenInChild(b, "QueryWalk"), raw = FirstOpenInChild(b, "RawWalk");
        if (query >= 0 && raw >= 0) {
            firstQuery.push_back(double(query) * 1024 / b.tableBytes);
            firstRaw.push_back(double(raw) * 1024 / b.tableBytes);
        }
    }
    if (!firstQuery.empty())
        std::printf("first open   peak resident growth of a fresh process's open + walk / its "
                    "rows in the file: %.2f (the bare loop's: %.2f; median of %zu)\n",
                    Median(firstQuery), Median(firstRaw), firstQuery.size());
    if (!b.firstPageMs.empty())
        std::printf("first page   open of %d rows and the grid's first page painted (median): "
                    "%.0f ms (goal < 1000)\n",
                    Rows, Median(b.firstPageMs));
    std::printf("peak memory of the process %.1f MB\n", double(StatusKb("VmHWM")) / 1024);
    benchmark::Shutdown();
    return 0;
}
