/*
 * Converts numbers to text and back, formats values by masks and argument lists, and supplies
 * string, path and error-message helpers with 1-based positions. Floating-point output goes
 * through one decimal form: a double is expanded into digits and an exponent, rounded there, and
 * then laid out as fixed, scientific or masked text. Parsing works the other way, with Try
 * functions that report failure by their result and wrappers that throw EConvertError or give a
 * default. Overloads without format settings pass on the current ones. FormatFloat also keeps a
 * per-thread cache of the masks it has split.
 */
#include "platform/rtl/SysUtils.h"

Exception::Exception(const QString &message) : FMessage(message), FWhat(message.toUtf8()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    FMessage = message;
    // FWhat must change together with FMessage, since what() hands out the UTF-8 bytes and not the
    // QString.
    FWhat = message.toUtf8();
}

const char *Exception::what() const noexcept
{
    // The pointer is into FWhat, so it lasts only until SetMessage replaces the bytes or the
    // exception is destroyed.
    return FWhat.constData();
}

void Abort()
{
    throw EAbort();
}

#include "platform/rtl/Currency.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <sys/stat.h>

using orlex::rtl::CurrentFormatSettings;

namespace {

// What a user reads when a text is no number: "'abc' não é um valor inteiro válido".
[[noreturn]] void ThrowConvert(const QString &text, const char *what)
{
    throw EConvertError(
        QStringLiteral("'%1' não é um %2 válido").arg(text, QString::fromUtf8(what)));
}

// ---- Decimal expansion of a double --------------------------------------------------------------

// value = 0.d1d2d3... x 10^exponent; no leading or trailing zero digits, empty for zero.
struct Decimal {
    // The sign is kept even when rounding leaves no digits, so code that prints it after rounding
    // has to test IsZero() as well.
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
    // The digit at `place` counted from the decimal point: 1 the units, 2 the tens...;
    // 0 the first decimal, -1 the second...
    char DigitAt(int place) const
    {
        // For 12.5 the digits are "125" and the exponent is 2: place 1 gives index 1, "2"; place 0
        // gives index 2, "5"; place -1 falls past the end and reads as "0".
        const int index = exponent - place;
        return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0';
    }
    // A negative exponent means zeros right after the point, which are no integer digits.
    int IntegerDigits() const { return IsZero() ? 0 : std::max(exponent, 0); }
    // Counts the zeros after the point too: 0.05 has the digits "5" and exponent -1, so 1 - (-1) =
    // 2.
    int DecimalDigits() const { return std::max(int(digits.size()) - exponent, 0); }
};

void StripTrailingZeros(Decimal &d)
{
    // The exponent counts from the front of the digits, so dropping zeros at the back leaves the
    // value unchanged.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The value with `significant` digits (1..17), correctly rounded from the exact binary value
// (an exact tie goes to the even digit).
Decimal ToDecimal(double value, int significant)
{
    Decimal d;
    // NaN and the infinities would come out as zero here, so the callers turn them into text with
    // SpecialValue first.
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[64];
    // The precision of the scientific form counts the digits after its point, hence one less than
    // the significant digits. The longest result, 17 digits with an exponent, fits well within the
    // buffer.
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                      std::clamp(significant, 1, 17) - 1);
    const char *p = buf;
    // Collects the digits and steps over the point, which always follows the first digit in this
    // form.
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    int exponent = 0;
    if (p < r.ptr && *p == 'e') {
        ++p;
        const bool minus = p < r.ptr && *p == '-';
        // from_chars takes no plus sign, so the sign is skipped here and applied afterwards.
        if (p < r.ptr && (*p == '-' || *p == '+'))
            ++p;
        std::from_chars(p, r.ptr, exponent);
        if (minus)
            exponent = -exponent;
    }
    // The scientific form has its point after the first digit and Decimal before it: 1.25e+01
    // becomes "125" with exponent 2.
    d.exponent = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps `decimals` digits after the point, rounding half away from zero.
void RoundDecimals(Decimal &d, int decimals)
{
    // The number of leading digits that survive: 2.675 to two decimals has exponent 1, so three
    // stay, and the "5" after them rounds "267" up to "268".
    const int keep = d.exponent + decimals;
    if (keep >= int(d.digits.size()))
        return;
    // The first dropped place is then a zero in front of the digits, so the value is under half a
    // unit and vanishes: 0.004 to one decimal gives keep = -2 + 1 = -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        // Carries through the nines: 9.99 to one decimal keeps "99", which turns into "00".
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        // The carry went past the first digit, so a new one goes in front and the point moves:
        // "00" becomes "100" with exponent 2, or 10.0. With keep = 0 the digits are empty and 0.6
        // rounds to 1 by the same path.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    StripTrailingZeros(d);
}

void RoundSignificant(Decimal &d, int precision)
{
    // Passing precision - exponent as the decimals makes RoundDecimals keep exactly `precision`
    // digits, even when that number is negative.
    if (int(d.digits.size()) > precision)
        RoundDecimals(d, precision - d.exponent);
}

// The base from which FormatFloat, FloatToStrF and Format round: 15 significant digits, the
// precision of a double, so that 2,675 rounds as typed and not as stored.
Decimal Digits15(double value)
{
    return ToDecimal(value, 15);
}

QString SpecialValue(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// Integer part with optional grouping; "0" when there is none.
QString IntegerPart(const Decimal &d, QChar thousands)
{
    const int n = d.IntegerDigits();
    if (n == 0)
        return QStringLiteral("0");
    QString out;
    for (int place = n; place >= 1; --place) {
        out += QLatin1Char(d.DigitAt(place));
        // A separator follows a digit when the places still to come are a multiple of three: in
        // 1234567 that is after places 7 and 4.
        if (!thousands.isNull() && place > 1 && (place - 1) % 3 == 0)
            out += thousands;
    }
    return out;
}

QString FixedText(Decimal d, int decimals, QChar thousands, const TFormatSettings &s)
{
    RoundDecimals(d, decimals);
    // The sign is decided after rounding, so -0.004 with two decimals reads as zero without a
    // minus.
    QString out = d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
    out += IntegerPart(d, thousands);
    if (decimals > 0) {
        out += s.DecimalSeparator;
        for (int j = 0; j < decimals; ++j)
            out += QLatin1Char(d.DigitAt(-j));
    }
    return out;
}

QString ExponentDigits(int exp, int minDigits, bool plusSign)
{
    QString out = exp < 0 ? QStringLiteral("-") : (plusSign ? QStringLiteral("+") : QString());
    // minDigits only pads; a longer exponent is written whole.
    out += QString::number(std::abs(exp)).rightJustified(minDigits, u'0');
    return out;
}

// "d,dddE+ddd" with exactly `precision` significant digits.
QString ExponentText(double value, int precision, int expDigits, const TFormatSettings &s)
{
    precision = std::clamp(precision, 1, 17);
    Decimal d = ToDecimal(value, precision);
    QString out = d.negative ? QStringLiteral("-") : QString();
    // Zero has no digits in a Decimal, so a "0" takes the place of the first one.
    const std::string digits = d.IsZero() ? std::string(1, '0') : d.digits;
    out += QLatin1Char(digits[0]);
    if (precision > 1) {
        out += s.DecimalSeparator;
        // Puts back the trailing zeros that ToDecimal stripped, so the text has the asked number
        // of digits.
        for (int i = 1; i < precision; ++i)
            out += QLatin1Char(i < int(digits.size()) ? digits[size_t(i)] : '0');
    }
    out += u'E';
    // Back from the 0.ddd form to d.ddd, which lowers the exponent by one; zero has no meaningful
    // exponent and shows 0.
    out += ExponentDigits(d.IsZero() ? 0 : d.exponent - 1, std::clamp(expDigits, 0, 4), true);
    return out;
}

// Writes the shortest text at the given precision, without trailing zeros, choosing plain or
// scientific notation by the size of the value.
QString GeneralText(double value, int precision, int expDigits, const TFormatSettings &s)
{
    precision = std::clamp(precision, 1, 17);
    const Decimal d = ToDecimal(value, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    // With precision 15, 0.0001 (exponent -3) stays plain while 0.00001 (exponent -4) becomes
    // 1E-5; at the other end 1e15 has exponent 16 and becomes 1E15.
    if (d.exponent > precision || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1) {
            out += s.DecimalSeparator;
            out += QLatin1String(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
        }
        out += u'E';
        out += ExponentDigits(d.exponent - 1, std::clamp(expDigits, 0, 4), false);
        return out;
    }
    out += IntegerPart(d, QChar());
    const int decimals = d.DecimalDigits();
    if (decimals > 0) {
        out += s.DecimalSeparator;
        for (int j = 0; j < decimals; ++j)
            out += QLatin1Char(d.DigitAt(-j));
    }
    return out;
}

bool IsBlank(QChar c)
{
    // Covers tabs, line ends and the other control characters, but not the no-break space, which
    // lies above the space.
    return c <= u' ';
}

} // namespace

// ---- Integers -----------------------------------------------------------------------------------

QString IntToStr(long long value)
{
    return QString::number(value);
}

QString IntToHex(unsigned long long value, int digits)
{
    // `digits` is a minimum: shorter numbers get zeros in front and longer ones are never cut.
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString IntToHex(int value, int digits)
{
    // Goes through 32 bits first, so that -1 gives FFFFFFFF and not sixteen F's.
    return IntToHex((unsigned long long)uint32_t(value), digits);
}

QString IntToHex(long value, int digits)
{
    return IntToHex((unsigned long long)value, digits);
}

QString IntToHex(long long value, int digits)
{
    return IntToHex((unsigned long long)value, digits);
}

namespace {

// Decimal or hexadecimal; `hexBits` is the width a hexadecimal literal wraps in (so "$FFFFFFFF"
// is -1 as an int).
bool ParseInteger(const QString &text, int64_t min, int64_t max, int hexBits, int64_t &result)
{
    // Reads optional blanks, a sign, a hexadecimal prefix ("$", "x" or "0x") and then digits up to
    // the very end of the text. `result` is written only on success.
    int i = 0;
    const int n = int(text.size());
    while (i < n && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Blanks, a sign or a prefix with no digit after them are no number.
    if (i >= n)
        return false;
    unsigned long long value = 0;
    // The largest magnitude allowed. A negative decimal may reach one more than max, as the lowest
    // int is -2147483648.
    const unsigned long long limit = hex ? (hexBits == 64 ? ~0ULL : (1ULL << hexBits) - 1)
                                         : (unsigned long long)max + (negative ? 1 : 0);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            return false;
        const unsigned base = hex ? 16 : 10;
        // Tests for overflow before multiplying. For an int, 214748364 followed by "8" is refused,
        // as (2147483647 - 8) / 10 is 214748363; after a minus the limit is one higher and the
        // same digits pass.
        if (value > (limit - unsigned(digit)) / base)
            return false;
        value = value * base + unsigned(digit);
    }
    int64_t signedValue;
    if (hex && hexBits == 32)
        signedValue = int32_t(uint32_t(value));
    else if (hex)
        signedValue = int64_t(value);
    else
        signedValue = negative ? int64_t(0 - value) : int64_t(value);
    if (hex && negative)
        signedValue = -signedValue;
    // Hexadecimal needs this test too: "-$80000000" wraps to the lowest int and then negates to
    // 2147483648, which no int holds.
    if (signedValue < min || signedValue > max)
        return false;
    result = signedValue;
    return true;
}

} // namespace

bool TryStrToInt(const QString &text, int &result)
{
    // Parsed in 64 bits and narrowed only after ParseInteger has checked the int range.
    int64_t v;
    if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32,
                      v))
        return false;
    result = int(v);
    return true;
}

int StrToInt(const QString &text)
{
    int r;
    if (!TryStrToInt(text, r))
        ThrowConvert(text, "valor inteiro");
    return r;
}

int StrToIntDef(const QString &text, int defaultValue)
{
    int r;
    return TryStrToInt(text, r) ? r : defaultValue;
}

bool TryStrToInt64(const QString &text, int64_t &result)
{
    return ParseInteger(text, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max(), 64, result);
}

int64_t StrToInt64(const QString &text)
{
    int64_t r;
    if (!TryStrToInt64(text, r))
        ThrowConvert(text, "valor inteiro");
    return r;
}

int64_t StrToInt64Def(const QString &text, int64_t defaultValue)
{
    int64_t r;
    return TryStrToInt64(text, r) ? r : defaultValue;
}

// ---- Floating point -----------------------------------------------------------------------------

bool TryStrToFloat(const QString &text, double &result, const TFormatSettings &settings)
{
    // Copies the number into ASCII with "." as its point, because std::from_chars ignores the
    // locale and knows no other separator. Thousand separators are not accepted: with a decimal
    // comma, "1.234,5" stops at the dot and is refused.
    int i = 0, n = int(text.size());
    while (i < n && IsBlank(text[i]))
        ++i;
    while (n > i && IsBlank(text[n - 1]))
        --n;
    std::string ascii;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ascii += char(text[i++].unicode());
    int mantissaDigits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            // Digits on both sides of the point count, so a number may start with the separator,
            // while a separator alone is refused below.
            ++mantissaDigits;
        } else if (c == settings.DecimalSeparator && !point) {
            ascii += '.';
            point = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            ascii += char(text[i++].unicode());
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits)
            ascii += char(text[i].unicode());
        // An "E" must have at least one digit after it.
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    const char *first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    double value;
    const auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), value);
    // Also refuses a value beyond the range of a double, such as 1E999, which from_chars reports
    // as an error.
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return false;
    result = value;
    return true;
}

