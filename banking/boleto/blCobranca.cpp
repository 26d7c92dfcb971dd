#include "banking/boleto/blCobranca.h"

#include "banking/boleto/blBancos.h"
#include "banking/boleto/blCnab.h"
#include "banking/pix/PixCobranca.h"
#include "banking/pix/PixSchemas.h"

#include "platform/rtl/SysUtils.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif

// ---------------------------------------------------------------------------------------------
// Digit helpers

namespace {

// Whether the three-character text is ACodigo ("229", "021", "000").
bool CodigoIgual(const QString &ATexto, const char (&ACodigo)[4])
{
    return ATexto.size() == 3 && ATexto.at(0).unicode() == uchar(ACodigo[0]) &&
           ATexto.at(1).unicode() == uchar(ACodigo[1]) &&
           ATexto.at(2).unicode() == uchar(ACodigo[2]);
}

[[noreturn, gnu::cold, gnu::noinline]] void RecusaDigitos(QStringView ADigitos)
{
    throw EConvertError(QStringLiteral("\"%1\" não é um número válido").arg(ADigitos));
}

// Refuses a text that is empty or holds anything but digits.
void ExigeDigitos(QStringView ADigitos)
{
    if (ADigitos.isEmpty())
        RecusaDigitos(ADigitos);
    for (qsizetype i = 0; i < ADigitos.size(); ++i)
        if (unsigned(ADigitos[i].unicode()) - '0' > 9)
            RecusaDigitos(ADigitos);
}

int ValorDigito(QStringView ADigitos, qsizetype AIndex)
{
    return ADigitos[AIndex].unicode() - '0';
}

// Sum of the digits weighted 2, 3 ... APesoMaximo, 2 again, from the rightmost digit leftwards;
// the digits are checked in the same walk (an empty text or a non-digit is refused).
int SomaModulo11(QStringView ADigitos, int APesoMaximo)
{
    if (ADigitos.isEmpty())
        RecusaDigitos(ADigitos);
    const char16_t *d = ADigitos.utf16();
    int soma = 0;
    int peso = 2;
    for (qsizetype i = ADigitos.size() - 1; i >= 0; --i) {
        const unsigned digito = unsigned(d[i]) - u'0';
        if (digito > 9)
            RecusaDigitos(ADigitos);
        soma += int(digito) * peso;
        peso = peso >= APesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int SomaModulo10(QStringView ADigitos)
{
    // The digit sum of twice each digit.
    static constexpr int dobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    if (ADigitos.isEmpty())
        RecusaDigitos(ADigitos);
    const char16_t *d = ADigitos.utf16();
    int soma = 0;
    qsizetype i = ADigitos.size() - 1;
    for (; i > 0; i -= 2) {
        const unsigned dobrado = unsigned(d[i]) - u'0', simples = unsigned(d[i - 1]) - u'0';
        if (dobrado > 9 || simples > 9)
            RecusaDigitos(ADigitos);
        soma += dobro[dobrado] + int(simples);
    }
    if (i == 0) {
        const unsigned dobrado = unsigned(d[0]) - u'0';
        if (dobrado > 9)
            RecusaDigitos(ADigitos);
        soma += dobro[dobrado];
    }
    return soma;
}

// One decimal digit as text, without building a string.
const QString &TextoDigito(int ADigito)
{
    static const QString digitos[10] = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9")};
    return digitos[ADigito];
}

QString TextoNumero(int AValor)
{
    return AValor >= 0 && AValor <= 9 ? TextoDigito(AValor) : QString::number(AValor);
}

bool LetraOuDigito(ushort c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool CaractereAdmitido(ushort c)
{
    static const QString sinais = QStringLiteral("`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>");
    return c == ' ' || LetraOuDigito(c) || sinais.contains(QChar(c));
}

QChar SemAcento(QChar c)
{
    static const QString a = QStringLiteral("ÀÁÂÃÄ"), e = QStringLiteral("ÈÉÊË"),
                         i = QStringLiteral("ÌÍÎÏ"), o = QStringLiteral("ÒÓÔÕÖ"),
                         u = QStringLiteral("ÙÚÛÜ");
    if (a.contains(c))
        return u'A';
    if (c == u'Ç')
        return u'C';
    if (e.contains(c))
        return u'E';
    if (i.contains(c))
        return u'I';
    if (c == u'Ñ')
        return u'N';
    if (o.contains(c))
        return u'O';
    if (u.contains(c))
        return u'U';
    return u' ';
}

QString DataTexto(TDateTime AData)
{
    int y, m, d;
    DecodeDate(AData, y, m, d);
    return QString::asprintf("%02d/%02d/%04d", d, m, y);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared routines

namespace {

// The characters a field keeps: the blank, digits, letters and the 32 signs; a table for ASCII.
struct TabelaAdmitidos {
    bool Admitido[128] = {};
    TabelaAdmitidos()
    {
        for (int c = 0; c < 128; ++c)
            Admitido[c] = CaractereAdmitido(ushort(c));
    }
};

// One character of a field: in capitals, and an accented capital folded or anything outside
// the allowed set blanked.
QChar NormalizaCaractere(QChar c)
{
    static const TabelaAdmitidos tabela;
    const ushort u = c.unicode();
    if (u < 128) {
        if (u >= 'a' && u <= 'z')
            return QChar(ushort(u - 'a' + 'A'));
        return tabela.Admitido[u] ? c : QChar(u' ');
    }
    const QChar maiuscula = c.toUpper();
    if (maiuscula.unicode() < 128 && tabela.Admitido[maiuscula.unicode()])
        return maiuscula;
    return SemAcento(maiuscula);
}

} // namespace

QString FormatarCampo(const QString &ATexto, int ALargura, bool AAlinhadoEsquerda,
                      QChar APreenchimento)
{
    // Trimmed of blanks (anything up to the space) at both ends, then cut to the width on the
    // side away from the alignment and filled on the other; every kept character is normalised
    // (the normalisation keeps one character for one, so cutting first gives the same field).
    const QChar preenchimento =
        LetraOuDigito(APreenchimento.unicode()) ? APreenchimento.toUpper() : QChar(u' ');
    const QChar *dados = ATexto.constData();
    int inicio = 0, fim = int(ATexto.size());
    while (inicio < fim && dados[inicio].unicode() <= ' ')
        ++inicio;
    while (fim > inicio && dados[fim - 1].unicode() <= ' ')
        --fim;
    const int largura = std::max(ALargura, 0);
    const int copia = std::min(fim - inicio, largura);
    const int origem = AAlinhadoEsquerda ? inicio : fim - copia;
    QString resultado(largura, Qt::Uninitialized);
    std::fill(resultado.data(), resultado.data() + largura, preenchimento);
    QChar *destino = resultado.data() + (AAlinhadoEsquerda ? 0 : largura - copia);
    for (int i = 0; i < copia; ++i)
        destino[i] = NormalizaCaractere(dados[origem + i]);
    return resultado;
}

QString Modulo10(QStringView ADigitos)
{
    return TextoDigito((10 - SomaModulo10(ADigitos) % 10) % 10);
}

QString Modulo11(QStringView ADigitos, int APesoMaximo, bool AResto)
{
    const int resto = SomaModulo11(ADigitos, APesoMaximo) % 11;
    if (AResto)
        return TextoNumero(resto);
    const int digito = 11 - resto;
    return TextoDigito(digito > 9 ? 0 : digito);
}

QString Modulo10(const orlex::banking::TDigitos &ADigitos)
{
    return Modulo10(ADigitos.View());
}

QString Modulo11(const orlex::banking::TDigitos &ADigitos, int APesoMaximo, bool AResto)
{
    return Modulo11(ADigitos.View(), APesoMaximo, AResto);
}

QString Modulo11RestoZeroUm(const orlex::banking::TDigitos &ADigitos, int ABase, bool AResto)
{
    return Modulo11RestoZeroUm(ADigitos.View(), ABase, AResto);
}

QString Modulo11Simples(const QString &ADigitos)
{
    return Modulo11(ADigitos, 9, false);
}

QString Modulo10Pesos(const QString &ADigitos)
{
    static const char pesos[] = "019731973197319731973";
    ExigeDigitos(ADigitos);
    if (ADigitos.size() > 21)
        throw EConvertError(
            QStringLiteral("\"%1\" excede os 21 dígitos do módulo 10 com pesos").arg(ADigitos));
    int soma = 0;
    for (int i = 0; i < ADigitos.size(); ++i)
        soma += ValorDigito(ADigitos, i) * (pesos[i] - '0');
    return TextoDigito(soma % 10);
}

QString Modulo11RestoZeroUm(QStringView ADigitos, int ABase, bool AResto)
{
    const int resto = SomaModulo11(ADigitos, ABase) % 11;
    if (AResto)
        return TextoNumero(resto);
    if (resto == 0)
        return TextoDigito(1);
    if (resto == 1)
        return TextoDigito(0);
    return TextoNumero(11 - resto);
}

QString RemoverZerosEsquerda(const QString &ATexto)
{
    for (int i = 0; i < ATexto.size(); ++i) {
        const ushort c = ATexto.at(i).unicode();
        if (c == '-' || (c >= '1' && c <= '9'))
            return ATexto.mid(i);
    }
    return QString();
}

QString AplicarMascara(const QString &AMascara, const QString &ATexto)
{
    // The sections: the mask, then whether the text holds the literals, then the blank.
    QList<int> separadores;
    for (int i = 0; i < AMascara.size(); ++i) {
        if (AMascara.at(i) == u'\\')
            ++i;
        else if (AMascara.at(i) == u';')
            separadores << i;
    }
    const QString mascara = separadores.isEmpty() ? AMascara : AMascara.left(separadores[0]);
    bool salvaLiterais = true;
    QChar branco = u'_';
    if (separadores.size() >= 1) {
        const int fim = separadores.size() >= 2 ? separadores[1] : int(AMascara.size());
        salvaLiterais =
            AMascara.mid(separadores[0] + 1, fim - separadores[0] - 1) != QLatin1String("0");
    }
    if (separadores.size() >= 2 && separadores[1] + 1 < AMascara.size())
        branco = AMascara.at(separadores[1] + 1);

    struct Posicao {
        bool Entrada;
        QChar Caractere; // the literal, for a literal position
        int Caixa;       // 1 capitals, -1 small letters, 0 as typed
    };
    static const QString entradas = QStringLiteral("09#LlAaCc");
    std::vector<Posicao> posicoes;
    bool direita = false;
    int caixa = 0;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == u'!') {
            direita = true;
        } else if (c == u'<' && i + 1 < mascara.size() && mascara.at(i + 1) == u'>') {
            caixa = 0;
            ++i;
        } else if (c == u'>') {
            caixa = 1;
        } else if (c == u'<') {
            caixa = -1;
        } else if (c == u'\\' && i + 1 < mascara.size()) {
            posicoes.push_back({false, mascara.at(++i), 0});
        } else if (entradas.contains(c)) {
            posicoes.push_back({true, QChar(), caixa});
        } else {
            posicoes.push_back({false, c == u'_' ? QChar(u' ') : c, 0});
        }
    }

    // The characters that go into the input positions.
    QString caracteres;
    if (salvaLiterais) {
        int j = 0;
        for (const Posicao &p : posicoes) {
            if (j >= ATexto.size())
                break;
            if (!p.Entrada) {
                if (ATexto.at(j) == p.Caractere)
                    ++j;
                continue;
            }
            caracteres += ATexto.at(j++);
        }
    } else {
        caracteres = ATexto;
    }
    int entradasTotal = 0;
    for (const Posicao &p : posicoes)
        entradasTotal += p.Entrada;
    caracteres = caracteres.left(entradasTotal);
    const int faltam = entradasTotal - int(caracteres.size());
    if (direita)
        caracteres.prepend(QString(faltam, branco));
    else
        caracteres.append(QString(faltam, branco));

    QString resultado;
    int k = 0;
    for (const Posicao &p : posicoes) {
        if (!p.Entrada) {
            resultado += p.Caractere;
            continue;
        }
        QChar c = caracteres.at(k++);
        resultado += p.Caixa > 0 ? c.toUpper() : p.Caixa < 0 ? c.toLower() : c;
    }
    return resultado;
}

namespace {

// The due-date factor as a number (see FatorVencimento).
int64_t FatorVencimentoNumero(TDateTime AData)
{
    // The factor counts days from 07/10/1997; having reached 9999 on 21/02/2025 it started again
    // at 1000 on 22/02/2025.
    // The days of 07/10/1997 and 22/02/2025 (EncodeDate of each). The bases are whole days, so a
    // date is before a base exactly when its day is, and from the first base on the day is the
    // date's whole part.
    constexpr int64_t base1997 = 35710, base2025 = 45710;
    if (AData == 0)
        throw EConvertError(QStringLiteral("Data de vencimento não informada"));
    if (!(AData >= double(base1997)))
        throw EConvertError(QStringLiteral("Data de vencimento %1 anterior a 07/10/1997, a base "
                                           "do fator de vencimento")
                                .arg(DataTexto(AData)));
    const int64_t dia = int64_t(AData);
    return dia >= base2025 ? dia - base2025 + 1000 : dia - base1997;
}

} // namespace

QString FatorVencimento(TDateTime AData)
{
    return QString::number(FatorVencimentoNumero(AData));
}

namespace orlex::banking {

QString Campo(const QString &AValor, int ALargura)
{
    return FormatarCampo(AValor, ALargura, false, u'0');
}

namespace {

// A value of digits only (blanks around them allowed) that fits the width, zero-filled to it
// in the ALargura characters of ADestino; false for anything else (the checked forms then say
// why; ADestino may hold part of the field then). One walk from the last digit leftwards: the
// field's digits, then only zeros beyond its width.
bool CampoDeDigitos(QStringView AValor, int ALargura, char16_t *ADestino)
{
    const char16_t *inicio = AValor.utf16();
    const char16_t *fim = inicio + AValor.size();
    while (inicio < fim && *inicio <= u' ')
        ++inicio;
    while (fim > inicio && fim[-1] <= u' ')
        --fim;
    if (inicio == fim || ALargura < 0)
        return false;
    char16_t *saida = ADestino + ALargura;
    while (fim > inicio) {
        const char16_t c = *--fim;
        if (unsigned(c - u'0') > 9)
            return false;
        if (saida > ADestino)
            *--saida = c;
        else if (c != u'0')
            return false;
    }
    while (saida > ADestino)
        *--saida = u'0';
    return true;
}

bool CampoDeDigitos(const QString &AValor, int ALargura, QString &ACampo)
{
    QString campo(std::max(ALargura, 0), Qt::Uninitialized);
    if (!CampoDeDigitos(AValor, ALargura, reinterpret_cast<char16_t *>(campo.data())))
        return false;
    ACampo = std::move(campo);
    return true;
}

} // namespace

QString CampoNumerico(const QString &ANomeCampo, const QString &AValor, int ALargura)
{
    QString campo;
    if (CampoDeDigitos(AValor, ALargura, campo))
        return campo;
    const QString normalizado =
        FormatarCampo(AValor, std::max(int(AValor.size()), ALargura), false, u'0');
    for (QChar c : normalizado)
        if (c.unicode() < '0' || c.unicode() > '9')
            throw EConvertError(
                QStringLiteral("Campo %1 inválido: \"%2\" não é numérico").arg(ANomeCampo, AValor));
    if (RemoverZerosEsquerda(normalizado).size() > ALargura)
        throw EConvertError(QStringLiteral("Campo %1 inválido: \"%2\" excede %3 dígitos")
                                .arg(ANomeCampo, AValor)
                                .arg(ALargura));
    return normalizado.right(ALargura);
}

TDigitos DigitosNumericos(const QString &ANomeCampo, QStringView AValor, int ALargura)
{
    TDigitos campo;
    char16_t *destino = campo.Reserva(ALargura);
    if (destino && CampoDeDigitos(AValor, ALargura, destino))
        return campo;
    return TDigitos(CampoNumerico(ANomeCampo, AValor.toString(), ALargura));
}

const QString &Valor(const TblTitulo *ATitulo, TCampoTitulo ACampo)
{
    const TblCedente *cedente = ATitulo->Cedente();
    // The account (made on first use) is read only for its own fields.
    const auto conta = [cedente] { return cedente->ContaBancaria(); };
    switch (ACampo) {
    case cCodigoAgencia:
        return conta()->CodigoAgencia();
    case cDigitoAgencia:
        return conta()->DigitoAgencia();
    case cPostoAgencia:
        return conta()->PostoAgencia();
    case cNumeroConta:
        return conta()->NumeroConta();
    case cDigitoConta:
        return conta()->DigitoConta();
    case cBancoCorrespondente:
        return conta()->BancoCorrespondente();
    case cCodigoAgenciaCorrespondente:
        return conta()->CodigoAgenciaCorrespondente();
    case cTipoConta:
        return conta()->TipoConta();
    case cTipoContrato:
        return conta()->TipoContrato();
    case cNumeroContrato:
        return conta()->NumeroContrato();
    case cDigitoContrato:
        return conta()->DigitoContrato();
    case cUsoBanco:
        return conta()->UsoBanco();
    case cCodigoCedente:
        return cedente->CodigoCedente();
    case cDigitoCodigoCedente:
        return cedente->DigitoCodigoCedente();
    case cCodigoConvenio:
        return cedente->CodigoConvenio();
    case cCodigoEmpresaBanco:
        return cedente->CodigoEmpresaBanco();
    case cNossoNumero:
        return ATitulo->NossoNumero();
    case cCarteira:
        return ATitulo->Carteira();
    case cParcela:
        return ATitulo->Parcela();
    case cDataJuliana:
        return ATitulo->DataJuliana();
    case cNumeroDocumento:
        return ATitulo->NumeroDocumento();
    }
    static const QString nenhum;
    return nenhum;
}

QString NomeCampo(TCampoTitulo ACampo)
{
    static const char *const nomes[] = {"CodigoAgencia",
                                        "DigitoAgencia",
                                        "PostoAgencia",
                                        "NumeroConta",
                                        "DigitoConta",
                                        "BancoCorrespondente",
                                        "CodigoAgenciaCorrespondente",
                                        "TipoConta",
                                        "TipoContrato",
                                        "NumeroContrato",
                                        "DigitoContrato",
                                        "UsoBanco",
                                        "CodigoCedente",
                                        "DigitoCodigoCedente",
                                        "CodigoConvenio",
                                        "CodigoEmpresaBanco",
                                        "NossoNumero",
                                        "Carteira",
                                        "Parcela",
                                        "DataJuliana",
                                        "NumeroDocumento"};
    return QLatin1String(nomes[ACampo]);
}

TDigitos::TDigitos(QStringView ATexto)
    : FTamanho(int(std::min<qsizetype>(ATexto.size(), Capacidade)))
{
    std::copy(ATexto.utf16(), ATexto.utf16() + FTamanho, FDigitos);
}

void TDigitos::JuncaoLonga(qsizetype ATamanho)
{
    throw EConvertError(
        QStringLiteral("Junção de %1 dígitos acima de %2").arg(ATamanho).arg(Capacidade));
}

char16_t *TDigitos::Reserva(int ALargura)
{
    if (ALargura < 0 || ALargura > Capacidade)
        return nullptr;
    FTamanho = ALargura;
    return FDigitos;
}

TDigitos DigitosCampo(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    const QString &valor = Valor(ATitulo, ACampo);
    TDigitos campo;
    char16_t *destino = campo.Reserva(ALargura);
    if (!destino)
        throw EConvertError(QStringLiteral("Campo %1: largura %2 acima de %3 dígitos")
                                .arg(NomeCampo(ACampo))
                                .arg(ALargura)
                                .arg(TDigitos::Capacidade));
    if (CampoDeDigitos(valor, ALargura, destino))
        return campo;
    const bool obrigatorio = ACampo == cNossoNumero || ACampo == cCodigoAgencia ||
                             ACampo == cNumeroConta || ACampo == cCodigoCedente;
    if (obrigatorio && QStringView(valor).trimmed().isEmpty())
        throw EConvertError(
            QStringLiteral("Campo %1 inválido: não foi informado").arg(NomeCampo(ACampo)));
    // A value of blanks only (up to the space) is zeros, as CampoNumerico makes it.
    if (std::all_of(valor.cbegin(), valor.cend(), [](QChar c) { return c.unicode() <= ' '; })) {
        std::fill(destino, destino + ALargura, u'0');
        return campo;
    }
    return TDigitos(CampoNumerico(NomeCampo(ACampo), valor, ALargura));
}

QString Campo(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    return FormatarCampo(Valor(ATitulo, ACampo), ALargura, false, u'0');
}

QString CampoBrancos(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    return FormatarCampo(Valor(ATitulo, ACampo), ALargura, false, u' ');
}

QString CampoEsquerda(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    return FormatarCampo(Valor(ATitulo, ACampo), ALargura, true, u' ');
}

QString CodigoCedente7(const TblTitulo *ATitulo)
{
    const QString codigo = ATitulo->Cedente()->CodigoCedente();
    return FormatarCampo(codigo, std::max(7, int(codigo.trimmed().size())), false, u'0');
}

QString UsoBancoAparado(const TblTitulo *ATitulo)
{
    return ATitulo->Cedente()->ContaBancaria()->UsoBanco().trimmed();
}

void UsoBancoSeDefinido(const TblTitulo *ATitulo, int ALargura, QString &AUsoBanco)
{
    if (!UsoBancoAparado(ATitulo).isEmpty())
        AUsoBanco = Campo(ATitulo, cUsoBanco, ALargura);
}

QString AnoTitulo(const TblTitulo *ATitulo)
{
    TDateTime data = ATitulo->DataDocumento();
    if (data == 0)
        data = ATitulo->DataProcessamento();
    if (data == 0)
        data = Date();
    return QString::asprintf("%02d", YearOf(data) % 100);
}

QString DigitoP(QStringView ADigitos)
{
    const int resto = SomaModulo11(ADigitos, 7) % 11;
    if (resto == 1)
        return QStringLiteral("P");
    if (resto == 0)
        return QStringLiteral("0");
    return QString::number(11 - resto);
}

QString DigitosChaveAsbace(QStringView ADigitos)
{
    // d1: modulo 10 whose products of 10 or more count minus 9.
    ExigeDigitos(ADigitos);
    const char16_t *d = ADigitos.utf16();
    const qsizetype n = ADigitos.size();
    int soma = 0;
    int peso = 2;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const int produto = (d[i] - u'0') * peso;
        soma += produto >= 10 ? produto - 9 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    int d1 = (10 - soma % 10) % 10;
    // d2: the rest of modulo 11 with base 7 over the digits followed by d1 (weight 2, the digits
    // then 3 to 7 and 2 again from the right); a rest of 1 raises d1 and tries again (two values
    // of d1 never leave the same rest).
    int somaDigitos = 0;
    peso = 3;
    for (qsizetype i = n - 1; i >= 0; --i) {
        somaDigitos += (d[i] - u'0') * peso;
        peso = peso >= 7 ? 2 : peso + 1;
    }
    int resto = (somaDigitos + 2 * d1) % 11;
    if (resto == 1) {
        d1 = (d1 + 1) % 10;
        resto = (somaDigitos + 2 * d1) % 11;
    }
    const int d2 = resto == 0 ? 0 : 11 - resto;
    if (d2 > 9)
        return QString::number(d1) + QString::number(d2);
    const QChar digitos[2] = {QChar(u'0' + d1), QChar(u'0' + d2)};
    return QString(digitos, 2);
}

void RecusaRemessa(const QString &ACodigo, const QString &ANome)
{
    throw Exception(
        QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
            .arg(ACodigo, ANome));
}

void RecusaRetorno(const QString &ACodigo, const QString &ANome, bool AMensagemRemessa)
{
    const QString mensagem =
        AMensagemRemessa
            ? QStringLiteral("Processamento de arquivo remessa não está disponível para o banco "
                             "%1 - %2")
            : QStringLiteral("Processamento de arquivo retorno não está disponível para o banco "
                             "%1 - %2");
    throw Exception(mensagem.arg(ACodigo, ANome));
}

} // namespace orlex::banking

// ---------------------------------------------------------------------------------------------
// Registry and dispatch

namespace {

struct RegistroBancos {
    std::vector<std::pair<QString, TblRegrasBancoFactory>> Classes;
    // The classes named "TblBanco" and three digits, by their code: the lookup of every title
    // reads one slot, without a scan.
    TblRegrasBancoFactory PorCodigo[1000] = {};
    // One rule object of each such class, made on its first call and shared by the calls of
    // the title's dispatch after it (the classes hold no state).
    std::unique_ptr<TblRegrasBanco> Regras[1000];
};

RegistroBancos &Registro()
{
    static RegistroBancos registro;
    return registro;
}

// The code of a class name "TblBanco" followed by three digits (any case), else -1.
int CodigoDaClasse(QStringView ANome)
{
    if (ANome.size() != 11 || !ANome.left(8).startsWith(u"TblBanco", Qt::CaseInsensitive))
        return -1;
    int codigo = 0;
    for (qsizetype i = 8; i < 11; ++i) {
        const unsigned d = unsigned(ANome[i].unicode()) - '0';
        if (d > 9)
            return -1;
        codigo = codigo * 10 + int(d);
    }
    return codigo;
}

} // namespace

namespace orlex::banking {
void RegistraClasseBanco(const QString &AClassName, TblRegrasBancoFactory AFactory)
{
    RegistroBancos &registro = Registro();
    for (const auto &classe : registro.Classes)
        if (classe.first.compare(AClassName, Qt::CaseInsensitive) == 0)
            return;
    registro.Classes.emplace_back(AClassName, AFactory);
    const int codigo = CodigoDaClasse(AClassName);
    if (codigo >= 0)
        registro.PorCodigo[codigo] = AFactory;
}
} // namespace orlex::banking

void RegisterBancoClass(const QString &AClassName, TblRegrasBancoFactory AFactory)
{
    RegisterBoletoBanks();
    orlex::banking::RegistraClasseBanco(AClassName, AFactory);
}

TblRegrasBancoFactory FindBancoClass(const QString &AClassName)
{
    RegisterBoletoBanks();
    RegistroBancos &registro = Registro();
    const int codigo = CodigoDaClasse(AClassName);
    if (codigo >= 0)
        return registro.PorCodigo[codigo];
    for (const auto &classe : registro.Classes)
        if (classe.first.compare(AClassName, Qt::CaseInsensitive) == 0)
            return classe.second;
    return nullptr;
}

QStringList RegisteredBancoClasses()
{
    RegisterBoletoBanks();
    RegistroBancos &registro = Registro();
    QStringList nomes;
    for (const auto &classe : registro.Classes)
        nomes << classe.first;
    return nomes;
}

namespace {

// A bank code of three ASCII digits as a number, else -1.
int CodigoNumerico(QStringView ACodigo)
{
    if (ACodigo.size() != 3)
        return -1;
    int codigo = 0;
    for (QChar c : ACodigo) {
        const unsigned d = unsigned(c.unicode()) - '0';
        if (d > 9)
            return -1;
        codigo = codigo * 10 + int(d);
    }
    return codigo;
}

// The code through FormatarCampo to three digits; three digits stay the same text.
QString CodigoTresDigitos(const QString &ACodigo)
{
    return CodigoNumerico(ACodigo) >= 0 ? ACodigo : FormatarCampo(ACodigo, 3, false, u'0');
}

TblRegrasBancoFactory ClasseDoCodigo(const QString &AChave)
{
    const int codigo = CodigoNumerico(AChave);
    if (codigo < 0)
        return FindBancoClass(QStringLiteral("TblBanco") + AChave);
    RegisterBoletoBanks();
    return Registro().PorCodigo[codigo];
}

} // namespace

std::unique_ptr<TblRegrasBanco> CriarRegrasBanco(const QString &ACodigo, const QString &AMetodo,
                                                 const QString &ASemClasse,
                                                 const QString &ASemMetodo,
                                                 const QString &ACodigoMensagem)
{
    const QString chave = CodigoTresDigitos(ACodigo);
    const QString codigo = ACodigoMensagem.isEmpty() ? chave : ACodigoMensagem;
    TblRegrasBancoFactory criar = ClasseDoCodigo(chave);
    if (!criar)
        throw Exception(ASemClasse.arg(codigo));
    std::unique_ptr<TblRegrasBanco> regras = criar();
    if (!regras->PublicaMetodo(AMetodo))
        throw Exception(ASemMetodo.arg(codigo));
    return regras;
}

namespace {

// The rule object for one call of a title's dispatch, with the checks and messages of
// CriarRegrasBanco: the registry's shared object of a class registered by its code, else a new
// one kept in AProprio for the call.
TblRegrasBanco &RegrasDaChamada(const QString &ACodigo, const QString &AMetodo,
                                const QString &ASemClasse, const QString &ASemMetodo,
                                const QString &ACodigoMensagem,
                                std::unique_ptr<TblRegrasBanco> &AProprio)
{
    const int numero = CodigoNumerico(ACodigo);
    if (numero < 0) {
        AProprio = CriarRegrasBanco(ACodigo, AMetodo, ASemClasse, ASemMetodo, ACodigoMensagem);
        return *AProprio;
    }
    RegisterBoletoBanks();
    RegistroBancos &registro = Registro();
    std::unique_ptr<TblRegrasBanco> &regras = registro.Regras[numero];
    if (!regras) {
        TblRegrasBancoFactory criar = registro.PorCodigo[numero];
        if (!criar)
            throw Exception(ASemClasse.arg(ACodigoMensagem.isEmpty() ? ACodigo : ACodigoMensagem));
        regras = criar();
    }
    if (!regras->PublicaMetodo(AMetodo))
        throw Exception(ASemMetodo.arg(ACodigoMensagem.isEmpty() ? ACodigo : ACodigoMensagem));
    return *regras;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Address, bank, account and parties

void TblEndereco::Assign(const TblEndereco *AEndereco)
{
    SetRua(AEndereco->Rua());
    SetNumero(AEndereco->Numero());
    SetComplemento(AEndereco->Complemento());
    SetBairro(AEndereco->Bairro());
    SetCidade(AEndereco->Cidade());
    SetEstado(AEndereco->Estado());
    SetCEP(AEndereco->CEP());
    SetEMail(AEndereco->EMail());
}

void TblBanco::SetCodigo(const QString &value)
{
    // Three digits are stored as they are (the common case, without formatting).
    if (value.size() == 3 && unsigned(value.at(0).unicode()) - '0' <= 9 &&
        unsigned(value.at(1).unicode()) - '0' <= 9 && unsigned(value.at(2).unicode()) - '0' <= 9) {
        if (CodigoIgual(value, "000"))
            FCodigo = QString();
        else
            FCodigo = value;
        return;
    }
    const QString codigo = FormatarCampo(value, 3, false, u'0');
    FCodigo = codigo == QLatin1String("000") ? QString() : codigo;
}

QString TblBanco::Digito() const
{
    return FCodigo.isEmpty() ? QString() : Modulo11(FCodigo, 9, false);
}

QString TblBanco::Nome() const
{
    std::unique_ptr<TblRegrasBanco> propria;
    return RegrasDaChamada(CodigoTresDigitos(FCodigo), QStringLiteral("GetNomeBanco"),
                           QStringLiteral("O banco %1 não está disponível"),
                           QStringLiteral("O nome do banco %1 não está disponível"), QString(),
                           propria)
        .GetNomeBanco();
}

void TblBanco::Assign(const TblBanco *ABanco)
{
    SetCodigo(ABanco->Codigo());
}

TblContaBancaria::TblContaBancaria() = default;

TblContaBancaria::~TblContaBancaria() = default;

void TblContaBancaria::Assign(const TblContaBancaria *AContaBancaria)
{
    // The correspondent bank, CIP, the responsibility flag and the two print rules belong to
    // the account's configuration and stay as they are.
    FBanco.Assign(AContaBancaria->Banco());
    SetCodigoAgencia(AContaBancaria->CodigoAgencia());
    SetDigitoAgencia(AContaBancaria->DigitoAgencia());
    SetPostoAgencia(AContaBancaria->PostoAgencia());
    SetNumeroConta(AContaBancaria->NumeroConta());
    SetDigitoConta(AContaBancaria->DigitoConta());
    SetNomeCliente(AContaBancaria->NomeCliente());
    SetTipoConta(AContaBancaria->TipoConta());
    SetUsoBanco(AContaBancaria->UsoBanco());
    SetTipoContrato(AContaBancaria->TipoContrato());
    SetNumeroContrato(AContaBancaria->NumeroContrato());
    SetDigitoContrato(AContaBancaria->DigitoContrato());
}

TblPessoa::TblPessoa() = default;

TblPessoa::TblPessoa(TblContaBancaria *AConta) : FContaBancaria(AConta) {}

TblPessoa::~TblPessoa() = default;

void TblPessoa::Assign(const TblPessoa *APessoa)
{
    SetTipoInscricao(APessoa->TipoInscricao());
    SetNumeroCPFCGC(APessoa->NumeroCPFCGC());
    SetNome(APessoa->Nome());
    SetEnderecoCedente(APessoa->EnderecoCedente());
    SetRazaoSocial(APessoa->RazaoSocial());
    // A part that neither party has made stays unmade; otherwise the copy takes the other's
    // part, or an empty one's (an assignment keeps some fields of the target as they are).
    if (APessoa->FEndereco || FEndereco) {
        static const TblEndereco semEndereco;
        Endereco()->Assign(APessoa->FEndereco ? APessoa->FEndereco.get() : &semEndereco);
    }
    if (APessoa->FContaBancaria || FContaBancaria) {
        static const TblContaBancaria semConta;
        ContaBancaria()->Assign(APessoa->FContaBancaria ? APessoa->FContaBancaria : &semConta);
    }
}

TblCedente::TblCedente() : TblPessoa(&FContaCedente) {}

TblCedente::~TblCedente() = default;

void TblCedente::Assign(const TblCedente *ACedente)
{
    TblPessoa::Assign(ACedente);
    SetCodigoConvenio(ACedente->CodigoConvenio());
    // The company's code at the bank goes into the free field of banks 653 and 341 (special
    // portfolios): a copy without it would give another bar code.
    SetCodigoEmpresaBanco(ACedente->CodigoEmpresaBanco());
    SetCodigoCedente(ACedente->CodigoCedente());
    SetDigitoCodigoCedente(ACedente->DigitoCodigoCedente());
    SetLinhaDigitavelRecibPagador(ACedente->LinhaDigitavelRecibPagador());
    SetCedente7posicoes(ACedente->Cedente7posicoes());
}

// ---------------------------------------------------------------------------------------------
// Title

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define BL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_ASAN 1
#endif
#endif

// Blocks of titles. Each place in a block is a header naming its block, then the title; a
// block hands out its places in order first, then those given back (a list through the freed
// places). The blocks with a free place are listed; a block whose last title is freed is
// released unless it is the only block listed. The library runs on one thread.
class TBlocosTitulos {
public:
    static constexpr size_t Lugar = (sizeof(TblTitulo) + 15) / 16 * 16;
    static_assert(alignof(TblTitulo) <= 16);
    static constexpr int Lugares = 64;

    void *Aloca()
    {
        if (!FComLugar)
            Lista(NovoBloco());
        Bloco *bloco = FComLugar;
        Cabecalho *lugar;
        if (bloco->Livres) {
            lugar = bloco->Livres;
            Desenvenena(lugar);
            bloco->Livres = lugar->Proximo;
        } else {
            lugar = bloco->EmIndice(bloco->Usados++);
        }
        lugar->Dono = bloco;
        if (++bloco->Vivos == Lugares)
            Retira(bloco);
        return lugar + 1;
    }

    void Libera(void *ATitulo)
    {
        Cabecalho *lugar = static_cast<Cabecalho *>(ATitulo) - 1;
        Bloco *bloco = lugar->Dono;
        if (bloco->Vivos-- == Lugares)
            Lista(bloco);
        if (bloco->Vivos == 0 && (bloco->Anterior || bloco->Proximo)) {
            Retira(bloco);
            ::operator delete(bloco);
            return;
        }
        lugar->Proximo = bloco->Livres;
        bloco->Livres = lugar;
        Envenena(lugar);
    }

private:
    struct Bloco;
    struct alignas(16) Cabecalho {
        union {
            Bloco *Dono;        // while the place holds a title
            Cabecalho *Proximo; // while it is free
        };
    };
    static_assert(sizeof(Cabecalho) == 16);
    static constexpr size_t Passo = sizeof(Cabecalho) + Lugar;
    struct alignas(16) Bloco {
        Bloco *Anterior = nullptr;
        Bloco *Proximo = nullptr;
        Cabecalho *Livres = nullptr;
        int Usados = 0;
        int Vivos = 0;
        Cabecalho *EmIndice(int AIndice)
        {
            return reinterpret_cast<Cabecalho *>(reinterpret_cast<char *>(this + 1) +
                                                 size_t(AIndice) * Passo);
        }
    };

    static Bloco *NovoBloco()
    {
        void *memoria = ::operator new(sizeof(Bloco) + Lugares * Passo);
        return new (memoria) Bloco;
    }
    void Lista(Bloco *ABloco)
    {
        ABloco->Anterior = nullptr;
        ABloco->Proximo = FComLugar;
        if (FComLugar)
            FComLugar->Anterior = ABloco;
        FComLugar = ABloco;
    }
    void Retira(Bloco *ABloco)
    {
        if (ABloco->Anterior)
            ABloco->Anterior->Proximo = ABloco->Proximo;
        else
            FComLugar = ABloco->Proximo;
        if (ABloco->Proximo)
            ABloco->Proximo->Anterior = ABloco->Anterior;
        ABloco->Anterior = ABloco->Proximo = nullptr;
    }
    // Under AddressSanitizer a free place is poisoned but for its link, so that a use of a
    // freed title is reported as with the allocator's own memory.
    static void Envenena([[maybe_unused]] Cabecalho *ALugar)
    {
#if defined(BL_ASAN)
        ASAN_POISON_MEMORY_REGION(ALugar + 1, Lugar);
#endif
    }
    static void Desenvenena([[maybe_unused]] Cabecalho *ALugar)
    {
#if defined(BL_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(ALugar + 1, Lugar);
#endif
    }

    Bloco *FComLugar = nullptr;
};

TBlocosTitulos &BlocosTitulos()
{
    static TBlocosTitulos blocos;
    return blocos;
}

} // namespace

void *TblTitulo::operator new(size_t ATamanho)
{
    if (ATamanho != sizeof(TblTitulo))
        return ::operator new(ATamanho);
    return BlocosTitulos().Aloca();
}

void TblTitulo::operator delete(void *ATitulo, size_t ATamanho)
{
    if (ATamanho != sizeof(TblTitulo))
        ::operator delete(ATitulo);
    else if (ATitulo)
        BlocosTitulos().Libera(ATitulo);
}

TblTitulo::TblTitulo(TComponent *AOwner) : TComponent(AOwner) {}

TblTitulo::~TblTitulo() = default;

TblPessoa *TblTitulo::SacadoAvalista() const
{
    if (!FSacadoAvalista)
        FSacadoAvalista = std::make_unique<TblPessoa>();
    return FSacadoAvalista.get();
}

TQrCodePIX *TblTitulo::QRCodePix() const
{
    if (!FQRCodePix)
        FQRCodePix = std::make_unique<TQrCodePIX>();
    return FQRCodePix.get();
}

TEmissaoQrCode *TblTitulo::EmissaoQrCode() const
{
    if (!FEmissaoQrCode)
        FEmissaoQrCode = std::make_unique<TEmissaoQrCode>();
    return FEmissaoQrCode.get();
}

void TblTitulo::Assign(const TblTitulo *ATitulo)
{
    // DataJuliana, ChaveASBACE, the PIX members and TipoImpressaoBoleto stay as they are.
    SetOcorrenciaOriginal(ATitulo->OcorrenciaOriginal());
    SetTipoOcorrencia(ATitulo->TipoOcorrencia());
    SetMotivoRejeicaoComando(ATitulo->MotivoRejeicaoComando());
    FCedente.Assign(ATitulo->Cedente());
    FSacado.Assign(ATitulo->Sacado());
    if (ATitulo->FSacadoAvalista || FSacadoAvalista) {
        static const TblPessoa semAvalista;
        SacadoAvalista()->Assign(ATitulo->FSacadoAvalista ? ATitulo->FSacadoAvalista.get()
                                                          : &semAvalista);
    }
    SetLocalPagamento(ATitulo->LocalPagamento());
    SetSeuNumero(ATitulo->SeuNumero());
    SetNossoNumero(ATitulo->NossoNumero());
    SetNumeroDocumento(ATitulo->NumeroDocumento());
    SetCarteira(ATitulo->Carteira());
    SetAceiteDocumento(ATitulo->AceiteDocumento());
    SetImprimeComprovanteEntrega(ATitulo->ImprimeComprovanteEntrega());
    SetImprimeFichaRegistro(ATitulo->ImprimeFichaRegistro());
    SetEspecieDocumento(ATitulo->EspecieDocumento());
    SetDataProcessamento(ATitulo->DataProcessamento());
    SetDataDocumento(ATitulo->DataDocumento());
    SetDataVencimento(ATitulo->DataVencimento());
    SetDataOcorrencia(ATitulo->DataOcorrencia());
    SetDataCredito(ATitulo->DataCredito());
    SetDataAbatimento(ATitulo->DataAbatimento());
    SetDataDesconto(ATitulo->DataDesconto());
    SetDataMoraJuros(ATitulo->DataMoraJuros());
    SetDataProtesto(ATitulo->DataProtesto());
    SetDataBaixa(ATitulo->DataBaixa());
    SetValorDocumento(ATitulo->ValorDocumento());
    SetValorDespesaCobranca(ATitulo->ValorDespesaCobranca());
    SetValorAbatimento(ATitulo->ValorAbatimento());
    SetValorDesconto(ATitulo->ValorDesconto());
    SetValorMoraJuros(ATitulo->ValorMoraJuros());
    SetValorIOF(ATitulo->ValorIOF());
    SetValorOutrasDespesas(ATitulo->ValorOutrasDespesas());
    SetValorOutrosCreditos(ATitulo->ValorOutrosCreditos());
    if (ATitulo->FInstrucoes || FInstrucoes) {
        static const TStringList semInstrucoes;
        SetInstrucoes(ATitulo->FInstrucoes ? *ATitulo->FInstrucoes : semInstrucoes);
    }
    SetEmissaoBoleto(ATitulo->EmissaoBoleto());
    SetDescontoAbatimento(ATitulo->DescontoAbatimento());
    SetValorCobrado(ATitulo->ValorCobrado());
    SetParcela(ATitulo->Parcela());
    SetTipoIdentificadorBoleto(ATitulo->TipoIdentificadorBoleto());
    SetCobrancaRegistrada(ATitulo->CobrancaRegistrada());
    SetGeraObsevacaoPadraoVariaveis(ATitulo->GeraObsevacaoPadraoVariaveis());
}

namespace {

// The key of the title's bank and the code that its messages and bar code show: an account of
// bank 229 reads 237 there (its class is still looked up as 229).
class CodigosBancoTitulo {
public:
    explicit CodigosBancoTitulo(const TblTitulo *ATitulo)
    {
        // A stored code is three digits or empty; only another is formatted for the lookup.
        const QString &banco = ATitulo->Cedente()->ContaBancaria()->Banco()->Codigo();
        FNumero = CodigoNumerico(banco);
        if (FNumero < 0) {
            FFormatado = FormatarCampo(banco, 3, false, u'0');
            FChave = &FFormatado;
        } else {
            FChave = &banco;
        }
        static const QString bradesco = QStringLiteral("237");
        FCodigo = CodigoIgual(*FChave, "229") ? &bradesco : FChave;
    }
    const QString &Chave() const { return *FChave; }
    const QString &Codigo() const { return *FCodigo; }
    // The stored code as a number, when it is three digits; else -1.
    int Numero() const { return FNumero; }

private:
    int FNumero;
    QString FFormatado;
    const QString *FChave;
    const QString *FCodigo;
};
} // namespace

QString TblTitulo::CalcularDigitoNossoNumero() const
{
    const CodigosBancoTitulo codigos(this);
    const QString &chave = codigos.Chave();
    const QString &codigo = codigos.Codigo();
    std::unique_ptr<TblRegrasBanco> propria;
    return RegrasDaChamada(
               chave, QStringLiteral("CalcularDigitoNossoNumero"),
               QStringLiteral("Os boletos para o banco %1 não estão disponíveis"),
               QStringLiteral(
                   "O cálculo do dígito do nosso número para o banco %1 não está disponível"),
               codigo, propria)
        .CalcularDigitoNossoNumero(const_cast<TblTitulo *>(this));
}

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

// ---------------------------------------------------------------------------------------------
// Title list

TblTituloList::~TblTituloList()
{
    Clear();
}

void TblTituloList::CheckIndex(int Index, bool AllowEnd) const
{
    if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
}

int TblTituloList::Add(const TblTitulo *ATitulo)
{
    auto copia = std::make_unique<TblTitulo>(nullptr);
    copia->Assign(ATitulo);
    FItems.push_back(std::move(copia));
    return Count() - 1;
}

void TblTituloList::Insert(int Index, TblTitulo *ATitulo)
{
    CheckIndex(Index, true);
    FItems.insert(FItems.begin() + Index, std::unique_ptr<TblTitulo>(ATitulo));
}

void TblTituloList::SetItem(int Index, TblTitulo *ATitulo)
{
    CheckIndex(Index, false);
    if (FItems[size_t(Index)].get() != ATitulo)
        FItems[size_t(Index)].reset(ATitulo);
}

TblTitulo *TblTituloList::GetItem(int Index) const
{
    CheckIndex(Index, false);
    return FItems[size_t(Index)].get();
}

int TblTituloList::Remove(TblTitulo *ATitulo)
{
    const int indice = IndexOf(ATitulo);
    if (indice >= 0)
        FItems.erase(FItems.begin() + indice);
    return indice;
}

int TblTituloList::IndexOf(const TblTitulo *ATitulo) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == ATitulo)
            return int(i);
    return -1;
}

void TblTituloList::Clear()
{
    // The list is empty before the first title is freed.
    std::vector<std::unique_ptr<TblTitulo>> itens;
    itens.swap(FItems);
}

// ---------------------------------------------------------------------------------------------
// Collection batch

TblCobranca::TblCobranca(TComponent *AOwner)
    : TComponent(AOwner), FTitulos(std::make_unique<TblTituloList>())
{
}

TblCobranca::~TblCobranca() = default;

bool TblCobranca::GerarRemessa()
{
    if (FTitulos->Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de "
                                       "títulos está vazia"));
    if (FTipoMovimento != tmRemessa && FTipoMovimento != tmRemessaTeste)
        FTipoMovimento = tmRemessa;
    const QString codigo = FormatarCampo(
        FTitulos->GetItem(0)->Cedente()->ContaBancaria()->Banco()->Codigo(), 3, false, u'0');
    std::unique_ptr<TblRegrasBanco> regras = orlex::banking::RegrasDoArquivo(
        codigo, QStringLiteral("GerarRemessa"),
        QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível"));
    TStringList remessa;
    TblCobranca *cobranca = this;
    TStringList *linhas = &remessa;
    const bool gerada = regras->GerarRemessa(cobranca, linhas);
    if (gerada)
        orlex::banking::cnab::GravaRemessa(remessa, FNomeArquivo);
    return gerada;
}

bool TblCobranca::LerRetorno()
{
    FTitulos->Clear();
    QFile arquivo(FNomeArquivo);
    if (FNomeArquivo.isEmpty() || !QFileInfo(FNomeArquivo).isFile())
        throw Exception(QStringLiteral("O arquivo %1 não foi localizado").arg(FNomeArquivo));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FNomeArquivo, arquivo.errorString()));
    return orlex::banking::LerRetornoCobranca(this, arquivo.readAll());
}

