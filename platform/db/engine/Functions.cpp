#include "platform/db/engine/Functions.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QVector>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace orlex::engine {

namespace {

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

FunctionHost *Host(sqlite3_context *ctx)
{
    return static_cast<FunctionHost *>(sqlite3_user_data(ctx));
}

// Reports an error raised as a C++ exception: the statement rethrows it as it was.
void Fail(sqlite3_context *ctx, const EDatabaseError &e)
{
    Host(ctx)->SetPendingException(std::make_exception_ptr(e));
    const QByteArray m = e.Message().toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

void FailCurrent(sqlite3_context *ctx)
{
    Host(ctx)->SetPendingException(std::current_exception());
    sqlite3_result_error(ctx, "routine failed", -1);
}

[[noreturn]] void InvalidNumber()
{
    throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"), 1722);
}

bool IsNull(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

QString RawText(sqlite3_value *v)
{
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// The value as Oracle would convert it to text.
QString Text(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return OraNumberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default:
        return RawText(v);
    }
}

double Number(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        return OraParseNumber(RawText(v));
    }
}

bool IsNumeric(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// An argument of a date function: a TDateTime, or text that Oracle would convert with the
// session's date format ('15/03/2026', '15/03/2026 10:30:00').
double DateArg(sqlite3_context *ctx, sqlite3_value *v)
{
    if (IsNumeric(v))
        return sqlite3_value_double(v);
    const QString text = RawText(v);
    try {
        return OraParseNumber(text);
    } catch (const EDatabaseError &) {
        return OraParseDate(text, QString(), Host(ctx)->StatementNow());
    }
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context *ctx, double d)
{
    if (!std::isfinite(d)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, int64_t(d));
    else
        sqlite3_result_double(ctx, d);
}

void ResultVariant(sqlite3_context *ctx, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        ResultText(ctx, v.toString());
    }
}

QVariant ValueVariant(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    case SQLITE_TEXT:
        if (sqlite3_value_bytes(v) == 0)
            return QVariant();
        return QVariant(RawText(v));
    default:
        return QVariant();
    }
}

// Wraps a function body so that no C++ exception crosses SQLite.
template <typename F> void Guard(sqlite3_context *ctx, F &&body)
{
    try {
        body();
    } catch (const EDatabaseError &e) {
        Fail(ctx, e);
    } catch (...) {
        FailCurrent(ctx);
    }
}

#define ORA_FN(name) void name(sqlite3_context *ctx, int argc, sqlite3_value **argv)

// --- session -------------------------------------------------------------------------------

ORA_FN(FnSysdate)
{
    sqlite3_result_double(ctx, Host(ctx)->StatementNow());
}

ORA_FN(FnUser)
{
    ResultText(ctx, Host(ctx)->SessionRef().User.toUpper());
}

ORA_FN(FnUid)
{
    sqlite3_result_int64(ctx, Host(ctx)->SessionRef().Uid);
}

ORA_FN(FnNextval)
{
    Guard(ctx, [&] { sqlite3_result_int64(ctx, Host(ctx)->NextVal(RawText(argv[0]))); });
}

ORA_FN(FnCurrval)
{
    Guard(ctx, [&] { sqlite3_result_int64(ctx, Host(ctx)->CurrVal(RawText(argv[0]))); });
}

// The routine a call names, found at the statement's first call and kept with the statement
// (as SQLite's auxiliary data of the constant name) until the run ends or is reset.
struct ResolvedCall {
    const Routine *R = nullptr;
    uint64_t Generation = 0;
    QString Link;
};

ORA_FN(FnCall)
{
    Guard(ctx, [&] {
        const uint64_t generation = RoutineRegistry::Instance().Generation();
        std::optional<ResolvedCall> resolved;
        const ResolvedCall *kept = static_cast<ResolvedCall *>(sqlite3_get_auxdata(ctx, 0));
        if (!kept || kept->Generation != generation) {
            resolved.emplace();
            resolved->R = &Host(ctx)->ResolveRoutine(RawText(argv[0]), resolved->Link);
            resolved->Generation = generation;
            // SQLite may free it at once: this call goes on with its own copy
            sqlite3_set_auxdata(ctx, 0, new ResolvedCall(*resolved),
                                [](void *p) { delete static_cast<ResolvedCall *>(p); });
            kept = &*resolved;
        }
        const ResolvedCall &call = *kept;
        const Routine &r = *call.R;
        if (r.NumberCall && call.Link.isEmpty()) {
            const std::optional<double> result =
                Host(ctx)->CallNumber(r, RoutineArgs(argv + 1, argc - 1));
            if (result)
                sqlite3_result_double(ctx, *result);
            else
                sqlite3_result_null(ctx);
            return;
        }
        QVector<QVariant> args;
        args.reserve(argc - 1);
        for (int i = 1; i < argc; ++i)
            args.append(ValueVariant(argv[i]));
        ResultVariant(ctx, Host(ctx)->CallRoutine(r, args, call.Link));
    });
}

// --- operators -----------------------------------------------------------------------------

ORA_FN(FnConcat)
{
    QString out;
    for (int i = 0; i < argc; ++i)
        if (!IsNull(argv[i]))
            out += Text(argv[i]);
    ResultText(ctx, out);
}

ORA_FN(FnDateText)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!IsNumeric(argv[0]))
        return ResultText(ctx, RawText(argv[0]));
    ResultText(ctx, OraFormatDate(sqlite3_value_double(argv[0]), QStringLiteral("DD/MM/YYYY")));
}

int DecimalExponent(double a); // floor(log10(a)) for 0 < a < 1e15, below

// A sum or difference carries the absolute precision of its largest operand, not more: the
// result is rounded to 15 significant digits of that operand (100.5 - 100.4 is 0.1, not
// 0.0999999999999943), as Oracle's decimal arithmetic gives it exactly.
double RoundAtScaleOf(double r, double magnitude)
{
    if (magnitude == 0 || !std::isfinite(magnitude) || !std::isfinite(r) || magnitude >= 1e15)
        return r;
    const int k = 14 - DecimalExponent(magnitude);
    if (k > 22)
        return r;
    return std::round(r * kPow10[k]) / kPow10[k];
}

template <int Op> void Arith(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        if (Op != 3 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
            sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
            const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
            int64_t r;
            const bool overflow = Op == 0   ? __builtin_add_overflow(a, b, &r)
                                  : Op == 1 ? __builtin_sub_overflow(a, b, &r)
                                            : __builtin_mul_overflow(a, b, &r);
            if (!overflow)
                return sqlite3_result_int64(ctx, r);
        }
        const double a = Number(argv[0]), b = Number(argv[1]);
        double r = 0;
        switch (Op) {
        case 0:
            r = a + b;
            break;
        case 1:
            r = a - b;
            break;
        case 2:
            r = a * b;
            break;
        default:
            if (b == 0)
                throw EDatabaseError(QStringLiteral("ORA-01476: divisor is equal to zero"), 1476);
            r = a / b;
        }
        if (Op <= 1)
            r = RoundAtScaleOf(r, std::max(std::fabs(a), std::fabs(b)));
        r = Round15(r);
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
            sqlite3_value_type(argv[1]) == SQLITE_INTEGER && r == std::trunc(r) &&
            std::fabs(r) < 9e15)
            sqlite3_result_int64(ctx, int64_t(r));
        else
            sqlite3_result_double(ctx, r);
    });
}

// Oracle compares a number with text by converting the text to a number.
int Compare(sqlite3_value *a, sqlite3_value *b, bool numeric)
{
    if (numeric) {
        const double x = Number(a), y = Number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(Text(a), Text(b));
}

// Whether two values are the same text, when that shows in their bytes: equal bytes, or two
// different ASCII texts. Otherwise (not both texts, or characters beyond ASCII) nullopt.
std::optional<bool> SameTextBytes(sqlite3_value *a, sqlite3_value *b)
{
    if (sqlite3_value_type(a) != SQLITE_TEXT || sqlite3_value_type(b) != SQLITE_TEXT)
        return std::nullopt;
    const auto *x = sqlite3_value_text(a);
    const int n = sqlite3_value_bytes(a);
    const auto *y = sqlite3_value_text(b);
    const int m = sqlite3_value_bytes(b);
    if (n == m && std::memcmp(x, y, size_t(n)) == 0)
        return true;
    for (int i = 0; i < n; ++i)
        if (x[i] >= 0x80)
            return std::nullopt;
    for (int i = 0; i < m; ++i)
        if (y[i] >= 0x80)
            return std::nullopt;
    return false;
}

ORA_FN(FnDecode)
{
    Guard(ctx, [&] {
        if (argc < 3)
            throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function "
                                                "(DECODE)"),
                                 938);
        sqlite3_value *expr = argv[0];
        const bool exprNull = IsNull(expr);
        int i = 1;
        for (; i + 1 < argc; i += 2) {
            sqlite3_value *search = argv[i];
            const bool searchNull = IsNull(search);
            bool match;
            if (exprNull || searchNull)
                match = exprNull && searchNull;
            else {
                bool numeric = IsNumeric(expr) || IsNumeric(search);
                if (numeric && (!IsNumeric(expr) || !IsNumeric(search))) {
                    // the text side must read as a number, else the two differ
                    try {
                        Number(expr);
                        Number(search);
                    } catch (const EDatabaseError &) {
                        numeric = false;
                    }
                }
                const std::optional<bool> same =
                    numeric ? std::nullopt : SameTextBytes(expr, search);
                match = same ? *same : Compare(expr, search, numeric) == 0;
            }
            if (match) {
                sqlite3_result_value(ctx, argv[i + 1]);
                return;
            }
        }
        if (i < argc)
            sqlite3_result_value(ctx, argv[i]);
        else
            sqlite3_result_null(ctx);
    });
}

