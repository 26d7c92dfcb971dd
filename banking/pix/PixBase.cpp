/*
 * Classifies PIX keys and supplies the checks and text conversions around them. Classification
 * trims the key, tries the digit checks by length and the mobile form, lets an "@" settle the
 * e-mail case and tests the random key last. CPF and CNPJ share one modulo 11 calculation and
 * differ in length and weights. The validators test their text exactly as given, so blanks and
 * punctuation must be removed beforehand.
 */
#include "banking/pix/PixBase.h"

#include "platform/rtl/Currency.h"

#include <QUuid>

namespace {

// Accepts ASCII digits only, because Soma turns a character into its value by subtracting '0'. An
// empty text passes, so callers check the length first.
bool SoDigitos(const QString &ATexto)
{
    for (const QChar c : ATexto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Needs a non-empty text for front(); the length test ahead of it guarantees that. Repeated digits
// must be refused separately because they satisfy the arithmetic: nine ones weigh 54, which gives
// check digit 1.
bool DigitosRepetidos(const QString &ADigitos)
{
    return ADigitos.count(ADigitos.front()) == ADigitos.size();
}

// Weighted sum of the first `count` digits, the weights running from `first` downwards and
// starting again at 9 after 2 (the CNPJ's 5..2, 9..2).
int Soma(const QString &ADigitos, int count, int first, bool reiniciaEm9)
{
    int soma = 0;
    int peso = first;
    for (int i = 0; i < count; ++i) {
        soma += (ADigitos.at(i).unicode() - '0') * peso;
        // With first 5 and the restart, twelve digits get the weights 5, 4, 3, 2, 9, 8 and so on
        // down to 2.
        peso = (peso == 2 && reiniciaEm9) ? 9 : peso - 1;
    }
    return soma;
}

int Digito(int soma)
{
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0. A
    // sum of 54 leaves 10 and gives 1.
    return resto < 2 ? 0 : 11 - resto;
}

bool Hexadecimal(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

bool ValidarCPF(const QString &ADigitos)
{
    if (ADigitos.size() != 11 || !SoDigitos(ADigitos) || DigitosRepetidos(ADigitos))
        return false;
    // The second check digit also covers the first, hence ten digits and a starting weight one
    // higher.
    return Digito(Soma(ADigitos, 9, 10, false)) == ADigitos.at(9).unicode() - '0' &&
           Digito(Soma(ADigitos, 10, 11, false)) == ADigitos.at(10).unicode() - '0';
}

bool ValidarCNPJ(const QString &ADigitos)
{
    if (ADigitos.size() != 14 || !SoDigitos(ADigitos) || DigitosRepetidos(ADigitos))
        return false;
    return Digito(Soma(ADigitos, 12, 5, true)) == ADigitos.at(12).unicode() - '0' &&
           Digito(Soma(ADigitos, 13, 6, true)) == ADigitos.at(13).unicode() - '0';
}

bool ValidarEmail(const QString &AEmail)
{
    if (AEmail.isEmpty() || AEmail.size() > 77)
        return false;
    const qsizetype at = AEmail.indexOf(u'@');
    // Position -1 (no "@") and 0 (empty local part) are both refused here.
    if (at <= 0 || at != AEmail.lastIndexOf(u'@') || at == AEmail.size() - 1)
        return false;
    static const QString sinais = QStringLiteral(".!#$&'*+/=?^_`{|}~-");
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = AEmail.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !sinais.contains(c))
            return false;
    }
    // The split keeps empty parts, so a doubled, leading or trailing dot in the domain is refused.
    const QStringList rotulos = AEmail.mid(at + 1).split(u'.');
    for (const QString &rotulo : rotulos) {
        if (rotulo.isEmpty())
            return false;
        for (const QChar c : rotulo) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
                return false;
        }
    }
    return true;
}

bool ValidarChaveAleatoria(const QString &AChave)
{
    if (AChave.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const bool hifen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hifen ? AChave.at(i) != u'-' : !Hexadecimal(AChave.at(i)))
            return false;
    }
    return true;
}

TPIXTipoChave DetectarTipoChave(const QString &AChave)
{
    const QString chave = AChave.trimmed();
    if (chave.isEmpty())
        return tchNenhuma;
    if (chave.size() == 11 && ValidarCPF(chave))
        return tchCPF;
    if (chave.size() == 14 && ValidarCNPJ(chave))
        return tchCNPJ;
    // A CNPJ has 14 characters too, but the plus sign keeps the two apart. Eleven digits must
    // follow "+55".
    if (chave.size() == 14 && chave.startsWith(QLatin1String("+55")) && SoDigitos(chave.mid(3)))
        return tchCelular;
    if (chave.contains(u'@'))
        return ValidarEmail(chave) ? tchEmail : tchNenhuma;
    if (ValidarChaveAleatoria(chave))
        return tchAleatoria;
    return tchNenhuma;
}

QString ValidarUF(const QString &AUF)
{
    static const QStringList estados = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
        QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
        QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
    if (estados.contains(AUF))
        return {};
    return QStringLiteral("UF inválida: %1").arg(AUF);
}

QString ApenasNumeros(const QString &ATexto)
{
    QString digitos;
    for (const QChar c : ATexto) {
        if (c >= u'0' && c <= u'9')
            digitos += c;
    }
    return digitos;
}

QString RemoverAcentos(const QString &ATexto)
{
    bool ascii = true;
    for (const QChar c : ATexto)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return ATexto;
    // Decomposition splits á into a and a combining mark, which the loop drops; the final
    // composition rejoins whatever else was split.
    const QString decomposto = ATexto.normalized(QString::NormalizationForm_D);
    QString resultado;
    resultado.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() != QChar::Mark_NonSpacing)
            resultado += c;
    }
    return resultado.normalized(QString::NormalizationForm_C);
}

QString CriarTxId()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString CriarGUIDTexto()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString ValorDecimalTexto(const Currency &AValor)
{
    // "10,0000" becomes "10.0000", then "10." and "10". The point stops the loop before the zeros
    // of the whole part.
    QString texto = AValor.ToString(4).replace(u',', u'.');
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto;
}
