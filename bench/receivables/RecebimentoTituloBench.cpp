// The settle action on the large demo database: 1,000 marked open titles settled by a bank
// type in one action (the work row of each title computed from its balances at the base date
// and written, the total summed, the transaction committed), the completion taking the rows as
// they are. Times are CPU time (the machine is shared); the goal is 5 ms per title, printed
// beside the median. ORLEX_DEMO_DB names a large demo file to copy instead of generating one.
#include "bench/DemoGrande.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "receivables/RecebimentoTitulo.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int Titulos = 1000;

struct Baixas {
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;
    QVector<double> Marcados;
    double Empresa = 1;

    Baixas()
    {
        orlex::bench::TDemoGrande demo = orlex::bench::AbreDemoGrande(dir);
        conn = demo.Conexao;
        conn->Context().User = demo.Gerente;
        auto st = conn->Prepare(QStringLiteral(
            "SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA FROM ORLEX_FIN.TITULO_RECEBER"
            " WHERE DATA_BAIXA IS NULL ORDER BY SEQUENCIAL_TITULO_RECEBER"));
        while (Marcados.size() < Titulos && st->Step()) {
            if (Marcados.isEmpty())
                Empresa = st->ValueDouble(1);
            Marcados << st->ValueDouble(0);
        }
        st->Reset();
        conn->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA,"
                                     " DESCRICAO, TIPO) VALUES (901, 'BANCO BENCH', 'B')"));
        conn->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO,"
                                     " CODIGO_TIPO_BAIXA) VALUES (:U, 901)"),
                      {{QStringLiteral("U"), demo.Gerente.toUpper()}});
        conn->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA,"
                                     " REC_ACRESCIMO1_MULTA, REC_ACRESCIMO1_MORA,"
                                     " REC_DESCONTO1_DESCONTO_ATE, REC_DESCONTO2_ABATIMENTO)"
                                     " SELECT :E, 1, 1, 1, 1 FROM DUAL WHERE NOT EXISTS"
                                     " (SELECT 1 FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                      {{QStringLiteral("E"), Empresa}});
    }
};

void BM_Baixa1000Titulos(benchmark::State &state)
{
    Baixas b;
    orlex::receivables::PedidoBaixa p;
    p.TipoBaixa = 901;
    p.Marcados = b.Marcados;
    p.TituloAtual = b.Marcados.front();
    p.DataBase = Date();
    p.Empresa = b.Empresa;
    p.Completa = [](const QVector<orlex::receivables::LinhaBaixa> &, double) { return true; };
    int linhas = 0;
    for (auto _ : state) {
        const orlex::receivables::ResultadoBaixa r = orlex::receivables::Baixa(*b.conn, p);
        if (r.Resultado != orlex::receivables::ResultadoBaixa::Situacao::Baixado) {
            state.SkipWithError(r.Mensagem.toStdString().c_str());
            break;
        }
        linhas = r.Linhas.size();
    }
    state.counters["titles"] = linhas;
}
BENCHMARK(BM_Baixa1000Titulos)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

class Metas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const double ms = r.GetAdjustedCPUTime() / Titulos;
            std::printf("  %s: %.3f ms per title (goal 5 ms, %.2f of it)\n",
                        r.benchmark_name().c_str(), ms, ms / 5.0);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Metas reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
