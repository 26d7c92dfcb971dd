// The check-digit routines, the fields' formatting, the edit masks and the due-date factor.

#include "banking/boleto/blDigitos.h"

#include "banking/boleto/blCampos.h"

#include "platform/rtl/SysUtils.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Digit helpers

namespace {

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

namespace orlex::banking {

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

} // namespace orlex::banking

QString FatorVencimento(TDateTime AData)
{
    return QString::number(orlex::banking::FatorVencimentoNumero(AData));
}

namespace orlex::banking {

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

} // namespace orlex::banking
