// The customer register on the large demo database, opened from the entity detail as its role
// button opens it: the window made and shown with every tab the configuration offers turned to
// and painted, and one save of a typed change (the row, its role link and its checks). Times
// are CPU time (the machine is shared); the goal is 300 ms for each, printed beside the
// medians. The entity detail stays prepared on the customer; its transaction is given up after
// each save. ORLEX_DEMO_DB names a large demo file to copy instead of generating one (about
// a minute).
#include "bench/DemoGrande.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Detalhe.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char *const Cliente = "Cerealista Norte do Paraná Ltda";

struct Cadastro {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;
    std::unique_ptr<TF_Entidade2_Detalhe> D;
    std::unique_ptr<TF_Entidade2_Cliente> C;
    int Id = 0;
    int Tabs = 0;

    Cadastro()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        // The manager: every right, every company.
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
        orlex::partners::RegisterPartnersFormClasses();
        if (!F_PesquisaGlobal)
            F_PesquisaGlobal = TF_PesquisaGlobal::Create(nullptr);
        if (!F_PesquisaGlobal2)
            F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(nullptr);
        if (!F_PesquisaGlobal5)
            F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(nullptr);
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
        Id = Texto(QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = '%1'")
                       .arg(QString::fromUtf8(Cliente)))
                 .toInt();
        D->PreparaDetalhe(Id, false);
    }
    ~Cadastro()
    {
        C.reset();
        if (db.InTransaction())
            db.Rollback();
        D.reset();
        F_Entidade2_Detalhe = nullptr;
    }
    QString Texto(const QString &sql)
    {
        auto q = conn->Prepare(sql);
        q->Reset();
        const QString valor = q->Step() ? q->ValueText(0) : QString();
        q->Reset();
        return valor;
    }

    // The register made and shown, then every tab it shows turned to as the user turns to it,
    // each painted.
    void Abre()
    {
        Application->CreateForm(F_Entidade2_Cliente);
        C.reset(F_Entidade2_Cliente);
        C->Show();
        C->Widget()->grab();
        Tabs = 1;
        TPageControl *abas = C->PageControl1;
        for (int i = 0; i < abas->PageCount(); ++i) {
            TTabSheet *aba = abas->Pages(i);
            if (!abas->TabWidget()->isTabVisible(i) || aba == abas->ActivePage())
                continue;
            abas->SetActivePage(aba);
            C->PageControl1Change(abas);
            C->Widget()->grab();
            ++Tabs;
        }
        abas->SetActivePage(C->tsDadosPessoais);
    }
    // The register released, the detail's transaction given up and the detail prepared
    // again, as for the next opening.
    void Fecha()
    {
        C.reset();
        if (db.InTransaction())
            db.Rollback();
        D->PreparaDetalhe(Id, false);
    }
};

std::unique_ptr<Cadastro> FCadastro;
Cadastro &Registro()
{
    if (!FCadastro)
        FCadastro = std::make_unique<Cadastro>();
    return *FCadastro;
}

void BM_AbreComTodasAsAbas(benchmark::State &state)
{
    Cadastro &c = Registro();
    for (auto _ : state) {
        c.Abre();
        state.PauseTiming();
        c.Fecha();
        state.ResumeTiming();
    }
    state.counters["tabs"] = c.Tabs;
}
BENCHMARK(BM_AbreComTodasAsAbas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

// "Grava" after a change typed in the contact: the checks, the row and its link inside the
// entity detail's transaction, the postal-code check; the window then closes with OK.
void BM_Grava(benchmark::State &state)
{
    Cadastro &c = Registro();
    bool gravou = true;
    for (auto _ : state) {
        state.PauseTiming();
        c.Abre();
        c.C->qryCliente->FieldByName(QStringLiteral("CONTATO"))
            ->SetAsString(QStringLiteral("ROBERTO ALVES FILHO"));
        state.ResumeTiming();
        c.C->B_GravaClick(c.C->B_Grava);
        state.PauseTiming();
        gravou = gravou && c.C->ModalResult() == mrOk;
        c.Fecha();
        state.ResumeTiming();
    }
    if (!gravou)
        state.SkipWithError("the save did not close the window with OK");
}
BENCHMARK(BM_Grava)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration against its goal.
class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedCPUTime();
            std::printf("  %s: %.0f ms (goal 300 ms, %.2f of it)\n", r.benchmark_name().c_str(), ms,
                        ms / 300.0);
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
    FCadastro.reset();
    return 0;
}
