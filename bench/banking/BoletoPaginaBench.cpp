// Boleto pages to one PDF file: pages per second on one core (the page layout filled from a title
// for every page, bar code and PIX QR code included) and the memory the run takes beyond what the
// process held before it, for two page counts.
#include "banking/boleto/blBoleto5.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtl/DateUtils.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

long StatusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::unique_ptr<TblTitulo> Titulo()
{
    auto titulo = std::make_unique<TblTitulo>(nullptr);
    TblCedente *cedente = titulo->Cedente();
    TblContaBancaria *conta = cedente->ContaBancaria();
    conta->Banco()->SetCodigo("341");
    conta->SetCodigoAgencia("0293");
    conta->SetNumeroConta("01328");
    conta->SetDigitoConta("4");
    cedente->SetCodigoCedente("52741");
    cedente->SetNome("Metalúrgica Vale Verde Ltda");
    cedente->SetNumeroCPFCGC("12345678000195");
    cedente->SetLinhaDigitavelRecibPagador("1");
    titulo->Sacado()->SetNome("Comércio de Peças Andrade");
    titulo->Sacado()->SetTipoInscricao(tiPessoaJuridica);
    titulo->Sacado()->SetNumeroCPFCGC("98765432000110");
    titulo->Sacado()->Endereco()->SetRua("Av. Brasil");
    titulo->Sacado()->Endereco()->SetNumero("2500");
    titulo->Sacado()->Endereco()->SetCEP("01310100");
    titulo->Sacado()->Endereco()->SetCidade("São Paulo");
    titulo->Sacado()->Endereco()->SetEstado("SP");
    titulo->SetCarteira("109");
    titulo->SetNumeroDocumento("000123/01");
    titulo->SetDataDocumento(EncodeDate(2025, 2, 10));
    titulo->SetDataVencimento(EncodeDate(2025, 3, 10));
    titulo->SetValorDocumento(Currency::Parse("1.234,56"));
    titulo->SetGeraObsevacaoPadraoVariaveis(1);
    titulo->SetValorMoraJuros(Currency::Parse("0,41"));
    titulo->Instrucoes()->Add("Não receber após 30 dias do vencimento");
    // The page's PIX QR code: a published BR Code.
    titulo->EmissaoQrCode()->SetGerar(1);
    auto pix = std::make_unique<TQrCodePIX>();
    pix->SetQrCode("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000"
                   "53039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D");
    titulo->SetQRCodePix(std::move(pix));
    return titulo;
}

// The pages of a batch: each title's page, laid out and handed on one by one. The page form is
// built once and filled again for every title, or (UmaPorTitulo) built anew for every title.
class TLote : public orlex::report::TPageSource {
public:
    enum TForma { UmaPorLote, UmaPorTitulo };
    TLote(TblTitulo *ATitulo, int APaginas, TForma AForma = UmaPorLote)
        : FTitulo(ATitulo), FPaginas(APaginas), FForma(AForma)
    {
    }
    void ProducePages(const orlex::report::TPageSink &sink) override
    {
        std::unique_ptr<TBoleto> pagina;
        for (int i = 0; i < FPaginas; ++i) {
            FTitulo->SetNossoNumero(QString::number(10000 + i));
            if (!pagina || FForma == UmaPorTitulo)
                pagina = std::make_unique<TBoleto>(nullptr);
            pagina->Preencher(FTitulo);
            bool seguir = true;
            pagina->ProducePages([&](const orlex::report::TPreparedPage &p) {
                seguir = sink(p);
                return seguir;
            });
            if (!seguir)
                return;
        }
    }

private:
    TblTitulo *FTitulo;
    int FPaginas;
    TForma FForma;
};

void BM_BoletosToPdf(benchmark::State &state)
{
    const int paginas = int(state.range(0));
    const auto forma = TLote::TForma(state.range(1));
    auto titulo = Titulo();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("boletos.pdf");
    orlex::report::SetProgressHandler([](int) { return true; });
    long extraKb = 0;
    for (auto _ : state) {
        const long antes = StatusKb("VmRSS:");
        ResetPeak();
        TLote lote(titulo.get(), paginas, forma);
        orlex::report::WritePdf(lote, arquivo);
        extraKb = std::max(extraKb, StatusKb("VmHWM:") - antes);
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(paginas) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["run_extra_MB"] = double(extraKb) / 1024.0;
    state.counters["pdf_kB_per_page"] = double(QFile(arquivo).size()) / 1024.0 / paginas;
}
// Second argument: 0 one page form for the batch, 1 a new form for every title.
BENCHMARK(BM_BoletosToPdf)
    ->Args({200, TLote::UmaPorLote})
    ->Args({1000, TLote::UmaPorLote})
    ->Args({200, TLote::UmaPorTitulo})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// One boleto to its own PDF file, as the output operation writes it: the page, its fonts and
// the file's frame each time.
void BM_OneBoletoPerPdf(benchmark::State &state)
{
    auto titulo = Titulo();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("boleto.pdf");
    orlex::report::SetProgressHandler([](int) { return true; });
    for (auto _ : state) {
        TLote lote(titulo.get(), 1);
        orlex::report::WritePdf(lote, arquivo);
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pdf_kB"] = double(QFile(arquivo).size()) / 1024.0;
}
BENCHMARK(BM_OneBoletoPerPdf)->Unit(benchmark::kMillisecond);

// The filling and layout alone (pages laid out and dropped), with one form for the batch or a
// new form for every title.
void BM_BoletoLayout(benchmark::State &state)
{
    auto titulo = Titulo();
    for (auto _ : state) {
        TLote lote(titulo.get(), 100, TLote::TForma(state.range(0)));
        lote.ProducePages([](const orlex::report::TPreparedPage &) { return true; });
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoletoLayout)
    ->Arg(TLote::UmaPorLote)
    ->Arg(TLote::UmaPorTitulo)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
