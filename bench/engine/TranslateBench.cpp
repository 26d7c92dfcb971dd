// Translation of a typical 40-line statement of the module, cold (tokenize, rewrite, emit) and
// through the connection's statement cache (translation and prepared statement found by text);
// and a 200,000-row walk through Statement against a bare sqlite3_step loop on the same query.
// Prints the ratios (CPU time: the machine is shared).
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/Translator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

using namespace orlex::engine;

namespace {

// Four benchmarks run on one in-memory connection, which is built and filled on first use and kept
// for the whole process. Two time the text below, once through Translate and once through Prepare
// on that connection; two walk the same loaded table, once through the raw sqlite3 calls and once
// through Statement. Collector keeps the CPU time of each run by benchmark name while the console
// report goes out as usual, and main divides those times once all runs are over.
const char *const Typical = R"(SELECT /*PRG#4471*/ T.CODIGO_EMPRESA,
       T.NUMERO_TITULO,
       T.PARCELA,
       T.ID_ENTIDADE,
       E.NOME || ' - ' || E.CNPJ_CPF NOME_CLIENTE,
       NVL(T.VALOR_TITULO, 0) VALOR_TITULO,
       NVL(T.VALOR_PAGO, 0) + NVL(T.VALOR_DESCONTO, 0) VALOR_BAIXADO,
       NVL(T.VALOR_TITULO, 0) - NVL(T.VALOR_PAGO, 0) - NVL(T.VALOR_DESCONTO, 0) SALDO,
       T.DATA_EMISSAO,
       T.DATA_VENCIMENTO,
       TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO) DIAS_ATRASO,
       DECODE(T.SITUACAO, 'A', 'Aberto', 'P', 'Pago', 'C', 'Cancelado', 'Outro') SITUACAO,
       TO_CHAR(T.DATA_VENCIMENTO, 'dd/mm/yyyy') VENCIMENTO_TEXTO,
       TO_CHAR(NVL(T.VALOR_TITULO, 0), 'FM999G999G990D00') VALOR_TEXTO,
       ORLEX_FIN.PKG_BENCH.VALOR_ATUALIZADO(T.CODIGO_EMPRESA, T.NUMERO_TITULO, T.PARCELA) ATUAL,
       R.NOME NOME_REPRESENTANTE,
       B.NOME_BANCO
  FROM ORLEX_FIN.TITULO_RECEBER T
  JOIN ORLEX_VEN.ENTIDADE E
    ON E.ID_ENTIDADE = T.ID_ENTIDADE
  LEFT JOIN ORLEX_VEN.REPRESENTANTE R
    ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN ORLEX_FIN.BANCO B
    ON B.CODIGO_BANCO = T.CODIGO_BANCO
 WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND T.SITUACAO IN ('A', 'P')
   AND NVL(T.VALOR_TITULO, 0) - NVL(T.VALOR_PAGO, 0) > 0
   /*CRITERIO-14(I)*/
   AND T.ID_ENTIDADE IN (SELECT NUMERO
                           FROM ORLEX.CLAUSULA_IN
                          WHERE CHAVE = 14)
   /*CRITERIO-14(F)*/
   AND NOT EXISTS (SELECT 1
                     FROM ORLEX_FIN.TITULO_BLOQUEIO X
                    WHERE X.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                      AND X.NUMERO_TITULO = T.NUMERO_TITULO
                      AND X.DATA_BLOQUEIO >= SYSDATE - 30)
 ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.PARCELA)";

// The static is initialized by the lambda on the first call only, and later callers share the same
// connection. Each benchmark calls this before its timed loop, so the schema and the 200,000
// inserts stay out of the measured time.
std::shared_ptr<Connection> BenchConnection()
{
    static std::shared_ptr<Connection> c = [] {
        Routine r;
        r.Name = QStringLiteral("ORLEX_FIN.PKG_BENCH.VALOR_ATUALIZADO");
        // Exactly three arguments, as the call in Typical passes: company, title number and
        // instalment. Changing one means changing the other.
        r.MinArgs = r.MaxArgs = 3;
        // A constant result, so the routine itself does no work.
        r.Call = [](Connection &, QVector<QVariant> &) { return QVariant(0.0); };
        RoutineRegistry::Instance().Register(r);
        // A ":memory:" database belongs to the connection that opened it; a second one would not
        // see these tables, hence the sharing.
        auto conn = Connection::Open(QStringLiteral(":memory:"));
        conn->ExecuteScript(QStringLiteral(R"(
CREATE TABLE ORLEX_FIN.TITULO_RECEBER (CODIGO_EMPRESA NUMBER(4), NUMERO_TITULO VARCHAR2(20),
  PARCELA NUMBER(3), ID_ENTIDADE NUMBER(10), VALOR_TITULO NUMBER(15,2), VALOR_PAGO NUMBER(15,2),
  VALOR_DESCONTO NUMBER(15,2), DATA_EMISSAO DATE, DATA_VENCIMENTO DATE, SITUACAO CHAR(1),
  CODIGO_REPRESENTANTE NUMBER(6), CODIGO_BANCO NUMBER(4));
CREATE TABLE ORLEX_VEN.ENTIDADE (ID_ENTIDADE NUMBER(10), NOME VARCHAR2(60), CNPJ_CPF VARCHAR2(14));
CREATE TABLE ORLEX_VEN.REPRESENTANTE (CODIGO_REPRESENTANTE NUMBER(6), NOME VARCHAR2(60));
CREATE TABLE ORLEX_FIN.BANCO (CODIGO_BANCO NUMBER(4), NOME_BANCO VARCHAR2(60));
CREATE TABLE ORLEX_FIN.TITULO_BLOQUEIO (CODIGO_EMPRESA NUMBER(4), NUMERO_TITULO VARCHAR2(20),
  DATA_BLOQUEIO DATE);
CREATE GLOBAL TEMPORARY TABLE ORLEX.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE,
  CARACTER VARCHAR2(4000)) ON COMMIT PRESERVE ROWS;
CREATE TABLE BENCH_ROWS (ID NUMBER(10), VALOR NUMBER(15,2), NOME VARCHAR2(40), DATA DATE);
)"));
        auto ins = conn->Prepare(QStringLiteral("insert into bench_rows values (:a, :b, :c, :d)"));
        // The whole load is one transaction, committed before the connection is handed to a
        // benchmark.
        conn->StartTransaction();
        for (int i = 0; i < 200000; ++i) {
            ins->Bind(QStringLiteral("a"), i);
            ins->Bind(QStringLiteral("b"), i * 1.25);
            ins->Bind(QStringLiteral("c"), QStringLiteral("Cliente %1").arg(i));
            // The dates cycle through 3650 consecutive day numbers: row 3649 gets 49649, row 3650
            // is back at 46000.
            ins->Bind(QStringLiteral("d"), 46000.0 + i % 3650);
            ins->Step();
            ins->Reset();
        }
        conn->Commit();
        return conn;
    }();
    return c;
}

