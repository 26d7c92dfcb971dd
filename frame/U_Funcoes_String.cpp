/*
 * Text helpers with no database access, built in layers: the blank and zero fillers serve the
 * agency and account check digit, one digit-list converter feeds the boleto checks, and the
 * scrambler at the end works through hexadecimal pairs. The routines work on their arguments
 * alone, except that the number parser reads the global format settings and the scrambler reads a
 * process-wide key suffix. That suffix is loaded on first use and stays until it is set again, so
 * texts must be read back under the same suffix that wrote them.
 */
#include "frame/U_Funcoes_String.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"

#include <QRandomGenerator>
#include <cmath>

QString SomenteNumeros(const QString &texto)
{
    QString result;
    result.reserve(texto.size());
    // The comparison accepts only ASCII 0 to 9, so digits of other scripts are dropped as well.
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            result += c;
    return result;
}

QString RemoveEspacosEsquerda(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ')
        ++i;
    return texto.mid(i);
}

QString RemoveEspacosDireita(const QString &texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u' ')
        --n;
    return texto.left(n);
}

QString RemoveEspacos(const QString &texto)
{
    return RemoveEspacosEsquerda(RemoveEspacosDireita(texto));
}

QString RepeteCaractere(QChar caractere, int quantidade)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString RepeteTexto(const QString &texto, int quantidade)
{
    return quantidade > 0 ? texto.repeated(quantidade) : QString();
}

QString GeraEspacos(int quantidade)
{
    return RepeteCaractere(u' ', quantidade);
}

QString CompletaZerosEsquerda(const QString &texto, int tamanho)
{
    // Negative when the text is already longer than the size; RepeteCaractere then gives nothing
    // and the text is not cut.
    const qsizetype zeros = tamanho - texto.size();
    return RepeteCaractere(u'0', int(zeros)) + RemoveEspacos(texto);
}

QString Documento14Digitos(const QString &texto)
{
    QString digitos = SomenteNumeros(texto);
    qsizetype i = 0;
    // Stops before the last digit so that "000" keeps one zero. Dropping leading zeros lets a
    // 15-digit text that begins with 0 fit in 14 again; more than 14 significant digits are
    // returned uncut.
    while (i < digitos.size() - 1 && digitos[i] == u'0')
        ++i;
    digitos = digitos.mid(i);
    if (digitos.isEmpty())
        digitos = QStringLiteral("0");
    return digitos.rightJustified(14, u'0');
}

double TextoParaNumero(const QString &texto, double padrao)
{
    if (FormatSettings.DecimalSeparator != u',')
        return padrao;
    QString numero = texto;
    // Points go wherever they stand, without a check of the grouping: "1.234,5" becomes "1234,5"
    // and then 1234.5, while "1.5" reads as 15.
    numero.remove(u'.');
    numero = numero.trimmed();
    if (numero.count(u',') > 1)
        return padrao;
    numero.replace(u',', u'.');
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    return ok && std::isfinite(valor) ? valor : padrao;
}

QString RemoveTrecho(const QString &texto, int posicao, int quantidade)
{
    if (posicao < 1 || posicao > texto.size() || quantidade <= 0)
        return texto;
    QString result = texto;
    // Position 1 is index 0; a count that runs past the end removes just what is left.
    result.remove(posicao - 1, quantidade);
    return result;
}

