#include "banking/pix/PixBRCode.h"

#include <array>
#include <cstring>

namespace {

// CRC tables for eight bytes at a time: T[0] is the byte table, T[k] the same byte followed by
// k zero bytes.
using TTabelasCRC = std::array<std::array<uint16_t, 256>, 8>;

constexpr TTabelasCRC CriarTabelasCRC()
{
    TTabelasCRC t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        t[0][size_t(i)] = crc;
    }
    for (size_t k = 1; k < 8; ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const uint16_t anterior = t[k - 1][i];
            t[k][i] = uint16_t((anterior << 8) ^ t[0][anterior >> 8]);
        }
    }
    return t;
}

constexpr TTabelasCRC TabelasCRC = CriarTabelasCRC();

// What the folding of a Latin-1 character gives: the letter without its accent, the character
// itself for printable ASCII, a blank for everything else.
constexpr std::array<char, 256> CriarDobras()
{
    std::array<char, 256> d{};
    for (int c = 0; c < 256; ++c)
        d[size_t(c)] = (c >= 0x20 && c <= 0x7e) ? char(c) : ' ';
    const char *maiusculas = "AAAAAA CEEEEIIII NOOOOO  UUUUY  ";
    const char *minusculas = "aaaaaa ceeeeiiii nooooo  uuuuy y";
    for (int i = 0; i < 32; ++i) {
        d[size_t(0xC0 + i)] = maiusculas[i];
        d[size_t(0xE0 + i)] = minusculas[i];
    }
    return d;
}

constexpr std::array<char, 256> Dobras = CriarDobras();

[[noreturn]] void Recusa(const QString &AMotivo)
{
    throw EPixException(QStringLiteral("BR Code não gerado: %1").arg(AMotivo));
}

// Refuses with the reason when the condition fails; the reason is only built then.
#define EXIGE(ACondicao, AMotivo)                                                                  \
    do {                                                                                           \
        if (!(ACondicao))                                                                          \
            Recusa(AMotivo);                                                                       \
    } while (false)

// A text folded to printable ASCII (accents off, the rest blank), trimmed, at most ATamanho
// characters (cut, then trimmed again); ATamanho 0 keeps all, into a buffer of up to 512.
class TTexto {
public:
    TTexto(const QString &ATexto, int ATamanho)
    {
        const QStringView texto = QStringView(ATexto).trimmed();
        const QChar *c = texto.data();
        const qsizetype n = texto.size();
        bool latin1 = true;
        for (qsizetype i = 0; i < n && latin1; ++i)
            latin1 = c[i].unicode() < 0x100;
        if (latin1) {
            Dobrar(c, n, ATamanho);
        } else {
            // Letters beyond Latin-1 lose their marks by decomposition first.
            const QString semAcento = RemoverAcentos(texto.toString());
            Dobrar(semAcento.constData(), semAcento.size(), ATamanho);
        }
    }
    const char *Dados() const { return FDados; }
    int Tamanho() const { return FTamanho; }
    bool Vazio() const { return FTamanho == 0; }
    bool Cortado() const { return FCortado; }

private:
    void Dobrar(const QChar *c, qsizetype n, int ATamanho)
    {
        qsizetype inicio = 0;
        while (inicio < n && Blank(c[inicio]))
            ++inicio;
        const int limite = ATamanho > 0 ? ATamanho : int(sizeof FDados);
        for (qsizetype i = inicio; i < n; ++i) {
            if (FTamanho == limite) {
                FCortado = true;
                break;
            }
            const char16_t u = c[i].unicode();
            FDados[FTamanho++] = u < 0x100 ? Dobras[u] : ' ';
        }
        while (FTamanho > 0 && FDados[FTamanho - 1] == ' ')
            --FTamanho;
    }
    static bool Blank(QChar c)
    {
        const char16_t u = c.unicode();
        return u < 0x100 && Dobras[u] == ' ';
    }

    char FDados[BRCodeTamanhoMaximo];
    int FTamanho = 0;
    bool FCortado = false;
};

