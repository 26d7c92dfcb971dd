// Arithmetic, ROUND and TRUNC of numbers, MOD and the other numeric functions, SUM and AVG,
// and the shared rounding routines (Round15, OraRound, OraTrunc).

#include "platform/db/engine/functions/Values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orlex::engine {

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
    return std::round(r * functions::kPow10[k]) / functions::kPow10[k];
}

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
        const double p = functions::kPow10[places];
        return op(Round15(v * p)) / p;
    }
    if (-places > 22)
        return 0;
    const double p = functions::kPow10[-places];
    return op(Round15(v / p)) * p;
}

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
    return std::round(v * functions::kPow10[k]) / functions::kPow10[k];
}

double OraRound(double v, int places)
{
    // At zero or more places, a scaled value below 1e15 whose fraction is clearly off the half
    // rounds as its own integer part would after the 15-digit step: that step moves it by less
    // than a 1e-13 part of its size and never across a whole number, so the whole number
    // nearest to it is read at once. Values near a half take the general road.
    if (places >= 0 && places <= 22) {
        const double p = functions::kPow10[places];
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

namespace functions {

namespace {

// A result past Oracle's largest number (below 1E126) raises ORA-01426, as Oracle's arithmetic
// does, instead of going on as a double's infinity or huge value.
double Overflowing(double r)
{
    if (!(std::fabs(r) < 1e126))
        throw EDatabaseError(QStringLiteral("ORA-01426: numeric overflow"), 1426);
    return r;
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
        r = Overflowing(Round15(r));
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
            sqlite3_value_type(argv[1]) == SQLITE_INTEGER && r == std::trunc(r) &&
            std::fabs(r) < 9e15)
            sqlite3_result_int64(ctx, int64_t(r));
        else
            sqlite3_result_double(ctx, r);
    });
}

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

// The conversion triggers' test (Catalog.cpp): ORA_CONV_WHEN('s1,s2,...', v1, v2, ...) is 1
// when a value is a text, or one whose entry names a scale is a real other than ROUND(v, s),
// as "typeof(v) = 'text'" and "(typeof(v) = 'real' AND v <> ROUND(v, s)) OR typeof(v) =
// 'text'" joined by OR would answer (ROUND at no place overflowing raises ORA-01426 there too).
ORA_FN(FnConvWhen)
{
    const char *spec = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    for (int i = 1; i < argc; ++i) {
        const char *end = spec ? std::strchr(spec, ',') : nullptr;
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_TEXT)
            return sqlite3_result_int(ctx, 1);
        if (type == SQLITE_FLOAT && spec && spec != end && *spec) {
            const int places = std::atoi(spec);
            const double v = sqlite3_value_double(argv[i]);
            const double r = OraRound(v, places);
            if (places <= 0 && !std::isfinite(r))
                return Fail(ctx,
                            EDatabaseError(QStringLiteral("ORA-01426: numeric overflow"), 1426));
            if (v != r)
                return sqlite3_result_int(ctx, 1);
        }
        spec = end ? end + 1 : nullptr;
    }
    sqlite3_result_int(ctx, 0);
}

// The conversion triggers' new value of a NUMBER column: ORA_CONV_NUMBER(v) is TO_NUMBER(v) for
// a text and v otherwise, ORA_CONV_NUMBER(v, s) that value given to ROUND(x, s).
ORA_FN(FnConvNumber)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        if (argc == 1)
            return sqlite3_result_value(ctx, argv[0]);
        return FnRound(ctx, argc, argv);
    }
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (argc > 1 && IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double number = OraParseNumber(RawText(argv[0]));
        if (argc == 1 || !std::isfinite(number))
            return ResultNumber(ctx, number); // TO_NUMBER's value (or its overflow)
        // ROUND of TO_NUMBER's value, an integer or a real
        const int places = int(Number(argv[1]));
        const double r = OraRound(number, places);
        if (places <= 0)
            ResultNumber(ctx, r);
        else
            sqlite3_result_double(ctx, r);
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
        case 2: {
            // a negative base takes only a whole exponent
            const double b = Number(argv[1]);
            if (a < 0 && b != std::trunc(b))
                throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range")
                                         .arg(OraNumberText(a)),
                                     1428);
            return ResultNumber(ctx, Overflowing(Round15(std::pow(a, b))));
        }
        case 3:
            if (a < 0)
                throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range")
                                         .arg(OraNumberText(a)),
                                     1428);
            return sqlite3_result_double(ctx, std::sqrt(a));
        case 4:
            return sqlite3_result_int64(ctx, a > 0 ? 1 : (a < 0 ? -1 : 0));
        default: // ABS: a text read as Oracle reads a number ('-1,5'), not as SQLite's 0 or 1
            if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
                sqlite3_value_int64(argv[0]) != INT64_MIN)
                return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
            return ResultNumber(ctx, std::fabs(a));
        }
    });
}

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

} // namespace

void RegisterNumbers(sqlite3 *db, FunctionHost *host)
{
    static const FunctionDef defs[] = {
        {"ORA_ADD", 2, Arith<0>, true},
        {"ORA_SUB", 2, Arith<1>, true},
        {"ORA_MUL", 2, Arith<2>, true},
        {"ORA_DIV", 2, Arith<3>, true},
        {"TRUNC", 1, FnTrunc, true},
        {"TRUNC", 2, FnTrunc, true},
        {"ROUND", 1, FnRound, true},
        {"ROUND", 2, FnRound, true},
        {"MOD", 2, FnMod, true},
        {"FLOOR", 1, Math<0>, true},
        {"CEIL", 1, Math<1>, true},
        {"POWER", 2, Math<2>, true},
        {"SQRT", 1, Math<3>, true},
        {"SIGN", 1, Math<4>, true},
        {"ABS", 1, Math<5>, true},
        {"ORA_CONV_WHEN", -1, FnConvWhen, true},
        {"ORA_CONV_NUMBER", 1, FnConvNumber, true},
        {"ORA_CONV_NUMBER", 2, FnConvNumber, true},
    };
    Register(db, host, defs);
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, host,
                                   SumStep<1>, SumValue<false, true>, SumValue<false, false>,
                                   SumStep<-1>, nullptr);
    sqlite3_create_window_function(db, "AVG", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, host,
                                   SumStep<1>, SumValue<true, true>, SumValue<true, false>,
                                   SumStep<-1>, nullptr);
}

} // namespace functions

} // namespace orlex::engine