void BM_TranslateCold(benchmark::State &state)
{
    // Called for its effects only: the routine is registered before the statement that names it is
    // translated.
    BenchConnection();
    const QString sql = QString::fromUtf8(Typical);
    for (auto _ : state)
        benchmark::DoNotOptimize(Translate(sql));
}
BENCHMARK(BM_TranslateCold);

void BM_TranslateCached(benchmark::State &state)
{
    auto conn = BenchConnection();
    const QString sql = QString::fromUtf8(Typical);
    // This first Prepare takes the cost of the translation, so the timed ones find the text
    // already known.
    conn->Prepare(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(conn->Prepare(sql));
}
BENCHMARK(BM_TranslateCached);

const char *const WalkSql = "SELECT ID, VALOR, NOME, DATA FROM BENCH_ROWS";

void BM_WalkBare(benchmark::State &state)
{
    auto conn = BenchConnection();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // Prepared and finalized in each iteration, straight on the connection's own handle;
        // WalkSql must therefore stay valid for SQLite as written, with no translation.
        sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*conn), WalkSql, -1, &st, nullptr);
        int64_t ints = 0;
        double sum = 0;
        qsizetype chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ints += sqlite3_column_int64(st, 0);
            sum += sqlite3_column_double(st, 1);
            // Decoded into a QString so that the baseline also pays for turning UTF-8 into text,
            // not just for fetching the bytes.
            chars += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                                       sqlite3_column_bytes(st, 2))
                         .size();
            sum += sqlite3_column_double(st, 3);
        }
        sqlite3_finalize(st);
        // The sums give every column read a use; without this the compiler could drop work whose
        // result nobody needs.
        benchmark::DoNotOptimize(ints + sum + chars);
    }
}
BENCHMARK(BM_WalkBare)->Unit(benchmark::kMillisecond);

void BM_WalkStatement(benchmark::State &state)
{
    auto conn = BenchConnection();
    for (auto _ : state) {
        auto st = conn->Prepare(QString::fromLatin1(WalkSql));
        int64_t ints = 0;
        double sum = 0;
        qsizetype chars = 0;
        while (st->Step()) {
            // The bare loop needs no such test, as sqlite3_column_int64 gives 0 for NULL. No
            // loaded ID is null, so the test passes on each row and its cost counts in the ratio.
            if (!st->IsNull(0))
                ints += st->ValueInt64(0);
            sum += st->ValueDouble(1);
            chars += st->ValueText(2).size();
            sum += st->ValueDouble(3);
        }
        benchmark::DoNotOptimize(ints + sum + chars);
    }
}
BENCHMARK(BM_WalkStatement)->Unit(benchmark::kMillisecond);

class Collector : public benchmark::ConsoleReporter {
public:
    // Keyed by the full reported name. Options such as Iterations() add a suffix to it, and the
    // lookups in main would then no longer match.
    std::map<std::string, double> Cpu;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The time is per iteration in the benchmark's own unit, so two benchmarks compared in
        // main must share a unit. Under repetitions the last run of a name wins.
        for (const Run &r : runs)
            Cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A name that did not run reads as 0 through operator[], and a zero divisor gives 0.0 instead
    // of a division. Times of 50000 and 500 give 100.0.
    auto ratio = [&](const char *a, const char *b) {
        const double x = reporter.Cpu[a], y = reporter.Cpu[b];
        return y > 0 ? x / y : 0.0;
    };
    // A filter on the command line may leave benchmarks out, so the line is printed only if the
    // divisor ran. The count must come before ratio, whose operator[] would insert the name.
    if (reporter.Cpu.count("BM_TranslateCached"))
        std::printf("translation cold / cached: %.1fx\n",
                    ratio("BM_TranslateCold", "BM_TranslateCached"));
    if (reporter.Cpu.count("BM_WalkBare"))
        std::printf("walk Statement / bare sqlite3_step: %.2fx\n",
                    ratio("BM_WalkStatement", "BM_WalkBare"));
    benchmark::Shutdown();
    return 0;
}
