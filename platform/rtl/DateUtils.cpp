/*
 * Converts between TDateTime, calendar and clock fields, and text; a TDateTime is a double whose
 * whole part counts days from 30/12/1899 and whose fraction is the time of day. Decoding goes
 * through Split, which checks the range and rounds to the millisecond, while Combine joins a date
 * and a time under the sign rule for days before the epoch. Formatting decodes a value once and
 * then walks the format, recursing where a token stands for a configured format. Parsing moves a
 * cursor over the text and ends in the range-checking encoders. Now supplies the current time to
 * Date, Time and the parser's year guesses, so a fixed clock reaches them too. The Try functions
 * write their result only on success; their throwing counterparts raise EConvertError.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

// Days from 0001-01-01 (day 1) to the given date, proleptic Gregorian.
int64_t DaysFromCivil(int y, int m, int d)
{
    // Howard Hinnant's days_from_civil, shifted to the 1899-12-30 epoch below.
    y -= m <= 2;
    // Years are counted from March, so the leap day falls at the end of the year and needs no case
    // of its own. An era is 400 years, or 146097 days; the y - 399 makes the division round down
    // for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The day within a year that starts on 1 March: (153 * k + 2) / 5 is the number of days before
    // month k, with March as 0. For 1 January k is 10, giving 1532 / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468; // days since 1970-01-01
}

constexpr int64_t kEpochShift = 25569; // 1970-01-01 is day 25569 since 1899-12-30

// Splits a TDateTime into whole days and milliseconds of the day, rounding to the millisecond
// so that 23:59:59.9996 becomes midnight of the next day. For negative values the fraction
// still counts forward from midnight, as the suite's dates do.
void Split(TDateTime value, int64_t &days, int64_t &ms)
{
    // Only a value of the calendar (years 1 to 9999) has a date: a far or undefined one (read
    // from a corrupt file) is refused, never converted into an integer it does not fit.
    if (!(value > -693595.0 && value < 2958466.0))
        throw EConvertError(
            QStringLiteral("%1 não é uma data e hora válida").arg(value, 0, 'g', 17));
    // Truncation goes toward zero and the fraction is taken without its sign, so -1.25 gives day
    // -1 and 21600000 ms, which is 06:00 on 29/12/1899.
    days = int64_t(std::trunc(value));
    ms = std::llround(std::fabs(value - double(days)) * 86400000.0);
    // Rounding can fill the whole day: 2.9999999999 gives 86400000 ms, which becomes day 3 with 0
    // ms. Without this carry DecodeTime would report hour 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value >= 0 ? 1 : -1;
    }
}

constexpr int64_t kMsPerDay = 86400000;

// A date and a time of day put together: before the epoch the time counts forward from the
// date's midnight while the value grows more negative (-1.25 is 29/12/1899 06:00).
TDateTime Combine(TDateTime date, TDateTime time)
{
    // Expects a time in [0, 1). Day 0 itself counts forward, so only dates from -1 down subtract
    // the time.
    return date >= 0 ? date + time : date - time;
}

// The instant as milliseconds since the epoch, so that spans are exact.
int64_t ToMilliseconds(TDateTime value)
{
    // Unlike the double, this scale runs evenly across the epoch: -1.25 becomes -86400000 +
    // 21600000 = -64800000, exactly 18 hours before day 0.
    int64_t days, ms;
    Split(value, days, ms);
    return days * kMsPerDay + ms;
}

int64_t FloorMod(int64_t a, int64_t b)
{
    // The remainder in C++ takes the sign of the dividend, so -2 % 7 is -2; adding b and reducing
    // again gives 5, always within 0 to b - 1 for a positive b.
    return ((a % b) + b) % b;
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInAMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An impossible month has 0 days rather than raising an error, and the check also keeps the
    // table index in range.
    if (month < 1 || month > 12)
        return 0;
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    // The month is tested before DaysInAMonth is called. On failure the result keeps whatever the
    // caller had in it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month))
        return false;
    // Days since 1970 moved to the 1899 epoch: 01/01/2000 is 10957 + 25569 = 36526.
    result = double(DaysFromCivil(year, month, day) + kEpochShift);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &result)
{
    // Hour 24 and second 60 are refused, so an encoded time always stays below one whole day, as
    // Combine needs.
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    // The sum is made in milliseconds and divided once: 06:00 is 21600000 / 86400000 = 0.25.
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / 86400000.0;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    int64_t days, ms;
    Split(value, days, ms);
    // The reverse of DaysFromCivil: z counts days from 1 March of year 0, where the 400-year eras
    // begin. Value 0 gives z = 693899, era 4 and day 109511 of that era.
    int64_t z = days - kEpochShift + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far to get the year of the era. For day 109511 this is
    // (109511 - 75 + 2 - 0) / 365 = 299, which leaves doy 304.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0: doy 304 gives 1522 / 153 = 9, so December, and day 304 - 275
    // + 1 = 30.
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = int(yoe + era * 400 + (month <= 2));
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
    int64_t days, ms;
    // The milliseconds are already rounded and below one day, so the divisions below keep hour
    // within 0 to 23 without a check.
    Split(value, days, ms);
    hour = int(ms / 3600000);
    min = int(ms / 60000 % 60);
    sec = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    return Combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// ---- The clock --------------------------------------------------------------------------------

namespace {
// A separate flag, since 0 is itself a valid fixed time and cannot mean "not fixed".
bool gNowFixed = false;
double gNowValue = 0;
} // namespace

void SetNowForTests(std::optional<TDateTime> value)
{
    // An empty value gives the clock back to the system.
    gNowValue = value.value_or(0);
    gNowFixed = value.has_value();
}

TDateTime Now()
{
    if (gNowFixed)
        return gNowValue;
    // The clock is read once for both parts; two readings around midnight could join one day's
    // date to the next day's time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return Combine(EncodeDate(d.year(), d.month(), d.day()),
                   EncodeTime(t.hour(), t.minute(), t.second(), t.msec()));
}

TDateTime Date()
{
    // A fixed clock value is returned by Now unchecked, but passes through Split here, so one
    // outside the calendar raises EConvertError.
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

// ---- Parts of a date --------------------------------------------------------------------------

TDateTime DateOf(TDateTime value)
{
    int64_t days, ms;
    Split(value, days, ms);
    return double(days);
}

TDateTime TimeOf(TDateTime value)
{
    int64_t days, ms;
    Split(value, days, ms);
    // Always in [0, 1), also for negative values: -1.25 gives 0.25. Adding it to a date needs
    // Combine, not a plain sum.
    return double(ms) / double(kMsPerDay);
}

int YearOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

int HourOf(TDateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return h;
}

int MinuteOf(TDateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return n;
}

int SecondOf(TDateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return s;
}

int DayOfWeek(TDateTime value)
{
    int64_t days, ms;
    Split(value, days, ms);
    // Runs from 1 for Sunday to 7 for Saturday. Day 0 gives 6 + 1 = 7; FloorMod keeps dates before
    // the epoch in the same range, so day -1 gives 6, a Friday.
    return int(FloorMod(days + 6, 7)) + 1; // day 0 (30/12/1899) was a Saturday
}

int DayOfTheWeek(TDateTime value)
{
    // Renumbers the week to run from Monday as 1 to Sunday as 7: Sunday, 1 in DayOfWeek, gives 6 %
    // 7 + 1 = 7.
    return (DayOfWeek(value) + 5) % 7 + 1;
}

int DaysInMonth(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return DaysInAMonth(y, m);
}

// ---- Arithmetic -------------------------------------------------------------------------------

TDateTime IncMonth(TDateTime value, int months)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    // Months are counted from zero across the years, so carrying in either direction is one
    // division. 31/01/2024 plus 1 gives 24288 + 1 = 24289, hence year 2024 and month 2.
    int64_t total = int64_t(y) * 12 + (m - 1) + months;
    const int64_t ny = total >= 0 ? total / 12 : (total - 11) / 12;
    const int nm = int(total - ny * 12) + 1;
    if (ny < 1 || ny > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // A day the target month lacks falls back to its last one: 31/01/2024 plus one month is
    // 29/02/2024. Going back a month from there gives 29/01, so the step cannot always be undone.
    d = std::min(d, DaysInAMonth(int(ny), nm));
    return Combine(EncodeDate(int(ny), nm, d), TimeOf(value));
}

TDateTime IncYear(TDateTime value, int years)
{
    // No year of the calendar is more than 9999 years from another.
    if (years > 9999 || years < -9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // The limit above also keeps the product within an int. 29 February lands on the 28th when the
    // target year is not a leap year.
    return IncMonth(value, years * 12);
}

TDateTime IncDay(TDateTime value, int days)
{
    // Through milliseconds so that the time of day survives a crossing of the epoch.
    const int64_t ms = ToMilliseconds(value) + int64_t(days) * kMsPerDay;
    // Rounds down, so that the time left over is never negative. One day before 0.25 is -64800000
    // ms: day -1 with 21600000 ms left, which Combine turns into -1.25.
    const int64_t day = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    return Combine(double(day), double(ms - day * kMsPerDay) / double(kMsPerDay));
}

int DaysBetween(TDateTime now, TDateTime then)
{
    int64_t span = ToMilliseconds(now) - ToMilliseconds(then);
    if (span < 0)
        span = -span;
    // Counts full spans of 24 hours, not changes of date, and ignores the order of the arguments:
    // from 18:00 to 06:00 the next morning is 0 days.
    return int(span / kMsPerDay);
}

TDateTime StartOfTheMonth(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    // The last millisecond that Split can tell apart from the next month.
    return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

TDateTime StartOfTheDay(TDateTime value)
{
    return DateOf(value);
}

TDateTime EndOfTheDay(TDateTime value)
{
    // Combine is needed here because the end of a day before the epoch is the more negative value:
    // day -1 ends near -2.
    return Combine(DateOf(value), EncodeTime(23, 59, 59, 999));
}

// ---- Formatting -------------------------------------------------------------------------------

namespace {

// Decoded once by PartsOf and passed unchanged through the nested formats. The dow field follows
// DayOfWeek, 1 for Sunday, and indexes the day names after subtracting 1.
struct DateParts {
    int year, month, day, hour, min, sec, msec, dow;
    bool hasTime;
};

QString Padded(int value, int width)
{
    // Pads but never cuts: 12 at width 1 stays "12", which is what makes the one-letter tokens
    // work.
    return QString::number(value).rightJustified(width, u'0');
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

void AppendFormat(QString &out, const QString &format, const DateParts &p, const TFormatSettings &s,
                  int depth)
{
    // The caller's format is depth 0 and two nested levels may follow. The limit ends the
    // recursion when a configured format names itself, such as a ShortDateFormat holding "ddddd".
    if (depth > 2)
        return;
    QChar lastToken;
    const int n = int(format.size());
    int i = 0;
    while (i < n) {
        const QChar ch = format[i];
        if (ch == u'"' || ch == u'\'') {
            int j = i + 1;
            // Quoted text is copied as it stands, without its quotes. A quote left open runs to
            // the end of the format.
            while (j < n && format[j] != ch)
                ++j;
            out += format.mid(i + 1, j - i - 1);
            i = j < n ? j + 1 : n;
            continue;
        }
        if (ch == u'/') {
            // With no separator configured the slash writes nothing; the same holds for the colon
            // below.
            if (!s.DateSeparator.isNull())
                out += s.DateSeparator;
            ++i;
            continue;
        }
        if (ch == u':') {
            if (!s.TimeSeparator.isNull())
                out += s.TimeSeparator;
            ++i;
            continue;
        }
        if (!IsAsciiLetter(ch)) {
            out += ch;
            ++i;
            continue;
        }
        QChar token = ch.toUpper();
        int count = 1;
        // A run of one letter is a single token whatever its case, and its length picks the form.
        while (i + count < n && format[i + count].toUpper() == token)
            ++count;
        // An M run right after an hour token means minutes, so "hh:mm" works; separators and
        // literals between them do not matter. The token is then remembered as N, so a second "mm"
        // is the month again.
        if (token == u'M' && lastToken == u'H')
            token = u'N';
        lastToken = token;
        switch (token.unicode()) {
        case u'Y':
            // One or two letters give the last two digits, so 2005 becomes "05"; longer runs give
            // four.
            out += count <= 2 ? Padded(p.year % 100, 2) : Padded(p.year, 4);
            break;
        case u'M':
            if (count <= 2)
                out += Padded(p.month, count);
            else
                out += (count == 3 ? s.ShortMonthNames : s.LongMonthNames)[size_t(p.month - 1)];
            break;
        case u'D':
            // One or two letters give the number, three or four the day name, five the short date
            // format, six or more the long one.
            if (count <= 2)
                out += Padded(p.day, count);
            else if (count == 3)
                out += s.ShortDayNames[size_t(p.dow - 1)];
            else if (count == 4)
                out += s.LongDayNames[size_t(p.dow - 1)];
            else
                AppendFormat(out, count == 5 ? s.ShortDateFormat : s.LongDateFormat, p, s,
                             depth + 1);
            break;
        case u'H':
            out += Padded(p.hour, std::min(count, 2));
            break;
        case u'N':
            out += Padded(p.min, std::min(count, 2));
            break;
        case u'S':
            out += Padded(p.sec, std::min(count, 2));
            break;
        case u'Z':
            out += Padded(p.msec, std::min(count, 3));
            break;
        case u'T':
            AppendFormat(out, count == 1 ? s.ShortTimeFormat : s.LongTimeFormat, p, s, depth + 1);
            break;
        case u'C':
            AppendFormat(out, s.ShortDateFormat, p, s, depth + 1);
            // Midnight counts as having no time, so the general format then shows the date alone.
            if (p.hasTime) {
                out += u' ';
                AppendFormat(out, s.LongTimeFormat, p, s, depth + 1);
            }
            break;
        default:
            // Letters without a meaning here are copied as written, the whole run at once.
            out += format.mid(i, count);
            break;
        }
        i += count;
    }
}

DateParts PartsOf(TDateTime value)
{
    DateParts p;
    DecodeDate(value, p.year, p.month, p.day);
    // Both decoders and DayOfWeek round through Split, so a value just short of midnight shows
    // 00:00 together with the next day's date.
    DecodeTime(value, p.hour, p.min, p.sec, p.msec);
    p.dow = DayOfWeek(value);
    p.hasTime = p.hour || p.min || p.sec || p.msec;
    return p;
}

} // namespace

QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings)
{
    QString out;
    const DateParts p = PartsOf(value);
    // An empty format means the general one: the short date, then the long time when there is one.
    AppendFormat(out, format.isEmpty() ? QStringLiteral("c") : format, p, settings, 0);
    return out;
}

QString FormatDateTime(const QString &format, TDateTime value)
{
    return FormatDateTime(format, value, orlex::rtl::CurrentFormatSettings());
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// ---- Parsing ----------------------------------------------------------------------------------

namespace {

// A cursor over the text being parsed; blanks are anything up to the space, as Trim sees them.
struct Scanner {
    // Held by reference, so the text must outlive the scanner. A failed read can leave pos moved;
    // a caller that wants to try another reading has to reset it.
    const QString &text;
    int pos = 0;

    bool AtEnd() const { return pos >= int(text.size()); }
    void SkipBlanks()
    {
        while (!AtEnd() && text[pos] <= u' ')
            ++pos;
    }
    // Up to four digits; fails on none or more.
    bool Number(int &value, int &length)
    {
        SkipBlanks();
        const int start = pos;
        value = 0;
        while (!AtEnd() && text[pos] >= u'0' && text[pos] <= u'9') {
            // A fifth digit in a row is a failure, not the start of another number.
            if (pos - start == 4)
                return false;
            value = value * 10 + (text[pos].unicode() - u'0');
            ++pos;
        }
        // The length goes back to the caller because the value alone cannot tell the year "24"
        // from "0024".
        length = pos - start;
        return length > 0;
    }
    bool Char(QChar c)
    {
        SkipBlanks();
        // A null character matches nothing, so a separator that is not configured is never found.
        if (!AtEnd() && !c.isNull() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Word(const QString &w)
    {
        SkipBlanks();
        // An empty word is refused; otherwise an unset AM text would match at any position and
        // make every time a morning one.
        if (!w.isEmpty() && text.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
            pos += int(w.size());
            return true;
        }
        return false;
    }
};

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(const QString &format)
{
    // The first D, M or Y letter of the short date format decides the order of the numbers; a
    // format with none of them counts as day first.
    for (QChar c : format) {
        switch (c.toUpper().unicode()) {
        case u'D':
            return DateOrder::DMY;
        case u'M':
            return DateOrder::MDY;
        case u'Y':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::DMY;
}

bool ScanDate(Scanner &sc, TDateTime &result, const TFormatSettings &s)
{
    int n1, l1, n2, l2, n3 = 0, l3 = 0;
    if (!(sc.Number(n1, l1) && sc.Char(s.DateSeparator) && sc.Number(n2, l2)))
        return false;
    const DateOrder order = OrderOf(s.ShortDateFormat);
    int y, m, d, yearLength;
    // A second separator commits the text to a third number, so "15/03/" fails while "15/03" is
    // accepted.
    if (sc.Char(s.DateSeparator)) {
        if (!sc.Number(n3, l3))
            return false;
        switch (order) {
        case DateOrder::DMY:
            d = n1, m = n2, y = n3, yearLength = l3;
            break;
        case DateOrder::MDY:
            m = n1, d = n2, y = n3, yearLength = l3;
            break;
        default:
            y = n1, m = n2, d = n3, yearLength = l1;
            break;
        }
        // Only a year typed with one or two digits is moved into a century. With a window of 50
        // and a clock in 2026, start is 1976: "80" becomes 1980, while "75" gives 1975, which lies
        // before start and becomes 2075. A window of 0 keeps the current century.
        if (yearLength <= 2) {
            const int window = s.TwoDigitYearCenturyWindow;
            const int start = YearOf(Now()) - window;
            y += start / 100 * 100;
            if (window > 0 && y < start)
                y += 100;
        }
    } else {
        y = YearOf(Now()); // day and month only: this year
        // Without a year, a year-first format also reads month and then day. 29/02 is accepted
        // only when the current year is a leap year.
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    return TryEncodeDate(y, m, d, result);
}

bool ScanTime(Scanner &sc, TDateTime &result, const TFormatSettings &s)
{
    int hour, min = 0, sec = 0, msec = 0, length;
    if (!sc.Number(hour, length))
        return false;
    // Minutes and seconds are optional, so "10" alone is 10:00, but a separator must be followed
    // by a number.
    if (sc.Char(s.TimeSeparator)) {
        if (!sc.Number(min, length))
            return false;
        if (sc.Char(s.TimeSeparator)) {
            if (!sc.Number(sec, length))
                return false;
            if (sc.Char(s.DecimalSeparator) || sc.Char(u'.')) {
                if (!sc.Number(msec, length))
                    return false;
            }
        }
    }
    // -1 stands for no marker, which leaves the hour on the 24-hour clock. The configured texts
    // are tried before the plain AM and PM.
    int baseHour = -1;
    if (sc.Word(s.TimeAMString) || sc.Word(QStringLiteral("AM")))
        baseHour = 0;
    else if (sc.Word(s.TimePMString) || sc.Word(QStringLiteral("PM")))
        baseHour = 12;
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12. The remainder turns 12 AM into 0 and 12 PM into
        // 12, and 3 PM into 15.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    }
    return TryEncodeTime(hour, min, sec, msec, result);
}

// What a user reads when a text is no date: "'31/02/2026' não é uma data válida".
[[noreturn]] void ThrowNotValid(const QString &text, const char *what)
{
    throw EConvertError(
        QStringLiteral("'%1' não é uma %2 válida").arg(text, QString::fromUtf8(what)));
}

} // namespace

bool TryStrToDate(const QString &text, TDateTime &result, const TFormatSettings &settings)
{
    Scanner sc{text};
    TDateTime value;
    if (!ScanDate(sc, value, settings))
        return false;
    sc.Char(settings.DateSeparator); // a trailing separator is tolerated
    sc.SkipBlanks();
    // Anything left over refuses the whole text, so a date followed by a time is not accepted
    // here.
    if (!sc.AtEnd())
        return false;
    result = value;
    return true;
}

bool TryStrToDate(const QString &text, TDateTime &result)
{
    return TryStrToDate(text, result, orlex::rtl::CurrentFormatSettings());
}

TDateTime StrToDate(const QString &text, const TFormatSettings &settings)
{
    TDateTime r;
    if (!TryStrToDate(text, r, settings))
        ThrowNotValid(text, "data");
    return r;
}

TDateTime StrToDate(const QString &text)
{
    return StrToDate(text, orlex::rtl::CurrentFormatSettings());
}

TDateTime StrToDateDef(const QString &text, TDateTime defaultValue)
{
    TDateTime r;
    // The default is returned as given, with no check that it is a valid date.
    return TryStrToDate(text, r) ? r : defaultValue;
}

bool TryStrToTime(const QString &text, TDateTime &result)
{
    Scanner sc{text};
    TDateTime value;
    if (!ScanTime(sc, value, orlex::rtl::CurrentFormatSettings()))
        return false;
    sc.SkipBlanks();
    if (!sc.AtEnd())
        return false;
    result = value;
    return true;
}

TDateTime StrToTime(const QString &text)
{
    TDateTime r;
    if (!TryStrToTime(text, r))
        ThrowNotValid(text, "hora");
    return r;
}

bool TryStrToDateTime(const QString &text, TDateTime &result, const TFormatSettings &settings)
{
    Scanner sc{text};
    TDateTime date = 0, time = 0;
    // After a date the time is optional, and a date alone means midnight. "15/03 10:30" works as
    // well, since the missing second separator ends the date at the month.
    if (ScanDate(sc, date, settings)) {
        sc.SkipBlanks();
        if (!sc.AtEnd() && !ScanTime(sc, time, settings))
            return false;
    } else {
        // The date attempt may have consumed digits, so the time is read from the start. Its date
        // stays 0: "10:30" gives 10:30 on 30/12/1899.
        sc.pos = 0;
        if (!ScanTime(sc, time, settings))
            return false;
    }
    sc.SkipBlanks();
    // This also stops a bad date from passing as a time: in day-first order "12/13/2024" is reread
    // as hour 12, but "/13/2024" remains and the text is refused.
    if (!sc.AtEnd())
        return false;
    result = Combine(date, time);
    return true;
}

bool TryStrToDateTime(const QString &text, TDateTime &result)
{
    return TryStrToDateTime(text, result, orlex::rtl::CurrentFormatSettings());
}

TDateTime StrToDateTime(const QString &text)
{
    TDateTime r;
    if (!TryStrToDateTime(text, r))
        ThrowNotValid(text, "data e hora");
    return r;
}

TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue)
{
    TDateTime r;
    return TryStrToDateTime(text, r) ? r : defaultValue;
}