ORA_FN(FnNvl2)
{
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

// --- numbers and dates ---------------------------------------------------------------------

// TRUNC(d, 'MM') and ROUND(d, 'DD') take a format; TRUNC(n, 2) a number of places.
bool IsFormatArg(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const QString t = RawText(v).trimmed();
    return !t.isEmpty() && t[0].isLetter();
}

ORA_FN(FnTrunc)
{
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        if (argc > 1 && IsFormatArg(argv[1])) {
            sqlite3_result_double(ctx, OraTruncDate(DateArg(ctx, argv[0]), RawText(argv[1])));
            return;
        }
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && argc == 1)
            return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        const double v = DateArg(ctx, argv[0]);
        const int places = argc > 1 ? int(Number(argv[1])) : 0;
        const double r = OraTrunc(v, places);
        if (places <= 0)
            ResultNumber(ctx, r);
        else
            sqlite3_result_double(ctx, r);
    });
}

ORA_FN(FnRound)
{
    // a number at a whole count of decimal places (a balance at two), without the other forms'
    // tests
    if (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const int type = sqlite3_value_type(argv[0]);
        const sqlite3_int64 places = sqlite3_value_int64(argv[1]);
        if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && places > 0 && places <= 22)
            return sqlite3_result_double(ctx, OraRound(type == SQLITE_FLOAT
                                                           ? sqlite3_value_double(argv[0])
                                                           : double(sqlite3_value_int64(argv[0])),
                                                       int(places)));
    }
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        if (argc > 1 && IsFormatArg(argv[1]))
            return sqlite3_result_double(ctx,
                                         OraRoundDate(DateArg(ctx, argv[0]), RawText(argv[1])));
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && argc == 1)
            return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        const int places = argc > 1 ? int(Number(argv[1])) : 0;
        const double r = OraRound(Number(argv[0]), places);
        if (places <= 0)
            ResultNumber(ctx, r);
        else
            sqlite3_result_double(ctx, r);
    });
}

bool IsNumberMask(const QString &mask)
{
    return mask.contains(u'9') || mask.contains(u'0');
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
            return ResultText(ctx, OraNumberText(Number(argv[0])));
        const QString mask = RawText(argv[1]);
        if (IsNumberMask(mask))
            ResultText(ctx, OraFormatNumber(Number(argv[0]), mask));
        else
            ResultText(ctx, OraFormatDate(DateArg(ctx, argv[0]), mask));
    });
}

ORA_FN(FnToDate)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString mask = argc > 1 && !IsNull(argv[1]) ? RawText(argv[1]) : QString();
        // TO_DATE(:data, 'dd/mm/yyyy') with a date bound: Oracle writes it with the session's
        // format and reads it back, so a mask without hours drops the time. A whole number
        // beyond the calendar (20260315 for 'yyyymmdd') is read as its digits.
        if (IsNumeric(argv[0]) && (sqlite3_value_type(argv[0]) == SQLITE_FLOAT ||
                                   sqlite3_value_int64(argv[0]) <= 2958465)) {
            const double d = sqlite3_value_double(argv[0]);
            const bool time =
                mask.isEmpty() || mask.contains(QLatin1String("HH"), Qt::CaseInsensitive);
            return sqlite3_result_double(ctx, time ? d : std::floor(d));
        }
        sqlite3_result_double(ctx, OraParseDate(Text(argv[0]), mask, Host(ctx)->StatementNow()));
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

ORA_FN(FnAddMonths)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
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
        if (d1 == d2 || (last1 && last2))
            return ResultNumber(ctx, months);
        const double frac = ((d1 - d2) + ((a - std::floor(a)) - (b - std::floor(b)))) / 31.0;
        sqlite3_result_double(ctx, Round15(months + frac));
    });
}

ORA_FN(FnExtract)
{
    if (IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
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
            throw EDatabaseError(QStringLiteral("ORA-00907: EXTRACT of %1 is not supported").arg(f),
                                 907);
        sqlite3_result_int64(ctx, r);
    });
}

ORA_FN(FnMod)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
            sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
            const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
            return sqlite3_result_int64(ctx, b == 0 ? a : a % b);
        }
        const double a = Number(argv[0]), b = Number(argv[1]);
        ResultNumber(ctx, b == 0 ? a
                                 : Round15(RoundAtScaleOf(std::fmod(a, b),
                                                          std::max(std::fabs(a), std::fabs(b)))));
    });
}

template <int Op> void Math(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double a = Number(argv[0]);
        switch (Op) {
        case 0:
            return ResultNumber(ctx, std::floor(a));
        case 1:
            return ResultNumber(ctx, std::ceil(a));
        case 2:
            return ResultNumber(ctx, Round15(std::pow(a, Number(argv[1]))));
        case 3:
            if (a < 0)
                throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range")
                                         .arg(OraNumberText(a)),
                                     1428);
            return sqlite3_result_double(ctx, std::sqrt(a));
        default:
            return sqlite3_result_int64(ctx, a > 0 ? 1 : (a < 0 ? -1 : 0));
        }
    });
}

template <bool Greatest> void Extreme(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const bool numeric = IsNumeric(argv[0]);
        int best = 0;
        for (int i = 1; i < argc; ++i) {
            const int c = Compare(argv[i], argv[best], numeric);
            if (Greatest ? c > 0 : c < 0)
                best = i;
        }
        if (numeric && !IsNumeric(argv[best]))
            return ResultNumber(ctx, Number(argv[best]));
        sqlite3_result_value(ctx, argv[best]);
    });
}

// --- text ----------------------------------------------------------------------------------

template <bool Left> void Pad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString s = Text(argv[0]);
        const int n = int(std::trunc(Number(argv[1])));
        const QString pad = argc > 2 ? Text(argv[2]) : QStringLiteral(" ");
        if (n <= 0)
            return sqlite3_result_null(ctx);
        if (s.size() >= n)
            return ResultText(ctx, s.left(n));
        QString fill;
        while (fill.size() < n - s.size())
            fill += pad;
        fill.truncate(n - s.size());
        ResultText(ctx, Left ? fill + s : s + fill);
    });
}

ORA_FN(FnSubstr)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString s = Text(argv[0]);
        qsizetype pos = qsizetype(std::trunc(Number(argv[1])));
        if (pos == 0)
            pos = 1;
        if (pos < 0) {
            pos = s.size() + pos + 1;
            if (pos < 1)
                return sqlite3_result_null(ctx);
        }
        if (pos > s.size())
            return sqlite3_result_null(ctx);
        if (argc > 2) {
            const double len = std::trunc(Number(argv[2]));
            if (len < 1)
                return sqlite3_result_null(ctx);
            return ResultText(ctx, s.mid(pos - 1, qsizetype(std::min(len, 1e9))));
        }
        ResultText(ctx, s.mid(pos - 1));
    });
}

ORA_FN(FnInstr)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString s = Text(argv[0]), sub = Text(argv[1]);
        const qsizetype pos = argc > 2 ? qsizetype(std::trunc(Number(argv[2]))) : 1;
        const qsizetype occ = argc > 3 ? qsizetype(std::trunc(Number(argv[3]))) : 1;
        if (occ <= 0)
            throw EDatabaseError(
                QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occ), 1428);
        if (pos == 0)
            return sqlite3_result_int64(ctx, 0);
        qsizetype found = -1;
        if (pos > 0) {
            qsizetype from = pos - 1;
            for (qsizetype k = 0; k < occ; ++k) {
                found = s.indexOf(sub, from);
                if (found < 0)
                    break;
                from = found + 1;
            }
        } else {
            qsizetype from = s.size() + pos;
            for (qsizetype k = 0; k < occ && from >= 0; ++k) {
                found = s.lastIndexOf(sub, from);
                if (found < 0)
                    break;
                from = found - 1;
            }
            if (from < -1)
                found = -1;
        }
        sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
    });
}

template <int Op> void Case(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = Text(argv[0]);
    if (Op == 0)
        return ResultText(ctx, s.toUpper());
    if (Op == 1)
        return ResultText(ctx, s.toLower());
    QString out = s.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isLetterOrNumber()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else
            start = true;
    }
    ResultText(ctx, out);
}

template <int Side> void Trim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    const QString s = Text(argv[0]);
    const QString set = argc > 1 ? Text(argv[1]) : QStringLiteral(" ");
    qsizetype b = 0, e = s.size();
    if (Side != 2)
        while (b < e && set.contains(s[b]))
            ++b;
    if (Side != 1)
        while (e > b && set.contains(s[e - 1]))
            --e;
    ResultText(ctx, s.mid(b, e - b));
}

ORA_FN(FnReplace)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = Text(argv[0]);
    if (IsNull(argv[1]))
        return ResultText(ctx, s);
    const QString with = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : QString();
    ResultText(ctx, s.replace(Text(argv[1]), with));
}