namespace orlex::banking {

std::unique_ptr<TblRegrasBanco> RegrasDoArquivo(const QString &ACodigo, const QString &AMetodo,
                                                const QString &ASemMetodo)
{
    TblRegrasBancoFactory criar = FindBancoClass(QStringLiteral("TblBanco") + ACodigo);
    if (!criar)
        throw Exception(QStringLiteral("Processamento de arquivos remessa / retorno para o banco "
                                       "%1 não está disponível")
                            .arg(ACodigo));
    std::unique_ptr<TblRegrasBanco> regras = criar();
    if (!regras->PublicaMetodo(AMetodo))
        throw Exception(ASemMetodo.arg(ACodigo));
    return regras;
}

bool LerRetornoCobranca(TblCobranca *ACobranca, const QByteArray &AConteudo)
{
    ACobranca->Titulos()->Clear();
    TStringList linhas;
    cnab::CarregaLinhas(AConteudo, linhas);
    if (linhas.Count() < 3)
        return false;
    const QString cabecalho = linhas.Get(0);
    const QString nome = ACobranca->NomeArquivo();
    QString codigo;
    if (cabecalho.size() == 240) {
        ACobranca->SetLayoutArquivo(laCNAB240);
        if (cabecalho.at(142) != u'2')
            throw Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com "
                                                  "layout CNAB240"));
        codigo = cabecalho.left(3);
    } else if (cabecalho.size() == 400) {
        ACobranca->SetLayoutArquivo(laCNAB400);
        if (!cabecalho.startsWith(QLatin1String("02RETORNO01COBRANCA")))
            throw Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com "
                                                  "layout CNAB400"));
        codigo = cabecalho.mid(76, 3);
    } else {
        ACobranca->SetLayoutArquivo(laOutro);
        throw Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout "
                                              "CNAB240 ou CNAB400"));
    }
    ACobranca->SetTipoMovimento(tmRetorno);
    std::unique_ptr<TblRegrasBanco> regras = RegrasDoArquivo(
        codigo, QStringLiteral("LerRetorno"),
        QStringLiteral("O processamento de arquivo retorno do banco %1 não está disponível"));
    regras->LerRetorno(ACobranca, &linhas);
    return true;
}

