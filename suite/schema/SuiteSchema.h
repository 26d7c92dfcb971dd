// The suite's database: its schema files (Oracle DDL embedded in the program), the creation
// of the schema on a new database, and the opening of a suite database ready for the module
// (routines registered, schema present).
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/OpenDatabase.h"
#include "suite/routines/Export.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orlex::suite {

// One schema file: the schema it creates and its DDL text, with the SHA-256 (hex) of the text
// when the build embedded it (empty for a script made otherwise: SchemaScriptHash computes it).
struct ORLEX_SUITE_API SchemaScript {
    QString Schema;
    QString Text;
    QString Hash;
};

// The embedded schema files, in load order.
ORLEX_SUITE_API const QVector<SchemaScript> &SuiteSchemaScripts();

// The suite's functions in a PostgreSQL server's own language (suite/schema/server), one text
// per schema that has them, in the same order: the functions that SQL calls per row, which a
// server runs itself (the embedded engine runs the C++ ones of suite/routines). Each text can
// run again over an older copy of its functions.
ORLEX_SUITE_API const QVector<SchemaScript> &SuiteServerScripts();

// The schema version stamp of these schema files (a number from 1 to 2^28 - 1 that changes
// with any of their texts), and the application id of a suite database file: an embedded file
// whose schemas all match these files carries both in its header (PRAGMA user_version and
// application_id), so that OpenSuiteFile knows a file of this version for a suite database from
// its header alone, without reading its schema (which SQLite parses whole at a connection's
// first statement) on a connection of its own before the session's.
// The stamp is made of the files' own (SuiteSchemaFilesStamp, from their names and texts) and
// the form of the embedded engine's conversion triggers (Catalog.h), which the file holds too.
ORLEX_SUITE_API int SuiteSchemaStamp();
int SuiteSchemaFilesStamp();
inline constexpr int SuiteFileApplicationId = 0x4F524C58; // "ORLX"

// Creates every schema not yet present, each in a transaction of its own (a database that
// holds them all is only read), and records it
// in ORLEX.VERSAO_SCHEMA with the hash of its file; a schema recorded with the same hash is
// left as it is, so calling it again changes nothing. A schema recorded from another text of
// its file raises EDatabaseError (the database must be created again).
// The recorded hashes are compared with those the build embedded (SchemaScript::Hash), so an
// open hashes no text. On the embedded engine, a file whose schemas all match and whose header
// lacks this version's stamp (a new file, or one of an older version once upgraded) is then
// stamped, its conversion triggers written anew in this version's form when it is not new, in a
// transaction of its own when the file can be written at once (a file that
// cannot be written, or that another session is writing, is stamped at a later open; inside a
// caller's transaction nothing is stamped); a stamped file is not written.
// On a PostgreSQL server a schema's server functions (SuiteServerScripts) are loaded before its
// DDL, recorded as ESQUEMA "<schema>$SERVIDOR" with the hash of their text, and loaded again
// over a database recorded with another text of them (functions change without the data).
ORLEX_SUITE_API void CreateSuiteSchema(orlex::engine::Connection &connection);

// After a load of many rows (the demo's fill, an import): on a PostgreSQL server, has the
// server gather the planner's statistics of every table of the suite's schemas (ANALYZE)
// inside the caller's transaction, so that the next lists are planned for the rows now there;
// until the server's own background analysis comes round (a minute or more after the load's
// commit) it plans them for empty tables, nested loops that read a whole grouped table again
// for each row. Nothing on the embedded engine, whose planner reads the fixed statistics that
// CreateSuiteSchema writes.
ORLEX_SUITE_API void UpdatePlannerStatistics(orlex::engine::Connection &connection);
// On a PostgreSQL server: the suite's own schemas (those of SuiteSchemaScripts, in the
// server's lower-case names) that the database holds; none on the embedded engine.
ORLEX_SUITE_API QStringList ServerSuiteSchemas(orlex::engine::Connection &connection);
// On a PostgreSQL server: drops the suite's own schemas that the database holds
// (ServerSuiteSchemas) with everything in them, and the engine's records of their work tables
// and waiting views, all or nothing (inside the caller's transaction when one is open); no
// other schema, whatever its name
// ("orlex_arquivo" stays), and not the engine's own objects (orlex_engine). The session is
// closed by the caller afterwards: a new one loads the schemas again (CreateSuiteSchema).
// Raises EDatabaseError on the embedded engine, whose suite is its file.
ORLEX_SUITE_API void DropServerSuiteSchemas(orlex::engine::Connection &connection);
// The SHA-256 (hex) of a schema file's text, as ORLEX.VERSAO_SCHEMA records it.
ORLEX_SUITE_API QString SchemaScriptHash(const SchemaScript &script);

// Opens a suite database file or ":memory:" (a missing file is created only with
// CreateWhenMissing), registers the suite's routines and creates the schema when it is
// missing. A database that holds the whole schema is only read.
ORLEX_SUITE_API std::shared_ptr<orlex::engine::Connection>
OpenSuiteDatabase(const QString &path,
                  orlex::engine::OpenMode mode = orlex::engine::OpenMode::CreateWhenMissing);

// Opens a session on the engine the settings name (OpenDatabase.h), as OpenSuiteDatabase does
// on a file: the routines registered, the schemas it lacks created.
ORLEX_SUITE_API std::shared_ptr<orlex::engine::Connection>
OpenSuiteDatabase(const orlex::engine::DatabaseSettings &settings);

// Opens the suite database a user names (orlex-host --db, orlex-sql --db): only a file that
// holds the suite's schema is opened (and, as OpenSuiteDatabase does, given the schemas it
// lacks). With create, a missing or empty file gets a new, empty suite database. Anything else
// (a missing file without create, an empty file, a file that is no database or another
// program's database) is refused with EDatabaseError, whose Portuguese text names --create and
// orlex-demo, before anything is written to the file.
ORLEX_SUITE_API std::shared_ptr<orlex::engine::Connection> OpenSuiteFile(const QString &path,
                                                                         bool create);

} // namespace orlex::suite
