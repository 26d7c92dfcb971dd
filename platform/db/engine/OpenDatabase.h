// The choice of the engine a session runs on: the embedded SQLite file (the default) or a
// database server, read from the settings file's "database/*" entries, and the one factory
// that opens a session on either. Connection::Open stays the plain road to a SQLite file for
// the tools and tests that name one.
//
// Settings file entries:
//   database/engine      sqlite (the default when absent) or postgresql
//   database/connection  postgresql: the server's connection string ("host=... port=...
//                        dbname=... user=..."), which never holds the password
//   database/password    postgresql: the password, in the settings file's protected form (a
//                        file only its owner may read); absent: the server's password file
//                        (~/.pgpass or PGPASSFILE) answers, as the server's client reads it
// A password is never taken from the command line.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <memory>

namespace orlex::engine {

enum class EngineKind { Sqlite, PostgreSql };

struct ORLEX_PLATFORM_API DatabaseSettings {
    EngineKind Engine = EngineKind::Sqlite;
    // Sqlite: the file, or ":memory:", and whether a missing file may be created.
    QString Path;
    OpenMode Mode = OpenMode::CreateWhenMissing;
    // PostgreSql: the connection string and the password (empty: the password file's).
    QString ConnectionString;
    QString Password;
};

// The settings file's choice (SettingsFilePath), with path as the SQLite file when the
// embedded engine is chosen. Raises EDatabaseError, in Portuguese and naming the settings file,
// for an engine it does not know and for postgresql without a connection string; and Exception
// for a settings file that others may change, or read when it holds the password entry
// (Settings.h, SecretSettings.h).
ORLEX_PLATFORM_API DatabaseSettings
ReadDatabaseSettings(const QString &path, OpenMode mode = OpenMode::CreateWhenMissing);

// Opens a session on the engine the settings name: a SQLite file as Connection::Open does, a
// PostgreSQL server as pg::OpenPostgres does (its errors are OpenPostgres's).
ORLEX_PLATFORM_API std::shared_ptr<Connection> OpenDatabase(const DatabaseSettings &settings);

} // namespace orlex::engine