QString TextoOcorrencia(TTipoOcorrencia ATipo)
{
    static const char *const textos[] = {
        "Registrar o título no banco",
        "Baixar o título no banco",
        "Debitar em conta",
        "Conceder abatimento",
        "Cancelar abatimento",
        "Conceder desconto",
        "Cancelar desconto",
        "Alterar vencimento",
        "Protestar o título",
        "Cancelar instrução de protesto",
        "Dispensar juros",
        "Alterar nome e endereço do sacado",
        nullptr, // toRemessaAlterarNumeroControle
        "Outras ocorrências de remessa",
        "Registro do título foi confirmado",
        "Registro do título foi recusado",
        "Comando recusado",
        "O título foi liquidado",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr, // 18 to 23
        "O título foi baixado",
        nullptr,
        nullptr,
        nullptr, // 25 to 27
        "Recebimento de instrução para baixar título",
        "Baixa / liquidação estornada",
        "Título em ser",
        "Recebimento de instrução para conceder abatimento",
        "Abatimento concedido",
        "Recebimento de instrução para cancelar abatimento",
        "Abatimento cancelado",
        "Recebimento de instrução para conceder desconto",
        "Desconto concedido",
        "Recebimento de instrução para cancelar desconto",
        "Desconto cancelado",
        "Recebimento de instrução para alterar dados",
        "Dados alterados",
        "Recebimento de instrução para alterar vencimento",
        "Vencimento alterado",
        nullptr,
        nullptr, // 43, 44
        "Recebimento de instrução para protestar título",
        "Título protestado",
        "Recebimento de instrução para sustar protesto",
        "Protesto sustado",
        nullptr, // 49
        "Debitado em conta",
        "Recebimento de instrução para alterar nome do sacado",
        "Nome do sacado alterado",
        "Recebimento instrução para alterar endereço do sacado",
        "Endereço do sacado alterado",
        "Título encaminhado para cartório",
        "Título retirado do cartório",
        "Recebimento de instrucão para dispensar juros",
        "Juros dispensados",
        "Manutenção de título vencido",
        "Recebimento de instrução para alterar tipo de cobrança",
        "Tipo de cobrança alterado",
        "Despesas com protesto",
        "Despesas com sustação de protesto",
        nullptr,
        nullptr,
        nullptr, // 64 to 66
        "Protesto ou sustação estornado",
        "Débito de tarifas",
        nullptr, // 69
        "Outra ocorrência de retorno",
    };
    static_assert(sizeof(textos) / sizeof(textos[0]) == toRetornoOutrasOcorrencias + 1);
    const int indice = int(ATipo);
    if (indice < 0 || indice > toRetornoOutrasOcorrencias || !textos[indice])
        return QStringLiteral("Outra ocorrência não identificada");
    return QString::fromUtf8(textos[indice]);
}

} // namespace orlex::banking

