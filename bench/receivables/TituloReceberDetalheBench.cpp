// The receivable title detail on the large demo database (200,000 open titles): one title
// found on the list, then "Altera" to the detail shown and painted with its pages' queries open
// (the time stops there; giving the edit up and closing are not counted). Times are CPU time
// (the machine is shared); the goal is 200 ms, printed beside the median, as the list's search
// is beside its goal of one second. ORLEX_DEMO_DB names a large demo file to copy instead of
// generating one (about a minute).
#include "bench/DemoGrande.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/ui/Forms.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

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
    double Chave = 0;

    Lista()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
        orlex::receivables::RegisterReceivablesFormClasses();
        F = TF_Titulo_Receber_Novo::Create(nullptr);
        F->SetWindowState(wsNormal);
        F->SetBounds(0, 0, 1366, 768);
        F->Show();
        auto q = conn->Prepare(
            QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                           " WHERE DATA_BAIXA IS NULL"));
        if (q->Step())
            Chave = q->ValueDouble(0);
        q.reset();
        F->AbreTitulo(Chave, 0);
    }
    ~Lista() { delete F; }
};

std::unique_ptr<Lista> FLista;
Lista &Tela()
{
    if (!FLista)
        FLista = std::make_unique<Lista>();
    return *FLista;
}

// "Altera" on the list's one title to the detail painted; the close is outside the time.
void BM_AbreDetalhe(benchmark::State &state)
{
    Lista &l = Tela();
    TF_Titulo_Receber_Novo_Detalhe *tela = l.F->Detalhe;
    bool abriu = false;
    const auto anterior = orlex::ui::SetModalHook([&](TForm *) {
        tela->Widget()->grab();
        state.PauseTiming();
        abriu = true;
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    for (auto _ : state) {
        abriu = false;
        l.F->B_AlteraClick(l.F->B_Altera);
        state.ResumeTiming();
        if (!abriu)
            state.SkipWithError("the detail did not open");
    }
    orlex::ui::SetModalHook(anterior);
    state.counters["rows"] = l.F->Q_Titulo_Receber->RecordCount();
}
BENCHMARK(BM_AbreDetalhe)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Prints the time per opening against the goal.
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedCPUTime();
            std::printf("  %s: %.0f ms (goal 200 ms, %.2f of it)\n", r.benchmark_name().c_str(), ms,
                        ms / 200.0);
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
