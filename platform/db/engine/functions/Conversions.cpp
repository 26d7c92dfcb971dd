// TO_CHAR, TO_NUMBER, CAST and the dictionary's column types, with the number texts they
// share (OraNumberText, OraFormatNumber, OraParseNumber).

#include "platform/db/engine/functions/Values.h"

#include "platform/rtl/DateUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace orlex::engine {

namespace {

[[noreturn]] void InvalidNumber()
{
    throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"), 1722);
}

} // namespace

QString OraNumberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    v = Round15(v);
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) // a whole double, exact
        return QString::number(qint64(v));
    if (std::fabs(v) >= 1e15) {
        // the 15 significant digits a double carries, then zeros: no digits of its binary
        // remainder (1.23456789123e18 is 1234567891230000000, not ..0128)
        const QString e = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde+XX
        const int exponent = e.mid(e.indexOf(u'e') + 1).toInt();  // 15 or more
        const QString digits = e.left(1) + e.mid(2, 14) + QString(exponent - 14, u'0');
        return v < 0 ? u'-' + digits : digits;
    }
    const double a = std::fabs(v);
    int decimals = 14 - int(std::floor(std::log10(a)));
    decimals = std::clamp(decimals, 0, 40);
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    s.replace(u'.', u',');
    return s;
}

QString OraFormatNumber(double value, const QString &maskIn)
{
    QString mask = maskIn.trimmed().toUpper();
    bool fm = false;
    if (mask.startsWith(QLatin1String("FM"))) {
        fm = true;
        mask.remove(0, 2);
    }
    // elements of Oracle's number masks that are not built: refused by name, never dropped
    static const char *const missing[] = {"EEEE", "RN", "TM", "PR", "L", "C", "U", "B", "X"};
    for (const char *m : missing)
        if (mask.contains(QLatin1String(m)))
            throw EDatabaseError(
                QStringLiteral("ORA-00900: invalid SQL statement (não suportado pelo banco de "
                               "dados embutido: elemento de formato de número %1 em '%2')")
                    .arg(QLatin1String(m), maskIn),
                900);
    // $: the dollar sign before the digits
    const bool dollar = mask.count(u'$') == 1;
    if (mask.count(u'$') > 1)
        throw EDatabaseError(
            QStringLiteral("ORA-01481: invalid number format model (%1)").arg(maskIn), 1481);
    bool signS = false, signTrailS = false, signMI = false;
    if (mask.startsWith(u'S')) {
        signS = true;
        mask.remove(0, 1);
    } else if (mask.endsWith(u'S')) {
        signTrailS = true;
        mask.chop(1);
    } else if (mask.endsWith(QLatin1String("MI"))) {
        signMI = true;
        mask.chop(2);
    }
    // integer part (with group marks), decimal part, V digits
    QString intMask, fracMask;
    int vDigits = 0;
    bool seenDec = false, seenV = false;
    QChar decimalMark = u',';
    for (QChar c : mask) {
        if (c == u'V') {
            seenV = true;
            continue;
        }
        if (seenV) {
            if (c == u'9' || c == u'0')
                ++vDigits;
            continue;
        }
        if (!seenDec && (c == u'D' || c == u'.')) {
            seenDec = true;
            decimalMark = c == u'D' ? QChar(u',') : QChar(u'.');
            continue;
        }
        if (c != u'9' && c != u'0' && c != u'G' && c != u',' && c != u'$')
            throw EDatabaseError(
                QStringLiteral("ORA-01481: invalid number format model (%1)").arg(maskIn), 1481);
        if (c == u'$')
            continue;
        (seenDec ? fracMask : intMask) += c;
    }
    if (vDigits > 0)
        intMask += QString(vDigits, u'0');
    const int fracDigits = int(fracMask.size());
    double scaled = vDigits > 0 ? OraRound(value * functions::kPow10[std::min(vDigits, 22)], 0)
                                : OraRound(value, fracDigits);
    const bool negative = scaled < 0;
    scaled = std::fabs(scaled);
    // digits of the rounded value
    QString digits = QString::number(scaled, 'f', vDigits > 0 ? 0 : fracDigits);
    QString intDigits = digits.section(u'.', 0, 0);
    QString fracDigitsText = digits.section(u'.', 1, 1);
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    int intSlots = 0;
    for (QChar c : intMask)
        if (c == u'9' || c == u'0')
            ++intSlots;
    if (intDigits.size() > intSlots) {
        return QString(int(mask.size()) + 1, u'#'); // the mask's width and its sign's
    }
    // position of the first forced zero
    int firstZero = -1;
    {
        int slot = 0;
        for (QChar c : intMask) {
            if (c == u'0' && firstZero < 0)
                firstZero = slot;
            if (c == u'9' || c == u'0')
                ++slot;
        }
    }
    QString intOut;
    {
        int slot = 0;
        const int lead = intSlots - int(intDigits.size());
        bool started = false;
        for (QChar c : intMask) {
            if (c == u'9' || c == u'0') {
                const bool forced = firstZero >= 0 && slot >= firstZero;
                if (slot >= lead) {
                    intOut += intDigits[slot - lead];
                    started = true;
                } else if (forced) {
                    intOut += u'0';
                    started = true;
                } else
                    intOut += u' ';
                ++slot;
            } else {
                // G is the NLS group mark ('.'); a ',' in the mask is printed as written
                intOut += started ? (c == u'G' ? QChar(u'.') : QChar(u',')) : QChar(u' ');
            }
        }
    }
    // Oracle shows a lone 0 for a zero integer part when nothing else would show
    bool anyDigit = false;
    for (QChar c : intOut)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit && fracDigits == 0 && intSlots > 0)
        intOut[intOut.size() - 1] = u'0';
    QString fracOut;
    if (seenDec) {
        fracOut = fracDigitsText;
        if (fm) {
            // trailing 9 positions drop their zeros
            int keep = fracDigits;
            while (keep > 0 && fracMask[keep - 1] == u'9' && fracOut[keep - 1] == u'0')
                --keep;
            fracOut.truncate(keep);
        }
    }
    QString trimmed = intOut;
    if (seenDec)
        trimmed += decimalMark + fracOut;
    int firstNonBlank = 0;
    while (firstNonBlank < trimmed.size() && trimmed[firstNonBlank] == u' ')
        ++firstNonBlank;
    const QString blanks = trimmed.left(firstNonBlank);
    const QString core = (dollar ? QStringLiteral("$") : QString()) + trimmed.mid(firstNonBlank);
    const QString lead = fm ? QString() : blanks;
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (signS)
        return lead + (negative ? u'-' : u'+') + core;
    if (signTrailS)
        return lead + core + (negative ? u'-' : u'+');
    if (signMI)
        return lead + core +
               (negative ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" ")));
    return lead + (fm ? sign : (negative ? QStringLiteral("-") : QStringLiteral(" "))) + core;
}