bool TryStrToFloat(const QString &text, double &result)
{
    return TryStrToFloat(text, result, CurrentFormatSettings());
}

double StrToFloat(const QString &text, const TFormatSettings &settings)
{
    double r;
    if (!TryStrToFloat(text, r, settings))
        ThrowConvert(text, "valor numérico");
    return r;
}

double StrToFloat(const QString &text)
{
    return StrToFloat(text, CurrentFormatSettings());
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    double r;
    return TryStrToFloat(text, r) ? r : defaultValue;
}

QString FloatToStr(double value, const TFormatSettings &settings)
{
    // Fifteen digits hide the binary remainder: 0.1 + 0.2 shows as 0.3 and not as
    // 0.30000000000000004.
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

QString FloatToStr(double value)
{
    return FloatToStr(value, CurrentFormatSettings());
}

// `digits` changes meaning with the format: the fewest exponent digits for ffGeneral and
// ffExponent, the number of decimals for the others.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings &settings)
{
    if (!std::isfinite(value))
        return SpecialValue(value);
    precision = std::clamp(precision, 1, 17);
    if (format == ffGeneral)
        return GeneralText(value, precision, digits, settings);
    if (format == ffExponent)
        return ExponentText(value, precision, digits, settings);
    Decimal d = ToDecimal(value, precision);
    // More integer digits than the precision covers would have to be filled with zeros, so such a
    // value is written in scientific form instead.
    if (d.exponent > precision)
        return ExponentText(value, precision, 3, settings);
    digits = std::clamp(digits, 0, 18);
    const QChar thousands = format == ffFixed ? QChar() : settings.ThousandSeparator;
    QString text = FixedText(d, digits, thousands, settings);
    if (format == ffCurrency) {
        // Takes the minus off the number to put it before the currency string. Looking at the text
        // and not at the value keeps an amount that rounded to zero unsigned.
        const bool negative = text.startsWith(u'-');
        if (negative)
            text.remove(0, 1);
        text = (negative ? QStringLiteral("-") : QString()) + settings.CurrencyString + u' ' + text;
    }
    return text;
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, CurrentFormatSettings());
}