// The payload under construction; every field is checked against its size before it is
// written, so the buffer never overflows.
class TPayload {
public:
    void Bruto(const char *ATexto, int ATamanho)
    {
        std::memcpy(FDados + FTamanho, ATexto, size_t(ATamanho));
        FTamanho += ATamanho;
    }
    void Bruto(const char *ATexto) { Bruto(ATexto, int(std::strlen(ATexto))); }
    void Cabecalho(const char *AId, int ATamanho)
    {
        FDados[FTamanho++] = AId[0];
        FDados[FTamanho++] = AId[1];
        FDados[FTamanho++] = char('0' + ATamanho / 10);
        FDados[FTamanho++] = char('0' + ATamanho % 10);
    }
    void Campo(const char *AId, const char *AValor, int ATamanho)
    {
        Cabecalho(AId, ATamanho);
        Bruto(AValor, ATamanho);
    }
    void Campo(const char *AId, const TTexto &AValor)
    {
        Campo(AId, AValor.Dados(), AValor.Tamanho());
    }
    QString Concluir()
    {
        Bruto("6304");
        const uint16_t crc = CRC16CCITT(FDados, FTamanho);
        static const char hex[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4)
            FDados[FTamanho++] = hex[(crc >> shift) & 0xf];
        return QString::fromLatin1(FDados, FTamanho);
    }

private:
    char FDados[BRCodeTamanhoMaximo + 64];
    int FTamanho = 0;
};

// The amount with two decimals and ".", as 54 carries it; false when it needs more than 13.
int TextoValor(const Currency &AValor, char *ASaida)
{
    const int64_t centavos = AValor.Cents();
    char invertido[24];
    int n = 0;
    int64_t resto = centavos;
    do {
        invertido[n++] = char('0' + resto % 10);
        resto /= 10;
        if (n == 2)
            invertido[n++] = '.';
    } while (resto > 0 || n < 4);
    for (int i = 0; i < n; ++i)
        ASaida[i] = invertido[n - 1 - i];
    return n;
}

// Where the first character outside printable ASCII stands (the only characters the fields of
// a BR Code carry: its lengths count characters and its CRC is taken over their bytes), or -1.
qsizetype ForaDoASCII(QStringView ATexto)
{
    for (qsizetype i = 0; i < ATexto.size(); ++i)
        if (ATexto[i].unicode() < 0x20 || ATexto[i].unicode() > 0x7e)
            return i;
    return -1;
}

