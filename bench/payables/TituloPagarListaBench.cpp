// The payable title list "Título a Pagar" on the large demo database (200,000 payable titles):
// the search from the button to the first page of the grid painted (the list reads its first
// rows at the search and the others on demand), with the window's start ("Abertos": open and
// not yet due), with "Abertos" and "Vencidos" (every open title) and with every status box;
// the search of every open title with the rest of its rows read; the same list query stepped
// on the engine to its first rows without the grid; and the grid's paint. Times are CPU time
// (the machine is shared); the goal is one second for the search to its first page, printed
// at the end. ORLEX_DEMO_DB names a large demo file to copy instead of generating one.
#include "bench/DemoGrande.h"
#include "payables/TituloPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/RowConflicts.h"
#include "platform/rtl/DateUtils.h"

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

struct Lista {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;
    TF_Titulo_Pagar *F = nullptr;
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
        orlex::payables::RegisterPayablesFormClasses();
        F = TF_Titulo_Pagar::Create(nullptr);
        F->SetWindowState(wsNormal);
        F->SetBounds(0, 0, 1366, 768);
        F->Show();
    }
    ~Lista() { delete F; }

    void Status(bool abertos, bool liquidados, bool vencidos)
    {
        F->CheckBox1->SetChecked(abertos);
        F->CheckBox2->SetChecked(liquidados);
        F->CheckBox3->SetChecked(vencidos);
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

// The window's start: "Abertos" alone, the open titles not yet due.
void BM_PesquisaInicial(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, false);
    for (auto _ : state)
        l.Pesquisa();
    state.counters["first"] = l.F->Q_TituloPagar->Rows();
}
BENCHMARK(BM_PesquisaInicial)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Every open title: "Abertos" and "Vencidos".
void BM_PesquisaAbertos(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, true);
    for (auto _ : state)
        l.Pesquisa();
    state.counters["first"] = l.F->Q_TituloPagar->Rows();
}
BENCHMARK(BM_PesquisaAbertos)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Every title of the company: every status box.
void BM_PesquisaTodos(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, true, true);
    for (auto _ : state)
        l.Pesquisa();
    state.counters["first"] = l.F->Q_TituloPagar->Rows();
}
BENCHMARK(BM_PesquisaTodos)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Every open title, the search and then the rest of its rows read.
void BM_PesquisaAteOFim(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, true);
    int rows = 0;
    for (auto _ : state) {
        l.Pesquisa();
        rows = l.F->Q_TituloPagar->RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PesquisaAteOFim)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

// The list query of every open title on the engine, stepped to its first 100 rows with each of
// their values read, then reset: the engine's share of the first page.
constexpr int PrimeiraPaginaLinhas = 100;
void BM_PrimeiraPaginaNoMotor(benchmark::State &state)
{
    Lista &l = Tela();
    l.F->Q_TituloPagar->Close();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL()->SetText(orlex::payables::SqlTituloPagar().join(u'\n'));
    orlex::payables::PesquisaTitulosPagar p;
    p.Empresa = 1;
    p.Abertos = p.Vencidos = true;
    p.Hoje = Date();
    p.Usuario = l.Usuario;
    orlex::payables::PreparaListaTitulosPagar(&q, p);
    const QString sql = q.SQL()->Text();
    int64_t rows = 0;
    for (auto _ : state) {
        auto stmt = l.conn->Prepare(sql);
        stmt->ClearBindings();
        for (const QString &name : stmt->ParamNames())
            stmt->Bind(name, orlex::db::EngineValue(q.ParamByName(name)->Value()));
        rows = 0;
        const int columns = stmt->ColumnCount();
        while (rows < PrimeiraPaginaLinhas && stmt->Step()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(stmt->Value(c));
            ++rows;
        }
        stmt->Reset();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PrimeiraPaginaNoMotor)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The grid of the open list painted again: the first page's paint, the rows' colours included.
void BM_PinturaDaGrade(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, true);
    l.Pesquisa();
    for (auto _ : state)
        l.F->DBGrid1->Widget()->grab();
}
BENCHMARK(BM_PinturaDaGrade)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration, then the searches to their first page against
// the goal beside the other figures.
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string name = r.benchmark_name();
            for (const char *bench : {"PesquisaInicial", "PesquisaAbertos", "PesquisaTodos",
                                      "PesquisaAteOFim", "PrimeiraPaginaNoMotor", "PinturaDaGrade"})
                if (name.find(bench) != std::string::npos)
                    FMs[bench] = r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nCPU time per run, ms (goal: the search to its first page painted, 1000 ms):\n");
        const struct {
            const char *Bench;
            const char *Text;
            bool Goal;
        } lines[] = {
            {"PesquisaInicial", "search at the window's start, to the first page painted", true},
            {"PesquisaAbertos", "search, every open title, to the first page painted", true},
            {"PesquisaTodos", "search, every title, to the first page painted", true},
            {"PesquisaAteOFim", "search, every open title, and the rest of its rows read", false},
            {"PrimeiraPaginaNoMotor", "the engine's first 100 rows of every open title", false},
            {"PinturaDaGrade", "the grid's first page painted again", false},
        };
        for (const auto &line : lines) {
            const auto it = FMs.find(line.Bench);
            if (it == FMs.end())
                continue;
            if (line.Goal)
                std::printf("  %-60s %8.0f  (%.2f of the goal)\n", line.Text, it->second, it->second / 1000.0);
            else
                std::printf("  %-60s %8.0f\n", line.Text, it->second);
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
    FLista.reset();
    return 0;
}
