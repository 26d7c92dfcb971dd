// The receivable title list "Títulos a Receber" on the large demo database (200,000 open
// titles): the search from the button to the first page of the grid painted, with the status
// boxes "Abertos" and "Vencidos" (every open title) and with the window's start ("Abertos":
// open and not yet due); the same list query opened and walked without the grid. Times are CPU time (the machine is shared); the
// goal is one second for the search, printed beside the medians. ORLEX_DEMO_DB names a large
// demo file to copy instead of generating one (about a minute).
#include "bench/DemoGrande.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Lista {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;
    TF_Titulo_Receber_Novo *F = nullptr;
    QString Usuario;

    Lista()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        Usuario = demo.Gerente;
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
        orlex::receivables::RegisterReceivablesFormClasses();
        F = TF_Titulo_Receber_Novo::Create(nullptr);
        F->SetWindowState(wsNormal);
        F->SetBounds(0, 0, 1366, 768);
        F->Show();
    }
    ~Lista() { delete F; }

    void Status(bool abertos, bool liquidados, bool vencidos)
    {
        F->CB_Abertos->SetChecked(abertos);
        F->CB_Liquidados->SetChecked(liquidados);
        F->CB_Vencidos->SetChecked(vencidos);
    }
    void Pesquisa()
    {
        F->B_PesquisaClick(F->B_Pesquisa);
        F->DBGrid1->Widget()->grab();
    }
};

std::unique_ptr<Lista> FLista;
Lista &Tela()
{
    if (!FLista)
        FLista = std::make_unique<Lista>();
    return *FLista;
}

// Every open title: "Abertos" and "Vencidos".
void BM_PesquisaAbertos(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, true);
    for (auto _ : state)
        l.Pesquisa();
    state.counters["rows"] = l.F->Q_Titulo_Receber->RecordCount();
}
BENCHMARK(BM_PesquisaAbertos)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The window's start: "Abertos" alone, the open titles not yet due.
void BM_PesquisaInicial(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, false);
    for (auto _ : state)
        l.Pesquisa();
    state.counters["rows"] = l.F->Q_Titulo_Receber->RecordCount();
}
BENCHMARK(BM_PesquisaInicial)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The list query of every open title opened and walked to its last row, without the grid (the
// search's share that is the engine's, the balance routines' and the data set's).
void BM_ConsultaSemGrade(benchmark::State &state)
{
    Lista &l = Tela();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    int64_t rows = 0;
    for (auto _ : state) {
        q.Close();
        q.SQL()->SetText(orlex::receivables::SqlTituloReceber().join(u'\n'));
        orlex::receivables::PesquisaTitulos p;
        p.Abertos = p.Vencidos = true;
        p.Hoje = Date();
        p.Usuario = l.Usuario;
        orlex::receivables::PreparaListaTitulos(&q, p);
        q.Open();
        rows = 0;
        for (q.First(); !q.Eof(); q.Next())
            ++rows;
    }
    q.Close();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConsultaSemGrade)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration against the goal.
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedCPUTime();
            if (r.benchmark_name().find("ConsultaSemGrade") != std::string::npos) {
                std::printf("  %s: %.0f ms (part of the search)\n", r.benchmark_name().c_str(), ms);
                continue;
            }
            std::printf("  %s: %.0f ms (goal 1000 ms, %.2f of it)\n", r.benchmark_name().c_str(),
                        ms, ms / 1000.0);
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
    FLista.reset();
    return 0;
}
