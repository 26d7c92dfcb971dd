// The bar code of a title: its 44 digits, the digitable line and the Interleaved 2 of 5 image.

#include "banking/boleto/blCobranca.h"

#include "banking/boleto/blRegistroBancos.h"

#include "platform/rtl/SysUtils.h"

#include <QPainter>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------------------------------------
// Digits of the bar code and the digitable line

using namespace orlex::banking;

namespace {

// Whether the characters are all ASCII digits, four at a time: in each 16-bit lane below 0x8000,
// adding 0x7FC6 sets the lane's top bit from 0x3A (one past '9') up and adding 0x7FD0 sets it
// from 0x30 ('0') up; a lane whose top bit is already set is no digit (its carry into the next
// lane cannot hide that).
bool SoDigitos(const char16_t *ADigitos, qsizetype ATamanho)
{
    constexpr uint64_t altos = 0x8000800080008000ULL;
    const qsizetype grupos = ATamanho / 4;
    uint64_t mau = 0;
    for (qsizetype g = 0; g < grupos; ++g) {
        uint64_t quatro;
        std::memcpy(&quatro, ADigitos + 4 * g, sizeof quatro);
        mau |= quatro | (quatro + 0x7FC67FC67FC67FC6ULL) | ~(quatro + 0x7FD07FD07FD07FD0ULL);
    }
    mau &= altos;
    for (qsizetype i = 4 * grupos; i < ATamanho; ++i)
        mau |= unsigned(ADigitos[i] - u'0') > 9;
    return mau == 0;
}

bool SoDigitos(const QString &ATexto)
{
    return SoDigitos(reinterpret_cast<const char16_t *>(ATexto.constData()), ATexto.size());
}

// Writes the decimal digits of a number below 10^W, zero-filled to the width, two at a time.
template <int W>
[[gnu::always_inline]] inline void EscreveNumero(char16_t *ADestino, uint32_t AValor)
{
    static constexpr char pares[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = W; i >= 2; i -= 2) {
        const uint32_t par = AValor % 100;
        AValor /= 100;
        ADestino[i - 1] = char16_t(pares[2 * par + 1]);
        ADestino[i - 2] = char16_t(pares[2 * par]);
    }
    if constexpr (W % 2 == 1)
        ADestino[0] = char16_t(u'0' + AValor % 10);
}

// Modulo10 of N digits (weights 2, 1, 2 ... from the right; digit sums of the products), the
// sum written out for the fixed width.
template <size_t... I> int DigitoModulo10(const char16_t *ADigitos, std::index_sequence<I...>)
{
    // The digit sum of twice each digit.
    static constexpr int dobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    constexpr size_t n = sizeof...(I);
    const int soma =
        ((((n - 1 - I) % 2 == 0) ? dobro[ADigitos[I] - u'0'] : ADigitos[I] - u'0') + ...);
    return (10 - soma % 10) % 10;
}
template <size_t N> int DigitoModulo10(const char16_t *ADigitos)
{
    return DigitoModulo10(ADigitos, std::make_index_sequence<N>());
}

// The 44 digits of a bar code in a buffer of 48, the last four zeros (read in groups of eight).
struct TCodigo44 {
    alignas(16) char16_t Digitos[48];
};

// The weights of the general digit over the 44 positions of the bar code (2 to 9 from the right,
// skipping the digit's own position 5, which weighs nothing; the four positions after the code
// weigh nothing either), and their sum.
struct PesosDigitoGeral {
    alignas(16) int16_t Peso[48] = {};
    int Soma = 0;
    constexpr PesosDigitoGeral()
    {
        int peso = 2;
        for (int i = 43; i >= 0; --i) {
            if (i == 4)
                continue;
            Peso[i] = int16_t(peso);
            Soma += peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
};
constexpr PesosDigitoGeral PesosGeral;

// The weighted sum of the 44 positions' digits (the digit '0' subtracted once for the sum of the
// weights): eight positions at a time where the processor multiplies and adds 16-bit lanes in
// pairs, else written out.
int SomaDigitoGeral(const TCodigo44 &ACodigo)
{
#if defined(__SSE2__)
    __m128i soma = _mm_setzero_si128();
    for (int k = 0; k < 48; k += 8)
        soma = _mm_add_epi32(
            soma,
            _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i *>(ACodigo.Digitos + k)),
                           _mm_load_si128(reinterpret_cast<const __m128i *>(PesosGeral.Peso + k))));
    soma = _mm_add_epi32(soma, _mm_shuffle_epi32(soma, _MM_SHUFFLE(1, 0, 3, 2)));
    soma = _mm_add_epi32(soma, _mm_shuffle_epi32(soma, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(soma) - int(u'0') * PesosGeral.Soma;
#else
    int soma = 0;
    for (int i = 0; i < 44; ++i)
        soma += int(ACodigo.Digitos[i]) * PesosGeral.Peso[i];
    return soma - int(u'0') * PesosGeral.Soma;
#endif
}

} // namespace

namespace {

// The 44 digits of the title's bar code: bank, currency 9, the general digit, factor, value in
// cents and the bank's free field; the digit is Modulo11 (weights 2 to 9 from the right) of the
// other 43, with 0, 1 and 10 written 1. Also sets the title's ChaveASBACE.
void EscreveCodigoBarra(TblTitulo *ATitulo, TCodigo44 &ACodigo)
{
    const CodigosBancoTitulo codigos(ATitulo);
    const QString &chave = codigos.Chave();
    const QString &codigo = codigos.Codigo();
    // The factor keeps its last four digits (from 14/10/2049 it has five).
    const int64_t fator = FatorVencimentoNumero(ATitulo->DataVencimento()) % 10000;
    const int64_t centavos = ATitulo->ValorDocumento().Cents();
    if (centavos < 0 || centavos > 9999999999LL)
        throw EConvertError(QStringLiteral("Campo ValorDocumento inválido: %1 não cabe nos 10 "
                                           "dígitos de valor do código de barras")
                                .arg(ATitulo->ValorDocumento().ToString(2)));

    // The shared rule object of the bank, once the dispatch has made it (the banks are
    // registered then); else the dispatch's checks and messages.
    const QString metodo = QStringLiteral("GetCampoLivreCodigoBarra");
    TblRegrasBanco *regras =
        codigos.Numero() >= 0 ? Registro().Regras[codigos.Numero()].get() : nullptr;
    std::unique_ptr<TblRegrasBanco> propria;
    if (!regras || !regras->PublicaMetodo(metodo))
        regras = &RegrasDaChamada(
            chave, metodo, QStringLiteral("Os boletos para o banco %1 não estão disponíveis"),
            QStringLiteral("A geração de código de barras para títulos do banco %1 "
                           "não está disponível"),
            codigo, propria);
    orlex::banking::TCampoLivre campoLivre;
    regras->EscreverCampoLivre(ATitulo, campoLivre);
    const char16_t *livre = campoLivre.Digitos();
    if (!campoLivre.Completo() || !SoDigitos(livre, 25))
        throw EConvertError(
            QStringLiteral("Campo livre do código de barras do banco %1 inválido: \"%2\"")
                .arg(codigo, campoLivre.Texto()));
    if (CodigoIgual(chave, "021"))
        ATitulo->SetChaveASBACE(QString(reinterpret_cast<const QChar *>(livre), 25));
    else if (!ATitulo->ChaveASBACE().isNull())
        ATitulo->SetChaveASBACE(QString());

    char16_t *d = ACodigo.Digitos;
    const char16_t *banco = reinterpret_cast<const char16_t *>(codigo.constData());
    for (int i = 0; i < 3; ++i) {
        d[i] = banco[i];
        if (d[i] < u'0' || d[i] > u'9')
            throw EConvertError(QStringLiteral("\"%1\" não é um número válido").arg(codigo));
    }
    d[3] = u'9';
    EscreveNumero<4>(d + 5, uint32_t(fator));
    EscreveNumero<5>(d + 9, uint32_t(centavos / 100000));
    EscreveNumero<5>(d + 14, uint32_t(centavos % 100000));
    std::memcpy(d + 19, livre, 25 * sizeof(char16_t));
    d[4] = u'0';
    std::fill_n(d + 44, 4, u'\0');
    const int resto = SomaDigitoGeral(ACodigo) % 11;
    d[4] = char16_t(u'0' + (resto <= 1 ? 1 : 11 - resto));
}

#if defined(__SSE2__)
// The Modulo10 sums of the line's three fields over the code's digits (in 16-bit lanes, as
// characters): a doubled digit's digit sum is twice the digit less 9 from 5 up, so each field's
// sum is its weighted sum (weights 2, 1, 2 ... from the right) less 9 for each doubled digit
// above '4', less the characters' '0' once per weight. Field 1 is positions 1-4 and 20-24,
// fields 2 and 3 positions 25-34 and 35-44: both with weight 2 at the odd positions (from 0).
struct PesosLinha {
    alignas(16) int16_t Peso0[8], Nove0[8];   // positions 0-7 (field 1: 0-3)
    alignas(16) int16_t Peso16[8], Nove16[8]; // positions 16-23 (field 1: 19-23)
    alignas(16) int16_t Peso[8], Nove[8];     // fields 2 and 3 from an even position
};
constexpr PesosLinha PesosDaLinha = {{2, 1, 2, 1, 0, 0, 0, 0}, {-9, 0, -9, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 2, 1, 2, 1, 2}, {0, 0, 0, -9, 0, -9, 0, -9},
                                     {1, 2, 1, 2, 1, 2, 1, 2}, {0, -9, 0, -9, 0, -9, 0, -9}};

// The lanes' weighted sum plus the doubled lanes' count above '4' times -9, in four 32-bit lanes.
inline __m128i SomaLanes(__m128i ADigitos, const int16_t *APeso, const int16_t *ANove)
{
    const __m128i acima4 = _mm_cmpgt_epi16(ADigitos, _mm_set1_epi16(int16_t(u'4')));
    return _mm_add_epi32(
        _mm_madd_epi16(ADigitos, _mm_load_si128(reinterpret_cast<const __m128i *>(APeso))),
        _mm_madd_epi16(_mm_and_si128(acima4, _mm_set1_epi16(1)),
                       _mm_load_si128(reinterpret_cast<const __m128i *>(ANove))));
}

inline int SomaDe(__m128i ASomas)
{
    ASomas = _mm_add_epi32(ASomas, _mm_shuffle_epi32(ASomas, _MM_SHUFFLE(1, 0, 3, 2)));
    ASomas = _mm_add_epi32(ASomas, _mm_shuffle_epi32(ASomas, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(ASomas);
}

void DigitosDaLinha(const TCodigo44 &ACodigo, int (&ADigitos)[3])
{
    const auto carrega = [&](int APosicao) {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(ACodigo.Digitos + APosicao));
    };
    const PesosLinha &p = PesosDaLinha;
    const int campo1 = SomaDe(_mm_add_epi32(SomaLanes(carrega(0), p.Peso0, p.Nove0),
                                            SomaLanes(carrega(16), p.Peso16, p.Nove16))) -
                       14 * int(u'0');
    // Positions 24-31 are field 2, 32-33 field 2 and 34-39 field 3 (the first 32-bit lane is
    // positions 32-33), 40-43 field 3 and 44-47 the zeros after the code.
    const __m128i a = SomaLanes(carrega(24), p.Peso, p.Nove);
    const __m128i b = SomaLanes(carrega(32), p.Peso, p.Nove);
    const __m128i c = SomaLanes(carrega(40), p.Peso, p.Nove);
    const int b0 = _mm_cvtsi128_si32(b);
    const int campo2 = SomaDe(a) + b0 - 15 * int(u'0');
    const int campo3 = SomaDe(_mm_add_epi32(b, c)) - b0 - 15 * int(u'0');
    ADigitos[0] = (10 - campo1 % 10) % 10;
    ADigitos[1] = (10 - campo2 % 10) % 10;
    ADigitos[2] = (10 - campo3 % 10) % 10;
}
#else
void DigitosDaLinha(const TCodigo44 &ACodigo, int (&ADigitos)[3])
{
    const char16_t *c = ACodigo.Digitos;
    char16_t campo1[9];
    std::copy_n(c, 4, campo1);
    std::copy_n(c + 19, 5, campo1 + 4);
    ADigitos[0] = DigitoModulo10<9>(campo1);
    ADigitos[1] = DigitoModulo10<10>(c + 24);
    ADigitos[2] = DigitoModulo10<10>(c + 34);
}
#endif

// The digitable line of 44 bar-code digits in the 54 characters of ALinha: each field's digits,
// its Modulo10 digit, the full stop after the fifth digit and the blanks between the fields.
void EscreveLinhaDigitavel(const TCodigo44 &ACodigo, char16_t *ALinha)
{
    const char16_t *c = ACodigo.Digitos;
    char16_t *l = ALinha;
    int digitos[3];
    DigitosDaLinha(ACodigo, digitos);
    // Fixed-size copies, which the compiler writes out. Field 1: bank, currency and free-field
    // digits 1-5 (positions 1-4 and 20-24).
    std::memcpy(l, c, 4 * sizeof(char16_t));
    l[4] = c[19];
    l[5] = u'.';
    std::memcpy(l + 6, c + 20, 4 * sizeof(char16_t));
    l[10] = char16_t(u'0' + digitos[0]);
    l[11] = u' ';
    // Fields 2 and 3: free-field digits 6-15 and 16-25.
    for (int f = 0; f < 2; ++f) {
        const char16_t *origem = c + 24 + 10 * f;
        char16_t *destino = l + 12 + 13 * f;
        std::memcpy(destino, origem, 5 * sizeof(char16_t));
        destino[5] = u'.';
        std::memcpy(destino + 6, origem + 5, 5 * sizeof(char16_t));
        destino[11] = char16_t(u'0' + digitos[1 + f]);
        destino[12] = u' ';
    }
    // Field 4, the general digit; field 5, the due-date factor and the value.
    l[38] = c[4];
    l[39] = u' ';
    std::memcpy(l + 40, c + 5, 14 * sizeof(char16_t));
}

QString Texto(const char16_t *ATexto, qsizetype ATamanho)
{
    return QString(reinterpret_cast<const QChar *>(ATexto), ATamanho);
}

} // namespace

std::unique_ptr<TblCodigoBarras> TblTitulo::CodigoBarra()
{
    TCodigo44 codigo;
    EscreveCodigoBarra(this, codigo);
    auto codigoBarras = std::make_unique<TblCodigoBarras>();
    codigoBarras->SetCodigo(Texto(codigo.Digitos, 44));
    return codigoBarras;
}

namespace orlex::banking {

TCodigoBarraLinha CodigoBarraELinha(TblTitulo *ATitulo)
{
    TCodigo44 codigo;
    EscreveCodigoBarra(ATitulo, codigo);
    TCodigoBarraLinha resultado{QString(44, Qt::Uninitialized), QString(54, Qt::Uninitialized)};
    std::memcpy(reinterpret_cast<char16_t *>(resultado.Codigo.data()), codigo.Digitos,
                44 * sizeof(char16_t));
    EscreveLinhaDigitavel(codigo, reinterpret_cast<char16_t *>(resultado.Linha.data()));
    return resultado;
}

TCampoLivre &TCampoLivre::operator=(QStringView ATexto)
{
    if (ATexto.size() > Largura)
        return Outro(ATexto.toString());
    std::copy_n(ATexto.utf16(), ATexto.size(), FDigitos);
    FTamanho = int(ATexto.size());
    FOutro = QString();
    return *this;
}

TCampoLivre &TCampoLivre::Outro(QString ATexto)
{
    FOutro = std::move(ATexto);
    FTamanho = -1;
    return *this;
}

QString TCampoLivre::Texto() const
{
    return FTamanho < 0 ? FOutro : ::Texto(FDigitos, FTamanho);
}

} // namespace orlex::banking

QString TblRegrasBanco::GetCampoLivreCodigoBarra(TblTitulo *ATitulo)
{
    orlex::banking::TCampoLivre campo;
    EscreverCampoLivre(ATitulo, campo);
    return campo.Texto();
}

// ---------------------------------------------------------------------------------------------
// Bar code

QString TblCodigoBarras::LinhaDigitavel() const
{
    if (FCodigo.size() != 44 ||
        !SoDigitos(reinterpret_cast<const char16_t *>(FCodigo.constData()), 44))
        throw EConvertError(
            QStringLiteral("Código de barras inválido: \"%1\" não tem 44 dígitos").arg(FCodigo));
    TCodigo44 codigo;
    std::copy_n(reinterpret_cast<const char16_t *>(FCodigo.constData()), 44, codigo.Digitos);
    std::fill_n(codigo.Digitos + 44, 4, u'\0');
    QString linha(54, Qt::Uninitialized);
    EscreveLinhaDigitavel(codigo, reinterpret_cast<char16_t *>(linha.data()));
    return linha;
}

std::vector<std::pair<int, int>> TblCodigoBarras::Barras(int *ALargura) const
{
    static const char *const padroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};
    std::vector<std::pair<int, int>> barras;
    if (ALargura)
        *ALargura = 0;
    if (!SoDigitos(FCodigo))
        return barras;
    // Elements: 0 narrow, 1 wide; bars and spaces alternate, the first a bar. The start is four
    // narrow elements, the stop a wide bar, a narrow space and a narrow bar. An odd number of
    // digits is led by a 0.
    const qsizetype pares = (FCodigo.size() + 1) / 2;
    std::vector<char> elementos(size_t(4 + pares * 10 + 3), '0');
    const bool impar = FCodigo.size() % 2 != 0;
    auto digito = [&](qsizetype i) {
        const qsizetype j = impar ? i - 1 : i;
        return j < 0 ? 0 : FCodigo.at(j).unicode() - '0';
    };
    size_t e = 4;
    for (qsizetype p = 0; p < pares; ++p) {
        const char *pretas = padroes[digito(2 * p)];
        const char *brancas = padroes[digito(2 * p + 1)];
        for (int k = 0; k < 5; ++k) {
            elementos[e++] = pretas[k];
            elementos[e++] = brancas[k];
        }
    }
    elementos[e] = '1';
    barras.reserve(elementos.size() / 2 + 1);
    int x = 0;
    for (size_t i = 0; i < elementos.size(); ++i) {
        const int w = elementos[i] == '1' ? 3 : 1;
        if (i % 2 == 0)
            barras.emplace_back(x, w);
        x += w;
    }
    if (ALargura)
        *ALargura = x;
    return barras;
}

QImage TblCodigoBarras::Imagem() const
{
    constexpr int altura = 50;
    if (!SoDigitos(FCodigo)) {
        QImage erro(100, altura, QImage::Format_RGB32);
        erro.fill(Qt::white);
        {
            QPainter pintor(&erro);
            pintor.setPen(Qt::black);
            pintor.drawText(erro.rect(), Qt::AlignCenter, QStringLiteral("Erro"));
        }
        return erro.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    }
    int largura = 0;
    const std::vector<std::pair<int, int>> barras = Barras(&largura);
    // A monochrome image (index 1 black): the first scanline is painted bit by bit and copied
    // to the other 49.
    QImage imagem(largura, altura, QImage::Format_Mono);
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    uchar *bits = imagem.bits();
    const qsizetype bytes = imagem.bytesPerLine();
    std::fill(bits, bits + bytes, uchar(0));
    for (const auto &[inicio, w] : barras)
        for (int k = inicio; k < inicio + w; ++k)
            bits[k >> 3] |= uchar(0x80 >> (k & 7));
    for (int y = 1; y < altura; ++y)
        std::copy(bits, bits + bytes, bits + y * bytes);
    return imagem;
}
