/*
 * Masks text by pattern or by exact value, working on a copy. The name-driven passes run in
 * sequence, header lines, then JSON members, then form fields, each on the result of the one
 * before. The private-key pass comes last and needs no names.
 */
#include "platform/net/SecretMask.h"

#include <QRegularExpression>

namespace {

// Escaping makes a name such as "x.y" match literally, and the bars let one pattern try all names.
QString NameAlternatives(const QStringList &names)
{
    QStringList escaped;
    for (const QString &name : names)
        escaped << QRegularExpression::escape(name);
    return escaped.join(QLatin1Char('|'));
}

} // namespace

QString MaskSecrets(const QString &text, const QStringList &names)
{
    QString result = text;
    // An empty list would leave an empty alternative in the patterns, which then match an empty
    // name.
    if (!names.isEmpty()) {
        const QString alternatives = NameAlternatives(names);
        // Header lines: the name at the start of a line, a colon, the value to the line's end.
        const QRegularExpression header(
            QStringLiteral("^([ \\t]*(?:%1)[ \\t]*:[ \\t]*)([^\\r\\n]*)").arg(alternatives),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9-]*[ \\t]+)\\S"));
        QString masked;
        qsizetype last = 0;
        // Rebuilt by hand because the replacement depends on the value: "Bearer abc" keeps "Bearer
        // ", while a lone "abc" is replaced whole. For "X: abc", "X: " is copied, the mask added,
        // and `last` becomes 6.
        for (auto it = header.globalMatch(result); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            masked += QStringView(result).mid(last, match.capturedStart(2) - last);
            const QString value = match.captured(2);
            const QRegularExpressionMatch word = scheme.match(value);
            if (word.hasMatch())
                masked += word.captured(1);
            // A header without a value gets no mask, so the output still shows that it was empty.
            if (!value.trimmed().isEmpty())
                masked += SecretMaskText;
            last = match.capturedEnd(2);
        }
        masked += QStringView(result).mid(last);
        result = masked;

        // JSON members with a string value (escapes included).
        const QRegularExpression json(
            QStringLiteral("(\"(?:%1)\"\\s*:\\s*\")((?:[^\"\\\\]|\\\\.)*)(\")").arg(alternatives),
            QRegularExpression::CaseInsensitiveOption);
        // The third group puts the closing quote back, so the member stays well-formed.
        result.replace(json, QStringLiteral("\\1") + SecretMaskText + QStringLiteral("\\3"));

        // Form fields, at the start of the text or after "&" or "?".
        const QRegularExpression form(
            QStringLiteral("((?:^|[&?])(?:%1)=)([^&\\s]*)").arg(alternatives),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        result.replace(form, QStringLiteral("\\1") + SecretMaskText);
    }

    // The back-reference ties the END label to the BEGIN label, and the lazy match stops at the
    // first such END, so two blocks are masked separately.
    const QRegularExpression pemKey(
        QStringLiteral("(-----BEGIN ([A-Z0-9 ]*)PRIVATE KEY-----)[\\s\\S]*?(-----END "
                       "\\2PRIVATE KEY-----)"));
    result.replace(pemKey, QStringLiteral("\\1\n") + SecretMaskText + QStringLiteral("\n\\3"));
    return result;
}

QString MaskValues(const QString &text, const QStringList &values)
{
    QString result = text;
    for (const QString &value : values) {
        // The limit also keeps out an empty value, which would match at every position.
        if (value.size() >= 4)
            result.replace(value, SecretMaskText);
    }
    return result;
}
