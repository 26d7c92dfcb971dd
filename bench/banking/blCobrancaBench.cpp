// Titles per second through the boleto library: from a title's data to its bar code and
// digitable line (aim: 2 million a second), and on to the bar image (aim: 100,000 a second),
// over titles of all 34 banks; the bar codes' check digits alone (a bare modulo 10 and 11 over
// the same digits, the floor of the first); and the bar images into the PDF writer's pictures
// beside zlib's compress2 of the same pixels (its floor; aim: 0.8 of it).
#include "banking/boleto/blBancos.h"
#include "banking/boleto/blCobranca.h"
#include "bench/banking/Medidas.h"
#include "platform/report/PdfDocument.h"
#include "platform/report/ReportPage.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <memory>
#include <vector>
#include <zlib.h>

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

// The bar codes of the first 4,099 titles, made before the measure: their 44 digits and the
// digitable line's three fields, as numbers 0 to 9.
struct TDigitosTitulo {
    uint8_t Codigo[44];
};

const std::vector<TDigitosTitulo> &DigitosTitulos()
{
    static const std::vector<TDigitosTitulo> digitos = [] {
        std::vector<TDigitosTitulo> lista(4099);
        for (int64_t n = 0; n < 4099; ++n) {
            const QString codigo = orlex::banking::CodigoBarraELinha(Proximo(n)).Codigo;
            for (int i = 0; i < 44; ++i)
                lista[size_t(n)].Codigo[i] = uint8_t(codigo.at(i).unicode() - u'0');
        }
        return lista;
    }();
    return digitos;
}

// The floor of DadosParaCodigoELinha: the four check digits a bar code and its line carry,
// computed bare over digits already at hand (modulo 11 of the 43 digits with weights 2 to 9,
// modulo 10 of the line's three fields).
int Modulo10Nu(const uint8_t *ADigitos, int AQuantos)
{
    int soma = 0;
    for (int i = AQuantos - 1, peso = 2; i >= 0; --i, peso = 3 - peso) {
        const int produto = ADigitos[i] * peso;
        soma += produto / 10 + produto % 10;
    }
    return (10 - soma % 10) % 10;
}