double OraParseNumber(const QString &textIn)
{
    QString t = textIn.trimmed();
    if (t.isEmpty())
        InvalidNumber();
    const bool comma = t.contains(u','), dot = t.contains(u'.');
    if (comma && dot) {
        t.remove(u'.');
        t.replace(u',', u'.');
    } else if (comma) {
        if (t.count(u',') > 1)
            InvalidNumber();
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        InvalidNumber();
    return v;
}

namespace functions {

namespace {

// A number's mask: digits, or Oracle's number elements that no date mask has (RN, TM).
bool IsNumberMask(const QString &mask)
{
    return mask.contains(u'9') || mask.contains(u'0') ||
           mask.contains(QLatin1String("RN"), Qt::CaseInsensitive) ||
           mask.contains(QLatin1String("TM"), Qt::CaseInsensitive);
}

// Whether a mask is the suite's usual date mask, 'DD/MM/YYYY' (or in small letters), which
// TO_CHAR writes without reading the mask.
bool IsDayMonthYearMask(sqlite3_value *mask)
{
    if (sqlite3_value_type(mask) != SQLITE_TEXT || sqlite3_value_bytes(mask) != 10)
        return false;
    const void *m = sqlite3_value_text(mask);
    return std::memcmp(m, "DD/MM/YYYY", 10) == 0 || std::memcmp(m, "dd/mm/yyyy", 10) == 0;
}

// A number's text by a mask that stays the same while the statement runs (SQLite keeps the
// auxiliary data of such an argument for the run): the last value's text is kept for the call's
// place, so a list that formats the same rate on every row formats it once.
struct NumeroFormatado {
    double Valor = 0;
    QByteArray Texto; // UTF-8; empty for NULL
};

void FormataComMemo(sqlite3_context *ctx, double value, const QString &mask)
{
    auto *kept = static_cast<NumeroFormatado *>(sqlite3_get_auxdata(ctx, 1));
    if (kept && std::memcmp(&kept->Valor, &value, sizeof value) == 0) {
        if (kept->Texto.isEmpty())
            return sqlite3_result_null(ctx);
        return sqlite3_result_text(ctx, kept->Texto.constData(), int(kept->Texto.size()),
                                   SQLITE_TRANSIENT);
    }
    const QString text = OraFormatNumber(value, mask);
    if (kept) {
        kept->Valor = value;
        kept->Texto = text.toUtf8();
    } else {
        kept = new NumeroFormatado{value, text.toUtf8()};
        sqlite3_set_auxdata(ctx, 1, kept, [](void *p) { delete static_cast<NumeroFormatado *>(p); });
        // (set_auxdata frees it at once when the argument is not a constant of the statement)
    }
    ResultText(ctx, text);
}

ORA_FN(FnToChar)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // a day of the calendar (years 1 to 9999; any other value takes the road that reports it)
    if (argc == 2 && IsNumeric(argv[0]) && IsDayMonthYearMask(argv[1])) {
        const double v = sqlite3_value_double(argv[0]);
        if (v > -693595.0 && v < 2958466.0) {
            int y, m, d;
            DecodeDate(v, y, m, d);
            if (y >= 1 && y <= 9999) {
                const char text[10] = {
                    char('0' + d / 10),   char('0' + d % 10),       '/',
                    char('0' + m / 10),   char('0' + m % 10),       '/',
                    char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                    char('0' + y % 10)};
                return sqlite3_result_text(ctx, text, 10, SQLITE_TRANSIENT);
            }
        }
    }
    Guard(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && argc == 1)
            return ResultText(ctx, RawText(argv[0]));
        if (argc == 1 || IsNull(argv[1]))
            return ResultText(ctx, sqlite3_value_type(argv[0]) == SQLITE_INTEGER
                                       ? QString::number(sqlite3_value_int64(argv[0]))
                                       : OraNumberText(Number(argv[0])));
        const QString mask = RawText(argv[1]);
        if (IsNumberMask(mask)) {
            if (argc == 2 && IsNumeric(argv[0]))
                return FormataComMemo(ctx, Number(argv[0]), mask);
            ResultText(ctx, OraFormatNumber(Number(argv[0]), mask));
        } else
            ResultText(ctx, OraFormatDate(DateArg(ctx, argv[0]), mask));
    });
}