// Example "123": modulo 10 adds 6 + 2 + 2 = 10, remainder 0, digit 0; modulo 11 adds 3*2 + 2*3 +
// 1*4 = 16, remainder 5, digit 6.
int CalculaDigitoModulo(const QString &digitos, int modulo)
{
    if (modulo != 10 && modulo != 11)
        return 0;
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos[i];
        // Skipped before the weight changes, so a mask such as "12-3" gives the same digit as
        // "123".
        if (c < u'0' || c > u'9')
            continue;
        const int produto = (c.unicode() - u'0') * peso;
        if (modulo == 10) {
            soma += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        } else {
            soma += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    const int resto = soma < 1 ? 0 : soma % modulo;
    if (modulo == 10)
        return resto == 0 ? 0 : 10 - resto;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return resto <= 1 ? 0 : 11 - resto;
}

namespace {

// The digit values of a text that must hold only digits; EConvertError names the text.
QVector<int> Digitos(const QString &texto)
{
    QVector<int> result;
    result.reserve(texto.size());
    for (QChar c : texto) {
        if (c < u'0' || c > u'9')
            throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(texto));
        result.append(c.unicode() - u'0');
    }
    return result;
}

// Both bounds are 0-based and inclusive; the weight 2 falls on the last digit of the field,
// whatever its length.
int DigitoCampoLinha(const QVector<int> &d, int inicio, int fim)
{
    int soma = 0;
    int peso = 2;
    for (int i = fim; i >= inicio; --i) {
        const int produto = d[i] * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer modulo turns the 10 of a sum ending in 0 into 0.
    return (10 - soma % 10) % 10;
}

} // namespace

QString CalculaDigitoAgenciaConta(const QString &numero)
{
    // The zeros count the blanks of the number as passed: " 12" becomes six characters.
    const QString completo = CompletaZerosEsquerda(numero, 7);
    if (completo.size() != 7)
        throw EConvertError(
            QStringLiteral("'%1' não é um número de agência ou conta válido").arg(numero));
    const QVector<int> d = Digitos(completo);
    // Fixed by position, hence the filling to seven digits: "1234" becomes 0001234, sum 5 + 8 + 9
    // + 8 = 30, remainder 8, digit 3.
    static const int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 7; ++i)
        soma += d[i] * pesos[i];
    const int resto = soma % 11;
    return QString::number(resto <= 1 ? 0 : 11 - resto);
}

