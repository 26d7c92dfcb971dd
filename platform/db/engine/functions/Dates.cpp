// The date functions (TO_DATE, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, EXTRACT, a date as
// text) and the shared date routines (OraFormatDate, OraParseDate, OraTruncDate, ...).

#include "platform/db/engine/functions/Values.h"

#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <cmath>

namespace orlex::engine {

namespace {

// Converts between date values and text by Oracle-style masks, does month arithmetic, truncation
// and rounding on dates, and exposes this to SQL through SQLite callbacks. A date is a double: the
// whole part counts days and the fraction is the time of day, so floor gives midnight.
// OraFormatDate and OraParseDate both walk the mask from left to right, first refusing unbuilt
// elements and then taking the element that MatchToken finds. The callbacks unpack the SQL
// arguments, call the shared routines inside Guard where these can throw, and are bound to their
// SQL names by RegisterDates. Bad masks and bad input surface as EDatabaseError with an ORA code.
const char *const kMonthsPt[] = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                 "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                 "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
const char *const kMonAbbrPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Indexed by DayOfWeek - 1, so Sunday must stay first. The names hold non-ASCII letters as UTF-8,
// which is why readers decode them with QString::fromUtf8 before measuring or changing case.
const char *const kDaysPt[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char *const kDayAbbrPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Case of a name element follows the mask: MONTH, Month, month.
QString CaseAs(const QString &upperName, const QString &maskToken)
{
    // Two leading capitals select the all-capitals form, so MONTH gives MARÇO; one gives Março and
    // none gives março. The token must not be empty, because its first character is read without a
    // check below.
    if (maskToken.size() >= 2 && maskToken[0].isUpper() && maskToken[1].isUpper())
        return upperName;
    if (maskToken[0].isUpper())
        return upperName.left(1) + upperName.mid(1).toLower();
    return upperName.toLower();
}

// The order carries two rules. A longer element must stand before any element that begins it,
// since MatchToken takes the first hit: with HH ahead of HH24, the 24 would be left over as
// literal text. The order must also match enum DateToken entry for entry.
const char *const kDateTokens[] = {"YYYY", "RRRR", "HH24", "HH12", "MONTH", "MON", "YYY", "YY",
                                   "RR",   "MM",   "DDD",  "DD",   "DAY",   "DY",  "D",   "HH",
                                   "MI",   "SS",   "AM",   "PM",   "Q",     "Y",   "FM",  "FX"};

// The index in kDateTokens of the format element at i, -1 for none.
int MatchToken(QStringView mask, int i)
{
    // The scan stops at the first entry that fits, ignoring case, so the table order alone decides
    // between YYYY, YYY, YY and Y.
    for (int t = 0; t < int(sizeof kDateTokens / sizeof *kDateTokens); ++t) {
        const QLatin1String token(kDateTokens[t]);
        if (mask.size() - i >= token.size() &&
            mask.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0)
            return t;
    }
    return -1;
}
// Each value is the index of the same element in kDateTokens, which lets OraFormatDate switch
// directly on MatchToken's result. Adding or moving an element means changing both lists together.
enum DateToken {
    TokYYYY,
    TokRRRR,
    TokHH24,
    TokHH12,
    TokMONTH,
    TokMON,
    TokYYY,
    TokYY,
    TokRR,
    TokMM,
    TokDDD,
    TokDD,
    TokDAY,
    TokDY,
    TokD,
    TokHH,
    TokMI,
    TokSS,
    TokAM,
    TokPM,
    TokQ,
    TokY,
    TokFM,
    TokFX
};

// Appends v in decimal, left-padded with zeros to `width` digits unless fm.
void AppendNum(QString &out, int v, int width, bool fm)
{
    // The digit loop below works only for values from zero up, so a negative number goes through
    // QString. The sign counts towards the width there.
    if (v < 0) {
        out += fm ? QString::number(v) : QString::number(v).rightJustified(width, u'0');
        return;
    }
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are written back in reverse. The do-while makes zero yield
    // one digit. With width 2, 5 becomes 05, or 5 under fm; a number longer than the width is
    // written whole, not cut.
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int k = fm ? n : width; k > n; --k)
        out += u'0';
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

// Elements of Oracle's date masks that are not built, refused by name where the mask has one
// (never read as another element: Y,YYY is no Y, SSSSS no SS): the longest first where one
// begins another.
void RefuseUnbuiltElement(QStringView mask, int i)
{
    static const char *const unbuilt[] = {"Y,YYY", "SYYYY", "SYEAR", "YEAR", "IYYY", "IYY",  "IY",
                                          "SSSSS", "SCC",   "CC",    "A.M.", "P.M.", "A.D.", "B.C.",
                                          "AD",    "BC",    "TZH",   "TZM",  "TZR",  "TZD",  "FF",
                                          "TS",    "DL",    "DS",    "RM",   "WW",   "IW",   "EE",
                                          "TH",    "SP",    "J",     "W",    "I",    "E",    "X"};
    // Only the text starting at i is tested, so callers must advance i by whole elements. A match
    // throws with the element's name and the full mask in the message.
    for (const char *u : unbuilt) {
        const QLatin1String element(u);
        if (mask.size() - i >= element.size() &&
            mask.mid(i, element.size()).compare(element, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(
                QStringLiteral("ORA-00900: invalid SQL statement (não suportado pelo banco de "
                               "dados embutido: elemento de formato de data %1 em '%2')")
                    .arg(element, mask.toString()),
                900);
    }
}

// The noreturn attribute lets callers use this as the last statement of a path that has to yield a
// value, as readName does. The code is padded to five digits, so 1821 reads ORA-01821, while the
// exception carries the plain number.
[[noreturn]] void DateError(int code, const char *text)
{
    throw EDatabaseError(
        QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(QString::fromUtf8(text)),
        code);
}

} // namespace

QString OraFormatDate(TDateTime value, const QString &mask)
{
    int y, m, d, h, mi, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    const int dow = DayOfWeek(value); // 1 = Sunday
    QString out;
    out.reserve(mask.size() + 8);
    // Padding state for the whole walk: each FM in the mask flips it, so a second FM turns zero
    // and blank padding back on.
    bool fm = false;
    for (int i = 0; i < mask.size();) {
        // Quoted text is copied without its quotes and never searched for elements. If the closing
        // quote is absent, the rest of the mask counts as quoted.
        if (mask[i] == u'"') {
            const int e = int(mask.indexOf(u'"', i + 1));
            out += QStringView(mask).mid(i + 1, (e < 0 ? mask.size() : e) - i - 1);
            i = e < 0 ? int(mask.size()) : e + 1;
            continue;
        }
        // This has to come before MatchToken, which would otherwise take the front of an unbuilt
        // element as a shorter one that it knows.
        RefuseUnbuiltElement(mask, i);
        const int t = MatchToken(mask, i);
        if (t < 0) {
            // An unknown letter is an error, while digits, punctuation and blanks outside quotes
            // are copied to the output as they stand.
            if (mask[i].isLetter())
                DateError(1821, "date format not recognized");
            out += mask[i++];
            continue;
        }
        const int length = int(std::strlen(kDateTokens[t]));
        // The name elements keep their spelling from the mask, because CaseAs derives the case of
        // the output from it. The other elements don't need it.
        const QString tok = t == TokMONTH || t == TokMON || t == TokDAY || t == TokDY
                                ? mask.mid(i, length)
                                : QString();
        // Stepping over the whole element keeps its inner letters from being tested by themselves:
        // the TH inside MONTH would otherwise be refused as an unbuilt element.
        i += length;
        switch (t) {
        case TokFM:
            fm = !fm;
            break;
        case TokFX:
            break;
        case TokYYYY:
        case TokRRRR:
            AppendNum(out, y, 4, fm);
            break;
        case TokYYY:
            AppendNum(out, y % 1000, 3, fm);
            break;
        case TokYY:
        case TokRR:
            AppendNum(out, y % 100, 2, fm);
            break;
        case TokY:
            out += QString::number(y % 10);
            break;
        case TokMM:
            AppendNum(out, m, 2, fm);
            break;
        case TokMONTH: {
            QString n = CaseAs(QString::fromUtf8(kMonthsPt[m - 1]), tok);
            // Without FM the name is blank-padded to 9, the length of FEVEREIRO, so that months
            // line up in columns. DAY does the same with 13, the length of SEGUNDA-FEIRA.
            out += fm ? n : n.leftJustified(9, u' ');
            break;
        }
        case TokMON:
            out += CaseAs(QString::fromUtf8(kMonAbbrPt[m - 1]), tok);
            break;
        case TokDDD:
            // Days since 1 January plus one: for 1 February the difference is 31 and the result
            // 032, or 32 under FM.
            AppendNum(out, int(std::floor(value) - EncodeDate(y, 1, 1)) + 1, 3, fm);
            break;
        case TokDD:
            AppendNum(out, d, 2, fm);
            break;
        case TokDAY: {
            QString n = CaseAs(QString::fromUtf8(kDaysPt[dow - 1]), tok);
            out += fm ? n : n.leftJustified(13, u' ');
            break;
        }
        case TokDY:
            out += CaseAs(QString::fromUtf8(kDayAbbrPt[dow - 1]), tok);
            break;
        case TokD:
            out += QString::number(dow);
            break;
        case TokHH24:
            AppendNum(out, h, 2, fm);
            break;
        case TokHH:
        case TokHH12:
            // The 12-hour clock has no zero: hours 0 and 12 both show as 12, and 13 shows as 01.
            AppendNum(out, h % 12 == 0 ? 12 : h % 12, 2, fm);
            break;
        case TokMI:
            AppendNum(out, mi, 2, fm);
            break;
        case TokSS:
            AppendNum(out, s, 2, fm);
            break;
        case TokAM:
        case TokPM:
            // Either element prints the marker that fits the hour, so a mask with AM still gives
            // PM at 15:00.
            out += h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        case TokQ:
            // Integer division groups the months by three: August gives (8 - 1) / 3 + 1 = 3.
            out += QString::number((m - 1) / 3 + 1);
            break;
        default:
            break;
        }
    }
    return out;
}

TDateTime OraParseDate(const QString &textIn, const QString &maskIn, TDateTime now)
{
    const QString mask = maskIn.isEmpty() ? QStringLiteral("DD/MM/YYYY HH24:MI:SS") : maskIn;
    const QString text = textIn.trimmed();
    int ny, nm, nd;
    DecodeDate(now, ny, nm, nd);
    // Defaults for whatever the mask or text leaves out: the year and month of now, day 1 and
    // midnight. Reading 10:30 with HH24:MI therefore gives the first of the current month at
    // 10:30.
    int y = ny, m = nm, d = 1, h = 0, mi = 0, s = 0;
    bool pm = false, ampm = false;
    int p = 0;
    auto skipSeparators = [&] {
        while (p < text.size() && !text[p].isLetterOrNumber())
            ++p;
    };
    // Reads up to maxDigits digits and stops earlier at a non-digit, so 5/3/2026 fits DD/MM/YYYY.
    // The limit also splits unseparated text: 20260315 under YYYYMMDD is cut into 2026, 03 and 15.
    // Finding no digit at all raises ORA-01858.
    auto readInt = [&](int maxDigits) {
        skipSeparators();
        int start = p;
        while (p < text.size() && p - start < maxDigits && text[p].isDigit())
            ++p;
        if (p == start)
            DateError(1858, "a non-numeric character was found where a numeric was expected");
        return text.mid(start, p - start).toInt();
    };
    // Compares the text at p with each name, ignoring case, and returns a number counted from 1,
    // ready to use as the month. Sizes are taken from the decoded QString, so the Ç of MARÇO moves
    // p by one character, not two bytes.
    auto readName = [&](const char *const *names, int count) {
        skipSeparators();
        for (int k = 0; k < count; ++k) {
            const QString n = QString::fromUtf8(names[k]);
            if (text.mid(p, n.size()).compare(n, Qt::CaseInsensitive) == 0) {
                p += int(n.size());
                return k + 1;
            }
        }
        DateError(1843, "not a valid month");
    };
    for (int i = 0; i < mask.size();) {
        // With the default mask, 15/03/2026 ends here after the year, and the time stays at
        // midnight. The check also protects the read of text[p] further down.
        if (p >= text.size())
            break; // the rest of the mask is optional
        if (mask[i] == u'"') {
            const int e = mask.indexOf(u'"', i + 1);
            const int len = (e < 0 ? int(mask.size()) : e) - i - 1;
            // Quoted mask text moves p on by its length without a comparison. This can carry p
            // past the end of the text, which the test at the top of the loop then catches.
            p += len;
            i = e < 0 ? int(mask.size()) : e + 1;
            continue;
        }
        RefuseUnbuiltElement(mask, i);
        const int t = MatchToken(mask, i);
        if (t < 0) {
            if (mask[i].isLetter())
                DateError(1821, "date format not recognized");
            // a separator of the mask matches any separators of the text
            if (text[p].isLetterOrNumber() && mask[i] != u' ')
                DateError(1861, "literal does not match format string");
            // One mask separator consumes a whole run of separators in the text, of whatever kind.
            // A blank in the mask may also match nothing, so it can follow another separator whose
            // run has already been consumed.
            skipSeparators();
            ++i;
            continue;
        }
        const QString name = QLatin1String(kDateTokens[t]);
        i += int(name.size());
        if (name == QLatin1String("FM") || name == QLatin1String("FX"))
            continue;
        if (name == QLatin1String("YYYY") || name == QLatin1String("RRRR")) {
            const int start = p;
            y = readInt(4);
            // Up to two digits pick a century around 50: 26 becomes 2026 and 75 becomes 1975.
            // Longer input is kept as read.
            if (name == QLatin1String("RRRR") && p - start <= 2)
                y += y < 50 ? 2000 : 1900;
        } else if (name == QLatin1String("YY")) {
            // YY stays in the century of now, unlike RR: with now in 2026, 75 gives 2075.
            y = (ny / 100) * 100 + readInt(2);
        } else if (name == QLatin1String("RR")) {
            // RR takes a four-digit year as it is
            skipSeparators();
            const int start = p;
            const int v = readInt(4);
            y = p - start > 2 ? v : (v < 50 ? 2000 + v : 1900 + v);
        } else if (name == QLatin1String("MM"))
            m = readInt(2);
        else if (name == QLatin1String("MONTH"))
            m = readName(kMonthsPt, 12);
        else if (name == QLatin1String("MON"))
            m = readName(kMonAbbrPt, 12);
        else if (name == QLatin1String("DD"))
            d = readInt(2);
        else if (name == QLatin1String("HH24"))
            h = readInt(2);
        else if (name == QLatin1String("HH") || name == QLatin1String("HH12")) {
            h = readInt(2);
            // Only marks the hour as a 12-hour one. The conversion waits until the loop has ended,
            // because the AM or PM marker may come before or after the hour.
            ampm = true;
        } else if (name == QLatin1String("MI"))
            mi = readInt(2);
        else if (name == QLatin1String("SS"))
            s = readInt(2);
        else if (name == QLatin1String("AM") || name == QLatin1String("PM")) {
            skipSeparators();
            pm = text.mid(p, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
            p += 2;
        } else
            DateError(1821, "date format not recognized");
    }
    while (p < text.size() && text[p].isSpace())
        ++p;
    // Text left over once the mask is used up is an error, so input can't be silently cut short.
    if (p < text.size())
        DateError(1830, "date format picture ends before converting entire input string");
    if (ampm) {
        if (h < 1 || h > 12)
            DateError(1849, "hour must be between 1 and 12");
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 1 PM gives 13. The range test must see the hour before this step.
        h = (h % 12) + (pm ? 12 : 0);
    }
    // Ranges are checked after the loop because the day may be read before its month and year.
    // Month and year have to pass before DaysInAMonth is called with them. Lower bounds for hour,
    // minute and second aren't needed, as readInt accepts no sign.
    if (m < 1 || m > 12)
        DateError(1843, "not a valid month");
    if (y < 1 || y > 9999)
        DateError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (d < 1 || d > 31)
        DateError(1847, "day of month must be between 1 and last day of month");
    // Separates two errors: day 45 has already failed with ORA-01847, while 31 April gets
    // ORA-01839 here.
    if (d > DaysInAMonth(y, m))
        DateError(1839, "date not valid for month specified");
    if (h > 23)
        DateError(1850, "hour must be between 0 and 23");
    if (mi > 59)
        DateError(1851, "minutes must be between 0 and 59");
    if (s > 59)
        DateError(1852, "seconds must be between 0 and 59");
    // The time is added as a fraction of 86400 seconds: 18:00 is 64800 / 86400 = 0.75.
    return EncodeDate(y, m, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

TDateTime OraAddMonths(TDateTime value, int months)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    const double time = value - std::floor(value);
    // The last day of a month maps to the last day of the target month, even a longer one: 28
    // February 2026 plus one month is 31 March.
    const bool lastDay = d == DaysInAMonth(y, m);
    // Counts months from year zero so that year changes need no special case. For 31 January 2026
    // plus 1, the total is 2026 * 12 + 0 + 1 = 24313, which splits into year 2026 and month 2; the
    // day then becomes 28.
    int total = y * 12 + (m - 1) + months;
    const int ny = total / 12, nm = total % 12 + 1;
    const int last = DaysInAMonth(ny, nm);
    const int nd = lastDay || d > last ? last : d;
    return EncodeDate(ny, nm, nd) + time;
}

// Cuts a date down to the start of the unit named by the format, ignoring case and outer blanks.
// An empty format means the day, and an unknown one raises ORA-01898. OraRoundDate relies on this
// for weeks, hours and minutes.
TDateTime OraTruncDate(TDateTime value, const QString &formatIn)
{
    const QString f = formatIn.trimmed().toUpper();
    int y, m, d, h, mi, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    const double day = std::floor(value);
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J") ||
        f.isEmpty())
        return day;
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH") ||
        f == QLatin1String("RM"))
        return EncodeDate(y, m, 1);
    if (f == QLatin1String("YYYY") || f == QLatin1String("YYY") || f == QLatin1String("YY") ||
        f == QLatin1String("Y") || f == QLatin1String("YEAR") || f == QLatin1String("SYYYY") ||
        f == QLatin1String("RRRR") || f == QLatin1String("RR"))
        return EncodeDate(y, 1, 1);
    // Finds the first month of the quarter: August gives (7 / 3) * 3 + 1 = 7, hence 1 July.
    if (f == QLatin1String("Q"))
        return EncodeDate(y, ((m - 1) / 3) * 3 + 1, 1);
    // These weeks start on Sunday, which DayOfWeek numbers 1, so a Sunday stays where it is. IW
    // below uses DayOfTheWeek instead, for weeks that start on Monday.
    if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY"))
        return day - (DayOfWeek(value) - 1);
    if (f == QLatin1String("IW"))
        return day - (DayOfTheWeek(value) - 1);
    if (f == QLatin1String("HH") || f == QLatin1String("HH24") || f == QLatin1String("HH12"))
        return day + h / 24.0;
    if (f == QLatin1String("MI"))
        return day + (h * 60 + mi) / 1440.0;
    throw EDatabaseError(
        QStringLiteral("ORA-01898: too many precision specifiers (TRUNC com '%1')").arg(formatIn),
        1898);
}

TDateTime OraRoundDate(TDateTime value, const QString &formatIn)
{
    const QString f = formatIn.trimmed().toUpper();
    int y, m, d;
    DecodeDate(value, y, m, d);
    // each unit rounds up from its middle: noon, the 16th, the 16th of a quarter's second
    // month, the 1st of July, half of a week, half an hour or minute
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J"))
        return std::floor(value + 0.5);
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH") ||
        f == QLatin1String("RM"))
        return d >= 16 ? OraAddMonths(EncodeDate(y, m, 1), 1) : EncodeDate(y, m, 1);
    if (f == QLatin1String("YYYY") || f == QLatin1String("YYY") || f == QLatin1String("YY") ||
        f == QLatin1String("Y") || f == QLatin1String("YEAR") || f == QLatin1String("SYYYY") ||
        f == QLatin1String("RRRR") || f == QLatin1String("RR"))
        return EncodeDate(m >= 7 ? y + 1 : y, 1, 1);
    if (f == QLatin1String("Q")) {
        const int first = ((m - 1) / 3) * 3 + 1;
        // The middle of a quarter is the 16th of its second month: 15 August goes back to 1 July,
        // and 16 August goes on to 1 October.
        const bool up = m > first + 1 || (m == first + 1 && d >= 16);
        return OraAddMonths(EncodeDate(y, first, 1), up ? 3 : 0);
    }
    if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY") ||
        f == QLatin1String("IW")) {
        const TDateTime start = OraTruncDate(value, f);
        // Half a week is 3.5 days, so for D the turning point is Wednesday at noon, and for IW it
        // is Thursday at noon.
        return value - start >= 3.5 ? start + 7 : start;
    }
    if (f == QLatin1String("HH") || f == QLatin1String("HH24") || f == QLatin1String("HH12"))
        return OraTruncDate(value + 1.0 / 48, f);
    if (f == QLatin1String("MI"))
        return OraTruncDate(value + 1.0 / 2880, f);
    throw EDatabaseError(
        QStringLiteral("ORA-01898: too many precision specifiers (ROUND de uma data com '%1')")
            .arg(formatIn),
        1898);
}

namespace functions {

namespace {

ORA_FN(FnDateText)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A value that isn't numeric is already text and is returned unchanged; a number is taken as a
    // date and loses its time of day in the output.
    if (!IsNumeric(argv[0]))
        return ResultText(ctx, RawText(argv[0]));
    ResultText(ctx, OraFormatDate(sqlite3_value_double(argv[0]), QStringLiteral("DD/MM/YYYY")));
}

ORA_FN(FnToDate)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        // A missing or NULL mask becomes an empty one, which OraParseDate replaces with its
        // default. A third argument is accepted but not read.
        const QString mask = argc > 1 && !IsNull(argv[1]) ? RawText(argv[1]) : QString();
        // TO_DATE(:data, 'dd/mm/yyyy') with a date bound: Oracle writes it with the session's
        // format and reads it back, so a mask without hours drops the time. A whole number
        // beyond the calendar (20260315 for 'yyyymmdd') is read as its digits.
        if (IsNumeric(argv[0]) && (sqlite3_value_type(argv[0]) == SQLITE_FLOAT ||
                                   sqlite3_value_int64(argv[0]) <= 2958465)) {
            const double d = sqlite3_value_double(argv[0]);
            // With TO_DATE(d, 'dd/mm/yyyy') a value of 100.75 comes back as 100. An empty mask or
            // one containing HH leaves it at 100.75.
            const bool time =
                mask.isEmpty() || mask.contains(QLatin1String("HH"), Qt::CaseInsensitive);
            return sqlite3_result_double(ctx, time ? d : std::floor(d));
        }
        // Text and large whole numbers arrive here. StatementNow supplies the year and month that
        // the mask may leave out.
        sqlite3_result_double(ctx, OraParseDate(Text(argv[0]), mask, Host(ctx)->StatementNow()));
    });
}