// The character at AIndice for a message: itself in quotes, or its code point when it is a
// control character or outside the basic plane.
QString Caractere(QStringView ATexto, qsizetype AIndice)
{
    const QChar c = ATexto[AIndice];
    char32_t codigo = c.unicode();
    if (c.isHighSurrogate() && AIndice + 1 < ATexto.size() && ATexto[AIndice + 1].isLowSurrogate())
        codigo = QChar::surrogateToUcs4(c, ATexto[AIndice + 1]);
    if (codigo < 0x20 || (codigo >= 0x7f && codigo < 0xa0) || c.isSurrogate())
        return QStringLiteral("U+%1").arg(uint(codigo), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("\"%1\"").arg(c);
}

// The key or URL as it stands (no folding: they are identifiers), refused beyond the size and
// when it holds a character a BR Code cannot carry.
int Identificador(QStringView ATexto, char *ASaida, int ATamanho, const QString &ANome)
{
    const QStringView texto = ATexto.trimmed();
    const qsizetype n = texto.size();
    EXIGE(n > 0, QStringLiteral("%1 vazia").arg(ANome));
    if (const qsizetype i = ForaDoASCII(texto); i >= 0)
        Recusa(QStringLiteral("%1 com o caractere %2, que um BR Code não admite")
                   .arg(ANome, Caractere(texto, i)));
    EXIGE(n <= ATamanho, QStringLiteral("%1 acima de %2 caracteres").arg(ANome).arg(ATamanho));
    for (qsizetype i = 0; i < n; ++i)
        ASaida[i] = char(texto.at(i).unicode());
    return int(n);
}

// The merchant account template: GUI, then the fields already written into AConteudo.
void ContaPix(TPayload &APayload, const char *AConteudo, int ATamanho)
{
    const int total = 18 + ATamanho;
    EXIGE(total <= 99, QStringLiteral("chave e informação adicional acima de 99 caracteres"));
    APayload.Cabecalho("26", total);
    APayload.Bruto("0014br.gov.bcb.pix", 18);
    APayload.Bruto(AConteudo, ATamanho);
}

// The fields after the merchant account, up to the CRC.
QString Concluir(TPayload &APayload, const QString &ANome, const QString &ACidade,
                 const QString &ACEP, const Currency &AValor, const char *ATxId, int ATamanhoTxId)
{
    const TTexto nome(ANome, BRCodeTamanhoNome);
    const TTexto cidade(ACidade, BRCodeTamanhoCidade);
    EXIGE(!nome.Vazio(), QStringLiteral("nome do recebedor vazio"));
    EXIGE(!cidade.Vazio(), QStringLiteral("cidade do recebedor vazia"));
    APayload.Bruto("52040000"
                   "5303986");
    if (AValor != Currency()) {
        EXIGE(AValor > Currency(), QStringLiteral("valor negativo"));
        char valor[24];
        const int n = TextoValor(AValor, valor);
        EXIGE(n <= 13, QStringLiteral("valor acima de 13 caracteres"));
        APayload.Campo("54", valor, n);
    }
    APayload.Bruto("5802BR");
    APayload.Campo("59", nome);
    APayload.Campo("60", cidade);
    // The postal code is optional; only a complete one (eight digits) is written.
    char cep[8];
    int digitos = 0;
    for (const QChar c : ACEP) {
        if (c >= u'0' && c <= u'9') {
            if (digitos == 8) {
                digitos = 9;
                break;
            }
            cep[digitos++] = char(c.unicode());
        }
    }
    if (digitos == 8)
        APayload.Campo("61", cep, 8);
    APayload.Cabecalho("62", ATamanhoTxId + 4);
    APayload.Campo("05", ATxId, ATamanhoTxId);
    return APayload.Concluir();
}

} // namespace