namespace {

// "Set" in the report: a text not empty after trimming, a date not 0, an amount above zero.
bool Informado(const QString &ATexto)
{
    return !ATexto.trimmed().isEmpty();
}

QString Valor(Currency AValor)
{
    return FormatFloat(QStringLiteral("#,##0.00"), AValor.ToDouble());
}

void LinhasParte(TStringList &ALinhas, const TblPessoa *APessoa, const TblCedente *ACedente)
{
    switch (APessoa->TipoInscricao()) {
    case tiPessoaFisica:
        ALinhas.Add(QStringLiteral(" Nome / CPF      : ") + APessoa->Nome() +
                    QStringLiteral(" / ") +
                    AplicarMascara(QStringLiteral("!###\\.###\\.###\\.###\\-##;0; "),
                                   APessoa->NumeroCPFCGC()));
        break;
    case tiPessoaJuridica:
        ALinhas.Add(QStringLiteral(" Nome / CNPJ     : ") + APessoa->Nome() +
                    QStringLiteral(" / ") +
                    AplicarMascara(QStringLiteral("!##\\.###\\.###\\/####\\-##;0; "),
                                   APessoa->NumeroCPFCGC()));
        break;
    default:
        ALinhas.Add(QStringLiteral(" Nome / Inscrição: ") + APessoa->Nome() +
                    QStringLiteral(" / ") + APessoa->NumeroCPFCGC());
        break;
    }
    const TblEndereco *endereco = APessoa->Endereco();
    if (Informado(endereco->Rua() + endereco->Numero() + endereco->Complemento() +
                  endereco->Bairro() + endereco->Cidade() + endereco->Estado() + endereco->CEP()))
        ALinhas.Add(QStringLiteral(" Endereço        : ") + endereco->Rua() + u' ' +
                    endereco->Numero() + u' ' + endereco->Complemento() + QStringLiteral(" - ") +
                    endereco->Bairro() + QStringLiteral(" - ") + endereco->Cidade() +
                    QStringLiteral(" - ") + endereco->Estado() + QStringLiteral(" - ") +
                    // Five digits, a hyphen and three: the postal code whole.
                    AplicarMascara(QStringLiteral("#####\\-###;0; "), endereco->CEP()));
    const TblContaBancaria *conta = APessoa->ContaBancaria();
    if (Informado(conta->Banco()->Codigo()))
        ALinhas.Add(QStringLiteral(" Banco/Ag./Conta : ") + conta->Banco()->Codigo() + u'-' +
                    conta->Banco()->Digito() + QStringLiteral(" - ") + conta->Banco()->Nome() +
                    QStringLiteral(" / ") + conta->CodigoAgencia().trimmed() +
                    QStringLiteral(" / ") + conta->NumeroConta().trimmed() + u'-' +
                    conta->DigitoConta().trimmed());
    if (ACedente && Informado(ACedente->CodigoCedente() + ACedente->DigitoCodigoCedente()))
        ALinhas.Add(QStringLiteral(" Código cedente  : ") + ACedente->CodigoCedente().trimmed() +
                    u'-' + ACedente->DigitoCodigoCedente().trimmed());
}

void LinhasTitulo(TStringList &ALinhas, const TblTitulo *ATitulo)
{
    auto texto = [&](const char *ARotulo, const QString &AValor) {
        if (Informado(AValor))
            ALinhas.Add(QString::fromUtf8(ARotulo) + AValor);
    };
    auto data = [&](const char *ARotulo, TDateTime AData) {
        if (AData != 0)
            ALinhas.Add(QString::fromUtf8(ARotulo) + DateToStr(AData));
    };
    auto valor = [&](const char *ARotulo, Currency AValor) {
        if (AValor > Currency())
            ALinhas.Add(QString::fromUtf8(ARotulo) + Valor(AValor));
    };
    ALinhas.Add(QString());
    ALinhas.Add(QStringLiteral("Tipo ocorrência  : ") +
                orlex::banking::TextoOcorrencia(ATitulo->TipoOcorrencia()));
    texto("Motivo rejeição  : ", ATitulo->MotivoRejeicaoComando());
    texto("Seu número       : ", ATitulo->SeuNumero());
    if (Informado(ATitulo->NossoNumero())) {
        QString nossoNumero = ATitulo->NossoNumero();
        if (ATitulo->Cedente()->ContaBancaria()->ImprimirDigitoBoleto() == 1)
            nossoNumero += u'-' + ATitulo->CalcularDigitoNossoNumero();
        ALinhas.Add(QStringLiteral("Nosso número     : ") + nossoNumero);
    }
    texto("Carteira         : ", ATitulo->Carteira());
    texto("Número documento : ", ATitulo->NumeroDocumento());
    data("Data documento   : ", ATitulo->DataDocumento());
    data("Data vencimento  : ", ATitulo->DataVencimento());
    data("Data ocorrência  : ", ATitulo->DataOcorrencia());
    data("Data crédito     : ", ATitulo->DataCredito());
    ALinhas.Add(QStringLiteral("Valor documento  : ") + Valor(ATitulo->ValorDocumento()));
    valor("Despesa cobrança : ", ATitulo->ValorDespesaCobranca());
    data("Abatimento até   : ", ATitulo->DataAbatimento());
    valor("Valor abatimento : ", ATitulo->ValorAbatimento());
    if (ATitulo->ValorDesconto() > Currency()) {
        if (ATitulo->DataDesconto() != 0) {
            data("Desconto até     : ", ATitulo->DataDesconto());
            valor("Vr. desconto/dia : ", ATitulo->ValorDesconto());
        } else {
            valor("Valor desconto   : ", ATitulo->ValorDesconto());
        }
    }
    if (ATitulo->ValorMoraJuros() > Currency()) {
        if (ATitulo->DataMoraJuros() != 0) {
            data("Juros a partir de: ", ATitulo->DataMoraJuros());
            valor("Valor juros/dia  : ", ATitulo->ValorMoraJuros());
        } else {
            valor("Valor mora/juros : ", ATitulo->ValorMoraJuros());
        }
    }
    valor("Outros acréscimos: ", ATitulo->ValorOutrosCreditos());
    valor("Valor IOF        : ", ATitulo->ValorIOF());
    if (ATitulo->DataCredito() != 0)
        ALinhas.Add(QStringLiteral("Valor do crédito : ") +
                    Valor(ATitulo->ValorDocumento() - ATitulo->ValorDespesaCobranca() -
                          ATitulo->ValorAbatimento() - ATitulo->ValorDesconto() +
                          ATitulo->ValorMoraJuros() + ATitulo->ValorOutrosCreditos() -
                          ATitulo->ValorOutrasDespesas()));
    data("Protestar em     : ", ATitulo->DataProtesto());
    data("Baixar em        : ", ATitulo->DataBaixa());
    ALinhas.Add(QStringLiteral("CEDENTE"));
    LinhasParte(ALinhas, ATitulo->Cedente(), ATitulo->Cedente());
    ALinhas.Add(QStringLiteral("SACADO"));
    LinhasParte(ALinhas, ATitulo->Sacado(), nullptr);
    if (Informado(ATitulo->Instrucoes()->Text())) {
        ALinhas.Add(QStringLiteral("<INSTRUÇÕES>     :"));
        ALinhas.Add(ATitulo->Instrucoes()->Text());
    }
    ALinhas.Add(QString());
    ALinhas.Add(QString(80, u'-'));
}

} // namespace

