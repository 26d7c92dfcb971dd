// Titles per second through the boleto library: from a title's data to its bar code and
// digitable line (aim: 2 million a second), and on to the bar image (aim: 100,000 a second),
// over titles of all 34 banks.
#include "banking/boleto/blBancos.h"
#include "banking/boleto/blCobranca.h"
#include "bench/banking/Medidas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<TblTitulo>> &Titulos()
{
    static std::vector<std::unique_ptr<TblTitulo>> titulos = [] {
        std::vector<std::unique_ptr<TblTitulo>> lista;
        for (const QString &classe : RegisteredBancoClasses()) {
            auto titulo = std::make_unique<TblTitulo>(nullptr);
            TblContaBancaria *conta = titulo->Cedente()->ContaBancaria();
            conta->Banco()->SetCodigo(classe.mid(8));
            conta->SetCodigoAgencia(classe == QLatin1String("TblBanco453") ? "642" : "3064");
            conta->SetDigitoAgencia("7");
            conta->SetPostoAgencia("02");
            conta->SetNumeroConta("18325");
            conta->SetDigitoConta("4");
            conta->SetTipoContrato("01");
            conta->SetNumeroContrato("0003417");
            conta->SetDigitoContrato("2");
            titulo->Cedente()->SetCodigoCedente("52741");
            titulo->Cedente()->SetDigitoCodigoCedente("3");
            titulo->Cedente()->SetCodigoConvenio("2814637");
            titulo->Cedente()->SetCodigoEmpresaBanco("00417283");
            titulo->SetCarteira("1");
            titulo->SetParcela("001");
            titulo->SetDataJuliana("0695");
            titulo->SetDataVencimento(EncodeDate(2025, 3, 10));
            titulo->SetValorDocumento(Currency::Parse("1.234,56"));
            lista.push_back(std::move(titulo));
        }
        return lista;
    }();
    return titulos;
}

// Nosso números of the titles, made before the measure: the title's data is at hand when its
// bar code is asked for (a count of them that the banks' count does not divide).
const std::vector<QString> &NossosNumeros()
{
    static const std::vector<QString> numeros = [] {
        std::vector<QString> lista;
        for (int n = 0; n < 4099; ++n)
            lista.push_back(QString::number(100000 + n * 193));
        return lista;
    }();
    return numeros;
}

// The title of the next iteration, with a nosso número of its own.
TblTitulo *Proximo(int64_t n)
{
    auto &titulos = Titulos();
    auto &numeros = NossosNumeros();
    TblTitulo *titulo = titulos[size_t(n % int64_t(titulos.size()))].get();
    titulo->SetNossoNumero(numeros[size_t(n % int64_t(numeros.size()))]);
    return titulo;
}

// The bar code's 44 digits and the digitable line, as two texts.
template <class Estado> void DadosParaCodigoELinha(Estado &state)
{
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(orlex::banking::CodigoBarraELinha(Proximo(n++)));
    state.counters["titulos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// The same through the bar code object and its line.
template <class Estado> void DadosParaObjetoCodigoBarras(Estado &state)
{
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        auto codigo = Proximo(n++)->CodigoBarra();
        benchmark::DoNotOptimize(codigo->LinhaDigitavel());
    }
    state.counters["titulos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// The bar code object, its line and its bar image.
template <class Estado> void DadosParaImagem(Estado &state)
{
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        auto codigo = Proximo(n++)->CodigoBarra();
        benchmark::DoNotOptimize(codigo->LinhaDigitavel());
        benchmark::DoNotOptimize(codigo->Imagem());
    }
    state.counters["titulos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

using benchbanking::TPassadas;
const std::vector<benchbanking::TMedida> Medidas = {
    {"DadosParaCodigoELinha", DadosParaCodigoELinha<benchmark::State>,
     DadosParaCodigoELinha<TPassadas>, "titulos/s", 2e6},
    {"DadosParaObjetoCodigoBarras", DadosParaObjetoCodigoBarras<benchmark::State>,
     DadosParaObjetoCodigoBarras<TPassadas>, "titulos/s", 2e6},
    {"DadosParaImagem", DadosParaImagem<benchmark::State>, DadosParaImagem<TPassadas>, "titulos/s",
     1e5},
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication aplicacao(argc, argv);
    RegisterBoletoBanks();
    // The titles and their nosso números are made before any measure.
    Proximo(0);
    return benchbanking::Executa(argc, argv, Medidas, benchmark::kNanosecond);
}
