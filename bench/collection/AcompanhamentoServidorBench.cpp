// The follow-up desk's list on a PostgreSQL server beside the embedded engine: the same large
// demo database (200,000 open titles) filled on both; the desk's list query over every due date
// stepped to its last row (on the server the balance functions run inside the server, in its
// language, three calls per title), each balance function summed over the open titles, and the
// desk's whole search on each engine (the button to the first page of the grid painted).
//
// On the server the planner's statistics are those the demo's fill gathers at its end
// (UpdatePlannerStatistics); without them the server planned the list for empty tables and
// read the lines grouped per document again for each title (567 s). Every statement runs
// under the session's limit of a minute, as the desk's do.
//
// Times are wall-clock times (the server's work is another process's CPU), so the machine
// should be idle; the fill's time on each engine is printed. Needs a server: tools/bench runs it
// on a throw-away cluster (tools/pg-cluster); without ORLEX_PG_CONNINFO it says so and ends.
// ORLEX_DEMO_SMALL=1 fills the small demo instead (a quick check that everything runs).
#include "collection/AcompanhamentoSql.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "platform/rtl/DateUtils.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/collection/ListaTodosVencimentos.h"
#include "tests/support/ServerDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

const TDateTime Hoje = EncodeDate(2026, 3, 16);

// A database of one engine, filled with the demo.
struct Banco {
    std::unique_ptr<orlex::test::ServerDatabase> servidor; // on the server: its database
    QTemporaryDir dir;
    std::shared_ptr<orlex::engine::Connection> conn;

    explicit Banco(bool noServidor)
    {
        if (noServidor) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(
                QStringLiteral("suite"), [](orlex::engine::Connection &c) {
                    orlex::suite::RegisterSuiteRoutines();
                    orlex::suite::CreateSuiteSchema(c);
                });
            orlex::suite::RegisterSuiteRoutines();
            conn = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conn);
        } else {
            conn = orlex::suite::OpenSuiteDatabase(dir.filePath(QStringLiteral("demo.db")));
        }
        orlex::suite::DemoOptions options;
        options.Size = std::getenv("ORLEX_DEMO_SMALL") ? orlex::suite::DemoSize::Small
                                                       : orlex::suite::DemoSize::Large;
        options.RolePassword = QStringLiteral("bench");
        options.Today = Hoje; // the same due dates on both engines
        QElapsedTimer relogio;
        relogio.start();
        const orlex::suite::DemoSummary resumo = orlex::suite::FillDemoDatabase(*conn, options);
        std::printf("%s: the demo filled in %.1f s (%d open titles, %d cheques)\n",
                    noServidor ? "server" : "embedded", double(relogio.elapsed()) / 1000.0,
                    resumo.OpenTitles, resumo.Cheques);
        std::fflush(stdout);
        // The manager follows every region, at the same moment on both engines.
        conn->Context().User = resumo.Users.front().Name;
        conn->Context().Empresa = 1;
        conn->Context().Clock = Hoje + 10.0 / 24;
    }
};

// Made at the first benchmark of each engine, freed before the application ends.
std::unique_ptr<Banco> FBancos[2];
Banco &BancoDe(bool noServidor)
{
    auto &b = FBancos[noServidor ? 1 : 0];
    if (!b)
        b = std::make_unique<Banco>(noServidor);
    return *b;
}

// The desk's list query over every due date, as the desk writes it.
QString Lista()
{
    return orlex::test::SqlListaTodosVencimentos(orlex::collection::SqlListaAcompanhamento());
}

int64_t Passa(orlex::engine::Statement &st)
{
    st.Reset();
    orlex::test::LigaParametrosTodosVencimentos(st, Hoje);
    int64_t rows = 0;
    while (st.Step())
        ++rows;
    st.Reset();
    return rows;
}