QString CurrToStr(const Currency &value)
{
    int64_t raw = value.Raw();
    const bool negative = raw < 0;
    // Negating as unsigned gives the right magnitude even for the lowest int64.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    QString out = negative ? QStringLiteral("-") : QString();
    // The raw value counts ten-thousandths: 12500 splits into 1 and 2500, which is then trimmed to
    // "25".
    out += QString::number(magnitude / 10000);
    // The padding keeps the zeros after the point: raw 10500 leaves 500, which must read "0500"
    // before the trailing zeros go, giving 1.05.
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += CurrentFormatSettings().DecimalSeparator + fraction;
    return out;
}

// ---- FormatFloat --------------------------------------------------------------------------------

namespace {

// What one section of a FormatFloat mask asks for.
struct MaskInfo {
    int integerPlaces = 0; // digit placeholders before the decimal point
    int minInteger = 0;    // of those, from the first "0" on
    int decimalPlaces = 0; // digit placeholders after the point
    int minDecimals = 0;   // up to the last "0" after the point
    // Set by a comma at any place outside quotes and before an exponent; where it stands in the
    // mask does not matter.
    bool thousands = false;
    bool scientific = false;
};

// Counts the placeholders of one section without writing anything, so that ApplyMask knows the
// sizes before it starts. "#,##0.00" gives four integer places with at least one shown, two
// decimal places with both shown, and grouping.
MaskInfo Analyse(const QString &mask)
{
    MaskInfo info;
    bool afterPoint = false;
    int firstZero = -1;
    const int n = int(mask.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            // Quoted text is literal and its characters count for nothing; a quote left open runs
            // to the end of the mask.
            while (++i < n && mask[i] != c) {
            }
        } else if ((c == u'E' || c == u'e') && i + 1 < n &&
                   (mask[i + 1] == u'+' || mask[i + 1] == u'-')) {
            info.scientific = true;
            // The zeros after "E+" or "E-" set the width of the exponent and must not count as
            // digit placeholders.
            break;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            info.thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++info.decimalPlaces;
                if (c == u'0')
                    info.minDecimals = info.decimalPlaces;
            } else {
                // Remembers how many placeholders stand before the first "0"; every place after it
                // is shown, even one written as "#".
                if (c == u'0' && firstZero < 0)
                    firstZero = info.integerPlaces;
                ++info.integerPlaces;
            }
        }
    }
    info.minInteger = firstZero < 0 ? 0 : info.integerPlaces - firstZero;
    return info;
}

