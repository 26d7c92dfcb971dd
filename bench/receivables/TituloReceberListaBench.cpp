// The receivable title list "Títulos a Receber" on the large demo database (200,000 open
// titles): the search from the button to the first page of the grid painted (the list reads
// its first rows at the search and the others on demand), with the status boxes "Abertos" and
// "Vencidos" (every open title) and with the window's start ("Abertos": open and not yet due);
// the search of every open title with the rest of its rows read; the same list query opened
// and walked without the grid; and the first page's own share: the engine's first rows of the
// list query and the grid's paint. Times are CPU time (the machine is shared); the goal is one
// second for the search to its first page, printed beside the whole list's figures at the
// end. ORLEX_DEMO_DB names a large demo file to copy instead of generating one (about a
// minute).
#include "bench/DemoGrande.h"
#include "platform/db/DBTables.h"
#include "platform/db/RowConflicts.h"
#include "platform/rtl/DateUtils.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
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
    state.counters["first"] = l.F->Q_Titulo_Receber->Rows();
    state.counters["rows"] = l.F->Q_Titulo_Receber->RecordCount();
}
BENCHMARK(BM_PesquisaAbertos)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Every open title, the search and then the rest of its rows read (what the grid reads while
// the event loop is idle, or a call that needs every row reads at once).
void BM_PesquisaAteOFim(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, true);
    int rows = 0;
    for (auto _ : state) {
        l.Pesquisa();
        rows = l.F->Q_Titulo_Receber->RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PesquisaAteOFim)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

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
    l.F->Q_Titulo_Receber->Close(); // else read to its end by this query's first statement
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


// The list query of every open title on the engine, stepped to its first rows only (more than
// the grid's first page) with each of their values read, then reset: what opening the list
// costs before its first page when the rest of the rows is read afterwards (the statement's
// start, its first rows and what the routines it calls prepare on their first call).
constexpr int PrimeiraPaginaLinhas = 100;
void BM_PrimeiraPaginaNoMotor(benchmark::State &state)
{
    Lista &l = Tela();
    l.F->Q_Titulo_Receber->Close();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL()->SetText(orlex::receivables::SqlTituloReceber().join(u'\n'));
    orlex::receivables::PesquisaTitulos p;
    p.Abertos = p.Vencidos = true;
    p.Hoje = Date();
    p.Usuario = l.Usuario;
    orlex::receivables::PreparaListaTitulos(&q, p);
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

// The grid of the open list (every open title) painted again: the search's share that is the
// first page's paint, the rows' colours included.
void BM_PinturaDaGrade(benchmark::State &state)
{
    Lista &l = Tela();
    l.Status(true, false, true);
    l.Pesquisa();
    for (auto _ : state)
        l.F->DBGrid1->Widget()->grab();
    state.counters["rows"] = l.F->Q_Titulo_Receber->RecordCount();
}
BENCHMARK(BM_PinturaDaGrade)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration, then the first page's figures beside the whole
// list's: the search to its first page painted against the goal, and what of it the first
// page alone needs (the engine's first rows and the grid's paint).
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string name = r.benchmark_name();
            const double ms = r.GetAdjustedCPUTime();
            for (const char *bench : {"PesquisaAbertos", "PesquisaAteOFim", "PesquisaInicial",
                                      "ConsultaSemGrade",
                                      "PrimeiraPaginaNoMotor", "PinturaDaGrade"})
                if (name.find(bench) != std::string::npos)
                    FMs[bench] = ms;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto figure = [this](const char *bench) {
            const auto it = FMs.find(bench);
            return it == FMs.end() ? -1.0 : it->second;
        };
        std::printf("\nCPU time per run, ms (goal: the search to its first page painted, 1000 ms):\n");
        const struct {
            const char *Bench;
            const char *Text;
            bool Goal;
        } lines[] = {
            {"PesquisaAbertos", "search, every open title, to the first page painted", true},
            {"PesquisaAteOFim", "search, every open title, and the rest of its rows read", false},
            {"PesquisaInicial", "search at the window's start, to the first page painted", true},
            {"ConsultaSemGrade", "every open title read whole, without the grid", false},
            {"PrimeiraPaginaNoMotor", "the engine's first 100 rows of every open title", false},
            {"PinturaDaGrade", "the grid's first page painted again", false},
        };
        for (const auto &line : lines) {
            const double ms = figure(line.Bench);
            if (ms < 0)
                continue;
            if (line.Goal)
                std::printf("  %-60s %8.0f  (%.2f of the goal)\n", line.Text, ms, ms / 1000.0);
            else
                std::printf("  %-60s %8.0f\n", line.Text, ms);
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