// TRIM(LEADING | TRAILING | BOTH c FROM x) as ORA_TRIM('L' | 'T' | 'B', c, x): c is one
// character (else ORA-30001), a blank when the form names none.
ORA_FN(FnTrimFrom)
{
    if (IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString side = RawText(argv[0]), c = Text(argv[1]), s = Text(argv[2]);
        if (c.toUcs4().size() != 1)
            throw EDatabaseError(
                QStringLiteral("ORA-30001: trim set should have only one character"), 30001);
        QStringView v(s);
        if (side != u'T')
            while (v.startsWith(c))
                v = v.mid(c.size());
        if (side != u'L')
            while (v.endsWith(c))
                v.chop(c.size());
        ResultText(ctx, v.toString());
    });
}

// --- bytes of the database character set (AL32UTF8) ----------------------------------------

// ASCII(x): the first character's bytes in the database character set, as one number
// (ASCII('A') = 65, ASCII('Ç') = 50055).
ORA_FN(FnAscii)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = Text(argv[0]);
    const qsizetype n = s.size() > 1 && s[0].isHighSurrogate() ? 2 : 1;
    int64_t code = 0;
    for (char b : QStringView(s).left(n).toUtf8())
        code = code * 256 + uchar(b);
    sqlite3_result_int64(ctx, code);
}

// CHR(n): the character whose bytes in the database character set are n (CHR(50055) = 'Ç');
// a number that is no such sequence is taken as the character's code (CHR(199) = 'Ç').
ORA_FN(FnChr)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double d = std::trunc(Number(argv[0]));
        if (d < 0 || d > 4294967295.0)
            throw EDatabaseError(
                QStringLiteral("ORA-01428: argument '%1' is out of range").arg(OraNumberText(d)),
                1428);
        const uint32_t n = uint32_t(d);
        QByteArray bytes;
        for (uint32_t v = n; v; v >>= 8)
            bytes.prepend(char(v & 0xff));
        if (n >= 128) {
            const QString decoded = QString::fromUtf8(bytes);
            if (decoded.toUcs4().size() == 1 && decoded.toUtf8() == bytes)
                return ResultText(ctx, decoded);
        }
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
            throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(n),
                                 1428);
        const char32_t cp = n;
        if (n == 0) {
            sqlite3_result_text(ctx, "", 1, SQLITE_TRANSIENT); // one NUL character
            return;
        }
        ResultText(ctx, QString::fromUcs4(&cp, 1));
    });
}

// The text's bytes: a BLOB as it is, any other value as Oracle makes it text, in UTF-8.
QByteArray Bytes(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_BLOB)
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    return Text(v).toUtf8();
}

ORA_FN(FnLengthb)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, Bytes(argv[0]).size());
}

// LENGTH(x): characters of the text Oracle makes of x (LENGTH(0.5) is that of ',5').
ORA_FN(FnLength)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    sqlite3_result_int64(ctx, Text(argv[0]).toUcs4().size());
}

// INSTRB(s, sub [, position [, occurrence]]): INSTR counted in bytes.
ORA_FN(FnInstrb)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QByteArray s = Bytes(argv[0]), sub = Bytes(argv[1]);
        const qsizetype pos = argc > 2 ? qsizetype(std::trunc(Number(argv[2]))) : 1;
        const qsizetype occ = argc > 3 ? qsizetype(std::trunc(Number(argv[3]))) : 1;
        if (occ <= 0)
            throw EDatabaseError(
                QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occ), 1428);
        qsizetype found = -1;
        if (pos > 0) {
            qsizetype from = pos - 1;
            for (qsizetype k = 0; k < occ && from <= s.size(); ++k) {
                found = s.indexOf(sub, from);
                if (found < 0)
                    break;
                from = found + 1;
            }
        } else if (pos < 0) {
            qsizetype from = s.size() + pos;
            for (qsizetype k = 0; k < occ; ++k) {
                found = from < 0 ? -1 : s.lastIndexOf(sub, from);
                if (found < 0)
                    break;
                from = found - 1;
            }
        }
        sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
    });
}

// --- the session's environment -------------------------------------------------------------

const char *const kLanguage = "BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8";

// What USERENV(p) and SYS_CONTEXT('USERENV', p) answer; ORA-02003 for a name not known.
void SessionAttribute(sqlite3_context *ctx, const QString &name, bool context)
{
    const SessionContext &s = Host(ctx)->SessionRef();
    const QString p = name.trimmed().toUpper();
    if (p == QLatin1String("SESSIONID") || (context && p == QLatin1String("SID"))) {
        if (context) // SYS_CONTEXT answers text
            return ResultText(ctx, QString::number(s.SessionId));
        return sqlite3_result_int64(ctx, s.SessionId);
    }
    if (p == QLatin1String("TERMINAL") || (context && p == QLatin1String("HOST")))
        return ResultText(ctx, s.Workstation);
    if (p == QLatin1String("LANGUAGE"))
        return ResultText(ctx, QLatin1String(kLanguage));
    if (p == QLatin1String("LANG"))
        return ResultText(ctx, QStringLiteral("PTB"));
    if (p == QLatin1String("ISDBA"))
        return ResultText(ctx, QStringLiteral("FALSE"));
    if (p == QLatin1String("CLIENT_INFO"))
        return sqlite3_result_null(ctx);
    if (context) {
        if (p == QLatin1String("SESSION_USER") || p == QLatin1String("CURRENT_USER") ||
            p == QLatin1String("CURRENT_SCHEMA"))
            return ResultText(ctx, s.User.toUpper());
        if (p == QLatin1String("OS_USER"))
            return ResultText(ctx, qEnvironmentVariable("USER"));
        if (p == QLatin1String("NLS_DATE_FORMAT"))
            return ResultText(ctx, QStringLiteral("DD/MM/YYYY"));
        if (p == QLatin1String("NLS_TERRITORY"))
            return ResultText(ctx, QStringLiteral("BRAZIL"));
        if (p == QLatin1String("MODULE") || p == QLatin1String("ACTION") ||
            p == QLatin1String("IP_ADDRESS"))
            return sqlite3_result_null(ctx);
    }
    throw EDatabaseError(QStringLiteral("ORA-02003: invalid USERENV parameter (%1)").arg(p), 2003);
}

ORA_FN(FnUserenv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] { SessionAttribute(ctx, Text(argv[0]), false); });
}

// SYS_CONTEXT(namespace, name [, length]): the USERENV namespace; any other is empty.
ORA_FN(FnSysContext)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        if (Text(argv[0]).trimmed().toUpper() != QLatin1String("USERENV"))
            return sqlite3_result_null(ctx);
        SessionAttribute(ctx, Text(argv[1]), true);
    });
}

// --- large objects -------------------------------------------------------------------------

// DBMS_LOB.GETLENGTH(lob): characters of a CLOB, bytes of a BLOB; 0 for an empty one.
ORA_FN(FnLobLength)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (t == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    sqlite3_result_int64(ctx, Text(argv[0]).toUcs4().size());
}

// DBMS_LOB.SUBSTR(lob [, amount [, offset]]): amount characters (bytes of a BLOB) from
// offset (1-based; defaults 32767 and 1); NULL when amount or offset is below 1.
ORA_FN(FnLobSubstr)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double amount = argc > 1 ? std::trunc(Number(argv[1])) : 32767;
        const double offset = argc > 2 ? std::trunc(Number(argv[2])) : 1;
        if (amount < 1 || offset < 1 || amount > 32767)
            return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
            const QByteArray b = Bytes(argv[0]);
            if (offset > b.size())
                return sqlite3_result_null(ctx);
            const QByteArray part = b.mid(qsizetype(offset) - 1, qsizetype(amount));
            return sqlite3_result_blob(ctx, part.constData(), int(part.size()), SQLITE_TRANSIENT);
        }
        const QList<uint> chars = Text(argv[0]).toUcs4();
        if (offset > chars.size())
            return sqlite3_result_null(ctx);
        const QList<uint> part = chars.mid(qsizetype(offset) - 1, qsizetype(amount));
        ResultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(part.constData()),
                                          part.size()));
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
    const QString p1 = m.captured(2), p2 = m.captured(3);
    bool integer = false;
    if (base == QLatin1String("INT") || base == QLatin1String("INTEGER") ||
        base == QLatin1String("SMALLINT")) {
        base = QStringLiteral("NUMBER");
        integer = true;
    } else if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC"))
        base = QStringLiteral("NUMBER");
    else if (base == QLatin1String("TIMESTAMP"))
        base = QStringLiteral("TIMESTAMP(6)");
    const bool text = base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") ||
                      base == QLatin1String("NVARCHAR2") || base == QLatin1String("CHAR") ||
                      base == QLatin1String("NCHAR") || base == QLatin1String("RAW");
    if (field == QLatin1String("TYPE"))
        return ResultText(ctx,
                          base == QLatin1String("VARCHAR") ? QStringLiteral("VARCHAR2") : base);
    if (field == QLatin1String("LENGTH")) {
        if (text)
            return sqlite3_result_int64(ctx, p1.isEmpty() ? 1 : p1.toLongLong());
        if (base == QLatin1String("NUMBER") || base == QLatin1String("FLOAT"))
            return sqlite3_result_int64(ctx, 22);
        if (base == QLatin1String("DATE"))
            return sqlite3_result_int64(ctx, 7);
        if (base.startsWith(QLatin1String("TIMESTAMP")))
            return sqlite3_result_int64(ctx, 11);
        return sqlite3_result_int64(ctx, 4000); // CLOB, BLOB, NCLOB
    }
    if (field == QLatin1String("PRECISION")) {
        if (base == QLatin1String("FLOAT"))
            return sqlite3_result_int64(ctx, 126);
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

// --- regular expressions -------------------------------------------------------------------

void DeleteRegex(void *p)
{
    delete static_cast<QRegularExpression *>(p);
}

// The compiled pattern of argument 'arg', kept by SQLite while the pattern stays the same.
const QRegularExpression *Regex(sqlite3_context *ctx, sqlite3_value **argv, int arg,
                                const QString &flags)
{
    auto *re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, arg));
    if (re && flags.isEmpty())
        return re;
    QRegularExpression::PatternOptions opts;
    for (QChar f : flags) {
        if (f == u'i')
            opts |= QRegularExpression::CaseInsensitiveOption;
        else if (f == u'c')
            opts &= ~QRegularExpression::CaseInsensitiveOption;
        else if (f == u'n')
            opts |= QRegularExpression::DotMatchesEverythingOption;
        else if (f == u'm')
            opts |= QRegularExpression::MultilineOption;
        else if (f == u'x')
            opts |= QRegularExpression::ExtendedPatternSyntaxOption;
    }
    auto *fresh = new QRegularExpression(Text(argv[arg]), opts);
    if (!fresh->isValid()) {
        const QString err = fresh->errorString();
        delete fresh;
        throw EDatabaseError(QStringLiteral("ORA-12726: invalid regular expression (%1)").arg(err),
                             12726);
    }
    if (!flags.isEmpty()) {
        static QRegularExpression last;
        last = *fresh;
        delete fresh;
        return &last;
    }
    sqlite3_set_auxdata(ctx, arg, fresh, DeleteRegex);
    re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, arg));
    if (!re) {
        // SQLite may drop it at once (constant not cached); keep a copy.
        static QRegularExpression kept;
        kept = QRegularExpression(Text(argv[arg]), opts);
        return &kept;
    }
    return re;
}

