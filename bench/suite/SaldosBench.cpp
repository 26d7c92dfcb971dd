// The balance functions of receivable titles called from SQL, as a list calls them for every
// open title (the follow-up desk asks three per title): the time of one call, as the difference
// between a scan of the open titles that calls the function and the same scan without it, and
// the first call of a connection, which reads every open title into the balance copy. 200,000
// open titles with dense keys, a tenth of them with settlement lines, built in a temporary file.
// Times are CPU time (the machine is shared).
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int Titulos = 200000;

double Cpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long Faltas()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

struct Base {
    QTemporaryDir dir;
    QString arquivo = dir.filePath(QStringLiteral("saldos.db"));
    std::shared_ptr<orlex::engine::Connection> conn;

    Base()
    {
        conn = orlex::suite::OpenSuiteDatabase(arquivo);
        auto &c = *conn;
        c.Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')"));
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                                 " TIPO_PESSOA) VALUES (10, 'CLIENTE', 'J')"));
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA)"
                                 " VALUES (1, 'Real', 'R$')"));
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO,"
                                 " TIPO) VALUES (1, 'A VISTA', 'D')"));
        c.Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_C',"
                                 " CALCULO_MULTA = 'METODO_A'"));
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA)"
                                 " VALUES (0, DATE '2024-03-18')"));
        c.StartTransaction();
        auto titulo = c.Prepare(QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
            " NUMERO_TITULO, CODIGO_CLIENTE, DATA_VENCIMENTO, VALOR, MORA_DIARIA, MULTA,"
            " CODIGO_INDICE) VALUES (:K, 1, :K, 10, :V, :VALOR, 0.0333, 2, 1)"));
        auto linha = c.Prepare(QStringLiteral(
            "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA,"
            " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
            " VALUES (:K, :K, 1, 10, 10, DATE '2024-03-01')"));
        for (int k = 1; k <= Titulos; ++k) {
            titulo->Reset();
            titulo->Bind(QStringLiteral("K"), k);
            titulo->Bind(QStringLiteral("V"), EncodeDate(2024, 1, 1) + k % 200);
            titulo->Bind(QStringLiteral("VALOR"), 100 + (k % 9973) / 100.0);
            titulo->Step();
            if (k % 10 == 0) {
                linha->Reset();
                linha->Bind(QStringLiteral("K"), k);
                linha->Step();
            }
        }
        titulo->Reset();
        linha->Reset();
        c.Commit();
        c.Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
    }
};

std::unique_ptr<Base> FBase;
Base &Dados()
{
    if (!FBase)
        FBase = std::make_unique<Base>();
    return *FBase;
}

// Steps a query to its end; its rows.
int64_t Passa(orlex::engine::Statement &q)
{
    q.Reset();
    int64_t rows = 0;
    while (q.Step())
        ++rows;
    q.Reset();
    return rows;
}

const char *const Funcoes[] = {"VALOR_ABERTO", "VALOR_ATUALIZADO"};

// One function per open title; ns_per_call is the time over the same scan without the call.
void BM_ChamadaPorTitulo(benchmark::State &state)
{
    Base &b = Dados();
    const QString scan =
        QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER T"
                       " WHERE T.DATA_BAIXA IS NULL AND %1 <> -1");
    auto semChamada = b.conn->Prepare(scan.arg(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER")));
    auto comChamada = b.conn->Prepare(
        scan.arg(QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER.%1(T.SEQUENCIAL_TITULO_RECEBER,"
                                " SYSDATE)")
                     .arg(QLatin1String(Funcoes[state.range(0)]))));
    Passa(*comChamada); // the copy read once
    double diferenca = 0;
    int64_t chamadas = 0;
    for (auto _ : state) {
        const double t0 = Cpu();
        Passa(*semChamada);
        const double t1 = Cpu();
        chamadas += Passa(*comChamada);
        diferenca += (Cpu() - t1) - (t1 - t0);
    }
    state.SetLabel(Funcoes[state.range(0)]);
    state.counters["ns_per_call"] = diferenca * 1e9 / double(chamadas);
}
BENCHMARK(BM_ChamadaPorTitulo)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

// The first call of a connection: every open title read into its copy, then the scan.
void BM_PrimeiraLeituraDaConexao(benchmark::State &state)
{
    Base &b = Dados();
    long faltas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto conn = orlex::suite::OpenSuiteDatabase(b.arquivo);
        conn->Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
        auto q = conn->Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER T"
                                              " WHERE ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                              "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) <> 0"));
        const long antes = Faltas();
        state.ResumeTiming();
        Passa(*q);
        state.PauseTiming();
        faltas += Faltas() - antes;
        q.reset();
        conn.reset();
        state.ResumeTiming();
    }
    state.counters["faults"] =
        benchmark::Counter(double(faltas), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrimeiraLeituraDaConexao)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FBase.reset();
    benchmark::Shutdown();
    return 0;
}