std::unique_ptr<TStringList> TblCobranca::GerarRelatorio() const
{
    static const char *const layouts[] = {"CNAB240", "CNAB400", "Outro"};
    static const char *const movimentos[] = {"Remessa", "Retorno", "Remessa - Teste",
                                             "Retorno - Teste", "Outro"};
    auto relatorio = std::make_unique<TStringList>();
    relatorio->Add(QString(80, u'='));
    relatorio->Add(QString());
    relatorio->Add(QStringLiteral("Nome do arquivo  : ") + FNomeArquivo);
    relatorio->Add(QStringLiteral("Número do arquivo: ") + QString::number(FNumeroArquivo));
    relatorio->Add(QStringLiteral("Data do arquivo  : ") + DateTimeToStr(FDataArquivo));
    relatorio->Add(QStringLiteral("Layout do arquivo: ") +
                   QLatin1String(layouts[std::clamp(int(FLayoutArquivo), 0, 2)]));
    relatorio->Add(QStringLiteral("Tipo de movimento: ") +
                   QLatin1String(movimentos[std::clamp(int(FTipoMovimento), 0, 4)]));
    relatorio->Add(QString());
    relatorio->Add(QString(80, u'='));
    for (int i = 0; i < FTitulos->Count(); ++i)
        LinhasTitulo(*relatorio, FTitulos->GetItem(i));
    return relatorio;
}