void BM_ConsultaNoMotor(benchmark::State &state)
{
    Banco &b = BancoDe(state.range(0) == 1);
    auto st = b.conn->Prepare(Lista());
    int64_t rows = 0;
    for (auto _ : state)
        rows = Passa(*st);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConsultaNoMotor)
    ->ArgName("server")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// One balance function summed over the open titles (or cheques), as a list asks it per row.
void Funcao(benchmark::State &state, const char *sql)
{
    Banco &b = BancoDe(state.range(0) == 1);
    auto st = b.conn->Prepare(QString::fromUtf8(sql));
    for (auto _ : state) {
        st->Reset();
        st->Step();
        benchmark::DoNotOptimize(st->ValueDouble(0));
        st->Reset();
    }
}
#define ORLEX_FUNCAO(nome, sql)                                                                    \
    void BM_##nome(benchmark::State &state)                                                        \
    {                                                                                              \
        Funcao(state, sql);                                                                        \
    }                                                                                              \
    BENCHMARK(BM_##nome)                                                                           \
        ->ArgName("server")                                                                        \
        ->Arg(0)                                                                                   \
        ->Arg(1)                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3)                                                                            \
        ->UseRealTime();
ORLEX_FUNCAO(TituloValorAberto,
             "SELECT SUM(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER,"
             " SYSDATE)) FROM ORLEX_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL")
ORLEX_FUNCAO(TituloValorAtualizado,
             "SELECT SUM(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(SEQUENCIAL_TITULO_RECEBER,"
             " SYSDATE)) FROM ORLEX_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL")
ORLEX_FUNCAO(ChequeValorAtualizado,
             "SELECT SUM(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(SEQUENCIAL_CHEQUE_PRE,"
             " SYSDATE)) FROM ORLEX_FIN.CHEQUE_PRE WHERE DATA_BAIXA IS NULL")
#undef ORLEX_FUNCAO

// The desk's whole search, on either engine.
void BM_Pesquisa(benchmark::State &state)
{
    Banco &b = BancoDe(state.range(0) == 1);
    TDatabase db;
    db.SetDatabaseName(QStringLiteral("Data_Base"));
    db.SetHandle(b.conn);
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> f(
        TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
    f->Show();
    // Criterion "Período Vencimento" over every due date.
    f->CBCriterio->SetItemIndex(1);
    f->CBCriterioChange(f->CBCriterio);
    f->cxDateEdit1->SetDate(EncodeDate(2000, 1, 1));
    f->AdrockDateTimeEdit2->SetDate(EncodeDate(2100, 1, 1));
    for (auto _ : state) {
        f->b_LocalizaClick(f->b_Localiza);
        f->cxGridPrincipalDBTableView1->Widget()->grab();
    }
    state.counters["rows"] = f->Q_Acompanhamento_Operacional->RecordCount();
}
BENCHMARK(BM_Pesquisa)
    ->ArgName("server")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Prints each benchmark's time on the server against the embedded engine's.
class Comparacao : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string nome = r.benchmark_name();
            const std::string base = nome.substr(0, nome.find('/'));
            if (r.error_occurred)
                continue;
            const double ms = r.GetAdjustedRealTime();
            FTempos[nome.find("server:1") != std::string::npos ? base + "@server" : base] = ms;
            if (nome.find("server:1") == std::string::npos)
                continue;
            std::printf("  %s: server %.0f ms, embedded %.1f ms (%.0f times)\n", base.c_str(), ms,
                        FTempos[base], FTempos[base] > 0 ? ms / FTempos[base] : 0.0);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> FTempos;
};

} // namespace

int main(int argc, char **argv)
{
    if (orlex::test::ServerInfo().isEmpty()) {
        std::printf("acompanhamento_pg_bench: needs a PostgreSQL server (ORLEX_PG_CONNINFO); "
                    "tools/bench runs it on a cluster of its own\n");
        return 0;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Comparacao reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    FBancos[0].reset();
    FBancos[1].reset();
    return 0;
}