// The conversion triggers' new value of a DATE column (Catalog.cpp): TO_DATE(v) for a text,
// v otherwise.
ORA_FN(FnConvDate)
{
    // The callback is registered with one argument, so FnToDate finds no mask and the text is read
    // by the default one. NULL and numbers pass through unchanged.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        return FnToDate(ctx, argc, argv);
    sqlite3_result_value(ctx, argv[0]);
}

ORA_FN(FnAddMonths)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        // A fractional month count is cut towards zero: 1.9 adds one month and -1.9 takes one
        // away.
        sqlite3_result_double(
            ctx, OraAddMonths(DateArg(ctx, argv[0]), int(std::trunc(Number(argv[1])))));
    });
}

ORA_FN(FnLastDay)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double d = DateArg(ctx, argv[0]);
        int y, m, day;
        DecodeDate(d, y, m, day);
        // Only the day changes; the time of day is put back from the fraction of the argument.
        sqlite3_result_double(ctx, EncodeDate(y, m, DaysInAMonth(y, m)) + (d - std::floor(d)));
    });
}

ORA_FN(FnMonthsBetween)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double a = DateArg(ctx, argv[0]), b = DateArg(ctx, argv[1]);
        int y1, m1, d1, y2, m2, d2;
        DecodeDate(a, y1, m1, d1);
        DecodeDate(b, y2, m2, d2);
        const double months = (y1 - y2) * 12.0 + (m1 - m2);
        const bool last1 = d1 == DaysInAMonth(y1, m1), last2 = d2 == DaysInAMonth(y2, m2);
        // Equal day numbers, or two month ends, give a whole number and ignore the time of day: 28
        // February against 31 January 2026 is exactly 1.
        if (d1 == d2 || (last1 && last2))
            return ResultNumber(ctx, months);
        // The remaining days and time of day count as parts of a 31-day month, whatever the real
        // length. For 15 March against 1 January 2026 this is 2 + 14 / 31, about 2.45. An earlier
        // first date gives a negative result.
        const double frac = ((d1 - d2) + ((a - std::floor(a)) - (b - std::floor(b)))) / 31.0;
        sqlite3_result_double(ctx, Round15(months + frac));
    });
}