QString Flags(int argc, sqlite3_value **argv, int index)
{
    return index < argc && !IsNull(argv[index]) ? Text(argv[index]) : QString();
}

ORA_FN(FnRegexpLike)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QRegularExpression *re = Regex(ctx, argv, 1, Flags(argc, argv, 2));
        sqlite3_result_int(ctx, re->match(Text(argv[0])).hasMatch() ? 1 : 0);
    });
}

ORA_FN(FnRegexpReplace)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (IsNull(argv[1]))
        return ResultText(ctx, Text(argv[0]));
    Guard(ctx, [&] {
        const QRegularExpression *re = Regex(ctx, argv, 1, Flags(argc, argv, 5));
        const QString s = Text(argv[0]);
        const QString with = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : QString();
        const qsizetype pos = argc > 3 ? qsizetype(Number(argv[3])) : 1;
        const qsizetype occ = argc > 4 ? qsizetype(Number(argv[4])) : 0;
        QString out = s.left(pos - 1);
        qsizetype last = pos - 1, n = 0;
        auto it = re->globalMatch(s, pos - 1);
        while (it.hasNext()) {
            const auto m = it.next();
            ++n;
            if (occ != 0 && n != occ)
                continue;
            out += s.mid(last, m.capturedStart() - last);
            QString rep;
            for (qsizetype k = 0; k < with.size(); ++k) {
                if (with[k] == u'\\' && k + 1 < with.size() && with[k + 1].isDigit()) {
                    rep += m.captured(with[k + 1].digitValue());
                    ++k;
                } else
                    rep += with[k];
            }
            out += rep;
            last = m.capturedEnd();
            if (occ != 0)
                break;
        }
        out += s.mid(last);
        ResultText(ctx, out);
    });
}

// REGEXP_SUBSTR (Op 0), REGEXP_INSTR (Op 1), REGEXP_COUNT (Op 2).
template <int Op> void RegexpFind(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const int flagsArg = Op == 0 ? 4 : (Op == 1 ? 5 : 3);
        const QRegularExpression *re = Regex(ctx, argv, 1, Flags(argc, argv, flagsArg));
        const QString s = Text(argv[0]);
        const qsizetype pos = argc > 2 ? qsizetype(Number(argv[2])) : 1;
        const qsizetype occ = Op != 2 && argc > 3 ? qsizetype(Number(argv[3])) : 1;
        auto it = re->globalMatch(s, pos - 1);
        qsizetype n = 0;
        while (it.hasNext()) {
            const auto m = it.next();
            ++n;
            if (Op == 2)
                continue;
            if (n == occ) {
                if (Op == 0) {
                    const int group = argc > 5 ? int(Number(argv[5])) : 0;
                    return ResultText(ctx, m.captured(group));
                }
                const bool after = argc > 4 && Number(argv[4]) != 0;
                return sqlite3_result_int64(ctx, (after ? m.capturedEnd() : m.capturedStart()) + 1);
            }
        }
        if (Op == 2)
            return sqlite3_result_int64(ctx, n);
        if (Op == 1)
            return sqlite3_result_int64(ctx, 0);
        sqlite3_result_null(ctx);
    });
}

// --- aggregates ----------------------------------------------------------------------------

void SumAddReal(SumState *s, double x)
{
    // Neumaier's compensated summation
    const double t = s->Sum + x;
    if (std::fabs(s->Sum) >= std::fabs(x))
        s->Comp += (s->Sum - t) + x;
    else
        s->Comp += (x - t) + s->Sum;
    s->Sum = t;
    s->MaxAbs = std::max(s->MaxAbs, std::fabs(x));
}

void SumToReal(SumState &s)
{
    if (!s.Real) {
        s.Real = true;
        s.Sum = double(s.IntSum);
        s.MaxAbs = std::fabs(s.Sum);
        s.IntSum = 0;
    }
}

} // namespace

void SumAddInteger(SumState &s, int64_t v, int sign)
{
    s.Count += sign;
    if (!s.Real) {
        int64_t r;
        if (!(sign > 0 ? __builtin_add_overflow(s.IntSum, v, &r)
                       : __builtin_sub_overflow(s.IntSum, v, &r))) {
            s.IntSum = r;
            return;
        }
    }
    SumToReal(s);
    SumAddReal(&s, sign * double(v));
}

void SumAddNumber(SumState &s, double x, int sign)
{
    s.Count += sign;
    SumToReal(s);
    SumAddReal(&s, sign * x);
}

int SumResult(const SumState &s, bool avg, int64_t &i, double &r)
{
    if (s.Count <= 0)
        return SQLITE_NULL;
    if (!s.Real && !avg) {
        i = s.IntSum;
        return SQLITE_INTEGER;
    }
    const double total = s.Real ? RoundAtScaleOf(s.Sum + s.Comp, s.MaxAbs) : double(s.IntSum);
    r = avg ? Round15(total / double(s.Count)) : Round15(total);
    return SQLITE_FLOAT;
}

namespace {

template <int Sign> void SumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s || IsNull(argv[0]))
        return;
    Guard(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
            SumAddInteger(*s, sqlite3_value_int64(argv[0]), Sign);
        else {
            s->Count += Sign;
            SumToReal(*s);
            SumAddReal(s, Sign * Number(argv[0]));
        }
    });
}

template <bool Avg, bool Final> void SumValue(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, Final ? 0 : sizeof(SumState)));
    if (!s)
        return sqlite3_result_null(ctx);
    int64_t i = 0;
    double r = 0;
    switch (SumResult(*s, Avg, i, r)) {
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, i);
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, r);
    default:
        return sqlite3_result_null(ctx);
    }
}

// ORA_SCALAR(x): the value of a scalar subquery's one row (NULL for none); a second row raises
// Oracle's ORA-01427 where SQLite would take the first.
struct ScalarState {
    int64_t Count;
    sqlite3_value *Value;
};

void ScalarStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<ScalarState *>(sqlite3_aggregate_context(ctx, sizeof(ScalarState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (++s->Count == 1) {
        s->Value = sqlite3_value_dup(argv[0]);
        return;
    }
    Fail(ctx,
         EDatabaseError(QStringLiteral("ORA-01427: single-row subquery returns more than one row"),
                        1427));
}

void ScalarFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<ScalarState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->Value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, s->Value);
    sqlite3_value_free(s->Value);
    s->Value = nullptr;
}