// ---------------------------------------------------------------------------------------------
// PIX operations of the title

namespace {

enum class TCopiaPix { Todos, SemImediataNemLocation };

// The title's PIX settings as the configuration and the charge of one call.
void CopiarEmissaoPix(const TEmissaoQrCode &AEmissao, TCopiaPix ACopia,
                      TConfiguracaoPix &AConfiguracao, TCobranca &ACobranca)
{
    AConfiguracao.ChavePIX = AEmissao.ChavePIX();
    AConfiguracao.RecebedorNome = AEmissao.RecebedorNome();
    AConfiguracao.RecebedorCEP = AEmissao.RecebedorCEP();
    AConfiguracao.RecebedorCidade = AEmissao.RecebedorCidade();
    AConfiguracao.RecebedorUF = AEmissao.RecebedorUF();
    AConfiguracao.Ambiente = AEmissao.Ambiente();
    AConfiguracao.TimeOut = AEmissao.TimeOut();
    AConfiguracao.CodigoBanco = AEmissao.CodigoBanco();
    AConfiguracao.ClientID = AEmissao.ClientID();
    AConfiguracao.ClientSecret = AEmissao.ClientSecret();
    AConfiguracao.ArqChavePrivada = AEmissao.ArqChavePrivada();
    AConfiguracao.ArqCertificado = AEmissao.ArqCertificado();

    ACobranca.CompradorDocumento = AEmissao.CompradorDocumento();
    ACobranca.CompradorNome = AEmissao.CompradorNome();
    ACobranca.Vencimento = AEmissao.Vencimento();
    ACobranca.DiasPagarAposVenc = AEmissao.DiasPagarAposVenc();
    ACobranca.ValorOriginal = AEmissao.ValorOriginal();
    ACobranca.MultaModaliade = AEmissao.MultaModaliade();
    ACobranca.MultaValorPerc = AEmissao.MultaValorPerc();
    ACobranca.JurosModaliade = AEmissao.JurosModaliade();
    ACobranca.JurosValorPerc = AEmissao.JurosValorPerc();
    ACobranca.DescontoModaliade = AEmissao.DescontoModaliade();
    ACobranca.DescontoValorPerc = AEmissao.DescontoValorPerc();
    ACobranca.QR_TXID = AEmissao.TXID();
    if (ACopia == TCopiaPix::Todos) {
        ACobranca.TempoExpiracao = AEmissao.TempoExpiracao();
        ACobranca.AlterarValor = AEmissao.AlterarValor();
        ACobranca.QR_IDLOCATION = AEmissao.idLocation();
        ACobranca.QR_LOCATION = AEmissao.Location();
    }
}

void LimparQrCode(TQrCodePIX &AQrCode)
{
    AQrCode.SetidLocation(QString());
    AQrCode.SetLocation(QString());
    AQrCode.SetQrCode(QString());
    AQrCode.SetIdTX(QString());
}

void GravarQrCode(TQrCodePIX &AQrCode, const TDadosQrCode &ADados)
{
    AQrCode.SetidLocation(ADados.idLocation);
    AQrCode.SetLocation(ADados.Location);
    AQrCode.SetQrCode(ADados.QrCode);
    AQrCode.SetIdTX(ADados.IdTX);
}

} // namespace