uint16_t CRC16CCITT(const char *AData, qsizetype ASize)
{
    const auto *p = reinterpret_cast<const uchar *>(AData);
    const auto &t = TabelasCRC;
    uint16_t crc = 0xFFFF;
    qsizetype i = 0;
    for (; i + 8 <= ASize; i += 8, p += 8) {
        const uint16_t x = uint16_t(crc ^ ((p[0] << 8) | p[1]));
        crc = uint16_t(t[7][x >> 8] ^ t[6][x & 0xff] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
                       t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    for (; i < ASize; ++i, ++p)
        crc = uint16_t((crc << 8) ^ t[0][((crc >> 8) ^ *p) & 0xff]);
    return crc;
}

QString NormalizarNomeBRCode(const QString &ANome)
{
    const TTexto texto(ANome, BRCodeTamanhoNome);
    return QString::fromLatin1(texto.Dados(), texto.Tamanho());
}

QString NormalizarCidadeBRCode(const QString &ACidade)
{
    const TTexto texto(ACidade, BRCodeTamanhoCidade);
    return QString::fromLatin1(texto.Dados(), texto.Tamanho());
}

QString GerarBRCodeEstatico(const QString &ANome, const QString &ACidade, const QString &ACEP,
                            const QString &AChave, const Currency &AValor,
                            const QString &AInfoAdicional, const QString &ATxId)
{
    char conteudo[128];
    char chave[BRCodeTamanhoChave];
    const int tamanhoChave =
        Identificador(AChave, chave, BRCodeTamanhoChave, QStringLiteral("chave Pix"));
    int n = 0;
    std::memcpy(conteudo, "01", 2);
    conteudo[2] = char('0' + tamanhoChave / 10);
    conteudo[3] = char('0' + tamanhoChave % 10);
    std::memcpy(conteudo + 4, chave, size_t(tamanhoChave));
    n = 4 + tamanhoChave;
    const TTexto info(AInfoAdicional, 99);
    if (!info.Vazio()) {
        EXIGE(!info.Cortado() && n + 4 + info.Tamanho() <= 99 - 18,
              QStringLiteral("chave e informação adicional acima de 99 caracteres"));
        std::memcpy(conteudo + n, "02", 2);
        conteudo[n + 2] = char('0' + info.Tamanho() / 10);
        conteudo[n + 3] = char('0' + info.Tamanho() % 10);
        std::memcpy(conteudo + n + 4, info.Dados(), size_t(info.Tamanho()));
        n += 4 + info.Tamanho();
    }
    // The reference label of the manual: 1 to 25 printable ASCII characters ("RP12345678-2019").
    const QString texto = ATxId.trimmed();
    if (!texto.isEmpty())
        EXIGE(texto.size() <= BRCodeTamanhoTxId && ForaDoASCII(texto) < 0,
              QStringLiteral("txid \"%1\" não tem de 1 a 25 caracteres ASCII imprimíveis")
                  .arg(ATxId));
    const QByteArray txid = texto.toLatin1();

    TPayload payload;
    payload.Bruto("000201");
    ContaPix(payload, conteudo, n);
    return txid.isEmpty() ? Concluir(payload, ANome, ACidade, ACEP, AValor, "***", 3)
                          : Concluir(payload, ANome, ACidade, ACEP, AValor, txid.constData(),
                                     int(txid.size()));
}

QString GerarBRCodeDinamico(const QString &ANome, const QString &ACidade, const QString &ACEP,
                            const QString &AURL, const Currency &AValor)
{
    QStringView url = QStringView(AURL).trimmed();
    if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url = url.mid(8);
    char conteudo[4 + BRCodeTamanhoURL];
    const int tamanho =
        Identificador(url, conteudo + 4, BRCodeTamanhoURL, QStringLiteral("URL da location"));
    std::memcpy(conteudo, "25", 2);
    conteudo[2] = char('0' + tamanho / 10);
    conteudo[3] = char('0' + tamanho % 10);

    TPayload payload;
    payload.Bruto("000201"
                  "010212");
    ContaPix(payload, conteudo, 4 + tamanho);
    return Concluir(payload, ANome, ACidade, ACEP, AValor, "***", 3);
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

bool Digitos(QStringView ATexto)
{
    for (const QChar c : ATexto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !ATexto.isEmpty();
}

int DoisDigitos(QStringView ATexto, qsizetype AInicio)
{
    return (ATexto[AInicio].unicode() - u'0') * 10 + (ATexto[AInicio + 1].unicode() - u'0');
}

// The fields of a payload as they are read: each field's id, the id of the template that holds
// it (-1 at the top), and where its value stands in the payload, in the payload's order. Every
// field takes at least five characters, so that a payload of 512 holds at most 102 fields at the
// top and 102 inside its templates.
struct TLeitura {
    TPixBRCode::TCampoLido Campos[256];
    int Quantos = 0;
    int Conta = -1;

    const TPixBRCode::TCampoLido *Acha(int AId, int AModelo = -1) const
    {
        for (int i = 0; i < Quantos; ++i)
            if (Campos[i].Id == AId && Campos[i].Modelo == AModelo)
                return &Campos[i];
        return nullptr;
    }
};

QStringView Valor(QStringView APayload, const TPixBRCode::TCampoLido *ACampo)
{
    return ACampo ? APayload.mid(ACampo->Inicio, ACampo->Tamanho) : QStringView();
}

// The prefix of a field's name in the messages: none at the top, "26." inside template 26.
QString Prefixo(int AModelo)
{
    return AModelo < 0 ? QString() : QStringLiteral("%1.").arg(AModelo, 2, 10, QChar(u'0'));
}

// The fields of ATexto (the payload, or a template's value at AInicio of the payload) added to
// the reading under the template AModelo; the reason on failure, else empty.
QString LerCampos(QStringView APayload, qsizetype AInicio, qsizetype ATamanho, int AModelo,
                  TLeitura &ALeitura)
{
    const QStringView texto = APayload.mid(AInicio, ATamanho);
    uint64_t vistos[2] = {0, 0};
    qsizetype i = 0;
    while (i < texto.size()) {
        if (texto.size() - i < 4)
            return QStringLiteral("campo incompleto em \"%1\"").arg(texto.mid(i));
        if (!Digitos(texto.mid(i, 2)) || !Digitos(texto.mid(i + 2, 2)))
            return QStringLiteral("identificador ou tamanho não numérico em \"%1\"")
                .arg(texto.mid(i, 4));
        const int id = DoisDigitos(texto, i);
        const int n = DoisDigitos(texto, i + 2);
        if (n == 0 || i + 4 + n > texto.size())
            return QStringLiteral("o campo %1%2 declara %3 caracteres")
                .arg(Prefixo(AModelo), texto.mid(i, 2))
                .arg(n);
        uint64_t &palavra = vistos[id / 64];
        const uint64_t bit = uint64_t(1) << (id % 64);
        if (palavra & bit)
            return QStringLiteral("o campo %1%2 aparece duas vezes")
                .arg(Prefixo(AModelo), texto.mid(i, 2));
        palavra |= bit;
        ALeitura.Campos[ALeitura.Quantos++] = {int8_t(id), int8_t(AModelo),
                                               int16_t(AInicio + i + 4), int16_t(n)};
        i += 4 + n;
    }
    return {};
}

bool Template(int AId)
{
    return (AId >= 26 && AId <= 51) || AId == 62 || (AId >= 80 && AId <= 99);
}

// The CRC field's four characters against the CRC of the payload's bytes (UTF-8) before them,
// compared without regard to case; the reason on failure, else empty.
QString ConfereCRC(QStringView APayload, QStringView ACRC)
{
    char bytes[BRCodeTamanhoMaximo];
    const qsizetype n = APayload.size() - 4;
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) {
        const char16_t c = APayload[i].unicode();
        ascii = c < 0x80;
        bytes[i] = char(c);
    }
    uint16_t crc;
    if (ascii) {
        crc = CRC16CCITT(bytes, n);
    } else {
        const QByteArray utf8 = APayload.toUtf8();
        crc = CRC16CCITT(utf8.constData(), utf8.size() - 4);
    }
    static const char hex[] = "0123456789ABCDEF";
    bool confere = true;
    for (int k = 0; k < 4; ++k) {
        // No character beyond ASCII has an uppercase among the hex digits.
        char16_t c = ACRC[k].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        confere = confere && c == char16_t(hex[(crc >> (12 - 4 * k)) & 0xf]);
    }
    if (confere)
        return {};
    const QString calculado = QStringLiteral("%1").arg(crc, 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("CRC %1 não confere (calculado %2)").arg(ACRC, calculado);
}

QString Verificar(QStringView APayload, TLeitura &ALeitura)
{
    if (APayload.isEmpty())
        return QStringLiteral("vazio");
    if (APayload.size() > BRCodeTamanhoMaximo)
        return QStringLiteral("acima de %1 caracteres").arg(BRCodeTamanhoMaximo);
    if (QString motivo = LerCampos(APayload, 0, APayload.size(), -1, ALeitura); !motivo.isEmpty())
        return motivo;
    const int topo = ALeitura.Quantos;
    const auto campo = [&](int AId, int AModelo = -1) {
        return Valor(APayload, ALeitura.Acha(AId, AModelo));
    };
    if (ALeitura.Campos[0].Id != 0 || campo(0) != QLatin1String("01"))
        return QStringLiteral("não começa pelo indicador de formato 000201");
    if (ALeitura.Campos[topo - 1].Id != 63 || campo(63).size() != 4)
        return QStringLiteral("não termina pelo CRC (6304)");
    if (QString motivo = ConfereCRC(APayload, campo(63)); !motivo.isEmpty())
        return motivo;

    for (int k = 0; k < topo; ++k) {
        const TPixBRCode::TCampoLido modelo = ALeitura.Campos[k];
        if (!Template(modelo.Id))
            continue;
        if (QString motivo =
                LerCampos(APayload, modelo.Inicio, modelo.Tamanho, modelo.Id, ALeitura);
            !motivo.isEmpty())
            return motivo;
        if (modelo.Id <= 51 && ALeitura.Conta < 0 &&
            campo(0, modelo.Id).compare(QLatin1String("br.gov.bcb.pix"), Qt::CaseInsensitive) == 0)
            ALeitura.Conta = modelo.Id;
    }
    if (ALeitura.Conta < 0)
        return QStringLiteral("sem conta de recebedor br.gov.bcb.pix");
    if (campo(1, ALeitura.Conta).isEmpty() == campo(25, ALeitura.Conta).isEmpty())
        return QStringLiteral("a conta Pix deve ter a chave ou a URL, uma só");
    if (const QStringView ponto = campo(1);
        !ponto.isEmpty() && ponto != QLatin1String("11") && ponto != QLatin1String("12"))
        return QStringLiteral("método de iniciação %1 desconhecido").arg(ponto);
    if (campo(52).size() != 4 || !Digitos(campo(52)))
        return QStringLiteral("categoria do comerciante (52) ausente ou inválida");
    if (campo(53) != QLatin1String("986"))
        return QStringLiteral("moeda (53) não é 986");
    if (const QStringView v = campo(54); !v.isEmpty()) {
        const qsizetype ponto = v.indexOf(u'.');
        const QStringView inteiro = v.left(ponto < 0 ? v.size() : ponto);
        const QStringView fracao = ponto < 0 ? QStringView() : v.mid(ponto + 1);
        if (v.size() > 13 || !Digitos(inteiro) ||
            (ponto >= 0 && (fracao.size() > 2 || !Digitos(fracao))))
            return QStringLiteral("valor (54) \"%1\" inválido").arg(v);
    }
    if (campo(58) != QLatin1String("BR"))
        return QStringLiteral("país (58) não é BR");
    if (campo(59).isEmpty() || campo(59).size() > BRCodeTamanhoNome)
        return QStringLiteral("nome do recebedor (59) ausente ou acima de 25 caracteres");
    if (campo(60).isEmpty() || campo(60).size() > BRCodeTamanhoCidade)
        return QStringLiteral("cidade do recebedor (60) ausente ou acima de 15 caracteres");
    if (campo(5, 62).size() > BRCodeTamanhoTxId)
        return QStringLiteral("txid (62.05) acima de 25 caracteres");
    return {};
}

} // namespace

QString TPixBRCode::Validar(const QString &APayload)
{
    TLeitura leitura;
    return Verificar(APayload, leitura);
}

TPixBRCode TPixBRCode::Ler(const QString &APayload)
{
    TLeitura leitura;
    if (const QString motivo = Verificar(APayload, leitura); !motivo.isEmpty())
        throw EPixException(QStringLiteral("BR Code inválido: %1").arg(motivo));
    TPixBRCode code;
    code.FPayload = APayload;
    code.FCampos.assign(leitura.Campos, leitura.Campos + leitura.Quantos);
    code.FContaPix = QStringLiteral("%1").arg(leitura.Conta, 2, 10, QChar(u'0'));
    return code;
}

QString TPixBRCode::Campo(const QString &ACaminho) const
{
    // A path is "59" or "26.01": two digits, or two, a point and two.
    const bool topo = ACaminho.size() == 2;
    if (!(topo || (ACaminho.size() == 5 && ACaminho.at(2) == u'.')) ||
        !Digitos(QStringView(ACaminho).left(2)) ||
        (!topo && !Digitos(QStringView(ACaminho).mid(3))))
        return QString();
    const int id = DoisDigitos(ACaminho, topo ? 0 : 3);
    const int modelo = topo ? -1 : DoisDigitos(ACaminho, 0);
    for (const TCampoLido &c : FCampos)
        if (c.Id == id && c.Modelo == modelo)
            return FPayload.mid(c.Inicio, c.Tamanho);
    return QString();
}