// --- memoised subqueries ------------------------------------------------------------------
//
// A correlated subquery of a query gives the same value whenever the outer values it reads are
// the same, for the whole run of the statement: a query writes nothing, and its clock and binds
// are fixed. The translator writes such a subquery as
//   COALESCE(ORA_MEMO_FIND(n, k1, k2 ..),
//            CASE WHEN ORA_MEMO_MISSED(n) THEN ORA_MEMO_KEEP(n, (subquery)) END)
// with n the subquery's number and k1, k2 .. the outer values it reads. FIND looks the values up
// in the memo of its place in the statement for this run, kept as the call's auxiliary data on
// its constant first argument (SQLite drops it when the run ends, in the step that finds no
// more rows or fails, and when the statement is reset or finalised), and
// answers the value kept for them, or NULL; after a NULL, MISSED says whether FIND found
// nothing (a NULL kept for the values is found); KEEP stores what the subquery gave for the
// values FIND missed. So a look-up that finds a value other than NULL is one call.
// Between FIND and its KEEP only the subquery runs, and it may answer memos of its own: the
// pending look-ups are kept on the connection as a stack, KEEP takes the latest of its number
// (those above it were left by a subquery that failed). A memo that found nothing in its first
// kMemoTrial look-ups stops keeping (the values are the row's own, each seen once).
//
// The values a memo keeps live as long as the memo, the statement's run (a memo that stops
// keeping keeps what it has), so FIND and KEEP answer texts and blobs by reference to the
// kept copy instead of copying them again.
//
// Only identical values meet: a key is its values with their storage types (1, 1.0 and '1' are
// three keys, NULL is a key of its own), a value is kept with its storage type.
//
// How a memo keeps them, so that a hit reads little memory: open addressing on the keys'
// hashes in slots of 32 bytes, two to a cache line. A key of at most two values, each an
// integer, a real or NULL, is held in its slot (the values' bits, their types in the slot's
// shape); any other key is kept as bytes (each value's type and bytes) in the memo's arena. An
// integer, real or NULL value is held in the slot, a text or blob in the arena, whose blocks
// never move. The connection knows the memos of the places it saw last (FunctionHost's
// MemoPlaces) and asks SQLite for the auxiliary data only when it does not know the place's;
// a memo that SQLite drops takes itself out of the connection's places and pending look-ups.
// A hit of a NULL leaves the memo's number on the connection (MemoFoundNull) for the MISSED
// that follows it at once; only a miss is pushed on the stack of pending look-ups.

constexpr int64_t kMemoTrial = 4096;
constexpr size_t kMemoSets = sizeof(FunctionHost::MemoPlaces) / sizeof(FunctionHost::MemoPlaces[0]);
static_assert((kMemoSets & (kMemoSets - 1)) == 0);
// The shape of a key kept as bytes; a key held in its slot has a shape of 0x40 and above.
constexpr unsigned kMemoBytesKey = 1;

// The set of places where the connection may know the memo of a call's context.
FunctionHost::MemoPlace *MemoSetOf(FunctionHost &host, const void *ctx)
{
    const auto at = uint64_t(reinterpret_cast<uintptr_t>(ctx));
    return host.MemoPlaces[(at * 0x9e3779b97f4a7c15ull) >> (64 - std::countr_zero(kMemoSets))];
}

struct Memo {
    struct Slot {
        uint64_t Key[2]; // the values' bits; a key of bytes: where they are, how many
        uint64_t Value;  // an integer's or a real's bits; a text or blob: where it is kept
        uint32_t Hash;   // the high bits of the key's hash
        uint8_t Shape;   // 0 in a free slot
        uint8_t Type;    // the value's storage type
        uint16_t Spare;
    };
    static_assert(sizeof(Slot) == 32);
    static constexpr size_t kSlotAlign = 64;
    static constexpr size_t kBlock = 64 << 10;   // the arena's blocks
    static constexpr size_t kOwnBlock = 8 << 10; // bytes kept in a block of their own from here

    FunctionHost *Host;
    const void *Place; // the call's context
    int64_t Id;
    Memo *Prev = nullptr, *Next = nullptr; // the host's memos
    // A slot's place is the top bits of its key's hash; no table yet is one free slot.
    static inline const Slot kNoSlots[1] = {};
    Slot *Slots = const_cast<Slot *>(kNoSlots);
    size_t Mask = 0; // the slots' count less one
    int Shift = 63;  // 64 less the bits of a place
    size_t Count = 0;
    int64_t Lookups = 0;
    int64_t Hits = 0;
    bool Off = false;
    std::vector<char *> Blocks;
    char *Free = nullptr;
    size_t Left = 0;

    Memo(FunctionHost *host, const void *place, int64_t id) : Host(host), Place(place), Id(id)
    {
        Next = static_cast<Memo *>(host->MemoLive);
        if (Next)
            Next->Prev = this;
        host->MemoLive = this;
    }
    ~Memo()
    {
        if (Host)
            Leave();
        for (char *b : Blocks)
            std::free(b);
        if (Slots != kNoSlots)
            ::operator delete(Slots, std::align_val_t(kSlotAlign));
    }
    Memo(const Memo &) = delete;
    Memo &operator=(const Memo &) = delete;

    // Out of the host's memos, places and pending look-ups.
    void Leave()
    {
        if (Prev)
            Prev->Next = Next;
        else
            Host->MemoLive = Next;
        if (Next)
            Next->Prev = Prev;
        for (FunctionHost::MemoPlace *p = MemoSetOf(*Host, Place), *end = p + 4; p != end; ++p)
            if (p->Memo == this)
                *p = {};
        for (size_t i = 0; i < Host->MemoDepth; ++i)
            if (Host->MemoLookups[i].Memo == this)
                Host->MemoLookups[i].Memo = nullptr;
    }

    size_t PlaceOf(uint64_t hash) const { return size_t(hash >> Shift) & Mask; }
    const Slot *FindHeld(uint64_t hash, unsigned shape, uint64_t k0, uint64_t k1) const
    {
        for (size_t i = PlaceOf(hash);; i = (i + 1) & Mask) {
            const Slot &s = Slots[i];
            if (s.Key[0] == k0 && s.Key[1] == k1 && s.Shape == shape)
                return &s;
            if (s.Shape == 0)
                return nullptr;
        }
    }
    const Slot *FindBytes(uint64_t hash, const std::string &key) const
    {
        for (size_t i = PlaceOf(hash);; i = (i + 1) & Mask) {
            const Slot &s = Slots[i];
            if (s.Shape == kMemoBytesKey && s.Hash == uint32_t(hash >> 32) &&
                s.Key[1] == key.size() &&
                std::memcmp(reinterpret_cast<const char *>(s.Key[0]), key.data(), key.size()) == 0)
                return &s;
            if (s.Shape == 0)
                return nullptr;
        }
    }

    // `n` bytes that stay where they are until the memo ends; null when there is no memory.
    char *Room(size_t n)
    {
        if (n >= kOwnBlock) {
            char *own = static_cast<char *>(std::malloc(n));
            if (own && !Push(own))
                return nullptr;
            return own;
        }
        if (n > Left) {
            char *block = static_cast<char *>(std::malloc(kBlock));
            if (!block || !Push(block))
                return nullptr;
            Free = block;
            Left = kBlock;
        }
        char *p = Free;
        Free += n;
        Left -= n;
        return p;
    }
    bool Push(char *block)
    {
        try {
            Blocks.push_back(block);
            return true;
        } catch (const std::bad_alloc &) {
            std::free(block);
            return false;
        }
    }

    // A free slot for a key that Find missed, its key written; null when there is no memory.
    Slot *Insert(uint64_t hash, unsigned shape, uint64_t k0, uint64_t k1)
    {
        if (4 * (Count + 1) > 3 * (Mask + 1) && !Grow())
            return nullptr;
        size_t i = PlaceOf(hash);
        while (Slots[i].Shape)
            i = (i + 1) & Mask;
        Slot &s = Slots[i];
        s.Key[0] = k0;
        s.Key[1] = k1;
        s.Hash = uint32_t(hash >> 32);
        s.Shape = uint8_t(shape);
        ++Count;
        return &s;
    }
    bool Grow()
    {
        const size_t old = Slots != kNoSlots ? Mask + 1 : 0;
        const size_t size = old ? 2 * old : 64;
        const int shift = 64 - std::countr_zero(size);
        auto *grown = static_cast<Slot *>(
            ::operator new(size * sizeof(Slot), std::align_val_t(kSlotAlign), std::nothrow));
        if (!grown)
            return false;
        std::memset(static_cast<void *>(grown), 0, size * sizeof(Slot));
        for (size_t k = 0; k < old; ++k) {
            const Slot &s = Slots[k];
            if (!s.Shape)
                continue;
            size_t i = size_t((uint64_t(s.Hash) << 32) >> shift);
            while (grown[i].Shape)
                i = (i + 1) & (size - 1);
            grown[i] = s;
        }
        if (Slots != kNoSlots)
            ::operator delete(Slots, std::align_val_t(kSlotAlign));
        Slots = grown;
        Mask = size - 1;
        Shift = shift;
        return true;
    }

    // Keeps the value in the slot (a text or blob in the arena, its size before its bytes and a
    // zero after them); false when there is no memory.
    bool Keep(Slot &s, sqlite3_value *v)
    {
        const int type = sqlite3_value_type(v);
        switch (type) {
        case SQLITE_INTEGER:
            s.Value = uint64_t(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            std::memcpy(&s.Value, &d, sizeof d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *p = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v))
                                                : sqlite3_value_blob(v);
            const auto n = uint32_t(sqlite3_value_bytes(v));
            char *kept = Room(sizeof n + n + 1);
            if (!kept)
                return false;
            std::memcpy(kept, &n, sizeof n);
            if (n > 0)
                std::memcpy(kept + sizeof n, p, n);
            kept[sizeof n + n] = 0;
            s.Value = reinterpret_cast<uintptr_t>(kept);
            break;
        }
        default:
            s.Value = 0;
            break;
        }
        s.Type = uint8_t(type);
        return true;
    }
};

void DeleteMemo(void *p)
{
    delete static_cast<Memo *>(p);
}

// A statement finalised after its connection drops its memos without it.
void DetachMemos(FunctionHost &host)
{
    for (auto *m = static_cast<Memo *>(host.MemoLive); m; m = m->Next)
        m->Host = nullptr;
    host.MemoLive = nullptr;
}

