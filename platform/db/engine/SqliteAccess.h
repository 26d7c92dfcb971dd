// The embedded engine's own handles, an optional capability of its sessions and statements:
// a caller that has a faster road on SQLite (reading a statement's rows straight from SQLite,
// giving the planner statistics, watching the connection's changes) asks for it at run time
// and takes the engine-neutral road of Engine.h when the session or statement is of another
// engine. Both roads give the same answers; only their speed differs.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orlex::engine {

class OuterWindowRows;

// How long a write of a session of the embedded engine waits for another session's write to
// end before ORA-00054 (its SQLite connection's busy time-out).
inline constexpr int BusyMilliseconds = 30000;

// A session of the embedded engine (also a database link's session, which shares its local
// session's handle).
class ORLEX_PLATFORM_API SqliteSession {
public:
    virtual ~SqliteSession();
    // The SQLite connection the session's statements run on. What a caller runs on it
    // directly bypasses the dialect translator, the read-only runs and the statement cache.
    virtual sqlite3 *Handle() const = 0;
};

// A statement of the embedded engine whose rows a reader may take straight from where the
// engine holds them.
class ORLEX_PLATFORM_API SqliteRows {
public:
    virtual ~SqliteRows();
    // The SQLite statement whose current row the statement's accessors read, for a reader of
    // every column of every row (its sqlite3_column_* calls give what the accessors give);
    // nullptr when the rows come from no single SQLite statement.
    virtual sqlite3_stmt *RowStatement() const = 0;
    // The same for rows that the engine's window road serves (OuterWindows.h): its accessors
    // read the current row as the statement's do, and a data set may take its rows whole
    // (OuterWindowRows::HandOver); nullptr when the rows come from elsewhere.
    virtual OuterWindowRows *WindowRows() const = 0;
};

// The capabilities of a session or statement, or nullptr when it is of another engine.
inline SqliteSession *SqliteOf(Connection &connection)
{
    return dynamic_cast<SqliteSession *>(&connection);
}
inline const SqliteRows *SqliteRowsOf(const Statement &statement)
{
    return dynamic_cast<const SqliteRows *>(&statement);
}
// The SQLite connection of a session, or nullptr on another engine.
inline sqlite3 *SqliteHandleOf(Connection &connection)
{
    SqliteSession *session = SqliteOf(connection);
    return session ? session->Handle() : nullptr;
}

} // namespace orlex::engine
