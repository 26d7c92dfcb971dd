/*
 * Remittance fields are checked before they are written into a blank buffer at fixed positions,
 * and GravaRemessa checks the finished lines again before saving them. In the other direction,
 * TLinhasDoArquivo cuts blocks of bytes into lines held in a ring, and TRegistroRetorno reads
 * fields straight from one such line. The field readers index the line without bounds checks, so
 * ExigeTamanho has to pass first. Refusals are exceptions, so a reader collects its titles apart
 * and calls EntregaTitulos last.
 */
#include "banking/boleto/blCnab.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QBuffer>

#include <cmath>
#include <cstring>

namespace orlex::banking::cnab {

namespace {

// Compares code units because QChar::isDigit also accepts the digits of other scripts, which an
// ASCII record cannot carry.
bool EhDigito(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The decimal digits of a non-negative number, zero-filled to the width, into ADestino.
void EscreveDigitos(QChar *ADestino, int ALargura, qint64 AValor)
{
    // Fills from the right, so 1234 in width 6 gives 001234. Digits beyond the width are dropped
    // without notice, which is why callers check the range first.
    for (int i = ALargura - 1; i >= 0; --i) {
        ADestino[i] = QChar(u'0' + char16_t(AValor % 10));
        AValor /= 10;
    }
}

qint64 Potencia10(int AExpoente)
{
    qint64 p = 1;
    // Stops at 10^18, the largest power of ten a qint64 holds. For wider fields the callers' limit
    // therefore stays at 10^18.
    for (int i = 0; i < AExpoente && i < 18; ++i)
        p *= 10;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Remittance records

TRegistroRemessa::TRegistroRemessa(int ATamanho, int ANumero, const TblTitulo *ATitulo)
    : FTexto(ATamanho, u' '), FNumero(ANumero), FTitulo(ATitulo)
{
}

void TRegistroRemessa::Recusa(int APosicao, int ALargura, const char *ACampo,
                              const QString &AMotivo) const
{
    // The reason may quote a field's value, so it is filled in last: a later arg would take a
    // percent sign and digit inside it for a placeholder. Position 63 with width 8 is reported as
    // 63 to 70.
    QString mensagem = QStringLiteral("Remessa não gerada: campo %1 (registro %2, posições %3 a "
                                      "%4) %5")
                           .arg(QLatin1String(ACampo))
                           .arg(FNumero)
                           .arg(APosicao)
                           .arg(APosicao + ALargura - 1)
                           .arg(AMotivo);
    // A record created without a title, the constructor's default, ends its message here.
    if (FTitulo)
        mensagem += QStringLiteral(" - Nosso número: %1 / Seu número: %2")
                        .arg(FTitulo->NossoNumero(), FTitulo->SeuNumero());
    throw Exception(mensagem);
}

void TRegistroRemessa::Escreve(int APosicao, QStringView ATexto)
{
    // Position 1 is index 0. Nothing checks the end of the record, so position and length must
    // come from the layout. data() detaches a shared string, so a copy taken earlier from Texto()
    // does not change.
    QChar *destino = FTexto.data() + (APosicao - 1);
    for (QChar c : ATexto)
        *destino++ = c;
}

// Takes no width: the literal's own length decides how many positions are written.
void TRegistroRemessa::Literal(int APosicao, QLatin1String ATexto)
{
    QChar *destino = FTexto.data() + (APosicao - 1);
    for (char c : ATexto)
        *destino++ = QChar::fromLatin1(c);
}

void TRegistroRemessa::Numerico(int APosicao, int ALargura, const QString &AValor,
                                const char *ACampo)
{
    const QStringView valor = QStringView(AValor).trimmed();
    int inicio = 0;
    // Every character is checked before the first write, so a refused value leaves the record as
    // it was.
    for (QChar c : valor)
        if (!EhDigito(c))
            Recusa(APosicao, ALargura, ACampo, QStringLiteral("\"%1\" não é numérico").arg(AValor));
    // Leading zeros do not count towards the width: "0001234" fits width 5 and is written as
    // 01234. A value of zeros alone leaves nothing significant and fills the field with zeros.
    while (inicio < valor.size() && valor.at(inicio) == u'0')
        ++inicio;
    const QStringView significativos = valor.mid(inicio);
    if (significativos.size() > ALargura)
        Recusa(APosicao, ALargura, ACampo,
               QStringLiteral("\"%1\" excede %2 dígitos").arg(AValor).arg(ALargura));
    QChar *destino = FTexto.data() + (APosicao - 1);
    const int zeros = ALargura - int(significativos.size());
    for (int i = 0; i < zeros; ++i)
        destino[i] = u'0';
    for (int i = 0; i < significativos.size(); ++i)
        destino[zeros + i] = significativos.at(i);
}

void TRegistroRemessa::Inteiro(int APosicao, int ALargura, qint64 AValor, const char *ACampo)
{
    // Width 4 accepts 0 to 9999 and refuses 10000, because EscreveDigitos would write only its
    // last four digits.
    if (AValor < 0 || AValor >= Potencia10(ALargura))
        Recusa(APosicao, ALargura, ACampo,
               QStringLiteral("%1 não cabe em %2 dígitos").arg(AValor).arg(ALargura));
    EscreveDigitos(FTexto.data() + (APosicao - 1), ALargura, AValor);
}

void TRegistroRemessa::Alfanumerico(int APosicao, int ALargura, const QString &AValor)
{
    // Escreve copies whatever length it is given, so the field's width rests on what FormatarCampo
    // returns.
    Escreve(APosicao, FormatarCampo(AValor, ALargura, true, u' '));
}

void TRegistroRemessa::Formatado(int APosicao, int ALargura, const QString &AValor, bool AEsquerda,
                                 QChar APreenchimento)
{
    Escreve(APosicao, FormatarCampo(AValor, ALargura, AEsquerda, APreenchimento));
}

void TRegistroRemessa::Zeros(int APosicao, int ALargura)
{
    QChar *destino = FTexto.data() + (APosicao - 1);
    for (int i = 0; i < ALargura; ++i)
        destino[i] = u'0';
}

void TRegistroRemessa::Data(int APosicao, int ALargura, TDateTime AData, const char *ACampo)
{
    if (AData == 0)
        Recusa(APosicao, ALargura, ACampo, QStringLiteral("data não informada"));
    int ano, mes, dia;
    DecodeDate(AData, ano, mes, dia);
    // The window matches TRegistroRetorno::Data, which reads 70 as 1970 and 69 as 2069, so a year
    // written here reads back unchanged.
    if (ALargura == 6 && (ano < 1970 || ano > 2069))
        Recusa(APosicao, ALargura, ACampo,
               QStringLiteral("o ano %1 não cabe em dois dígitos (1970 a 2069)").arg(ano));
    if (ALargura == 8 && (ano < 1 || ano > 9999))
        Recusa(APosicao, ALargura, ACampo, QStringLiteral("ano %1 fora do calendário").arg(ano));
    QChar *destino = FTexto.data() + (APosicao - 1);
    EscreveDigitos(destino, 2, dia);
    EscreveDigitos(destino + 2, 2, mes);
    // The year takes what the day and month leave: 5 March 2024 gives 050324 in width 6 and
    // 05032024 in width 8.
    EscreveDigitos(destino + 4, ALargura - 4, ALargura == 6 ? ano % 100 : ano);
}

void TRegistroRemessa::DataOuZeros(int APosicao, int ALargura, TDateTime AData, const char *ACampo)
{
    // Only a date of 0 becomes zeros; any other goes through Data and can still be refused for its
    // year.
    if (AData == 0)
        Zeros(APosicao, ALargura);
    else
        Data(APosicao, ALargura, AData, ACampo);
}

// Always fills six positions. The milliseconds are dropped, not rounded.
void TRegistroRemessa::Hora(int APosicao, TDateTime AData)
{
    int hora, minuto, segundo, milissegundo;
    DecodeTime(AData, hora, minuto, segundo, milissegundo);
    QChar *destino = FTexto.data() + (APosicao - 1);
    EscreveDigitos(destino, 2, hora);
    EscreveDigitos(destino + 2, 2, minuto);
    EscreveDigitos(destino + 4, 2, segundo);
}

void TRegistroRemessa::Valor(int APosicao, int ALargura, Currency AValor, const char *ACampo)
{
    // Works on whole cents, so no decimal separator reaches the record: 1234.56 in width 13
    // becomes 0000000123456.
    const qint64 centavos = AValor.Cents();
    if (centavos < 0)
        Recusa(APosicao, ALargura, ACampo,
               QStringLiteral("valor negativo %1").arg(AValor.ToString(2)));
    if (centavos >= Potencia10(ALargura))
        Recusa(APosicao, ALargura, ACampo,
               QStringLiteral("o valor %1 não cabe em %2 dígitos de centavos")
                   .arg(AValor.ToString(2))
                   .arg(ALargura));
    EscreveDigitos(FTexto.data() + (APosicao - 1), ALargura, centavos);
}

// ---------------------------------------------------------------------------------------------
// Return records

void TRegistroRetorno::Recusa(int APosicao, int ALargura, const char *ACampo,
                              const QString &AMotivo) const
{
    // EConvertError, not the plain Exception of the remittance side, lets a caller tell unreadable
    // input apart. The reason is again filled in last, since it may quote the field.
    throw EConvertError(QStringLiteral("Linha %1 do retorno, campo %2 (posições %3 a %4): %5")
                            .arg(FNumero)
                            .arg(QLatin1String(ACampo))
                            .arg(APosicao)
                            .arg(APosicao + ALargura - 1)
                            .arg(AMotivo));
}

void TRegistroRetorno::RecusaNumero(int APosicao, int ALargura, const char *ACampo) const
{
    // Quotes the whole field with its blanks, not just the character that failed.
    Recusa(APosicao, ALargura, ACampo,
           QStringLiteral("\"%1\" não é um número").arg(Trecho(APosicao, ALargura)));
}

void TRegistroRetorno::RecusaAcima(int APosicao, int ALargura, const char *ACampo,
                                   bool AValor) const
{
    Recusa(APosicao, ALargura, ACampo,
           QStringLiteral("\"%1\" excede o maior %2 aceito")
               .arg(Trecho(APosicao, ALargura))
               .arg(AValor ? QStringLiteral("valor") : QStringLiteral("número")));
}

bool TRegistroRetorno::EmBranco(int APosicao, int ALargura) const
{
    // Only spaces count as blank: a field of zeros is not blank, and a width of 0 is.
    for (QChar c : Trecho(APosicao, ALargura))
        if (c != u' ')
            return false;
    return true;
}

// The slower path, taken when SoDigitos declines a field: it accepts surrounding blanks and raises
// the refusals that SoDigitos leaves to it.
qint64 TRegistroRetorno::Digitos(int APosicao, int ALargura, const char *ACampo, bool &AVazio) const
{
    const char16_t *inicio = reinterpret_cast<const char16_t *>(FLinha.data()) + (APosicao - 1);
    // Blanks around the digits are allowed.
    const char16_t *fim = inicio + ALargura;
    const char16_t *p = inicio;
    while (p < fim && *p == u' ')
        ++p;
    const char16_t *q = fim;
    while (q > p && q[-1] == u' ')
        --q;
    // Reported instead of refused, because Inteiro and Valor take an empty field as 0 while
    // InteiroObrigatorioLento refuses it.
    AVazio = p == q;
    // Eighteen digits cannot overflow a qint64. The count is taken after trimming and includes
    // leading zeros, so nineteen zeros are refused too.
    if (q - p > 18)
        RecusaNumero(APosicao, ALargura, ACampo);
    qint64 valor = 0;
    for (; p < q; ++p) {
        // A character below '0' wraps to a large unsigned value, so one comparison catches both
        // sides. A blank between digits, as in "12 3", is refused here.
        const unsigned digito = unsigned(*p) - u'0';
        if (digito > 9)
            RecusaNumero(APosicao, ALargura, ACampo);
        valor = valor * 10 + digito;
    }
    return valor;
}

int TRegistroRetorno::InteiroObrigatorioLento(int APosicao, int ALargura, const char *ACampo) const
{
    bool vazio;
    const qint64 valor = Digitos(APosicao, ALargura, ACampo, vazio);
    if (vazio)
        Recusa(APosicao, ALargura, ACampo, QStringLiteral("não foi informado"));
    // Must precede the cast, which would otherwise turn 2147483648 into another number.
    if (valor > MaiorInteiro)
        RecusaAcima(APosicao, ALargura, ACampo, false);
    return int(valor);
}

TDateTime TRegistroRetorno::Data(int APosicao, int ALargura, const char *ACampo) const
{
    // Read in place. Blanks or zeros are no date.
    const char16_t *c = reinterpret_cast<const char16_t *>(FLinha.data()) + (APosicao - 1);
    // Zeros and blanks may be mixed: the field counts as no date until some other character
    // appears.
    bool nenhuma = true;
    for (int i = 0; i < ALargura && nenhuma; ++i)
        nenhuma = c[i] == u'0' || c[i] == u' ';
    if (nenhuma)
        return 0;
    // Day, month, then the year's two or four digits (more would all be the year's).
    bool mau = false;
    // Bad digits only set the flag, so the number returned may be meaningless; it must not be used
    // before mau is tested.
    auto dois = [c, &mau](int i) {
        const unsigned a = unsigned(c[i]) - u'0', b = unsigned(c[i + 1]) - u'0';
        mau |= (a > 9) | (b > 9);
        return int(a * 10 + b);
    };
    int dia = 0, mes = 0, ano = 0;
    if (ALargura == 6 || ALargura == 8) {
        dia = dois(0);
        mes = dois(2);
        ano = ALargura == 8 ? dois(4) * 100 + dois(6) : dois(4);
    } else {
        // Other widths give two characters to the day, two to the month and the rest to the year.
        for (int i = 0; i < ALargura; ++i) {
            const unsigned digito = unsigned(c[i]) - u'0';
            mau |= digito > 9;
            int &parte = i < 2 ? dia : i < 4 ? mes : ano;
            parte = parte * 10 + int(digito);
        }
    }
    // 69 becomes 2069 and 70 becomes 1970.
    if (ALargura == 6)
        ano += ano > 69 ? 1900 : 2000;
    TDateTime data = 0;
    // mau is tested first, so TryEncodeDate sees only numbers made of real digits. It then refuses
    // impossible dates such as 31 February.
    if (mau || !TryEncodeDate(ano, mes, dia, data))
        Recusa(APosicao, ALargura, ACampo,
               QStringLiteral("\"%1\" não é uma data válida")
                   .arg(Trecho(APosicao, ALargura).toString()));
    return data;
}

void ExigeTamanho(QStringView ALinha, int ANumeroLinha, int ATamanho)
{
    // A longer line is refused as well as a shorter one, since either would mean the positions do
    // not follow the layout.
    if (ALinha.size() != ATamanho)
        RecusaLinha(ANumeroLinha, QStringLiteral("o registro tem %1 caracteres, o layout pede %2")
                                      .arg(ALinha.size())
                                      .arg(ATamanho));
}

void RecusaLinha(int ANumeroLinha, const QString &AMotivo)
{
    throw EConvertError(QStringLiteral("Linha %1 do retorno: %2").arg(ANumeroLinha).arg(AMotivo));
}

void ExigeTrailer(QStringView AUltima, int AQuantas, QChar ATipo, int APosicaoTipo)
{
    // A single line cannot be both header and trailer, so it is refused whatever its kind. The
    // size test keeps at() within the line.
    if (AQuantas <= 1 || AUltima.size() < APosicaoTipo || AUltima.at(APosicaoTipo - 1) != ATipo)
        RecusaLinha(AQuantas, QStringLiteral("o arquivo termina sem o registro trailer"));
}

void EntregaTitulos(TblCobranca *ACobranca, std::vector<std::unique_ptr<TblTitulo>> &ATitulos,
                    TDateTime ADataArquivo, int ANumeroArquivo)
{
    ACobranca->SetDataArquivo(ADataArquivo);
    ACobranca->SetNumeroArquivo(ANumeroArquivo);
    TblTituloList *titulos = ACobranca->Titulos();
    // Inserting at Count() keeps the file's order, and release() makes the vector's pointer give
    // up the title as the list receives it.
    for (auto &titulo : ATitulos)
        titulos->Insert(titulos->Count(), titulo.release());
    // Only null pointers are left by now.
    ATitulos.clear();
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

// The bytes as Latin-1 characters at the end of ATexto.
void AcrescentaLatin1(QString &ATexto, const char *ADe, qsizetype ATamanho)
{
    const qsizetype antes = ATexto.size();
    ATexto.resize(antes + ATamanho);
    // Taken after the resize, which may move the text. Writing starts after the characters already
    // there, so a line split across blocks is joined piece by piece.
    char16_t *destino = reinterpret_cast<char16_t *>(ATexto.data()) + antes;
    const uchar *origem = reinterpret_cast<const uchar *>(ADe);
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= ATamanho; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(origem + i));
        // Interleaving with zero bytes widens each byte to one character: 0xE7 becomes 0x00E7. The
        // low eight bytes go first, then the high eight.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destino + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destino + i + 8),
                         _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    // The last bytes, fewer than 16 after the vector loop. Reading them as uchar keeps those above
    // 0x7F from being sign-extended.
    for (; i < ATamanho; ++i)
        destino[i] = origem[i];
}

// The first CR or LF from ADe on, or AFim when there is none.
const char *FimDeLinha(const char *ADe, const char *AFim)
{
    const char *p = ADe;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    // Loads only while 16 whole bytes remain, so nothing past AFim is read.
    for (; p + 16 <= AFim; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int achados =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        // Bit i of the mask stands for byte i, so the lowest set bit is the first line end: a mask
        // of 0x0120 gives offset 5.
        if (achados)
            return p + __builtin_ctz(unsigned(achados));
    }
#endif
    while (p < AFim && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

} // namespace

// The ring's size must be a power of two, because positions wrap with a mask. A block has at least
// one byte, since a read of zero bytes would look like the end of the file. The device is held by
// reference and must outlive this object.
TLinhasDoArquivo::TLinhasDoArquivo(QIODevice &ADispositivo, qsizetype ABloco)
    : FDispositivo(ADispositivo), FAnel(4), FPedaco(size_t(std::max<qsizetype>(ABloco, 1)))
{
}

TLinhasDoArquivo::~TLinhasDoArquivo() = default;

bool TLinhasDoArquivo::EnchePedaco()
{
    // Overwrites the block, so it may be called only when FLido has reached FFimLido.
    const qint64 lidos = FDispositivo.read(FPedaco.data(), qint64(FPedaco.size()));
    if (lidos <= 0)
        return false;
    FLido = FPedaco.data();
    FFimLido = FLido + lidos;
    return true;
}

// Returns the free place without counting it: until the caller raises FQuantas, another call
// returns the same place.
QString &TLinhasDoArquivo::Vaga()
{
    const int tamanho = int(FAnel.size());
    if (FQuantas == tamanho) {
        // The ring is full: twice its size, its lines in order from the start.
        std::vector<QString> maior(size_t(tamanho) * 2);
        // With 4 places and FPrimeira at 3, the order taken is 3, 0, 1, 2. Swapping leaves the
        // characters where they are in memory, so a view from Linha() survives growth caused by
        // looking ahead.
        for (int i = 0; i < FQuantas; ++i)
            maior[size_t(i)].swap(FAnel[size_t((FPrimeira + i) & (tamanho - 1))]);
        FAnel.swap(maior);
        FPrimeira = 0;
    }
    QString &vaga = FAnel[size_t((FPrimeira + FQuantas) & (int(FAnel.size()) - 1))];
    // resize(0) keeps the string's buffer for the next line, where clear() would release it.
    vaga.resize(0);
    return vaga;
}

void TLinhasDoArquivo::LeLinha()
{
    // The line is gathered in the ring's free place (a line may cross blocks), and only counted
    // there once it is known to be a line of the return.
    QString &linha = Vaga();
    for (;;) {
        if (FLido == FFimLido && !EnchePedaco()) {
            // The end of the file: a last line without its end is a line; empty lines before
            // the end are dropped.
            FFim = true;
            // Any count in FVazias is left unused, which is how trailing empty lines disappear.
            if (linha.isEmpty())
                return;
            break;
        }
        if (FAposCR) {
            FAposCR = false;
            // The LF of a CR LF pair may be the first byte of the next block, hence the flag kept
            // between calls. After skipping it the loop starts over, because the LF may also have
            // been the block's last byte.
            if (*FLido == '\n') {
                ++FLido;
                continue;
            }
        }
        const char *fim = FimDeLinha(FLido, FFimLido);
        AcrescentaLatin1(linha, FLido, fim - FLido);
        // The block ran out before the line did: the part read stays in linha and the next block
        // continues it.
        if (fim == FFimLido) {
            FLido = fim;
            continue;
        }
        FAposCR = *fim == '\r';
        FLido = fim + 1;
        // Empty lines are only counted here, because whether they belong to the return depends on
        // a later line having text.
        if (linha.isEmpty()) {
            ++FVazias;
            continue;
        }
        break;
    }
    if (FVazias > 0) {
        // The empty lines kept back go before this one.
        QString texto;
        // The text leaves its place first, since the first empty line needs that place. From here
        // linha must not be used: Vaga may replace the ring it refers to.
        texto.swap(linha);
        for (; FVazias > 0; --FVazias) {
            Vaga();
            ++FQuantas;
        }
        Vaga().swap(texto);
    }
    ++FQuantas;
}

void CarregaLinhas(const QByteArray &ABytes, TStrings &ALinhas)
{
    // QBuffer needs a non-const array. The copy shares its bytes with ABytes, and it is declared
    // before the buffer so that it outlives it.
    QByteArray bytes = ABytes;
    QBuffer dispositivo(&bytes);
    dispositivo.open(QIODevice::ReadOnly);
    TLinhasDoArquivo arquivo(dispositivo);
    QStringList lidas;
    // Linha() may be called only once a line is known to exist, and input without lines leaves the
    // list empty.
    if (arquivo.Existe(0)) {
        lidas.append(arquivo.Linha().toString());
        while (arquivo.Existe(1)) {
            arquivo.Avanca();
            // Copied because the view lasts only until the next Avanca.
            lidas.append(arquivo.Linha().toString());
        }
    }
    ALinhas.Clear();
    ALinhas.AddStrings(lidas);
}

void GravaRemessa(const TStrings &ARemessa, const QString &ANomeArquivo)
{
    // The first record sets the width that the others must match.
    const int largura = ARemessa.Count() > 0 ? int(ARemessa.Get(0).size()) : 0;
    for (int i = 0; i < ARemessa.Count(); ++i) {
        const QString linha = ARemessa.Get(i);
        bool ascii = linha.size() == largura;
        // With printable ASCII alone, each character is saved as one byte and no record can
        // contain a line break. All records pass this check before the file is touched.
        for (QChar c : linha)
            ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
        if (!ascii)
            throw Exception(QStringLiteral("Remessa não gerada: o registro %1 não tem %2 "
                                           "caracteres ASCII")
                                .arg(i + 1)
                                .arg(largura));
    }
    // A copy, so that setting the line break does not alter the caller's list.
    TStringList linhas;
    linhas.Assign(ARemessa);
    linhas.SetLineBreak(QStringLiteral("\r\n"));
    linhas.SaveToFile(ANomeArquivo, TEncoding::ANSI);
}

QString CodigoInscricao(TTipoInscricao ATipo, const char *APessoaFisica,
                        const char *APessoaJuridica, const char *AOutro)
{
    switch (ATipo) {
    case tiPessoaFisica:
        return QLatin1String(APessoaFisica);
    case tiPessoaJuridica:
        return QLatin1String(APessoaJuridica);
    // Any kind other than the two persons gets AOutro.
    default:
        return QLatin1String(AOutro);
    }
}

// Reverses CodigoInscricao. The length must match too, so "1" is not taken for "01", and an
// unknown code gives tiOutro instead of an error.
TTipoInscricao TipoInscricao(QStringView ACodigo, QStringView APessoaFisica,
                             QStringView APessoaJuridica)
{
    // Codes of a character or two, compared in place.
    auto igual = [](QStringView a, QStringView b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    };
    if (igual(ACodigo, APessoaFisica))
        return tiPessoaFisica;
    if (igual(ACodigo, APessoaJuridica))
        return tiPessoaJuridica;
    return tiOutro;
}

} // namespace orlex::banking::cnab