ORA_FN(FnToNumber)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        if (IsNumeric(argv[0]))
            return sqlite3_result_value(ctx, argv[0]);
        ResultNumber(ctx, OraParseNumber(RawText(argv[0])));
    });
}

// --- CAST ----------------------------------------------------------------------------------

// CAST(x AS type) as ORA_CAST(x, type, length or precision, scale, 'D' when x is a date):
// Oracle's conversions under the session's settings (text to DATE by 'DD/MM/YYYY', to NUMBER
// with ',' or '.'; a date to text as 'DD/MM/YYYY', a number as TO_CHAR gives it). NUMBER(p, s)
// and INTEGER round to their scale (ORA-01438 past the precision); VARCHAR2(n) refuses a
// longer text (ORA-25137) and CHAR(n) pads it with blanks.
ORA_FN(FnCast)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString type = RawText(argv[1]);
        const bool sized = sqlite3_value_type(argv[2]) != SQLITE_NULL;
        const int size = sized ? int(Number(argv[2])) : 0;
        const bool scaled = sqlite3_value_type(argv[3]) != SQLITE_NULL;
        const int scale = scaled ? int(Number(argv[3])) : 0;
        const bool isDate = RawText(argv[4]) == u'D';
        if (type == QLatin1String("DATE")) {
            if (IsNumeric(argv[0]))
                return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
            return sqlite3_result_double(ctx,
                                         OraParseDate(Text(argv[0]), QStringLiteral("DD/MM/YYYY"),
                                                      Host(ctx)->StatementNow()));
        }
        if (type == QLatin1String("NUMBER")) {
            if (isDate)
                throw EDatabaseError(QStringLiteral("ORA-00932: inconsistent datatypes: "
                                                    "expected NUMBER got DATE"),
                                     932);
            double v = Number(argv[0]);
            if (scaled || !sized) {
                if (scaled)
                    v = OraRound(v, scale);
            } else
                v = OraRound(v, 0);
            if (sized && std::fabs(v) >= std::pow(10.0, size - (scaled ? scale : 0)))
                throw EDatabaseError(QStringLiteral("ORA-01438: value larger than specified "
                                                    "precision allowed for this column"),
                                     1438);
            return ResultNumber(ctx, v);
        }
        // VARCHAR2 / CHAR
        QString text = isDate && IsNumeric(argv[0]) ? OraFormatDate(sqlite3_value_double(argv[0]),
                                                                    QStringLiteral("DD/MM/YYYY"))
                                                    : Text(argv[0]);
        const qsizetype length = text.toUcs4().size();
        if (sized && length > size)
            throw EDatabaseError(QStringLiteral("ORA-25137: Data value out of range"), 25137);
        if (type == QLatin1String("CHAR") && sized && length < size)
            text += QString(size - length, u' ');
        ResultText(ctx, text);
    });
}