bool ValidaDigitoCodigoBarras(const QString &codigoBarras)
{
    if (codigoBarras.size() != 44)
        return false;
    const QVector<int> d = Digitos(codigoBarras);
    int soma = 0;
    int peso = 2;
    for (int i = 43; i >= 0; --i) {
        // Index 4 holds the check digit itself. It is passed over without using up a weight, so
        // index 3 takes the weight that follows the one of index 5.
        if (i == 4)
            continue;
        soma += d[i] * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // The result is 1 to 9, so a bar code with 0 in the check position is refused.
    const int digito = (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
    return digito == d[4];
}

bool ValidaLinhaDigitavel(const QString &linhaDigitavel)
{
    if (linhaDigitavel.size() != 47)
        return false;
    const QVector<int> d = Digitos(linhaDigitavel);
    // Each field is followed by its own digit. Indexes 32 to 46 are only required to be digits;
    // their values are not checked here.
    return DigitoCampoLinha(d, 0, 8) == d[9] && DigitoCampoLinha(d, 10, 19) == d[20] &&
           DigitoCampoLinha(d, 21, 30) == d[31];
}

// "a;b;" split at ";" gives "a", "b" and an empty piece, and an empty text gives one empty piece.
// Line breaks are removed before the split, so they cannot act as separators: "a" and "b" on two
// lines become "ab".
void SeparaTexto(const QString &texto, const QString &separadores, QStringList &lista)
{
    QString limpo = texto;
    limpo.remove(u'\r');
    limpo.remove(u'\n');
    lista.clear();
    QString peca;
    for (QChar c : limpo) {
        if (separadores.contains(c)) {
            lista.append(peca);
            peca.clear();
        } else {
            peca += c;
        }
    }
    lista.append(peca);
}

void SeparaTexto(const QString &texto, const QString &separadores, TStrings &lista)
{
    QStringList pecas;
    SeparaTexto(texto, separadores, pecas);
    lista.BeginUpdate();
    lista.Clear();
    lista.AddStrings(pecas);
    lista.EndUpdate();
}

namespace {

// Default of the scrambler's fixed key suffix (47 characters). It is a placeholder: the suite's
// own value is a deployment constant, set through ORLEX_CHAVE_TEXTO or the setting
// "texto/chave_fixa" where texts written with it must read back. The scrambler is not
// encryption and the suffix is no secret.
const QString ChaveFixaPadrao = QStringLiteral("Y1gB*vcoRF0b&%#B6tH!GSHq!Nt0+$G4@dkCIFh1ufa@sTk");

// The installation's suffix: the environment's, else the settings file's, else the default.
QString ChaveFixaConfigurada()
{
    const QString ambiente = qEnvironmentVariable("ORLEX_CHAVE_TEXTO");
    if (!ambiente.isEmpty())
        return ambiente;
    return SettingValue(QStringLiteral("texto/chave_fixa"), ChaveFixaPadrao);
}

// The static is filled at the first call, so a later change of the environment or settings is not
// seen until SetChaveFixaTexto is called with an empty key. The reference lets that setter replace
// the value for the whole process.
QString &ChaveFixaAtual()
{
    static QString chave = ChaveFixaConfigurada();
    return chave;
}

int DigitoHexa(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// Reads two characters, so the caller must ensure that both exist; mode "D" does so by refusing
// odd lengths.
int ValorHexa(const QString &texto, qsizetype posicao)
{
    const int alto = DigitoHexa(texto[posicao]);
    const int baixo = DigitoHexa(texto[posicao + 1]);
    if (alto < 0 || baixo < 0)
        throw EConvertError(
            QStringLiteral("'%1' não é um valor hexadecimal válido").arg(texto.mid(posicao, 2)));
    return alto * 16 + baixo;
}

} // namespace

namespace orlex::frame {

QString ChaveFixaTexto()
{
    return ChaveFixaAtual();
}

void SetChaveFixaTexto(const QString &chave)
{
    ChaveFixaAtual() = chave.isEmpty() ? ChaveFixaConfigurada() : chave;
}

} // namespace orlex::frame

QString CriptografaTexto(const QString &modo, const QString &texto, const QString &chave)
{
    const QString k = chave + orlex::frame::ChaveFixaTexto();
    qsizetype p = 0; // 0-based index of the key character last used
    auto proximaChave = [&]() -> int {
        // p runs from 1 to the key length and then wraps; the first call uses the first key
        // character. Both modes must call this exactly once per character to stay in step.
        p = p % k.size() + 1;
        return k[p - 1].unicode();
    };
    auto hexa = [](int valor) {
        return QString::number(valor, 16).toUpper().rightJustified(2, u'0');
    };

    if (modo == u"E") {
        // The random start byte is written first, unmasked, because reading back needs it; the
        // same text therefore usually scrambles differently each time.
        int b = int(QRandomGenerator::global()->bounded(256));
        QString result = hexa(b);
        for (QChar c : texto) {
            // Each output value feeds the next step. With b = 10, "A" (65) and key character "k"
            // (107): 75 xor 107 = 32, written as "20".
            b = ((b + c.unicode()) % 255) ^ proximaChave();
            result += hexa(b);
        }
        return result;
    }
    if (modo == u"D") {
        if (texto.size() % 2 != 0)
            throw EConvertError(QStringLiteral("Texto criptografado inválido"));
        if (texto.isEmpty())
            return QString();
        int b = ValorHexa(texto, 0);
        QString result;
        for (qsizetype i = 2; i < texto.size(); i += 2) {
            const int c = ValorHexa(texto, i);
            // Undoes the xor and leaves (b + code) mod 255. With b = 10 and x = 75 the code is 65;
            // with b = 200 and x = 45 the sum had wrapped, so 45 - 200 + 255 = 100.
            const int x = c ^ proximaChave();
            // Code 255 after the byte 255 was written as 0 ((255 + 255) mod 255); the text holds
            // codes 1 to 255, so 0 reads back as 255.
            const int codigo = b < x ? x - b : x - b + 255;
            result += QChar(codigo == 0 ? 255 : codigo);
            // The chain continues from the scrambled value, not the decoded character, as in mode
            // "E".
            b = c;
        }
        return result;
    }
    return QString();
}
