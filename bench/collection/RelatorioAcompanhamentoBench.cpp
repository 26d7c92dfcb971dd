// The follow-up desk's detailed report on the large demo database (200,000 open titles, every
// due date, with the cheques and comments, as the manager who follows every region): the
// report's query opened, its pages laid out and written to a PDF file, in pages per second of
// CPU time beside the report engine's 8-column listing (docs/reports.md, "Speed").
// ORLEX_DEMO_DB names a large demo file to copy instead of generating one (about a minute).
#include "bench/DemoGrande.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional.h"
#include "collection/U_Tipos_Relatorio.h"
#include "platform/rtl/DateUtils.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Base {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    TDatabase db;

    Base()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        conn->Context().User = demo.Gerente;
        conn->Context().Empresa = 1;
        db.SetDatabaseName(QStringLiteral("Data_Base"));
        db.SetHandle(conn);
    }
};

std::unique_ptr<Base> FBase;

void BM_AnaliticoPdf(benchmark::State &state)
{
    if (!FBase)
        FBase = std::make_unique<Base>();
    orlex::collection::TFiltrosAcompanhamento f;
    f.Criterio = 1;
    f.Inicio = EncodeDate(2000, 1, 1);
    f.Fim = EncodeDate(2100, 1, 1);
    f.Data = EncodeDate(2024, 5, 10);
    const QString pdf = FBase->dir.filePath(QStringLiteral("analitico.pdf"));
    int paginas = 0;
    double rows = 0;
    for (auto _ : state) {
        std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional> r(
            TF_Relatorio_Acompanhamento_Operacional::Create(nullptr));
        r->Cabecalho(f);
        r->AbreConsulta(f);
        rows = r->Q_Relatorio->RecordCount();
        paginas = 0;
        r->QuickRep->OnEndPage = [&paginas](TObject *) { ++paginas; };
        r->QuickRep->ExportToPdf(pdf);
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = paginas;
    state.counters["pages_per_s"] =
        benchmark::Counter(double(paginas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
}
BENCHMARK(BM_AnaliticoPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("  the report engine's 10,000-row listing to PDF: 472-555 pages per second\n");
    FBase.reset();
    return 0;
}