// The values as a key of bytes: each one's type and its bytes, so that only identical values
// meet.
void AppendMemoKey(std::string &key, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    key.push_back(char(type));
    switch (type) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        key.append(reinterpret_cast<const char *>(&i), sizeof i);
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        key.append(reinterpret_cast<const char *>(&d), sizeof d);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char *p = type == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_value_text(v))
                                            : static_cast<const char *>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        key.append(reinterpret_cast<const char *>(&n), sizeof n);
        if (n > 0)
            key.append(p, size_t(n));
        break;
    }
    default:
        break;
    }
}

// A key of bytes eight at a time, each word mixed in by a multiplication and a shift.
uint64_t MemoHash(const std::string &key)
{
    const char *p = key.data();
    size_t n = key.size();
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    }
    return h ^ (h >> 29);
}

// A key held in its slot: its two words and its shape, each word multiplied by a constant of
// its own (the top bits of the products are well mixed, and a slot's place is taken from them).
uint64_t MemoHash(uint64_t k0, uint64_t k1, unsigned shape)
{
    return ((k0 ^ (uint64_t(shape) << 56)) * 0x9e3779b97f4a7c15ull) ^
           (k1 * 0xc2b2ae3d27d4eb4full);
}

// A new pending look-up of memo number `id`, on top of the others.
FunctionHost::MemoLookup &PushMemoLookup(FunctionHost &host, int64_t id)
{
    if (host.MemoDepth == host.MemoLookups.size())
        host.MemoLookups.emplace_back();
    FunctionHost::MemoLookup &l = host.MemoLookups[host.MemoDepth++];
    l.Id = id;
    l.Memo = nullptr;
    l.Shape = 0;
    return l;
}

// The latest pending look-up of memo number `id`, taken off the stack with those above it;
// valid until the next push.
FunctionHost::MemoLookup *TakeMemoLookup(FunctionHost &host, int64_t id)
{
    for (size_t i = host.MemoDepth; i-- > 0;)
        if (host.MemoLookups[i].Id == id) {
            host.MemoDepth = i;
            return &host.MemoLookups[i];
        }
    return nullptr;
}

// The memo of the call's place for this run, made at its first look-up; null when there is no
// memory for it.
Memo *PlaceMemoSlow(FunctionHost::MemoPlace *set, FunctionHost &host, sqlite3_context *ctx,
                    sqlite3_value *id);

inline Memo *PlaceMemo(FunctionHost &host, sqlite3_context *ctx, sqlite3_value *id)
{
    FunctionHost::MemoPlace *set = MemoSetOf(host, ctx);
    for (int i = 0; i < 4; ++i)
        if (set[i].Ctx == ctx)
            return static_cast<Memo *>(set[i].Memo);
    return PlaceMemoSlow(set, host, ctx, id);
}

__attribute__((noinline)) Memo *PlaceMemoSlow(FunctionHost::MemoPlace *set, FunctionHost &host,
                                              sqlite3_context *ctx, sqlite3_value *id)
{
    auto *memo = static_cast<Memo *>(sqlite3_get_auxdata(ctx, 0));
    if (!memo) {
        if (auto *made = new (std::nothrow) Memo(&host, ctx, sqlite3_value_int64(id)))
            sqlite3_set_auxdata(ctx, 0, made, DeleteMemo); // deletes it when it cannot keep it
        memo = static_cast<Memo *>(sqlite3_get_auxdata(ctx, 0));
        if (!memo)
            return nullptr;
    }
    // the newest first; the oldest of a full set is forgotten (its memo stays with SQLite)
    for (int i = 3; i > 0; --i)
        set[i] = set[i - 1];
    set[0] = {ctx, memo};
    return memo;
}

// Answers a value the memo keeps: a text or blob by reference, since the memo outlives every
// use of the statement's values in this run.
void ResultKept(sqlite3_context *ctx, int type, uint64_t value)
{
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, sqlite3_int64(value));
    case SQLITE_FLOAT: {
        double d;
        std::memcpy(&d, &value, sizeof d);
        return sqlite3_result_double(ctx, d);
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char *kept = reinterpret_cast<const char *>(value);
        uint32_t n;
        std::memcpy(&n, kept, sizeof n);
        if (type == SQLITE_TEXT)
            return sqlite3_result_text(ctx, kept + sizeof n, int(n), SQLITE_STATIC);
        return sqlite3_result_blob(ctx, kept + sizeof n, int(n), SQLITE_STATIC);
    }
    default:
        return sqlite3_result_null(ctx);
    }
}

void FoundInMemo(FunctionHost &host, sqlite3_context *ctx, Memo &memo, const Memo::Slot &s)
{
    ++memo.Hits;
    if (s.Type == SQLITE_NULL) {
        host.MemoFoundNull = memo.Id;
        return sqlite3_result_null(ctx);
    }
    ResultKept(ctx, s.Type, s.Value);
}

// After a miss: whether the memo goes on keeping (it stops when its trial found nothing).
bool GoesOnKeeping(Memo &memo)
{
    if (memo.Hits == 0 && memo.Lookups >= kMemoTrial) {
        // what it keeps stays until the run ends: earlier rows may still refer to it
        memo.Off = true;
        return false;
    }
    return true;
}

// A value of a key held in its slot: an integer's or a real's bits (0 for NULL), its type in
// the shape at `shift`; false for a text or blob.
inline bool HeldKey(sqlite3_value *v, uint64_t &bits, unsigned &shape, int shift)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER)
        bits = uint64_t(sqlite3_value_int64(v));
    else if (t == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        std::memcpy(&bits, &d, sizeof d);
    } else if (t != SQLITE_NULL)
        return false;
    shape |= unsigned(t) << shift;
    return true;
}

__attribute__((noinline)) void MissedHeld(FunctionHost &host, sqlite3_context *ctx, Memo &memo,
                                          uint64_t hash, unsigned shape, uint64_t k0, uint64_t k1)
{
    FunctionHost::MemoLookup &lookup = PushMemoLookup(host, memo.Id);
    if (GoesOnKeeping(memo)) {
        lookup.Memo = &memo;
        lookup.Hash = hash;
        lookup.Shape = shape;
        lookup.Key[0] = k0;
        lookup.Key[1] = k1;
    }
    sqlite3_result_null(ctx);
}

// A look-up without a memo, in a memo that stopped keeping, or of a key kept as bytes.
__attribute__((noinline)) void FindOther(FunctionHost &host, sqlite3_context *ctx, Memo *memo,
                                         int argc, sqlite3_value **argv)
{
    if (!memo || memo->Off) {
        PushMemoLookup(host, memo ? memo->Id : sqlite3_value_int64(argv[0]));
        return sqlite3_result_null(ctx);
    }
    ++memo->Lookups;
    FunctionHost::MemoLookup &lookup = PushMemoLookup(host, memo->Id);
    lookup.Bytes.clear();
    for (int i = 1; i < argc; ++i)
        AppendMemoKey(lookup.Bytes, argv[i]);
    const uint64_t hash = MemoHash(lookup.Bytes);
    if (const Memo::Slot *s = memo->FindBytes(hash, lookup.Bytes)) {
        --host.MemoDepth;
        return FoundInMemo(host, ctx, *memo, *s);
    }
    if (GoesOnKeeping(*memo)) {
        lookup.Memo = memo;
        lookup.Hash = hash;
        lookup.Shape = kMemoBytesKey;
    }
    sqlite3_result_null(ctx);
}

void FnMemoFind(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    FunctionHost &host = *Host(ctx);
    host.MemoFoundNull = 0;
    Memo *memo = PlaceMemo(host, ctx, argv[0]);
    // a key of up to two numbers or NULLs is held as it is: shape (count + 1) << 6, the types
    // three bits each
    uint64_t k0 = 0, k1 = 0;
    unsigned shape = unsigned(argc) << 6;
    if (memo && !memo->Off && argc <= 3 && (argc < 2 || HeldKey(argv[1], k0, shape, 0)) &&
        (argc < 3 || HeldKey(argv[2], k1, shape, 3))) {
        ++memo->Lookups;
        const uint64_t hash = MemoHash(k0, k1, shape);
        if (const Memo::Slot *s = memo->FindHeld(hash, shape, k0, k1))
            return FoundInMemo(host, ctx, *memo, *s);
        return MissedHeld(host, ctx, *memo, hash, shape, k0, k1);
    }
    FindOther(host, ctx, memo, argc, argv);
}

void FnMemoMissed(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    FunctionHost &host = *Host(ctx);
    const bool found =
        host.MemoFoundNull != 0 && host.MemoFoundNull == sqlite3_value_int64(argv[0]);
    host.MemoFoundNull = 0;
    sqlite3_result_int(ctx, found ? 0 : 1);
}