TConsultaImediata::TConsultaImediata()
    : FQrCodePIX(std::make_unique<TQrCodePIX>()), FCobCompleta(std::make_unique<TPIXCobCompleta>()),
      FDadosPagamento(std::make_unique<TPagamentoPix>())
{
}

TConsultaImediata::~TConsultaImediata() = default;

TQrCodePIX *TblTitulo::GerarLocationPix()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1) {
        LimparQrCode(qr);
        return &qr;
    }
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    qr.SetIdTX(EmissaoQrCode()->TXID());
    if (!EmissaoQrCode()->idLocation().trimmed().isEmpty()) {
        // The title already has its location: its payload is rebuilt here, without a request.
        const TDadosQrCode dados = MontarQrCodeLocation(configuracao, cobranca);
        qr.SetQrCode(dados.QrCode);
        qr.SetidLocation(dados.idLocation);
        qr.SetLocation(dados.Location);
        if (!dados.IdTX.trimmed().isEmpty())
            qr.SetIdTX(dados.IdTX);
        return &qr;
    }
    EmissaoQrCode()->SetTXID(QString());
    GravarQrCode(qr, CriarLocationPix(configuracao, cobranca));
    return &qr;
}

TQrCodePIX *TblTitulo::GerarCobrancaPix()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1) {
        LimparQrCode(qr);
        return &qr;
    }
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::SemImediataNemLocation, configuracao, cobranca);
    if (!EmissaoQrCode()->TXID().isEmpty()) {
        // The previous due-date charge goes first; a failure there does not stop the new one.
        try {
            CancelarCobrancaVencimento(configuracao, cobranca);
        } catch (const Exception &) {
        }
    }
    EmissaoQrCode()->SetTXID(QString());
    GravarQrCode(qr, CriarCobrancaVencimentoPix(configuracao, cobranca));
    return &qr;
}

