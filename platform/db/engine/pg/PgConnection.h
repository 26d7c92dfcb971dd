// A session on a PostgreSQL 15 server (with the orafce extension), behind the same Connection
// and Statement as the embedded engine. What it does and does not run yet is written down in
// docs/postgresql.md.
//
// - The connection string names the server, port, database and user ("host=/run/x port=5432
//   dbname=orlex user=orlex"); a password is never part of it (refused, so that it reaches no
//   log): it comes from the password file libpq reads (PGPASSFILE or ~/.pgpass) or from the
//   caller, who reads it from the settings file's protected entry. A connection string without
//   connect_timeout waits at most 10 seconds for the server.
// - Every statement ends within the session's statement time-out (StatementSeconds, 60 s by
//   default; ORA-01013 past it) and every wait on another session's row lock within the lock
//   time-out (30 s, as the embedded engine waits for a write; ORA-00054 past it).
// - Outside StartTransaction each statement commits by itself. Inside a transaction a
//   statement that fails undoes only its own work, as in Oracle; the transaction goes on.
// - Sequences are the server's: a rolled-back transaction does not give its numbers back.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <memory>

namespace orlex::engine::pg {

struct PgOptions {
    QString Password; // empty: the password file's, if any
    int StatementSeconds = 60;
    int LockSeconds = 30;
};

// Connects, or raises EDatabaseError: ORA-12541 when the server cannot be reached in time,
// ORA-01017 for a refused sign-in, ORA-12154 for a connection string that cannot be read or
// holds a password.
ORLEX_PLATFORM_API std::shared_ptr<Connection> OpenPostgres(const QString &connectionString,
                                                            const PgOptions &options = {});

} // namespace orlex::engine::pg
