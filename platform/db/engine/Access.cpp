#include "platform/db/engine/Access.h"

#include "platform/db/engine/Translator.h"
#include "platform/db/engine/session/ConnectionImpl.h"
#include "platform/rtl/SysUtils.h"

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
    session::RaiseNotReadOnly(what);
}

QString KindName(Translation::Kind kind)
{
    using K = Translation::Kind;
    switch (kind) {
    case K::Dml:
        return QStringLiteral("um INSERT, UPDATE ou DELETE");
    case K::Ddl:
        return QStringLiteral("uma definição (DDL)");
    case K::Block:
        return QStringLiteral("um bloco anônimo");
    case K::Commit:
    case K::Rollback:
        return QStringLiteral("o fim de uma transação");
    case K::SetRole:
        return QStringLiteral("SET ROLE");
    case K::NoOp:
    case K::Query:
        break;
    }
    return QStringLiteral("uma instrução que não é uma consulta");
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
    auto *session = dynamic_cast<session::ConnectionImpl *>(&connection);
    if (!session)
        NotReadOnly(QStringLiteral("uma instrução na sessão de um link de banco de dados"));
    std::vector<Token> tokens = Tokenize(sql);
    // The engine's own functions (ORA_CALL, ORA_NEXTVAL ..) are the translator's to write: in
    // a user's text, in any case or quoted, they would reach routines and sequences by a name
    // that is only a value.
    for (const Token &token : tokens)
        if ((token.Type == TokenType::Ident || token.Type == TokenType::Quoted) &&
            token.Text.startsWith(QLatin1String("ORA_"), Qt::CaseInsensitive))
            NotReadOnly(
                QStringLiteral("a função interna do mecanismo %1").arg(token.Text.toUpper()));
    const Translation tr = Translate(sql);
    if (tr.StatementKind != Translation::Kind::Query)
        NotReadOnly(KindName(tr.StatementKind));
    while (!tokens.empty() && tokens.back().Type == TokenType::Op && tokens.back().Text == u';')
        tokens.pop_back();
    for (const Token &token : tokens)
        if (token.Type == TokenType::Op && token.Text == u';')
            NotReadOnly(QStringLiteral("uma segunda instrução depois de um ';'"));
    // The engine's own errors first: syntax, unknown names, a second statement.
    connection.Prepare(sql);
    for (const QString &name : tr.Routines) {
        const Routine *routine = RoutineRegistry::Instance().Find(name);
        if (!routine || !routine->IsFunction || routine->Commits)
            NotReadOnly(QStringLiteral("a rotina %1, que pode alterar dados").arg(name));
    }
    session->CheckReadOnlySql(tr.Sql);
    // and wherever it runs, what it calls is held to that (ConnectionImpl.h)
    session->MarkReadOnlyText(sql);
}

} // namespace orlex::engine
