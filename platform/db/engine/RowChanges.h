// The rows a connection changes in tables a caller watches, heard from SQLite just before each
// change, for a cache of those tables kept per connection: such a cache reads again only what
// changed instead of everything.
//
// A watch names tables of the connection's own file and, for each, a numeric column that says
// what a row belongs to (its key, or its parent's key). For every row the connection inserts,
// updates or deletes in a watched table, the column's values before and after the change are
// noted under the table's position (NULLs left out) and the table is marked as touched (a
// table watched without a column is only marked). A
// change is noted when it is made, also inside a transaction that is rolled back afterwards,
// so a cache takes a noted key as "may have changed" and reads it again from what the
// database holds then.
//
// Take() also says whether the watch heard everything that this connection changed since the
// watch began or since the last Take(): it did not when a watched column held a value that is
// no whole number, when a table of a watched name changed in another file (a database link),
// when the connection counted more changed rows than the watch heard, or when the watch is on
// a session that cannot be watched. Changes made by other connections are never heard: a cache
// checks the file's data version for them.
//
// The watch is an optional capability of the embedded engine, heard through SQLite's
// pre-update hook: on a session that cannot be watched (a database link's, or one of another
// engine) it hears nothing and every Take() answers incomplete, so that its caller reads the
// database again, as it would without a cache.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <cstdint>

namespace orlex::engine {

class ORLEX_PLATFORM_API RowChangeWatch {
public:
    struct Table {
        QString Name;   // as the suite names it: "ORLEX_FIN.TITULO_RECEBER"
        QString Column; // "SEQUENCIAL_TITULO_RECEBER"; empty: only whether it was touched
    };
    struct Changes {
        bool Complete = true;
        QVector<bool> Touched;       // by the table's position
        QVector<QSet<int64_t>> Keys; // the column's values, by the table's position
    };

    RowChangeWatch(Connection &connection, QVector<Table> tables);
    ~RowChangeWatch();
    RowChangeWatch(const RowChangeWatch &) = delete;
    RowChangeWatch &operator=(const RowChangeWatch &) = delete;

    // What was heard since the watch began or since the last Take().
    Changes Take();

    // Called by the engine when the connection goes before the watch.
    void Detach() { FConnection = nullptr; }

private:
    struct Watched {
        QByteArray Name;      // the table's name in the file
        int ColumnIndex = -1; // -1: no such column; -2: none asked
    };
    friend struct RowChangeHearing; // the engine's side (RowChanges.cpp)

    Connection *FConnection = nullptr; // the session watched; null when it cannot be
    QVector<Watched> FTables;
    Changes FChanges;
    int64_t FHeard = 0;
    int64_t FChangesAtTake = 0;
};

} // namespace orlex::engine
