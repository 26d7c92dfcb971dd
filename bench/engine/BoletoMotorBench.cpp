// The boleto print engine over the 1,001 boleto titles of the large demo (143 of each of its
// seven banks): the whole batch of GerarBoleto (title query, nosso-número draw in its own
// session, filling, bar code, PDF, store), and its parts one by one, so that the batch's time
// can be told where it goes; the batch's memory beside it.
#include "banking/engine/U_EdocImpressaoBoleto.h"
#include "bench/DemoGrande.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Finds the line that starts with the key, colon included, and reads the first number after it:
// "VmRSS:   204800 kB" gives 204800. Gives 0 where the file cannot be opened or has no such line.
long StatusKb(const char *AChave)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n'))
        if (linha.startsWith(AChave))
            return linha.mid(int(strlen(AChave))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Writing 5 sets the kernel's peak (VmHWM) back to the memory in use now. Where the file cannot be
// opened nothing changes, and the peak still counts from the start of the process.
void ZeraPico()
{
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    if (limpa.open(QIODevice::WriteOnly))
        limpa.write("5");
}

// The large demo, opened once, with its boleto titles under key 10 of the key list.
struct TAmbiente {
    // First of the members, so the last to be destroyed: the folder is still there while the
    // database objects below it go.
    QTemporaryDir Pasta;
    orlex::bench::TDemoGrande Demo;
    std::unique_ptr<TDatabase> Banco;
    int Titulos = 0;
    TAmbiente()
    {
        Demo = orlex::bench::AbreDemoGrande(Pasta);
        Banco = std::make_unique<TDatabase>();
        Banco->SetDatabaseName(QStringLiteral("Data_Base"));
        Banco->SetHandle(Demo.Conexao);
        // Answers true for any file and does nothing with it.
        orlex::frame::SetManipuladorArquivo([](const QString &, const QString &) { return true; });
        LimpaClausulaIn(10);
        auto q = Demo.Conexao->Prepare(
            QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"
                           " WHERE NUMERO_TITULO LIKE 'BOL%' ORDER BY SEQUENCIAL_TITULO_RECEBER"));
        q->Reset();
        while (q->Step()) {
            InsereClausulaIn(10, q->ValueDouble(0));
            // Counts the same rows that go into the key list; the rates of all four benchmarks are
            // worked out from this number.
            ++Titulos;
        }
        q->Reset();
    }
};

TAmbiente &Ambiente()
{
    // Built on the first call and then shared. The benchmarks call this before their timed loop,
    // so opening the demo is not measured, but what one of them writes to the database is there
    // for the next.
    static TAmbiente ambiente;
    return ambiente;
}

std::unique_ptr<TF_eDocImpressaoBoleto> NovoMotor()
{
    std::unique_ptr<TF_eDocImpressaoBoleto> motor(TF_eDocImpressaoBoleto::Create(nullptr));
    motor->Faturamento = 1;
    return motor;
}

// The title query of the batch, open on its first title.
void AbreTitulos(TF_eDocImpressaoBoleto &AMotor)
{
    TQuery *q = AMotor.Q_Impressao_Boleto_Laser;
    q->Close();
    // Starts from the engine's own text every time; without this a repeated call would add a
    // second ORDER BY to the first.
    q->SQL()->SetText(AMotor.sql_boleto_laser);
    AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-00")}, true);
    // Added after the criterion block is switched on, since the order must close the statement;
    // the parameters are set once the text is complete.
    q->SQL()->Add(QStringLiteral(" ORDER BY t.sequencial_titulo_receber "));
    q->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(Date());
    q->ParamByName(QStringLiteral("OPCAO_VALOR"))->SetAsInteger(0);
    q->Open();
}

