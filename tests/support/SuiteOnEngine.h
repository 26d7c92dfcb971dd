// The suite's database on the engine of the test run: the embedded engine's (a private file in
// memory-backed scratch space, or a file the test names), or (ORLEX_TEST_ENGINE=postgresql) a
// database of its own on the test run's server, copied from a template that holds the suite's
// whole schema (ServerDatabase.h), opened as the host opens a server: OpenSuiteDatabase with the
// settings of the server engine. On the embedded engine a new database starts as a copy of the
// suite's schema made once per test program (making the schema takes seconds, a copy
// milliseconds); a file that already exists is opened as it is.
#pragma once

#include "platform/db/engine/Engine.h"
#include "tests/support/ServerDatabase.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace orlex::test {

class SuiteOnEngine {
public:
    // path: the embedded engine's file (":memory:" by default: a private file of the object's,
    // removed with it); on the server, unused
    explicit SuiteOnEngine(const QString &path = QStringLiteral(":memory:"));
    ~SuiteOnEngine();

    bool Server() const { return bool(FServer); }
    // The first session, opened with the object.
    const std::shared_ptr<orlex::engine::Connection> &Connection() const { return FFirst; }
    // Another session on the same database (on the embedded engine only for a file).
    std::shared_ptr<orlex::engine::Connection> Open() const;
    // The server's database (nullptr on the embedded engine).
    const ServerDatabase *Database() const { return FServer.get(); }

private:
    std::unique_ptr<QTemporaryDir> FScratch;
    QString FPath;
    std::unique_ptr<ServerDatabase> FServer;
    std::shared_ptr<orlex::engine::Connection> FFirst;
};

// The suite's template on the server: the suite's schema loaded on it.
std::unique_ptr<ServerDatabase> ServerSuiteDatabase();

} // namespace orlex::test