void FnMemoKeep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const FunctionHost::MemoLookup *lookup =
        TakeMemoLookup(*Host(ctx), sqlite3_value_int64(argv[0]));
    if (lookup && lookup->Memo) {
        Memo &memo = *static_cast<Memo *>(lookup->Memo);
        uint64_t k0 = lookup->Key[0], k1 = lookup->Key[1];
        if (lookup->Shape == kMemoBytesKey) {
            char *bytes = memo.Room(lookup->Bytes.size());
            k0 = reinterpret_cast<uintptr_t>(bytes);
            k1 = lookup->Bytes.size();
            if (bytes && k1 > 0)
                std::memcpy(bytes, lookup->Bytes.data(), k1);
        }
        Memo::Slot held{};
        if ((lookup->Shape != kMemoBytesKey || k0) && memo.Keep(held, argv[1]))
            if (Memo::Slot *s = memo.Insert(lookup->Hash, lookup->Shape, k0, k1)) {
                s->Value = held.Value;
                s->Type = held.Type;
                return ResultKept(ctx, s->Type, s->Value);
            }
    }
    sqlite3_result_value(ctx, argv[1]);
}

// --- the registration ----------------------------------------------------------------------

struct Def {
    const char *Name;
    int Args;
    void (*Fn)(sqlite3_context *, int, sqlite3_value **);
    bool Deterministic;
};

} // namespace

FunctionHost::~FunctionHost()
{
    DetachMemos(*this);
}

// --- shared routines -----------------------------------------------------------------------

namespace {

// 1e-8 .. 1e15: the magnitudes whose decimal exponent Round15 reads from the table.
const double kDecades[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,
                           1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// floor(log10(a)) for 0 < a < 1e15 as the library's log10 gives it: from the table, except
// within a relative 1e-12 of a power of ten (and below 1e-8), where log10's rounding decides.
// The search in the table starts at the decade that the binary exponent gives (floor of its
// product with log10(2), within one of the answer).
int DecimalExponent(double a)
{
    if (a >= 1e-8) {
        uint64_t bits;
        std::memcpy(&bits, &a, sizeof bits);
        const int binary = int((bits >> 52) & 0x7ff) - 1023;
        int i = std::clamp(((binary * 1233) >> 12) + 8, 0, 22);
        while (i > 0 && kDecades[i] > a)
            --i;
        while (kDecades[i + 1] <= a)
            ++i;
        if (a > kDecades[i] * (1 + 1e-12) && a < kDecades[i + 1] * (1 - 1e-12))
            return i - 8;
    }
    return int(std::floor(std::log10(a)));
}

} // namespace

double Round15(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    const double a = std::fabs(v);
    if (a >= 1e15)
        return v;
    // log10 of a value just under 1e15 can round up to 15; such a value has 15 integer digits.
    const int e = std::min(DecimalExponent(a), 14);
    const int k = 14 - e;
    if (k > 22) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", v);
        return std::strtod(buf, nullptr);
    }
    return std::round(v * kPow10[k]) / kPow10[k];
}

namespace {

// Applies round or trunc at the given number of decimal places (negative: tens, hundreds, ...),
// as Oracle's ROUND(n, p) and TRUNC(n, p) do; the scaled value is first brought to 15
// significant digits so that 2.675 * 100 rounds as the decimal it was typed as.
template <typename Op> double AtPlaces(double v, int places, Op op)
{
    if (!std::isfinite(v))
        return v;
    if (places > 22)
        return v;
    if (places >= 0) {
        const double p = kPow10[places];
        return op(Round15(v * p)) / p;
    }
    if (-places > 22)
        return 0;
    const double p = kPow10[-places];
    return op(Round15(v / p)) * p;
}

} // namespace

double OraRound(double v, int places)
{
    // At zero or more places, a scaled value below 1e15 whose fraction is clearly off the half
    // rounds as its own integer part would after the 15-digit step: that step moves it by less
    // than a 1e-13 part of its size and never across a whole number, so the whole number
    // nearest to it is read at once. Values near a half take the general road.
    if (places >= 0 && places <= 22) {
        const double p = kPow10[places];
        const double scaled = v * p;
        const double a = std::fabs(scaled);
        if (a < 1e15) {
            const double whole = double(int64_t(a));
            const double fraction = a - whole;
            const double margin = 1e-12 * std::max(a, 1.0);
            if (fraction < 0.5 - margin)
                return std::copysign(whole, scaled) / p;
            if (fraction > 0.5 + margin)
                return std::copysign(whole + 1, scaled) / p;
        }
    }
    return AtPlaces(v, places, [](double x) { return std::round(x); });
}

double OraTrunc(double v, int places)
{
    return AtPlaces(v, places, [](double x) { return std::trunc(x); });
}

QString OraNumberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    v = Round15(v);
    if (v == std::trunc(v) && std::fabs(v) < 1e18)
        return QString::number(qint64(v));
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
        if (c != u'9' && c != u'0' && c != u'G' && c != u',' && c != u'$' && c != u'L')
            throw EDatabaseError(
                QStringLiteral("ORA-01481: invalid number format model (%1)").arg(maskIn), 1481);
        if (c == u'$' || c == u'L')
            continue;
        (seenDec ? fracMask : intMask) += c;
    }
    if (vDigits > 0)
        intMask += QString(vDigits, u'0');
    const int fracDigits = int(fracMask.size());
    double scaled = vDigits > 0 ? OraRound(value * kPow10[std::min(vDigits, 22)], 0)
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
    const QString core = trimmed.mid(firstNonBlank);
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

namespace {

const char *const kMonthsPt[] = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                 "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                 "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
const char *const kMonAbbrPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char *const kDaysPt[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char *const kDayAbbrPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Case of a name element follows the mask: MONTH, Month, month.
QString CaseAs(const QString &upperName, const QString &maskToken)
{
    if (maskToken.size() >= 2 && maskToken[0].isUpper() && maskToken[1].isUpper())
        return upperName;
    if (maskToken[0].isUpper())
        return upperName.left(1) + upperName.mid(1).toLower();
    return upperName.toLower();
}

const char *const kDateTokens[] = {"YYYY", "RRRR", "HH24", "HH12", "MONTH", "MON", "YYY", "YY",
                                   "RR",   "MM",   "DDD",  "DD",   "DAY",   "DY",  "D",   "HH",
                                   "MI",   "SS",   "AM",   "PM",   "Q",     "Y",   "FM",  "FX"};

// The index in kDateTokens of the format element at i, -1 for none.
int MatchToken(QStringView mask, int i)
{
    for (int t = 0; t < int(sizeof kDateTokens / sizeof *kDateTokens); ++t) {
        const QLatin1String token(kDateTokens[t]);
        if (mask.size() - i >= token.size() &&
            mask.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0)
            return t;
    }
    return -1;
}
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
    if (v < 0) {
        out += fm ? QString::number(v) : QString::number(v).rightJustified(width, u'0');
        return;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int k = fm ? n : width; k > n; --k)
        out += u'0';
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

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
    bool fm = false;
    for (int i = 0; i < mask.size();) {
        if (mask[i] == u'"') {
            const int e = int(mask.indexOf(u'"', i + 1));
            out += QStringView(mask).mid(i + 1, (e < 0 ? mask.size() : e) - i - 1);
            i = e < 0 ? int(mask.size()) : e + 1;
            continue;
        }
        const int t = MatchToken(mask, i);
        if (t < 0) {
            if (mask[i].isLetter())
                DateError(1821, "date format not recognized");
            out += mask[i++];
            continue;
        }
        const int length = int(std::strlen(kDateTokens[t]));
        const QString tok = t == TokMONTH || t == TokMON || t == TokDAY || t == TokDY
                                ? mask.mid(i, length)
                                : QString();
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
            out += fm ? n : n.leftJustified(9, u' ');
            break;
        }
        case TokMON:
            out += CaseAs(QString::fromUtf8(kMonAbbrPt[m - 1]), tok);
            break;
        case TokDDD:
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
            out += h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        case TokQ:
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
    int y = ny, m = nm, d = 1, h = 0, mi = 0, s = 0;
    bool pm = false, ampm = false;
    int p = 0;
    auto skipSeparators = [&] {
        while (p < text.size() && !text[p].isLetterOrNumber())
            ++p;
    };
    auto readInt = [&](int maxDigits) {
        skipSeparators();
        int start = p;
        while (p < text.size() && p - start < maxDigits && text[p].isDigit())
            ++p;
        if (p == start)
            DateError(1858, "a non-numeric character was found where a numeric was expected");
        return text.mid(start, p - start).toInt();
    };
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
        if (p >= text.size())
            break; // the rest of the mask is optional
        if (mask[i] == u'"') {
            const int e = mask.indexOf(u'"', i + 1);
            const int len = (e < 0 ? int(mask.size()) : e) - i - 1;
            p += len;
            i = e < 0 ? int(mask.size()) : e + 1;
            continue;
        }
        const int t = MatchToken(mask, i);
        if (t < 0) {
            if (mask[i].isLetter())
                DateError(1821, "date format not recognized");
            // a separator of the mask matches any separators of the text
            if (text[p].isLetterOrNumber() && mask[i] != u' ')
                DateError(1861, "literal does not match format string");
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
            if (name == QLatin1String("RRRR") && p - start <= 2)
                y += y < 50 ? 2000 : 1900;
        } else if (name == QLatin1String("YY")) {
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
    if (p < text.size())
        DateError(1830, "date format picture ends before converting entire input string");
    if (ampm) {
        if (h < 1 || h > 12)
            DateError(1849, "hour must be between 1 and 12");
        h = (h % 12) + (pm ? 12 : 0);
    }
    if (m < 1 || m > 12)
        DateError(1843, "not a valid month");
    if (y < 1 || y > 9999)
        DateError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (d < 1 || d > 31)
        DateError(1847, "day of month must be between 1 and last day of month");
    if (d > DaysInAMonth(y, m))
        DateError(1839, "date not valid for month specified");
    if (h > 23)
        DateError(1850, "hour must be between 0 and 23");
    if (mi > 59)
        DateError(1851, "minutes must be between 0 and 59");
    if (s > 59)
        DateError(1852, "seconds must be between 0 and 59");
    return EncodeDate(y, m, d) + (h * 3600 + mi * 60 + s) / 86400.0;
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

TDateTime OraAddMonths(TDateTime value, int months)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    const double time = value - std::floor(value);
    const bool lastDay = d == DaysInAMonth(y, m);
    int total = y * 12 + (m - 1) + months;
    const int ny = total / 12, nm = total % 12 + 1;
    const int last = DaysInAMonth(ny, nm);
    const int nd = lastDay || d > last ? last : d;
    return EncodeDate(ny, nm, nd) + time;
}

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
    if (f == QLatin1String("Q"))
        return EncodeDate(y, ((m - 1) / 3) * 3 + 1, 1);
    if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY"))
        return day - (DayOfWeek(value) - 1);
    if (f == QLatin1String("IW"))
        return day - (DayOfTheWeek(value) - 1);
    if (f == QLatin1String("HH") || f == QLatin1String("HH24") || f == QLatin1String("HH12"))
        return day + h / 24.0;
    if (f == QLatin1String("MI"))
        return day + (h * 60 + mi) / 1440.0;
    throw EDatabaseError(QStringLiteral("ORA-01898: too many precision specifiers (TRUNC with "
                                        "'%1')")
                             .arg(formatIn),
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
        const bool up = m > first + 1 || (m == first + 1 && d >= 16);
        return OraAddMonths(EncodeDate(y, first, 1), up ? 3 : 0);
    }
    if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY") ||
        f == QLatin1String("IW")) {
        const TDateTime start = OraTruncDate(value, f);
        return value - start >= 3.5 ? start + 7 : start;
    }
    if (f == QLatin1String("HH") || f == QLatin1String("HH24") || f == QLatin1String("HH12"))
        return OraTruncDate(value + 1.0 / 48, f);
    if (f == QLatin1String("MI"))
        return OraTruncDate(value + 1.0 / 2880, f);
    throw EDatabaseError(QStringLiteral("ORA-01898: too many precision specifiers (ROUND of a "
                                        "date with '%1')")
                             .arg(formatIn),
                         1898);
}