void BM_GerarBoleto(benchmark::State &state)
{
    TAmbiente &a = Ambiente();
    auto motor = NovoMotor();
    long extraKb = 0;
    for (auto _ : state) {
        // The memory in use before the batch is the base for the extra: with 200,000 kB before and
        // a peak of 260,000 kB the extra is 60,000 kB, printed as 58.6 MB.
        const long antes = StatusKb("VmRSS:");
        ZeraPico();
        motor->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, Date(), QString(), true,
                           false, false, false);
        extraKb = std::max(extraKb, StatusKb("VmHWM:") - antes);
    }
    state.counters["boletos_per_s"] = benchmark::Counter(
        double(a.Titulos) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["run_extra_MB"] = double(extraKb) / 1024.0;
    state.counters["rss_MB"] = double(StatusKb("VmRSS:")) / 1024.0;
}
// The batch stores its boletos and draws numbers, so it is held to one pass over the titles.
BENCHMARK(BM_GerarBoleto)->Unit(benchmark::kMillisecond)->Iterations(1);

// The title query for the whole batch.
void BM_ConsultaTitulos(benchmark::State &state)
{
    TAmbiente &a = Ambiente();
    auto motor = NovoMotor();
    // Opens the query anew in every pass, without walking through its rows.
    for (auto _ : state)
        AbreTitulos(*motor);
    state.counters["titles_per_s"] = benchmark::Counter(
        double(a.Titulos) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsultaTitulos)->Unit(benchmark::kMillisecond);

// The nosso-número draws, each committed in the engine's second session.
void BM_NossoNumero(benchmark::State &state)
{
    TAmbiente &a = Ambiente();
    auto motor = NovoMotor();
    AbreTitulos(*motor);
    for (auto _ : state) {
        // First goes back to the top, then the engine draws one number per row. DoNotOptimize
        // keeps the compiler from dropping a result nobody reads.
        TQuery *q = motor->Q_Impressao_Boleto_Laser;
        for (q->First(); !q->Eof(); q->Next())
            benchmark::DoNotOptimize(motor->GerarNossoNumero());
    }
    state.counters["draws_per_s"] = benchmark::Counter(
        double(a.Titulos) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Each draw is committed and uses up a number, hence a single pass.
BENCHMARK(BM_NossoNumero)->Unit(benchmark::kMillisecond)->Iterations(1);

// The filling of the boleto (bar code and digitable line included) and its PDF file.
void BM_PreencheEPdf(benchmark::State &state)
{
    TAmbiente &a = Ambiente();
    auto motor = NovoMotor();
    AbreTitulos(*motor);
    TQuery *q = motor->Q_Impressao_Boleto_Laser;
    // The company of the first title serves for the whole loop: the three queries below are opened
    // once, outside the measure, so all titles must belong to it.
    const QVariant empresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    motor->Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(empresa);
    motor->Q_Parametros->Open();
    motor->Q_ParametrosFinanceiro->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    motor->Q_ParametrosFinanceiro->Open();
    motor->Q_DadosCedente->ParamByName(QStringLiteral("EMPRESA"))->SetValue(empresa);
    motor->Q_DadosCedente->Open();
    TStringList mensagem;
    for (auto _ : state) {
        for (q->First(); !q->Eof(); q->Next()) {
            // Sets by hand what the filling needs for the current title. The number is the same
            // for every title, which keeps the cost of the draws out of this figure.
            motor->Seq_Titulo =
                q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
            motor->Codigo_Banco = q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat();
            motor->NumeroBoletoTitulo = QStringLiteral("4187");
            // Closed and opened again per title, as the account changes with the title's bank;
            // this query is therefore part of the measured time.
            motor->Q_AgenciaBoleto->Close();
            motor->Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
                ->SetValue(q->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value());
            motor->Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))
                ->SetValue(QVariant());
            motor->Q_AgenciaBoleto->Open();
            motor->PreencheBoleto(0);
            // Needs the boleto filled by PreencheBoleto just before. GerarPDF gives back the
            // file's path, and the file is removed at once so that 1,001 of them do not pile up;
            // the removal is measured too.
            QFile::remove(
                motor->blBoleto->GerarPDF(QStringLiteral("X"), QStringLiteral("M"), &mensagem));
        }
    }
    state.counters["boletos_per_s"] = benchmark::Counter(
        double(a.Titulos) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreencheEPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when it is built; offscreen lets the
    // benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The demo is opened inside the first benchmark that runs, and so after the QApplication
    // exists.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
