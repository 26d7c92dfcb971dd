// The follow-up desk on the large demo database (200,000 open titles): the search from the
// button to the first page of the grid painted (again, and as the first of a connection), the
// same list query stepped in the engine
// alone (the search's share that is SQLite's and the routines'), marking every row, and the
// band counts of the dunning ruler. Times are CPU time (the machine is shared); the goals are
// one second for the search and 200 ms for marking and counting, printed beside the medians.
// ORLEX_DEMO_DB names a large demo file to copy instead of generating one (about a minute).
#include "bench/DemoGrande.h"
#include "collection/AcompanhamentoSql.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "platform/rtl/DateUtils.h"
#include "tests/collection/ListaTodosVencimentos.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

// The page faults of the process so far, and its peak resident size in MB: a fault costs tens of
// microseconds on some virtual machines, so the figures show where fresh memory is touched.
long Faltas()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}
double PicoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}
// Counts the faults of the timed loop per iteration, and the peak resident size.
struct Contador {
    benchmark::State &S;
    long Inicio = Faltas();
    explicit Contador(benchmark::State &s) : S(s) {}
    ~Contador()
    {
        S.counters["faults"] =
            benchmark::Counter(double(Faltas() - Inicio), benchmark::Counter::kAvgIterations);
        S.counters["peak_MB"] = PicoMb();
    }
};

struct Mesa {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;
    TF_Consulta_Acompanhamento_Operacional *F = nullptr;

    Mesa()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        // The manager follows every region.
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
        F = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
        F->Show();
    }
    ~Mesa() { delete F; }

    // Criterion "Período Vencimento" over every due date, or the ruler.
    void Criterio(int criterio)
    {
        F->CBCriterio->SetItemIndex(criterio);
        F->CBCriterioChange(F->CBCriterio);
        if (criterio == 1) {
            F->cxDateEdit1->SetDate(EncodeDate(2000, 1, 1));
            F->AdrockDateTimeEdit2->SetDate(EncodeDate(2100, 1, 1));
        }
    }
    void Pesquisa()
    {
        F->b_LocalizaClick(F->b_Localiza);
        F->cxGridPrincipalDBTableView1->Widget()->grab();
    }
};

// Made at the first benchmark, freed before the application ends.
std::unique_ptr<Mesa> FMesa;
Mesa &Desk()
{
    if (!FMesa)
        FMesa = std::make_unique<Mesa>();
    return *FMesa;
}

void BM_PesquisaPrimeiraPagina(benchmark::State &state)
{
    Mesa &m = Desk();
    m.Criterio(1);
    {
        Contador contador(state);
        for (auto _ : state)
            m.Pesquisa();
    }
    state.counters["rows"] = m.F->Q_Acompanhamento_Operacional->RecordCount();
}
BENCHMARK(BM_PesquisaPrimeiraPagina)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();

// The first search of a desk on a connection just opened: besides the search, the connection's
// first call of a balance function reads every open title into its copy, and SQLite reads the
// file's pages into its cache. The desk, its connection and the file's copy are made again,
// untimed, before each iteration.
void BM_PrimeiraPesquisa(benchmark::State &state)
{
    {
        Contador contador(state);
        for (auto _ : state) {
            state.PauseTiming();
            FMesa.reset();
            Mesa &m = Desk();
            m.Criterio(1);
            state.ResumeTiming();
            m.Pesquisa();
        }
    }
    state.counters["rows"] = Desk().F->Q_Acompanhamento_Operacional->RecordCount();
}
BENCHMARK(BM_PrimeiraPesquisa)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();

// The list query of that search (titles and cheques, every due date) prepared on the
// connection and stepped to its last row, without the data set and the grid.
void BM_ConsultaNoMotor(benchmark::State &state)
{
    Mesa &m = Desk();
    const QString sql =
        orlex::test::SqlListaTodosVencimentos(orlex::collection::SqlListaAcompanhamento());
    auto st = m.conn->Prepare(sql);
    int64_t rows = 0;
    Contador contador(state);
    for (auto _ : state) {
        st->Reset();
        orlex::test::LigaParametrosTodosVencimentos(*st, Date());
        rows = 0;
        while (st->Step())
            ++rows;
    }
    st->Reset();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConsultaNoMotor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();

void BM_MarcaTodos(benchmark::State &state)
{
    Mesa &m = Desk();
    m.Criterio(1);
    m.Pesquisa();
    int modo = 1;
    for (auto _ : state) {
        m.F->MarcaSelecao(modo);
        modo = modo == 1 ? 2 : 1;
    }
    state.counters["rows"] = m.F->Q_Acompanhamento_Operacional->RecordCount();
}
BENCHMARK(BM_MarcaTodos)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_ContaFaixas(benchmark::State &state)
{
    Mesa &m = Desk();
    if (m.F->CBCriterio->Items().size() < 3) {
        state.SkipWithError("no active band");
        return;
    }
    m.Criterio(2);
    m.Pesquisa();
    for (auto _ : state)
        m.F->ContaTitulosFaixas();
    state.counters["rows"] = m.F->Q_Acompanhamento_Operacional->RecordCount();
}
BENCHMARK(BM_ContaFaixas)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration against its goal.
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedCPUTime();
            if (r.benchmark_name().find("ConsultaNoMotor") != std::string::npos) {
                std::printf("  %s: %.0f ms (part of the search)\n", r.benchmark_name().c_str(), ms);
                continue;
            }
            const double meta =
                r.benchmark_name().find("Pesquisa") != std::string::npos ? 1000.0 : 200.0;
            std::printf("  %s: %.0f ms (goal %.0f ms, %.2f of it)\n", r.benchmark_name().c_str(),
                        ms, meta, ms / meta);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Metas reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    FMesa.reset();
    return 0;
}