template <class Estado> void DigitosNus(Estado &state)
{
    const std::vector<TDigitosTitulo> &digitos = DigitosTitulos();
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        const uint8_t *d = digitos[size_t(n++ % 4099)].Codigo;
        int soma = 0;
        for (int i = 43, peso = 2; i >= 0; --i) {
            if (i == 4)
                continue;
            soma += d[i] * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = 11 - soma % 11;
        // The line's fields: bank, currency and the free field's first five; its next ten; its
        // last ten.
        uint8_t campo1[9];
        std::memcpy(campo1, d, 4);
        std::memcpy(campo1 + 4, d + 19, 5);
        benchmark::DoNotOptimize(resto > 9 ? 1 : resto);
        benchmark::DoNotOptimize(Modulo10Nu(campo1, 9));
        benchmark::DoNotOptimize(Modulo10Nu(d + 24, 10));
        benchmark::DoNotOptimize(Modulo10Nu(d + 34, 10));
    }
    state.counters["titulos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// The bar images of 1,024 titles, made before the measure, and the rows of each as the PDF
// writer's picture holds them (one bit a pixel, black 0).
const std::vector<QImage> &Imagens()
{
    static const std::vector<QImage> imagens = [] {
        std::vector<QImage> lista;
        for (int64_t n = 0; n < 1024; ++n)
            lista.push_back(Proximo(n)->CodigoBarra()->Imagem());
        return lista;
    }();
    return imagens;
}

const std::vector<QByteArray> &LinhasImagens()
{
    static const std::vector<QByteArray> linhas = [] {
        std::vector<QByteArray> lista;
        for (const QImage &imagem : Imagens()) {
            QByteArray bytes;
            const int porLinha = (imagem.width() + 7) / 8;
            for (int y = 0; y < imagem.height(); ++y)
                for (int x = 0; x < porLinha; ++x)
                    bytes += char(~imagem.constScanLine(y)[x]);
            lista.push_back(bytes);
        }
        return lista;
    }();
    return linhas;
}

// Bar images into a PDF written to memory (one buffer of its size for every document, as the
// floor's): each on a page of its own, 256 pages a document.
template <class Estado> void ImagemParaPdf(Estado &state)
{
    const std::vector<QImage> &imagens = Imagens();
    QByteArray pdf;
    pdf.reserve(qsizetype(2) << 20);
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        QBuffer saida(&pdf);
        saida.open(QIODevice::WriteOnly);
        orlex::report::TPdfDocument documento(saida);
        for (int i = 0; i < 256; ++i) {
            orlex::report::TPreparedPage pagina;
            orlex::report::TPageBuilder(pagina).Picture(QRectF(0, 0, 405, 50),
                                                        imagens[size_t(n++ & 1023)], false);
            documento.AddPage(pagina);
        }
        documento.Finish();
    }
    state.counters["imagens/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

// The floors: zlib's compress2 of the same rows, at the writer's level (zlib's state made and
// freed for each picture), and the same deflate of the rows by one stream reset for each.
template <class Estado> void PisoImagemZlib(Estado &state)
{
    const std::vector<QByteArray> &linhas = LinhasImagens();
    std::vector<Bytef> saida(compressBound(uLong(linhas[0].size())) + 64);
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QByteArray &l = linhas[size_t(n++ & 1023)];
        uLongf tamanho = uLongf(saida.size());
        compress2(saida.data(), &tamanho, reinterpret_cast<const Bytef *>(l.constData()),
                  uLong(l.size()), Z_BEST_SPEED);
        benchmark::DoNotOptimize(tamanho);
    }
    state.counters["imagens/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

template <class Estado> void PisoImagemDeflate(Estado &state)
{
    const std::vector<QByteArray> &linhas = LinhasImagens();
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::vector<Bytef> saida(deflateBound(&z, uLong(linhas[0].size())) + 64);
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QByteArray &l = linhas[size_t(n++ & 1023)];
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(l.constData()));
        z.avail_in = uInt(l.size());
        z.next_out = saida.data();
        z.avail_out = uInt(saida.size());
        deflate(&z, Z_FINISH);
        benchmark::DoNotOptimize(z.total_out);
        deflateReset(&z);
    }
    deflateEnd(&z);
    state.counters["imagens/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

using benchbanking::TPassadas;
const std::vector<benchbanking::TMedida> Medidas = {
    {"DigitosNus", DigitosNus<benchmark::State>, DigitosNus<TPassadas>, "titulos/s", 0},
    {"DadosParaCodigoELinha", DadosParaCodigoELinha<benchmark::State>,
     DadosParaCodigoELinha<TPassadas>, "titulos/s", 2e6, "DigitosNus"},
    {"DadosParaObjetoCodigoBarras", DadosParaObjetoCodigoBarras<benchmark::State>,
     DadosParaObjetoCodigoBarras<TPassadas>, "titulos/s", 2e6},
    {"DadosParaImagem", DadosParaImagem<benchmark::State>, DadosParaImagem<TPassadas>, "titulos/s",
     1e5},
    {"PisoImagemDeflate", PisoImagemDeflate<benchmark::State>, PisoImagemDeflate<TPassadas>,
     "imagens/s", 0},
    {"PisoImagemZlib", PisoImagemZlib<benchmark::State>, PisoImagemZlib<TPassadas>, "imagens/s", 0,
     "PisoImagemDeflate"},
    {"ImagemParaPdf", ImagemParaPdf<benchmark::State>, ImagemParaPdf<TPassadas>, "imagens/s", 0,
     "PisoImagemDeflate", 0.8},
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication aplicacao(argc, argv);
    RegisterBoletoBanks();
    // The titles and their nosso números, their digits and bar images are made before any
    // measure.
    Proximo(0);
    DigitosTitulos();
    LinhasImagens();
    return benchbanking::Executa(argc, argv, Medidas, benchmark::kNanosecond);
}
