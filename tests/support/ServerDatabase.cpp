#include "tests/support/ServerDatabase.h"

#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <libpq-fe.h>

#include <mutex>

namespace orlex::test {

namespace {

// The program's session on the server's maintenance database, where databases are made and
// dropped (a database cannot be copied or dropped from a session on it).
class Admin {
public:
    static Admin &Get()
    {
        static Admin admin;
        return admin;
    }
    ~Admin() { PQfinish(FConn); }

    std::mutex Lock;

    void Exec(const QString &sql)
    {
        Connect();
        PGresult *r = PQexec(FConn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        const QString error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw EDatabaseError(QStringLiteral("%1: %2").arg(sql, error));
    }
    bool Exists(const QString &database)
    {
        Connect();
        const QByteArray name = database.toUtf8();
        const char *values[] = {name.constData()};
        PGresult *r = PQexecParams(FConn, "SELECT 1 FROM pg_database WHERE datname = $1", 1,
                                   nullptr, values, nullptr, nullptr, 0);
        const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        PQclear(r);
        return found;
    }

    // The templates this program knows to be made.
    QSet<QString> Made;

private:
    void Connect()
    {
        if (FConn)
            return;
        FConn = PQconnectdb(WithDatabase(ServerInfo(), QStringLiteral("postgres")).toUtf8());
        if (PQstatus(FConn) != CONNECTION_OK)
            throw EDatabaseError(QStringLiteral("O servidor dos testes não responde: %1")
                                     .arg(QString::fromUtf8(PQerrorMessage(FConn)).trimmed()));
        // the server's notices ("does not exist, skipping") are no news to a test
        PQsetNoticeProcessor(
            FConn, [](void *, const char *) {}, nullptr);
    }
    PGconn *FConn = nullptr;
};

QString TemplateName(const QString &kind)
{
    return QStringLiteral("orlex_tpl_") + kind;
}

// Makes the kind's template unless the server has it. Programs that start together make it
// once: the first takes the lock, the others find it made. A template is first made under
// another name and renamed when whole, so that one left half made by a program that died is
// never copied.
void MakeTemplate(Admin &admin, const QString &kind, const ServerDatabase::Fill &fill)
{
    const QString name = TemplateName(kind);
    if (admin.Made.contains(name))
        return;
    const bool empty = kind == QStringLiteral("empty");
    if (!empty)
        MakeTemplate(admin, QStringLiteral("empty"), {});
    admin.Exec(QStringLiteral("SELECT pg_advisory_lock(7470123456790)"));
    try {
        if (!admin.Exists(name)) {
            const QString making = name + QStringLiteral("_making");
            const QString from =
                empty ? QStringLiteral("template0") : TemplateName(QStringLiteral("empty"));
            admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(making));
            admin.Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                           .arg(making, from));
            {
                // connecting installs the engine's objects
                auto session = orlex::engine::pg::OpenPostgres(WithDatabase(ServerInfo(), making));
                if (fill)
                    fill(*session);
            }
            admin.Exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, name));
        }
    } catch (...) {
        admin.Exec(QStringLiteral("SELECT pg_advisory_unlock(7470123456790)"));
        throw;
    }
    admin.Exec(QStringLiteral("SELECT pg_advisory_unlock(7470123456790)"));
    admin.Made.insert(name);
}

} // namespace

bool OnServer()
{
    return qgetenv("ORLEX_TEST_ENGINE") == "postgresql";
}

QString ServerInfo()
{
    return QString::fromUtf8(qgetenv("ORLEX_PG_CONNINFO"));
}

QString WithDatabase(const QString &info, const QString &database)
{
    static const QRegularExpression dbname(
        QStringLiteral(R"((^|\s)dbname\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    QString result = info;
    if (result.contains(dbname))
        result.replace(dbname, QStringLiteral("\\1dbname=") + database);
    else
        result += QStringLiteral(" dbname=") + database;
    return result;
}

ServerDatabase::ServerDatabase() : ServerDatabase(QStringLiteral("empty"), {}) {}

ServerDatabase::ServerDatabase(const QString &kind, const Fill &fill)
{
    static int made = 0;
    Admin &admin = Admin::Get();
    std::lock_guard<std::mutex> hold(admin.Lock);
    MakeTemplate(admin, kind, fill);
    FName = QStringLiteral("orlex_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FName));
    admin.Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                   .arg(FName, TemplateName(kind)));
    FInfo = WithDatabase(ServerInfo(), FName);
}

ServerDatabase::~ServerDatabase()
{
    Admin &admin = Admin::Get();
    std::lock_guard<std::mutex> hold(admin.Lock);
    try {
        admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FName));
    } catch (const Exception &) {
        // a database left behind goes with the throw-away cluster
    }
}

std::shared_ptr<orlex::engine::Connection>
ServerDatabase::Open(const orlex::engine::pg::PgOptions &options) const
{
    return orlex::engine::pg::OpenPostgres(FInfo, options);
}

} // namespace orlex::test