TQrCodePIX *TblTitulo::GerarCobrancaImediataPix()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1) {
        LimparQrCode(qr);
        return &qr;
    }
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    qr.SetQrCode(QString());
    EmissaoQrCode()->SetTXID(QString());
    GravarQrCode(qr, CriarCobrancaImediataPix(configuracao, cobranca));
    return &qr;
}

TQrCodePIX *TblTitulo::ConsultarLocation()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1)
        return &qr;
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    qr.SetQrCode(QString());
    try {
        if (StrToInt64(EmissaoQrCode()->idLocation()) > 0) {
            EmissaoQrCode()->SetTXID(QString());
            GravarQrCode(qr, ConsultarLocationPix(configuracao, cobranca));
        }
    } catch (const Exception &) {
    }
    return &qr;
}

std::unique_ptr<TConsultaImediata> TblTitulo::ConsultarCobrancaImediataTXId()
{
    auto consulta = std::make_unique<TConsultaImediata>();
    if (EmissaoQrCode()->Gerar() != 1)
        return consulta;
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    TQrCodePIX &qr = *QRCodePix();
    qr.SetQrCode(QString());
    try {
        int64_t idLocation = 0;
        if (!TryStrToInt64(EmissaoQrCode()->idLocation(), idLocation))
            return consulta;
        QString idTxLocation;
        if (idLocation > 0) {
            EmissaoQrCode()->SetTXID(QString());
            const TDadosQrCode dados = ConsultarLocationPix(configuracao, cobranca);
            GravarQrCode(qr, dados);
            idTxLocation = dados.IdTX;
        }
        consulta->QrCodePIX()->SetidLocation(qr.idLocation());
        consulta->QrCodePIX()->SetLocation(qr.Location());
        consulta->QrCodePIX()->SetQrCode(qr.QrCode());
        consulta->QrCodePIX()->SetIdTX(qr.IdTX());
        consulta->SetConsultaJson(idTxLocation);
        if (!qr.IdTX().isEmpty()) {
            EmissaoQrCode()->SetTXID(qr.IdTX());
            cobranca.QR_TXID = qr.IdTX();
            TDadosPagamento pagamento;
            TPIXCobCompleta completa;
            ConsultarCobrancaImediataPix(configuracao, cobranca, pagamento, completa);
            consulta->SetRetornoJson(completa.AsJSON());
            *consulta->DadosPagamento() = pagamento;
            *consulta->CobCompleta() = completa;
        }
    } catch (const Exception &) {
    }
    return consulta;
}