// A format split into its sections (positive; negative; zero: a third ";" and what follows
// belong to the zero section), each with what it asks for. Made once per format and kept.
struct TParsedFormat {
    QString Format;
    // From 1 to 3 once split. Entries of the arrays at or past Count may still hold a former
    // format of the same cache slot, so Count must be tested before reading them.
    int Count = 0;
    std::array<QString, 3> Masks;
    std::array<MaskInfo, 3> Infos;
};

void SplitSections(const QString &format, TParsedFormat &parsed)
{
    parsed.Count = 0;
    const int n = int(format.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            // A semicolon inside quotes is text and splits nothing.
            while (++i < n && format[i] != c) {
            }
        } else if (c == u';' && parsed.Count < 2) {
            parsed.Masks[size_t(parsed.Count++)] = format.mid(start, i - start);
            start = i + 1;
        }
    }
    // The rest is always a section, so an empty format or one ending in ";" gives an empty last
    // mask.
    parsed.Masks[size_t(parsed.Count++)] = format.mid(start);
    for (int k = 0; k < parsed.Count; ++k)
        parsed.Infos[size_t(k)] = Analyse(parsed.Masks[size_t(k)]);
}

// The parsed format, from a small per-thread cache: a report formats thousands of values with a
// handful of masks.
const TParsedFormat &ParsedFormat(const QString &format)
{
    constexpr size_t Slots = 16;
    thread_local std::array<TParsedFormat, Slots> cache;
    // `last` is the slot of the latest hit, tried first since the same mask tends to repeat;
    // `next` is the slot to overwrite once all are in use.
    thread_local size_t used = 0, last = 0, next = 0;
    if (last < used && cache[last].Format == format)
        return cache[last];
    for (size_t i = 0; i < used; ++i)
        if (cache[i].Format == format) {
            last = i;
            return cache[i];
        }
    // Fills the free slots first and then replaces them in turn: after slot 15, `next` comes back
    // to 0.
    const size_t slot = used < Slots ? used++ : next;
    next = (slot + 1) % Slots;
    TParsedFormat &parsed = cache[slot];
    parsed.Format = format;
    SplitSections(format, parsed);
    last = slot;
    // The reference is into the cache, and a later call with a new format may overwrite that slot,
    // so it must not be kept across calls.
    return parsed;
}

