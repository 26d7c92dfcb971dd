// The session's functions: SYSDATE, USER, UID, the sequences' NEXTVAL and CURRVAL, USERENV
// and SYS_CONTEXT, and the count of the rows written through a view's rules.

#include "platform/db/engine/functions/Values.h"

namespace orlex::engine {

namespace functions {

namespace {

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

// The first step of a view's INSTEAD OF rule: one row of the view written.
ORA_FN(FnViewRow)
{
    ++Host(ctx)->ViewRows;
    sqlite3_result_null(ctx);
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

} // namespace

void RegisterSession(sqlite3 *db, FunctionHost *host)
{
    // The session's clock, user and uid are one value for a run of a statement: as
    // deterministic functions SQLite reads them once per run instead of once per row.
    static const FunctionDef defs[] = {
        {"ORA_SYSDATE", 0, FnSysdate, true},
        {"ORA_USER", 0, FnUser, true},
        {"ORA_UID", 0, FnUid, true},
        {"ORA_NEXTVAL", 1, FnNextval, false},
        {"ORA_CURRVAL", 1, FnCurrval, false},
        {"ORA_VIEW_ROW", 0, FnViewRow, false},
        {"USERENV", 1, FnUserenv, false},
        {"SYS_CONTEXT", 2, FnSysContext, false},
        {"SYS_CONTEXT", 3, FnSysContext, false},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
