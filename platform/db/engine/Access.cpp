#include "platform/db/engine/Access.h"

#include "platform/db/engine/Translator.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace orlex::engine {

namespace {

LogonHandlerFn &Handler()
{
    static LogonHandlerFn handler;
    return handler;
}

[[noreturn]] void LogonDenied()
{
    throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"),
                         1017);
}

[[noreturn]] void NotReadOnly(const QString &what)
{
    throw EDatabaseError(
        QStringLiteral("ORA-01031: insufficient privileges: only a query that changes nothing "
                       "may run here, not %1")
            .arg(what),
        1031);
}

QString KindName(Translation::Kind kind)
{
    using K = Translation::Kind;
    switch (kind) {
    case K::Dml:
        return QStringLiteral("an INSERT, UPDATE or DELETE");
    case K::Ddl:
        return QStringLiteral("a definition (DDL)");
    case K::Block:
        return QStringLiteral("an anonymous block");
    case K::Commit:
    case K::Rollback:
        return QStringLiteral("the end of a transaction");
    case K::SetRole:
        return QStringLiteral("SET ROLE");
    case K::NoOp:
    case K::Query:
        break;
    }
    return QStringLiteral("a statement other than a query");
}

// SQLite's own verdict on the translated text: one statement that writes nothing.
bool SqliteReadOnly(Connection &connection, const QString &sqliteText)
{
    const QByteArray text = sqliteText.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(connection.Handle(), text.constData(), int(text.size()), &stmt, &tail) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    const bool readOnly = stmt && sqlite3_stmt_readonly(stmt);
    sqlite3_finalize(stmt);
    return readOnly && QByteArray(tail ? tail : "").trimmed().isEmpty();
}

} // namespace

void SetLogonHandler(LogonHandlerFn handler)
{
    Handler() = std::move(handler);
}

void Logon(Connection &connection, const QString &user, const QString &password)
{
    const LogonHandlerFn handler = Handler(); // a copy: the handler may replace itself
    if (!handler || user.trimmed().isEmpty())
        LogonDenied();
    handler(connection, user, password);
}

void CheckReadOnlyQuery(Connection &connection, const QString &sql)
{
    const Translation tr = Translate(sql);
    if (tr.StatementKind != Translation::Kind::Query)
        NotReadOnly(KindName(tr.StatementKind));
    std::vector<Token> tokens = Tokenize(sql);
    while (!tokens.empty() && tokens.back().Type == TokenType::Op && tokens.back().Text == u';')
        tokens.pop_back();
    for (const Token &token : tokens)
        if (token.Type == TokenType::Op && token.Text == u';')
            NotReadOnly(QStringLiteral("a second statement after a ';'"));
    // The engine's own errors first: syntax, unknown names, a second statement.
    connection.Prepare(sql);
    if (tr.Sql.contains(QLatin1String("ORA_NEXTVAL")))
        NotReadOnly(QStringLiteral("NEXTVAL of a sequence"));
    static const QRegularExpression call(QStringLiteral("ORA_CALL\\s*\\(\\s*'([^']+)'"));
    for (auto it = call.globalMatch(tr.Sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        const Routine *routine = RoutineRegistry::Instance().Find(name);
        if (!routine || !routine->IsFunction || routine->Commits)
            NotReadOnly(QStringLiteral("the routine %1, which may change data").arg(name));
    }
    if (!SqliteReadOnly(connection, tr.Sql))
        NotReadOnly(QStringLiteral("a statement that writes"));
}

} // namespace orlex::engine