// --- the dictionary ------------------------------------------------------------------------

// ORA_DICT_TYPE(declared type, 'TYPE' | 'LENGTH' | 'PRECISION' | 'SCALE'): what Oracle's
// ALL_TAB_COLUMNS says of a column declared so in the suite's DDL (INTEGER is NUMBER with
// scale 0, TIMESTAMP is TIMESTAMP(6)).
ORA_FN(FnDictType)
{
    const QString decl = Text(argv[0]).trimmed().toUpper();
    const QString field = Text(argv[1]).toUpper();
    static const QRegularExpression shape(
        QStringLiteral("^([A-Z_0-9 ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"));
    const QRegularExpressionMatch m = shape.match(decl);
    QString base = m.hasMatch() ? m.captured(1) : decl;
    QString p1 = m.captured(2);
    const QString p2 = m.captured(3);
    bool integer = false;
    if (base == QLatin1String("INT") || base == QLatin1String("INTEGER") ||
        base == QLatin1String("SMALLINT")) {
        base = QStringLiteral("NUMBER");
        integer = true;
    } else if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC"))
        base = QStringLiteral("NUMBER");
    else if (base == QLatin1String("TIMESTAMP"))
        base = QStringLiteral("TIMESTAMP(6)");
    else if (base == QLatin1String("REAL")) { // FLOAT(63), DOUBLE PRECISION FLOAT(126)
        base = QStringLiteral("FLOAT");
        p1 = QStringLiteral("63");
    } else if (base == QLatin1String("DOUBLE"))
        base = QStringLiteral("FLOAT");
    const bool text = base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") ||
                      base == QLatin1String("NVARCHAR2") || base == QLatin1String("CHAR") ||
                      base == QLatin1String("NCHAR") || base == QLatin1String("RAW");
    // the national character set (AL16UTF16) takes two bytes a character
    const bool national = base == QLatin1String("NVARCHAR2") || base == QLatin1String("NCHAR");
    if (field == QLatin1String("TYPE"))
        return ResultText(ctx,
                          base == QLatin1String("VARCHAR") ? QStringLiteral("VARCHAR2") : base);
    if (field == QLatin1String("LENGTH")) {
        if (text)
            return sqlite3_result_int64(ctx,
                                        (p1.isEmpty() ? 1 : p1.toLongLong()) * (national ? 2 : 1));
        if (base == QLatin1String("NUMBER") || base == QLatin1String("FLOAT"))
            return sqlite3_result_int64(ctx, 22);
        if (base == QLatin1String("DATE"))
            return sqlite3_result_int64(ctx, 7);
        if (base.startsWith(QLatin1String("TIMESTAMP")))
            return sqlite3_result_int64(ctx, 11);
        if (base == QLatin1String("LONG RAW") || base == QLatin1String("LONG"))
            return sqlite3_result_int64(ctx, 0);
        return sqlite3_result_int64(ctx, 4000); // CLOB, BLOB, NCLOB
    }
    if (field == QLatin1String("PRECISION")) {
        if (base == QLatin1String("FLOAT"))
            return sqlite3_result_int64(ctx, p1.isEmpty() ? 126 : p1.toLongLong());
        if (base == QLatin1String("NUMBER") && !p1.isEmpty())
            return sqlite3_result_int64(ctx, p1.toLongLong());
        return sqlite3_result_null(ctx);
    }
    if (field == QLatin1String("SCALE")) {
        if (base == QLatin1String("NUMBER") && (integer || !p1.isEmpty()))
            return sqlite3_result_int64(ctx, p2.isEmpty() ? 0 : p2.toLongLong());
        if (base.startsWith(QLatin1String("TIMESTAMP")))
            return sqlite3_result_int64(ctx, 6);
        return sqlite3_result_null(ctx);
    }
    sqlite3_result_null(ctx);
}

} // namespace

void RegisterConversions(sqlite3 *db, FunctionHost *host)
{
    static const FunctionDef defs[] = {
        {"TO_CHAR", 1, FnToChar, true},         {"TO_CHAR", 2, FnToChar, true},
        {"TO_CHAR", 3, FnToChar, true},         {"TO_NUMBER", 1, FnToNumber, true},
        {"TO_NUMBER", 2, FnToNumber, true},     {"ORA_CAST", 5, FnCast, false},
        {"ORA_DICT_TYPE", 2, FnDictType, true},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
