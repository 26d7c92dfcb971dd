// The customer history detail on the large demo database, opened on the customer with the most
// titles and cheques: from the opener's DefineAbertura to every one of its own pages loaded
// (the show with its "Filtrar", then the network, agents, invoices, products, titles and
// partners pages), alone and with "Considerar Rede". Times are CPU time (the machine is shared);
// the goal is 500 ms on one core, printed beside the medians. ORLEX_DEMO_DB names a large demo
// file to copy instead of generating one (about a minute).
#include "bench/DemoGrande.h"
#include "collection/U_Historico_Cliente_Detalhe.h"
#include "frame/Consultas.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Historico {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;
    std::unique_ptr<TQuery> Cliente;
    TF_Historico_Cliente_Detalhe *F = nullptr;
    int Codigo = 0;
    int Documentos = 0;

    Historico()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
        // The customer with the most titles and cheques.
        auto maior = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT X.CODIGO_CLIENTE, COUNT(*) N FROM ("),
             QStringLiteral("  SELECT CODIGO_CLIENTE FROM ORLEX_FIN.TITULO_RECEBER"),
             QStringLiteral("  UNION ALL SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CHEQUE_PRE) X"),
             QStringLiteral(" GROUP BY X.CODIGO_CLIENTE ORDER BY 2 DESC, 1")});
        maior->Open();
        Codigo = maior->Fields(0)->AsInteger();
        Documentos = maior->Fields(1)->AsInteger();
        Cliente = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT C.CODIGO_CLIENTE, C.CGC, C.CGC_MATRIZ, C.ID_ENTIDADE,"
                            " C.TIPO_PESSOA, C.RAZAO_SOCIAL,"),
             QStringLiteral("       C.NOME_FANTAZIA NOME_FANTASIA, C.INSCRICAO_ESTADUAL,"
                            " C.SEQUENCIAL_REGIAO_VENDA, R.NOME DESCRICAO_REGIAO,"),
             QStringLiteral("       C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, C.CEP, C.FONE, C.FAX,"
                            " C.E_MAIL, C.CAIXA_POSTAL"),
             QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
             QStringLiteral("  LEFT JOIN ORLEX_FIN.REGIAO_VENDA R"
                            " ON R.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA"),
             QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE")});
        Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Codigo);
        Cliente->Open();
        F = TF_Historico_Cliente_Detalhe::Create(nullptr);
    }
    ~Historico() { delete F; }

    // One opening as the list does it, then every own page shown once.
    void Abre(bool rede)
    {
        F->DefineAbertura(Cliente.get(), 1, 0);
        F->Show();
        if (rede && F->ckbxConsiderarRede->Visible())
            F->ckbxConsiderarRede->SetChecked(true); // runs "Filtrar"
        for (TTabSheet *p :
             {F->TabSheet2, F->TabSheet8, F->TabSheet3, F->TabSheet6, F->TabSheet4, F->TabSheet9}) {
            F->PageControl1->SetActivePage(p);
            F->PageControl1Change(F->PageControl1);
        }
        QCoreApplication::processEvents();
    }
    void Fecha()
    {
        F->ckbxConsiderarRede->SetChecked(false);
        F->Close();
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<Historico> FHistorico;
Historico &Dossie()
{
    if (!FHistorico)
        FHistorico = std::make_unique<Historico>();
    return *FHistorico;
}

void BM_AbreHistoricoTodasPaginas(benchmark::State &state)
{
    Historico &h = Dossie();
    const bool rede = state.range(0) != 0;
    for (auto _ : state) {
        h.Abre(rede);
        state.PauseTiming();
        state.counters["titles"] = h.F->Q_Titulo->RecordCount();
        h.Fecha();
        state.ResumeTiming();
    }
    state.counters["documents"] = h.Documentos;
    state.counters["customer"] = h.Codigo;
}
BENCHMARK(BM_AbreHistoricoTodasPaginas)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

// Prints each benchmark's time per iteration against the goal.
class MetaHistorico : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedCPUTime();
            std::printf("  %s: %.0f ms (goal 500 ms, %.2f of it)\n", r.benchmark_name().c_str(), ms,
                        ms / 500.0);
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
    MetaHistorico reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    FHistorico.reset();
    return 0;
}
