/*
 * Opens sessions on a database file and runs one-off statements on them through the Connection
 * interface. Open builds a ConnectionImpl, opens its file and then numbers the session; a second
 * session goes through Open again and takes over the first one's identity.
 */
#include "platform/db/engine/Engine.h"

#include "platform/db/engine/session/ConnectionImpl.h"
#include "platform/rtl/SysUtils.h"

#include <unistd.h>

namespace orlex::engine {

TDateTime SessionContext::Now() const
{
    return Clock ? *Clock : ::Now();
}

std::shared_ptr<Connection> Connection::Open(const QString &path, OpenMode mode)
{
    auto conn = std::make_shared<session::ConnectionImpl>(path);
    conn->OpenFile(mode);
    // the process and the sessions it opened: no two open sessions of the machine share it
    static qint64 opened = 0;
    // In process 1234 the first session opened gets 123400001, the second 123400002.
    conn->Context().SessionId = qint64(getpid()) * 100000 + (++opened % 100000);
    return conn;
}

std::shared_ptr<Connection> Connection::OpenAnother()
{
    throw EDatabaseError(
        QStringLiteral("Esta sessão não permite abrir outra sessão no mesmo banco"), 0);
}

void CopySessionIdentity(const SessionContext &from, SessionContext &to)
{
    // SessionId and PackageState stay out: the receiving session keeps its own.
    to.User = from.User;
    to.Uid = from.Uid;
    to.Empresa = from.Empresa;
    to.Workstation = from.Workstation;
    to.Clock = from.Clock;
}

namespace session {
std::shared_ptr<Connection> ConnectionImpl::OpenAnother()
{
    // An in-memory database belongs to its connection, so opening the path again would not reach
    // the same data; the base version raises instead.
    if (FPath.isEmpty() || FPath == QLatin1String(":memory:") || FPath.startsWith(u"file::memory"))
        return Connection::OpenAnother();
    std::shared_ptr<Connection> other = Connection::Open(FPath, OpenMode::MustExist);
    CopySessionIdentity(FContext, other->Context());
    return other;
}
} // namespace session

int64_t Connection::Execute(const QString &sql, const QHash<QString, QVariant> &params)
{
    auto st = Prepare(sql);
    for (const QString &name : st->ParamNames()) {
        // Keys match with or without ':' and in any case, so ":Empresa" binds empresa. A key that
        // matches no parameter is ignored; a parameter without a key stays unbound, and Step
        // raises ORA-01008.
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            QStringView key(it.key());
            if (key.startsWith(u':'))
                key = key.mid(1);
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                st->Bind(name, it.value());
                break;
            }
        }
    }
    while (st->Step()) {
    }
    return st->RowsAffected();
}

} // namespace orlex::engine
