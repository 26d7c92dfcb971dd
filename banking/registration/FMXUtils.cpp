/*
 * Converts text to and from hexadecimal codes and strips quotes and accents. The functions keep no
 * state, and ReplaceHexToString relies on HexToString for the escapes it finds.
 */
#include "banking/registration/FMXUtils.h"

#include "platform/rtl/SysUtils.h"

QString TFMXUtils::StringToHex(const QString &S)
{
    QString hex;
    // A character gives at least two upper-case digits: 'A' gives 41.
    for (const QChar c : S)
        hex += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

QString TFMXUtils::HexToString(const QString &H)
{
    QString texto;
    for (qsizetype i = 0; i + 1 < H.size(); i += 2) {
        bool ok = false;
        const uint valor = H.mid(i, 2).toUInt(&ok, 16);
        if (!ok)
            throw Exception(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(H));
        texto += QChar(char16_t(valor));
    }
    // The first decoded character is dropped and at most 100 after it are kept: '00E7' decodes to
    // a NUL and 'ç', and returns 'ç'.
    return texto.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString &H)
{
    QString texto = H;
    for (qsizetype i = texto.indexOf(QLatin1String("\\u")); i >= 0;
         i = texto.indexOf(QLatin1String("\\u"))) {
        const QString escape = texto.mid(i, 6);
        const QString digitos = escape.mid(2);
        bool ok = digitos.size() == 4;
        if (ok)
            digitos.toUInt(&ok, 16);
        if (!ok)
            throw Exception(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(digitos));
        texto.replace(escape, HexToString(digitos));
    }
    return texto;
}

QString TFMXUtils::ReplaceCommaText(const QString &ALista)
{
    return QString(ALista).remove(u'"');
}

QString TFMXUtils::RemoveAcento(const QString &AInputString)
{
    QString ascii;
    for (const QChar c : AInputString) {
        if (c.unicode() < 0x80) {
            ascii += c;
            continue;
        }
        // The compatibility decomposition's base letter (ç, ã, º and ª have one).
        const QString partes = QString(c).normalized(QString::NormalizationForm_KD);
        QString base;
        for (const QChar p : partes)
            if (p.unicode() < 0x80)
                base += p;
        // Exactly one character comes out for each one read: 'ç' gives 'c', while '½' has two
        // ASCII digits in its decomposition and gives '?'.
        ascii += base.size() == 1 ? base : QStringLiteral("?");
    }
    return ascii;
}
