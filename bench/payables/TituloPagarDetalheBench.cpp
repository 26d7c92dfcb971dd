// The payable-title detail window on the large demo database (200,000 payable titles): the
// window shown on the list's current row, from the show handler to its first paint, for a
// title changed ("Altera") and for one only viewed. Times are CPU time (the machine is
// shared); the goal is 200 ms, printed at the end. ORLEX_DEMO_DB names a large demo file to
// copy instead of generating one.
#include "bench/DemoGrande.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/DBTables.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

struct Detalhe {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;
    TF_Titulo_Pagar *Lista = nullptr;
    TF_Titulo_Pagar_Detalhe *F = nullptr;

    Detalhe()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
        orlex::payables::RegisterPayablesFormClasses();
        Lista = TF_Titulo_Pagar::Create(nullptr);
        Lista->SetWindowState(wsNormal);
        Lista->SetBounds(0, 0, 1366, 768);
        Lista->Show();
        Lista->CheckBox1->SetChecked(true);
        Lista->CheckBox2->SetChecked(true);
        Lista->CheckBox3->SetChecked(true);
        Lista->B_PesquisaClick(Lista->B_Pesquisa);
        F = dynamic_cast<TF_Titulo_Pagar_Detalhe *>(
            Lista->FindComponent(QStringLiteral("F_Titulo_Pagar_Detalhe")));
    }
    ~Detalhe() { delete Lista; }

    // The window shown on the current row as the list's action shows it, painted, then put
    // away without a change.
    void Mostra(bool altera)
    {
        TQuery *q = Lista->Q_TituloPagar;
        F->MainTable = q;
        F->AtivaOuDesativa = altera;
        if (altera)
            q->Edit();
        F->Show();
        F->Widget()->grab();
        F->Hide();
        if (altera)
            q->Cancel();
    }
};

std::unique_ptr<Detalhe> FDetalhe;
Detalhe &Tela()
{
    if (!FDetalhe)
        FDetalhe = std::make_unique<Detalhe>();
    return *FDetalhe;
}

// The first "Altera" after a search: the list's query reads its rows as they are needed, and
// a row is put in edit only once every row is read (and every other statement on the
// connection reads it to its end first), so this one opening also reads the whole list.
void BM_PrimeiraAltera(benchmark::State &state)
{
    Detalhe &d = Tela();
    for (auto _ : state) {
        state.PauseTiming();
        d.Lista->B_PesquisaClick(d.Lista->B_Pesquisa);
        state.ResumeTiming();
        d.Mostra(true);
    }
}
BENCHMARK(BM_PrimeiraAltera)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

// "Altera" once the list's rows are read: the window's own show to its first paint.
void BM_MostraAltera(benchmark::State &state)
{
    Detalhe &d = Tela();
    d.Mostra(true);
    for (auto _ : state)
        d.Mostra(true);
}
BENCHMARK(BM_MostraAltera)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_MostraConsulta(benchmark::State &state)
{
    Detalhe &d = Tela();
    for (auto _ : state)
        d.Mostra(false);
}
BENCHMARK(BM_MostraConsulta)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The list's row put in edit and cancelled without the window: the data set's own share.
void BM_EdicaoSemJanela(benchmark::State &state)
{
    Detalhe &d = Tela();
    TQuery *q = d.Lista->Q_TituloPagar;
    for (auto _ : state) {
        q->Edit();
        q->Cancel();
    }
}
BENCHMARK(BM_EdicaoSemJanela)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration, then the openings against the goal.
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string name = r.benchmark_name();
            for (const char *bench :
                 {"PrimeiraAltera", "MostraAltera", "MostraConsulta", "EdicaoSemJanela"})
                if (name.find(bench) != std::string::npos)
                    FMs[bench] = r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\nCPU time per run, ms (goal: the detail shown to its first paint, 200 ms):\n");
        const struct {
            const char *Bench;
            const char *Text;
        } lines[] = {
            {"PrimeiraAltera", "first change after a search (the list read to its end)"},
            {"MostraAltera", "detail of a title changed, show to first paint"},
            {"MostraConsulta", "detail of a title viewed, show to first paint"},
            {"EdicaoSemJanela", "the list's row put in edit and cancelled, no window"},
        };
        for (const auto &line : lines) {
            const auto it = FMs.find(line.Bench);
            if (it != FMs.end())
                std::printf("  %-60s %8.0f  (%.2f of the goal)\n", line.Text, it->second,
                            it->second / 200.0);
        }
    }

private:
    std::map<std::string, double> FMs;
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
    FDetalhe.reset();
    return 0;
}
