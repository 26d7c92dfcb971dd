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
    conn->Context().SessionId = qint64(getpid()) * 100000 + (++opened % 100000);
    return conn;
}

int64_t Connection::Execute(const QString &sql, const QHash<QString, QVariant> &params)
{
    auto st = Prepare(sql);
    for (const QString &name : st->ParamNames()) {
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