RoutineArgs::RoutineArgs(sqlite3_value **values, int count) : FValues(values), FCount(count)
{
    for (int i = 0; i < Read && i < count; ++i) {
        switch (sqlite3_value_type(values[i])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            FKinds[i] = Real;
            FNumbers[i] = sqlite3_value_double(values[i]);
            break;
        case SQLITE_NULL:
            FKinds[i] = Null;
            break;
        default:
            FKinds[i] = orlex::engine::IsNull(values[i]) ? Null : Other;
        }
    }
}

bool RoutineArgs::IsNullPast(int i) const
{
    return orlex::engine::IsNull(FValues[i]);
}

bool RoutineArgs::IsNumberPast(int i) const
{
    return IsNumeric(FValues[i]);
}

double RoutineArgs::NumberPast(int i) const
{
    return sqlite3_value_double(FValues[i]);
}

QVariant RoutineArgs::Value(int i) const
{
    return i < 0 || i >= FCount ? QVariant() : ValueVariant(FValues[i]);
}

void RegisterFunctions(sqlite3 *db, FunctionHost *host)
{
    // The session's clock, user and uid are one value for a run of a statement: as
    // deterministic functions SQLite reads them once per run instead of once per row.
    static const Def defs[] = {
        {"ORA_SYSDATE", 0, FnSysdate, true},
        {"ORA_USER", 0, FnUser, true},
        {"ORA_UID", 0, FnUid, true},
        {"ORA_NEXTVAL", 1, FnNextval, false},
        {"ORA_CURRVAL", 1, FnCurrval, false},
        {"ORA_CALL", -1, FnCall, false},
        {"ORA_CONCAT", -1, FnConcat, true},
        {"ORA_DATE_TEXT", 1, FnDateText, true},
        {"ORA_ADD", 2, Arith<0>, true},
        {"ORA_SUB", 2, Arith<1>, true},
        {"ORA_MUL", 2, Arith<2>, true},
        {"ORA_DIV", 2, Arith<3>, true},
        {"ORA_EXTRACT", 2, FnExtract, true},
        {"DECODE", -1, FnDecode, true},
        {"NVL2", 3, FnNvl2, true},
        {"TRUNC", 1, FnTrunc, true},
        {"TRUNC", 2, FnTrunc, true},
        {"ROUND", 1, FnRound, true},
        {"ROUND", 2, FnRound, true},
        {"TO_CHAR", 1, FnToChar, true},
        {"TO_CHAR", 2, FnToChar, true},
        {"TO_CHAR", 3, FnToChar, true},
        {"TO_DATE", 1, FnToDate, false},
        {"TO_DATE", 2, FnToDate, false},
        {"TO_DATE", 3, FnToDate, false},
        {"TO_NUMBER", 1, FnToNumber, true},
        {"TO_NUMBER", 2, FnToNumber, true},
        {"ADD_MONTHS", 2, FnAddMonths, true},
        {"LAST_DAY", 1, FnLastDay, true},
        {"MONTHS_BETWEEN", 2, FnMonthsBetween, true},
        {"LPAD", 2, Pad<true>, true},
        {"LPAD", 3, Pad<true>, true},
        {"RPAD", 2, Pad<false>, true},
        {"RPAD", 3, Pad<false>, true},
        {"SUBSTR", 2, FnSubstr, true},
        {"SUBSTR", 3, FnSubstr, true},
        {"INSTR", 2, FnInstr, true},
        {"INSTR", 3, FnInstr, true},
        {"INSTR", 4, FnInstr, true},
        {"UPPER", 1, Case<0>, true},
        {"LOWER", 1, Case<1>, true},
        {"INITCAP", 1, Case<2>, true},
        {"TRIM", 1, Trim<0>, true},
        {"LTRIM", 1, Trim<1>, true},
        {"LTRIM", 2, Trim<1>, true},
        {"RTRIM", 1, Trim<2>, true},
        {"RTRIM", 2, Trim<2>, true},
        {"REPLACE", 2, FnReplace, true},
        {"REPLACE", 3, FnReplace, true},
        {"GREATEST", -1, Extreme<true>, true},
        {"LEAST", -1, Extreme<false>, true},
        {"MOD", 2, FnMod, true},
        {"FLOOR", 1, Math<0>, true},
        {"CEIL", 1, Math<1>, true},
        {"POWER", 2, Math<2>, true},
        {"SQRT", 1, Math<3>, true},
        {"SIGN", 1, Math<4>, true},
        {"REGEXP_LIKE", 2, FnRegexpLike, true},
        {"REGEXP_LIKE", 3, FnRegexpLike, true},
        {"REGEXP_REPLACE", -1, FnRegexpReplace, true},
        {"REGEXP_SUBSTR", -1, RegexpFind<0>, true},
        {"REGEXP_INSTR", -1, RegexpFind<1>, true},
        {"REGEXP_COUNT", -1, RegexpFind<2>, true},
        {"ORA_TRIM", 3, FnTrimFrom, true},
        {"ASCII", 1, FnAscii, true},
        {"ORA_CHR", 1, FnChr, true},
        {"LENGTH", 1, FnLength, true},
        {"LENGTHB", 1, FnLengthb, true},
        {"INSTRB", 2, FnInstrb, true},
        {"INSTRB", 3, FnInstrb, true},
        {"INSTRB", 4, FnInstrb, true},
        {"USERENV", 1, FnUserenv, false},
        {"SYS_CONTEXT", 2, FnSysContext, false},
        {"SYS_CONTEXT", 3, FnSysContext, false},
        {"ORA_LOB_LENGTH", 1, FnLobLength, true},
        {"ORA_LOB_SUBSTR", 1, FnLobSubstr, true},
        {"ORA_LOB_SUBSTR", 2, FnLobSubstr, true},
        {"ORA_LOB_SUBSTR", 3, FnLobSubstr, true},
        {"ORA_CAST", 5, FnCast, false},
        {"ORA_DICT_TYPE", 2, FnDictType, true},
        {"ORA_MEMO_FIND", -1, FnMemoFind, false},
        {"ORA_MEMO_MISSED", 1, FnMemoMissed, false},
        {"ORA_MEMO_KEEP", 2, FnMemoKeep, false},
    };
    for (const Def &d : defs)
        sqlite3_create_function_v2(db, d.Name, d.Args,
                                   SQLITE_UTF8 | (d.Deterministic ? SQLITE_DETERMINISTIC : 0), host,
                                   d.Fn, nullptr, nullptr, nullptr);
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, host,
                                   SumStep<1>, SumValue<false, true>, SumValue<false, false>,
                                   SumStep<-1>, nullptr);
    sqlite3_create_function_v2(db, "ORA_SCALAR", 1, SQLITE_UTF8, host, nullptr, ScalarStep,
                               ScalarFinal, nullptr);
    sqlite3_create_window_function(db, "AVG", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, host,
                                   SumStep<1>, SumValue<true, true>, SumValue<true, false>,
                                   SumStep<-1>, nullptr);
}

} // namespace orlex::engine