ORA_FN(FnExtract)
{
    if (IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        // The field name is compared exactly, so it must arrive in capitals. SECOND yields whole
        // seconds; the milliseconds are decoded but not returned.
        const QString f = RawText(argv[0]);
        const double d = DateArg(ctx, argv[1]);
        int y, m, day, h, mi, s, ms;
        DecodeDate(d, y, m, day);
        DecodeTime(d, h, mi, s, ms);
        int64_t r;
        if (f == QLatin1String("YEAR"))
            r = y;
        else if (f == QLatin1String("MONTH"))
            r = m;
        else if (f == QLatin1String("DAY"))
            r = day;
        else if (f == QLatin1String("HOUR"))
            r = h;
        else if (f == QLatin1String("MINUTE"))
            r = mi;
        else if (f == QLatin1String("SECOND"))
            r = s;
        else
            throw EDatabaseError(
                QStringLiteral(
                    "ORA-00907: EXTRACT de %1 não suportado pelo banco de dados embutido")
                    .arg(f),
                907);
        sqlite3_result_int64(ctx, r);
    });
}

} // namespace

void RegisterDates(sqlite3 *db, FunctionHost *host)
{
    // SQLite looks a function up by name and argument count, so TO_DATE needs a row for each count
    // it accepts. The flag is false on the rows that can reach FnToDate, whose result can depend
    // on StatementNow as well as on the arguments.
    static const FunctionDef defs[] = {
        {"ORA_DATE_TEXT", 1, FnDateText, true},  {"ORA_EXTRACT", 2, FnExtract, true},
        {"TO_DATE", 1, FnToDate, false},         {"TO_DATE", 2, FnToDate, false},
        {"TO_DATE", 3, FnToDate, false},         {"ADD_MONTHS", 2, FnAddMonths, true},
        {"LAST_DAY", 1, FnLastDay, true},        {"MONTHS_BETWEEN", 2, FnMonthsBetween, true},
        {"ORA_CONV_DATE", 1, FnConvDate, false},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
