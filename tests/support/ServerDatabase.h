// Databases of their own on the PostgreSQL server of the test run (ORLEX_TEST_ENGINE=postgresql,
// ORLEX_PG_CONNINFO naming the server): test programs run side by side on one cluster, so each
// test works on a database no other test sees. A kind of database (an empty one, the suite's
// schema) is made once per cluster as a template, under the server's advisory lock so that
// programs starting together make it once, and each test gets a copy of it (a file copy, a few
// milliseconds), dropped when the test ends.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/pg/PgConnection.h"

#include <QString>

#include <functional>
#include <memory>

namespace orlex::test {

// Whether the test run is on the server (ORLEX_TEST_ENGINE=postgresql).
bool OnServer();
// The connection string of the test run's server (empty: none named).
QString ServerInfo();
// The connection string with its database replaced by another.
QString WithDatabase(const QString &info, const QString &database);

// A database of the server for one test, copied from the template of its kind. The kind's name
// is a short lower-case word; the first program to need a kind makes its template: a copy of
// the empty kind (the engine's own objects installed) that fill then fills through a session
// on it. The database is dropped with the object, whatever sessions are still on it.
class ServerDatabase {
public:
    using Fill = std::function<void(orlex::engine::Connection &)>;
    // The empty kind: a database with the engine's objects and nothing else.
    ServerDatabase();
    ServerDatabase(const QString &kind, const Fill &fill);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    const QString &Name() const { return FName; }
    // Its connection string.
    const QString &Info() const { return FInfo; }
    // A session on it.
    std::shared_ptr<orlex::engine::Connection>
    Open(const orlex::engine::pg::PgOptions &options = {}) const;

private:
    QString FName;
    QString FInfo;
};

} // namespace orlex::test
