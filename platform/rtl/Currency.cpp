#include "platform/rtl/Currency.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

// a / b rounded half away from zero, in 128 bits so products of two scaled values fit.
int64_t DivRound(__int128 a, __int128 b)
{
    if (b == 0)
        throw EConvertError(QStringLiteral("Divisão por zero"));
    bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    __int128 q = (a + b / 2) / b;
    return int64_t(negative ? -q : q);
}

int64_t Pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Currency Currency::FromDouble(double value)
{
    // The shortest decimal text of the double is what the user saw: round from it, so that
    // 1.005 becomes 1,0050 and not 1,0049.
    return Parse(QString::number(value, 'f', 6));
}

Currency Currency::Parse(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        throw EConvertError(QStringLiteral("'%1' não é um valor monetário válido").arg(text));
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    // The last ',' or '.' is the decimal separator when both appear, or a ','; a single '.'
    // followed by exactly three digits is a thousands separator only if a ',' also appears.
    int comma = s.lastIndexOf(u',');
    int dot = s.lastIndexOf(u'.');
    int sep = -1;
    if (comma >= 0 && dot >= 0)
        sep = std::max(comma, dot);
    else if (comma >= 0)
        sep = comma;
    else if (dot >= 0 && s.count(u'.') == 1)
        sep = dot;
    QString intPart = sep >= 0 ? s.left(sep) : s;
    QString fracPart = sep >= 0 ? s.mid(sep + 1) : QString();
    QChar thousands = (sep == comma) ? u'.' : u',';
    intPart.remove(thousands);
    auto allDigits = [](const QString &t) {
        for (QChar c : t)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        return true;
    };
    if ((intPart.isEmpty() && fracPart.isEmpty()) || !allDigits(intPart) || !allDigits(fracPart) ||
        intPart.size() > 14)
        throw EConvertError(QStringLiteral("'%1' não é um valor monetário válido").arg(text));
    __int128 raw = 0;
    for (QChar c : intPart)
        raw = raw * 10 + (c.unicode() - '0');
    raw *= Scale;
    // Four decimals kept; the fifth rounds half away from zero.
    int64_t frac = 0;
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fracPart.size() ? fracPart[i].unicode() - '0' : 0);
    if (fracPart.size() > 4 && fracPart[4].unicode() >= '5')
        ++frac;
    raw += frac;
    return FromRaw(int64_t(negative ? -raw : raw));
}

int64_t Currency::Cents() const
{
    return DivRound(FValue, 100);
}

Currency Currency::Rounded(int decimals) const
{
    int64_t unit = Pow10(4 - std::clamp(decimals, 0, 4));
    return FromRaw(DivRound(FValue, unit) * unit);
}

QString Currency::ToString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    int64_t unit = Pow10(4 - decimals);
    int64_t v = DivRound(FValue, unit);
    bool negative = v < 0;
    uint64_t a = negative ? uint64_t(-v) : uint64_t(v);
    uint64_t p = uint64_t(Pow10(decimals));
    QString s = QString::number(a / p);
    if (decimals > 0)
        s += u',' + QStringLiteral("%1").arg(a % p, decimals, 10, QChar(u'0'));
    return negative ? u'-' + s : s;
}

Currency operator*(Currency a, Currency b)
{
    return Currency::FromRaw(DivRound(__int128(a.FValue) * b.FValue, Currency::Scale));
}

Currency operator/(Currency a, Currency b)
{
    return Currency::FromRaw(DivRound(__int128(a.FValue) * Currency::Scale, b.FValue));
}

Currency operator/(Currency a, int64_t n)
{
    return Currency::FromRaw(DivRound(a.FValue, n));
}