// Lays the (already rounded, non-negative) value out on the mask.
QString ApplyMask(const QString &mask, const MaskInfo &info, const Decimal &d, int exponent,
                  const TFormatSettings &s)
{
    // The integer digits to write: all that the value has, or zeros up to the places that the mask
    // demands.
    const int intLength = std::max(d.IntegerDigits(), info.minInteger);
    // Shows the decimals the value has, within the mask's bounds: for "0.0##", 1.5 shows one and
    // 1.25 shows two.
    int shownDecimals = std::clamp(d.DecimalDigits(), info.minDecimals, info.decimalPlaces);
    QString out;
    out.reserve(mask.size() + intLength + intLength / 3 + shownDecimals + 2);
    int placeIndex = 0; // integer placeholders met so far
    int decimalIndex = 0;
    bool afterPoint = false;
    const int n = int(mask.size());
    const QChar *m = mask.constData();
    auto emitInteger = [&](int place) {
        // A "#" beyond the value's digits writes nothing, and no separator either.
        if (place > intLength)
            return;
        out += QLatin1Char(d.DigitAt(place));
        if (info.thousands && place > 1 && (place - 1) % 3 == 0)
            out += s.ThousandSeparator;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = m[i];
        if (c == u'"' || c == u'\'') {
            int j = i + 1;
            while (j < n && m[j] != c)
                ++j;
            out.append(m + i + 1, j - i - 1);
            i = j;
        } else if ((c == u'E' || c == u'e') && i + 1 < n &&
                   (m[i + 1] == u'+' || m[i + 1] == u'-')) {
            const bool plus = m[i + 1] == u'+';
            i += 2;
            int zeros = 0;
            // At most four zeros are taken as the width of the exponent.
            while (i < n && m[i] == u'0' && zeros < 4) {
                ++zeros;
                ++i;
            }
            out += c;
            out += ExponentDigits(exponent, zeros, plus);
            // What follows the exponent is copied as it stands, quotes included.
            if (i < n)
                out.append(m + i, n - i);
            return out;
        } else if (c == u'.') {
            // A mask without integer placeholders still shows the integer digits: ".00" gives
            // 12.50 for 12.5, and nothing before the point for 0.5.
            if (!afterPoint && placeIndex == 0 && info.integerPlaces == 0)
                for (int place = intLength; place >= 1; --place)
                    emitInteger(place);
            // The separator appears only when a decimal follows it, so "0.##" shows 3 without a
            // trailing point.
            if (!afterPoint && shownDecimals > 0)
                out += s.DecimalSeparator;
            afterPoint = true;
        } else if (c == u',') {
            // grouping is decided for the whole mask
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++decimalIndex;
                // The first decimal placeholder has decimalIndex 1 and reads place 0, the second
                // reads place -1, and so on.
                if (decimalIndex <= shownDecimals)
                    out += QLatin1Char(d.DigitAt(1 - decimalIndex));
            } else {
                const int place = info.integerPlaces - placeIndex;
                // The first placeholder also writes the digits for which the mask has no place, so
                // none are lost: "0" with 1234 writes places 4, 3 and 2 here and place 1 below.
                if (placeIndex == 0)
                    for (int extra = intLength; extra > place; --extra)
                        emitInteger(extra);
                emitInteger(place);
                ++placeIndex;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Rounds the value to what the mask can show, lays it out and tells through isZero whether
// anything was left, which FormatFloat needs to choose another section.
QString FormatSection(const QString &mask, const MaskInfo &info, Decimal d,
                      const TFormatSettings &s, bool &isZero)
{
    int exponent = 0;
    if (info.scientific) {
        if (!d.IsZero()) {
            // Moves the point so that the mask's integer places are filled: 12345 on "0.00E+00"
            // has exponent 5 and leading 1, which leaves 1.2345 with exponent 4 and then rounds to
            // 1.23E+04.
            const int leading = std::max(info.integerPlaces, 1);
            exponent = d.exponent - leading;
            d.exponent = leading;
            RoundSignificant(d, leading + info.decimalPlaces);
            if (d.exponent > leading) { // 9,99 rounded up to 10,0
                ++exponent;
                d.exponent = leading;
            }
        }
    } else {
        RoundDecimals(d, info.decimalPlaces);
    }
    isZero = d.IsZero();
    if (isZero)
        exponent = 0;
    return ApplyMask(mask, info, d, exponent, s);
}

} // namespace

QString FormatFloat(const QString &format, double value, const TFormatSettings &settings)
{
    if (!std::isfinite(value))
        return SpecialValue(value);
    if (format.isEmpty())
        return FloatToStr(value, settings);
    const TParsedFormat &f = ParsedFormat(format);
    Decimal d = Digits15(value);
    const bool negative = d.negative;
    // From here the value is unsigned; the minus comes either from the negative section's own text
    // or from the prepend below.
    d.negative = false;
    // An empty second section counts as absent, so the first one shows the value with a minus.
    const bool negativeSection = negative && f.Count >= 2 && !f.Masks[1].isEmpty();
    const size_t section = negativeSection ? 1 : 0;
    bool isZero = false;
    QString text = FormatSection(f.Masks[section], f.Infos[section], d, settings, isZero);
    // Zero is judged after rounding by the section first chosen, so 0.001 on a mask with two
    // decimals takes the zero section. Decimal() passes a plain zero.
    if (isZero && f.Count >= 3 && !f.Masks[2].isEmpty())
        return FormatSection(f.Masks[2], f.Infos[2], Decimal(), settings, isZero);
    // A negative value that rounds to zero is zero: the positive section shows it, unsigned.
    if (isZero && negativeSection)
        return FormatSection(f.Masks[0], f.Infos[0], Decimal(), settings, isZero);
    // The minus goes before the whole text, ahead of any literal at the start of the mask.
    if (negative && !negativeSection && !isZero)
        text.prepend(u'-');
    return text;
}

QString FormatFloat(const QString &format, double value)
{
    return FormatFloat(format, value, CurrentFormatSettings());
}

// ---- Format -------------------------------------------------------------------------------------

TVarRec::TVarRec(const Currency &v) : FKind(Kind::Float), FFloat(v.ToDouble()) {}

// FVariant lets Format convert between kinds, which it refuses for plainly typed arguments. The
// text of a number is stored beside its value, so that either can be asked for.
TVarRec::TVarRec(const QVariant &v) : FKind(Kind::String), FVariant(true)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        FKind = Kind::Integer;
        FInt = v.toLongLong();
        FString = QString::number(FInt);
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        FKind = Kind::Unsigned;
        FUInt = v.toULongLong();
        FString = QString::number(FUInt);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        FKind = Kind::Float;
        FFloat = v.toDouble();
        // Written with the current settings, as the ones given to Format are not known here.
        FString = FloatToStr(FFloat);
        break;
    case QMetaType::Bool:
        FKind = Kind::Integer;
        FInt = v.toBool() ? -1 : 0; // a true boolean is -1 as a number
        FString = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        break;
    default:
        // Any other type stays of kind String; null gives an empty text.
        FString = v.isNull() ? QString() : v.toString();
        break;
    }
}

