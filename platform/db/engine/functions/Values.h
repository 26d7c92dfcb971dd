// What the SQL functions of the engine share (functions/*.cpp): reading their arguments as
// Oracle converts them, writing their results, keeping C++ exceptions from crossing SQLite, and
// registering a family's functions on a connection. Internal to the engine; the public header
// is Functions.h.
#pragma once

#include "platform/db/engine/Functions.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sqlite3.h>

namespace orlex::engine::functions {

inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline FunctionHost *Host(sqlite3_context *ctx)
{
    return static_cast<FunctionHost *>(sqlite3_user_data(ctx));
}

// Reports an error raised as a C++ exception: the statement rethrows it as it was.
inline void Fail(sqlite3_context *ctx, const EDatabaseError &e)
{
    Host(ctx)->SetPendingException(std::make_exception_ptr(e));
    const QByteArray m = e.Message().toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

inline void FailCurrent(sqlite3_context *ctx)
{
    Host(ctx)->SetPendingException(std::current_exception());
    sqlite3_result_error(ctx, "routine failed", -1);
}

inline bool IsNull(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

inline QString RawText(sqlite3_value *v)
{
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// The value as Oracle would convert it to text.
inline QString Text(sqlite3_value *v)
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

inline double Number(sqlite3_value *v)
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

inline bool IsNumeric(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// An argument of a date function: a TDateTime, or text that Oracle would convert with the
// session's date format ('15/03/2026', '15/03/2026 10:30:00').
inline double DateArg(sqlite3_context *ctx, sqlite3_value *v)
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

inline void ResultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

inline void ResultNumber(sqlite3_context *ctx, double d)
{
    if (!std::isfinite(d)) // no value of Oracle's: never a silent NULL
        return Fail(ctx, EDatabaseError(QStringLiteral("ORA-01426: numeric overflow"), 1426));
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, int64_t(d));
    else
        sqlite3_result_double(ctx, d);
}

inline void ResultVariant(sqlite3_context *ctx, const QVariant &v)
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

inline QVariant ValueVariant(sqlite3_value *v)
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

// A function of a family: its name, its number of arguments (-1: any), and whether SQLite may
// take its value as fixed for a run of a statement.
struct FunctionDef {
    const char *Name;
    int Args;
    void (*Fn)(sqlite3_context *, int, sqlite3_value **);
    bool Deterministic;
};

template <size_t N> void Register(sqlite3 *db, FunctionHost *host, const FunctionDef (&defs)[N])
{
    for (const FunctionDef &d : defs)
        sqlite3_create_function_v2(db, d.Name, d.Args,
                                   SQLITE_UTF8 | (d.Deterministic ? SQLITE_DETERMINISTIC : 0), host,
                                   d.Fn, nullptr, nullptr, nullptr);
}

// Each family registers its functions on a connection (RegisterFunctions calls them all).
void RegisterSession(sqlite3 *db, FunctionHost *host);     // Session.cpp
void RegisterRoutines(sqlite3 *db, FunctionHost *host);    // Routines.cpp
void RegisterComparisons(sqlite3 *db, FunctionHost *host); // Comparisons.cpp
void RegisterNumbers(sqlite3 *db, FunctionHost *host);     // Numbers.cpp
void RegisterConversions(sqlite3 *db, FunctionHost *host); // Conversions.cpp
void RegisterDates(sqlite3 *db, FunctionHost *host);       // Dates.cpp
void RegisterText(sqlite3 *db, FunctionHost *host);        // Text.cpp
void RegisterRegex(sqlite3 *db, FunctionHost *host);       // Regex.cpp
void RegisterSubqueries(sqlite3 *db, FunctionHost *host);  // Subqueries.cpp

} // namespace orlex::engine::functions