namespace {

[[noreturn]] void ThrowFormat(const QString &format)
{
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

QString IntegerText(long long value, int precision)
{
    const bool negative = value < 0;
    // Unsigned negation holds the magnitude of the lowest value too. The sign stays outside the
    // zeros: -5 with precision 3 gives "-005".
    const unsigned long long magnitude =
        negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    QString digits = QString::number(magnitude).rightJustified(precision, u'0');
    return negative ? u'-' + digits : digits;
}

} // namespace

// Each specifier reads "%[index:][-][width][.precision]type". Plain characters are copied and "%%"
// gives one percent sign; a malformed specifier or an argument that does not fit throws
// EConvertError.
QString Format(const QString &format, std::initializer_list<TVarRec> args,
               const TFormatSettings &settings)
{
    const TVarRec *argv = args.begin();
    const int argc = int(args.size());
    // The argument to be taken next, shared by the specifiers, by every "*" and by an explicit
    // index.
    int next = 0;
    QString out;
    const int n = int(format.size());
    // Reads a number at i, or takes it from the next argument for "*", and moves i past it.
    // Returns false and leaves `value` alone when there is none, so the defaults set by the caller
    // stand.
    auto readNumber = [&](int &i, int &value, bool star = true) -> bool {
        if (star && i < n && format[i] == u'*') {
            if (next >= argc || argv[next].GetKind() != TVarRec::Kind::Integer)
                ThrowFormat(format);
            // A width or precision given by the argument is capped as a written one is.
            value = int(std::clamp<long long>(argv[next++].AsInteger(), -1000000, 1000000));
            ++i;
            return true;
        }
        if (i >= n || !format[i].isDigit())
            return false;
        value = 0;
        while (i < n && format[i] >= u'0' && format[i] <= u'9') {
            // Capping at each digit keeps value * 10 within an int however long the number is.
            value = std::min(value * 10 + (format[i].unicode() - u'0'), 1000000);
            ++i;
        }
        return true;
    };
    for (int i = 0; i < n; ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        if (++i >= n)
            ThrowFormat(format);
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        int number = 0;
        const int start = i;
        // A number is an index only when ":" follows; otherwise i goes back and the same digits
        // are read again as the width. The index counts from 0, and later specifiers go on from
        // there: after "%2:s" comes argument 3.
        if (readNumber(i, number, false) && i < n && format[i] == u':') {
            next = number;
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < n && format[i] == u'-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(i, width);
        // -1 means that no precision was given and each type takes its own default; a point with
        // no number after it means 0.
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            precision = 0;
            readNumber(i, precision);
        }
        if (i >= n || next >= argc)
            ThrowFormat(format);
        const TVarRec &arg = argv[next++];
        // The type letter may be written in either case.
        const char16_t type = format[i].toLower().unicode();
        QString text;
        switch (type) {
        case u'd':
        case u'u':
        case u'x': {
            long long value = 0;
            bool isUnsigned = false;
            if (arg.GetKind() == TVarRec::Kind::Integer) {
                value = arg.AsInteger();
            } else if (arg.GetKind() == TVarRec::Kind::Unsigned) {
                value = (long long)arg.AsUnsigned();
                isUnsigned = true;
            } else {
                int64_t parsed;
                // Only a text that came in a variant is parsed as a number; a typed text, or a
                // float of either origin, is refused.
                if (!arg.FromVariant() || arg.GetKind() != TVarRec::Kind::String ||
                    !TryStrToInt64(arg.AsString(), parsed))
                    ThrowFormat(format);
                value = parsed;
            }
            const int digits = std::max(precision, 0);
            // Tells a 32-bit value from a wider one: -1 shows as FFFFFFFF with "x" and 4294967295
            // with "u", while values outside the int range use all 64 bits.
            const bool fitsInt = value >= std::numeric_limits<int>::min() &&
                                 value <= std::numeric_limits<int>::max();
            if (type == u'd' && !isUnsigned)
                text = IntegerText(value, digits);
            else if (type == u'x')
                text = fitsInt && !isUnsigned ? IntToHex(int(value), digits)
                                              : IntToHex((unsigned long long)value, digits);
            else
                text = QString::number(fitsInt && !isUnsigned ? (unsigned long long)uint32_t(value)
                                                              : (unsigned long long)value)
                           .rightJustified(digits, u'0');
            break;
        }
        case u'f':
        case u'e':
        case u'g':
        case u'n':
        case u'm': {
            double v = 0;
            if (arg.GetKind() == TVarRec::Kind::Float)
                v = arg.AsFloat();
            else if (arg.FromVariant() && arg.GetKind() == TVarRec::Kind::Integer)
                v = double(arg.AsInteger());
            else if (arg.FromVariant() && arg.GetKind() == TVarRec::Kind::Unsigned)
                v = double(arg.AsUnsigned());
            else if (!arg.FromVariant() || !TryStrToFloat(arg.AsString(), v, settings))
                ThrowFormat(format);
            // "f" avoids FloatToStrF, so a large value never turns scientific and the decimals are
            // not capped at 18: 1e20 is written with all its zeros.
            if (type == u'f')
                text = std::isfinite(v) ? FixedText(Digits15(v), precision < 0 ? 2 : precision,
                                                    QChar(), settings)
                                        : SpecialValue(v);
            else if (type == u'n')
                text = FloatToStrF(v, ffNumber, 15, precision < 0 ? 2 : precision, settings);
            else if (type == u'm')
                text = FloatToStrF(v, ffCurrency, 15,
                                   precision < 0 ? settings.CurrencyDecimals : precision, settings);
            else if (type == u'e')
                text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, settings);
            else
                text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, settings);
            break;
        }
        case u's':
            if (arg.GetKind() != TVarRec::Kind::String && !arg.FromVariant())
                ThrowFormat(format);
            // For a text the precision is the most characters to show.
            text = precision >= 0 ? arg.AsString().left(precision) : arg.AsString();
            break;
        default:
            ThrowFormat(format);
        }
        // The width only pads; a longer text is written whole.
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

QString Format(const QString &format, std::initializer_list<TVarRec> args)
{
    return Format(format, args, CurrentFormatSettings());
}

// ---- Strings ------------------------------------------------------------------------------------

int Pos(const QString &sub, const QString &s)
{
    if (sub.isEmpty())
        return 0;
    return int(s.indexOf(sub)) + 1;
}

QString Copy(const QString &s, int index, int count)
{
    // An index below 1 is raised to 1 without shortening the count: Copy("abc", 0, 2) gives "ab".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

void Delete(QString &s, int index, int count)
{
    // Unlike Copy, a start before the text removes nothing.
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, count);
}

void Insert(const QString &source, QString &s, int index)
{
    // A position outside the text moves to the nearest end, so the source is always inserted.
    index = std::clamp(index, 1, int(s.size()) + 1);
    s.insert(index - 1, source);
}

QString Trim(const QString &s)
{
    int first = 0, last = int(s.size());
    while (first < last && IsBlank(s[first]))
        ++first;
    while (last > first && IsBlank(s[last - 1]))
        --last;
    // With nothing to trim, the text itself is returned and shares its data.
    return first == 0 && last == s.size() ? s : s.mid(first, last - first);
}

QString TrimLeft(const QString &s)
{
    int first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    return s.mid(first);
}

QString TrimRight(const QString &s)
{
    int last = int(s.size());
    while (last > 0 && IsBlank(s[last - 1]))
        --last;
    return s.left(last);
}

QString UpperCase(const QString &s)
{
    QString r = s;
    // Only a to z change; accented letters stay as they are, unlike in AnsiUpperCase.
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

QString AnsiUpperCase(const QString &s)
{
    // Follows the Unicode case rules, so accented letters change too and the length may differ.
    return s.toUpper();
}

QString AnsiLowerCase(const QString &s)
{
    return s.toLower();
}

namespace {

int Sign(int v)
{
    // Reduces any difference to -1, 0 or 1, so callers can rely on those three values.
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// CompareText orders by the upper-case letters ("_" after "A"), whatever the locale.
char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

bool IsAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The primary collation key: letters without accents and without case.
QString BaseLetters(const QString &s)
{
    // A shortcut for plain ASCII, which has no accents to remove.
    if (IsAscii(s))
        return s.toLower();
    // Decomposition splits "ã" into "a" and a combining tilde, and the loop then drops the tilde
    // as a mark.
    const QString decomposed = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (!c.isMark())
            out += c;
    return out.toCaseFolded();
}

} // namespace

int CompareText(const QString &a, const QString &b)
{
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const char16_t x = AsciiUpper(a[i].unicode()), y = AsciiUpper(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With a common beginning, the shorter text comes first.
    return Sign(int(a.size()) - int(b.size()));
}

bool SameText(const QString &a, const QString &b)
{
    // Comparing the sizes first saves the walk; texts of different lengths are never equal here,
    // as AsciiUpper maps one character to one.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(const QString &a, const QString &b)
{
    return Sign(a.compare(b));
}

bool AnsiSameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int AnsiCompareText(const QString &a, const QString &b)
{
    // Accents decide only between texts with the same base letters, so accented words sort among
    // the plain ones. The result is 0 only when nothing but case differs.
    if (const int r = BaseLetters(a).compare(BaseLetters(b)))
        return Sign(r);
    return Sign(a.compare(b, Qt::CaseInsensitive));
}

int AnsiCompareStr(const QString &a, const QString &b)
{
    // Case is the last level of the order, consulted only when the texts match without it.
    if (const int r = AnsiCompareText(a, b))
        return r;
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        // At the first difference the lower-case letter comes first, so "a" sorts before "A", the
        // reverse of their code order.
        if (a[i].isLower() && b[i].isUpper())
            return -1;
        if (a[i].isUpper() && b[i].isLower())
            return 1;
        return a[i] < b[i] ? -1 : 1;
    }
    return Sign(int(a.size()) - int(b.size()));
}

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      TReplaceFlags flags)
{
    // An empty pattern would match at every position without moving on, and the loop would never
    // end.
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs =
        flags.Contains(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = s.indexOf(oldPattern, from, cs);
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += newPattern;
        // The search goes on after the match in the source, so inserted text is never searched
        // again: replacing "a" by "aa" ends.
        from = at + oldPattern.size();
        if (!flags.Contains(rfReplaceAll))
            break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString AnsiQuotedStr(const QString &s, QChar quote)
{
    QString out;
    out.reserve(s.size() + 2);
    out += quote;
    for (QChar c : s) {
        out += c;
        // A quote inside the text is doubled, which AnsiDequotedStr undoes: d'água becomes
        // 'd''água'.
        if (c == quote)
            out += c;
    }
    out += quote;
    return out;
}

QString QuotedStr(const QString &s)
{
    return AnsiQuotedStr(s, u'\'');
}

QString AnsiDequotedStr(const QString &s, QChar quote)
{
    // A text that does not start with the quote is taken as unquoted and returned whole.
    if (s.isEmpty() || s[0] != quote)
        return s;
    QString out;
    const int n = int(s.size());
    for (int i = 1; i < n; ++i) {
        if (s[i] == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                out += quote;
                ++i;
            } else {
                // The closing quote ends the result, and anything after it is dropped: 'ab'cd
                // gives ab.
                return out;
            }
        } else {
            out += s[i];
        }
    }
    return s; // never closed
}

QString DequotedStr(const QString &s, QChar quote)
{
    return AnsiDequotedStr(s, quote);
}

QString StringOfChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

bool IsDelimiter(const QString &delimiters, const QString &s, int index)
{
    return index >= 1 && index <= s.size() && delimiters.contains(s[index - 1]);
}

int LastDelimiter(const QString &delimiters, const QString &s)
{
    // The 1-based position found is also the 0-based index just past the delimiter, and the path
    // functions below use it in both ways.
    for (int i = int(s.size()); i >= 1; --i)
        if (delimiters.contains(s[i - 1]))
            return i;
    return 0;
}

// ---- Files --------------------------------------------------------------------------------------

namespace {
// The backslash separates folders as well, so paths written in either style are split.
const QString kPathDelimiters = QStringLiteral("/\\");
bool IsPathDelimiter(QChar c)
{
    return c == u'/' || c == u'\\';
}
} // namespace

QString ExtractFileName(const QString &fileName)
{
    // For "a/b.txt" the delimiter is at 2, so mid(2) is "b.txt"; without one the position is 0 and
    // the whole name returns.
    return fileName.mid(LastDelimiter(kPathDelimiters, fileName));
}

QString ExtractFilePath(const QString &fileName)
{
    // Keeps the delimiter at the end, so that path and file name joined give the input back.
    return fileName.left(LastDelimiter(kPathDelimiters, fileName));
}

QString ExtractFileDir(const QString &fileName)
{
    int i = LastDelimiter(kPathDelimiters, fileName);
    if (i > 1)
        --i; // keep "/" itself for a file in the root
    return fileName.left(i);
}

QString ExtractFileExt(const QString &fileName)
{
    // The path delimiters are searched too, so a dot in a folder's name is not taken for an
    // extension: "v1.2/read" has none.
    const int i = LastDelimiter(QStringLiteral("./\\"), fileName);
    return i > 0 && fileName[i - 1] == u'.' ? fileName.mid(i - 1) : QString();
}

QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    int i = LastDelimiter(QStringLiteral("./\\"), fileName);
    // With no extension, i is set one past the end so that left() keeps the whole name and the new
    // extension is appended.
    if (i == 0 || fileName[i - 1] != u'.')
        i = int(fileName.size()) + 1;
    return fileName.left(i - 1) + extension;
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    return !path.isEmpty() && IsPathDelimiter(path.back()) ? path : path + QChar(PathDelim);
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    QString r = path;
    // The size test leaves a lone "/" alone, as removing it would turn the root into an empty
    // path.
    if (r.size() > 1 && IsPathDelimiter(r.back()))
        r.chop(1);
    return r;
}

bool FileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    // Whatever exists and is no folder counts as a file.
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool DirectoryExists(const QString &directory)
{
    return !directory.isEmpty() && QFileInfo(directory).isDir();
}

bool ForceDirectories(const QString &directory)
{
    if (directory.isEmpty())
        return false;
    return QDir().mkpath(directory) && DirectoryExists(directory);
}

bool ForcePrivateDirectories(const QString &directory)
{
    if (directory.isEmpty())
        return false;
    // An absolute path without trailing slash or ".." lets the recursion below climb one real
    // folder at a time.
    const QString absolute = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    // An existing folder ends the climb and keeps the permissions it has.
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    // The root is its own parent, which stops the recursion; any other parent is made first, by
    // the same rules.
    if (parent == absolute || !ForcePrivateDirectories(parent))
        return false;
    // mkdir sets the owner-only mode as it creates the folder, so there is no moment when it is
    // open to others. EEXIST covers another process that made it meanwhile, and the last test
    // refuses a file of that name.
    return (mkdir(QFile::encodeName(absolute).constData(), S_IRWXU) == 0 || errno == EEXIST) &&
           DirectoryExists(absolute);
}

// A full disk, a used-up quota and a file too large return a complete phrase at once; the other
// errors get the system's code added, so that an unlisted one can still be identified.
QString SysErrorMessage(int errorCode)
{
    const char *words;
    switch (errorCode) {
    case ENOSPC:
        return QStringLiteral("o disco está cheio");
    case EDQUOT:
        return QStringLiteral("o disco está cheio: a cota de espaço do usuário se esgotou");
    case EFBIG:
        return QStringLiteral("o arquivo passou do tamanho máximo que um arquivo pode ter");
    case EACCES:
    case EPERM:
        words = "permissão negada";
        break;
    case ENOENT:
        words = "o arquivo ou a pasta não existe";
        break;
    case ENOTDIR:
        words = "uma parte do caminho não é uma pasta";
        break;
    case EISDIR:
        words = "o destino é uma pasta";
        break;
    case ENOTEMPTY:
    case EEXIST:
        words = "o destino já existe";
        break;
    case EROFS:
        words = "o disco só permite leitura";
        break;
    case EXDEV:
        words = "o destino está em outro disco";
        break;
    case EBUSY:
    case ETXTBSY:
        words = "o arquivo está em uso";
        break;
    case ENAMETOOLONG:
        words = "o nome do arquivo é longo demais";
        break;
    case EIO:
        words = "falha de leitura ou gravação no disco";
        break;
    case EMFILE:
    case ENFILE:
        words = "arquivos abertos demais";
        break;
    case ENOMEM:
        words = "memória insuficiente";
        break;
    default:
        words = "erro do sistema";
    }
    return QStringLiteral("%1 (código %2 do sistema)").arg(QString::fromUtf8(words)).arg(errorCode);
}

QString GetTempDir()
{
    // Ends in a delimiter, so a file name can be appended directly.
    return IncludeTrailingPathDelimiter(QDir::tempPath());
}

// The exceptions' key functions: their type information and vtables exist once, in the
// platform library, so that the host and the module catch them as the same types.
QString EAbort::ClassName() const
{
    return QStringLiteral("EAbort");
}

QString EConvertError::ClassName() const
{
    return QStringLiteral("EConvertError");
}

QString EDatabaseError::ClassName() const
{
    return QStringLiteral("EDatabaseError");
}
