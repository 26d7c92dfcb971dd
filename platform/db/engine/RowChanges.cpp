// The row change watches, heard through SQLite's preupdate hook (the suite's SQLite is built
// with it; the engine's CMakeLists.txt declares it to sqlite3.h).

#include "platform/db/engine/RowChanges.h"

#include "platform/db/engine/session/ConnectionImpl.h"

#include <algorithm>
#include <cmath>

namespace orlex::engine {

// Gathers, per watched table, the keys of the rows a connection changes. The constructor resolves
// each key column and registers the watch with its ConnectionImpl, whose single pre-update hook
// serves all its watches: PreUpdate passes each change to Heard, which marks the table and has
// Note store the old and new keys. Take hands over what was gathered and starts afresh. Touched,
// Keys and FTables share one index, the table's position in the constructor's list. The connection
// must outlive the watch or call Detach first, as the destructor goes through FConnection.
RowChangeWatch::RowChangeWatch(Connection &connection, QVector<Table> tables)
{
    FChanges.Touched.fill(false, tables.size());
    FChanges.Keys.resize(tables.size());
    auto *impl = dynamic_cast<session::ConnectionImpl *>(&connection);
    for (const Table &t : tables) {
        Watched w;
        w.Name = t.Name.toUpper().toUtf8();
        if (t.Column.isEmpty())
            w.ColumnIndex = -2;
        else if (impl) {
            sqlite3_stmt *st = nullptr;
            // The cid is the index Heard later passes to the preupdate calls; without a match
            // ColumnIndex stays -1, and any change to the table then makes the result incomplete.
            if (sqlite3_prepare_v2(impl->Handle(), "SELECT cid, name FROM pragma_table_info(?1)",
                                   -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, w.Name.constData(), int(w.Name.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(st) == SQLITE_ROW)
                    if (t.Column.compare(QString::fromUtf8(reinterpret_cast<const char *>(
                                             sqlite3_column_text(st, 1))),
                                         Qt::CaseInsensitive) == 0)
                        w.ColumnIndex = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        FTables.append(w);
    }
    if (!impl) {
        FChanges.Complete = false; // a link's session: nothing is heard
        return;
    }
    FConnection = impl;
    FChangesAtTake = sqlite3_total_changes64(impl->Handle());
    impl->AddWatch(this);
}

RowChangeWatch::~RowChangeWatch()
{
    if (FConnection)
        static_cast<session::ConnectionImpl *>(FConnection)->RemoveWatch(this);
}

RowChangeWatch::Changes RowChangeWatch::Take()
{
    Changes taken;
    taken.Touched.fill(false, FTables.size());
    taken.Keys.resize(FTables.size());
    // The swap leaves FChanges already sized to the tables, which Heard and Note index without a
    // check.
    std::swap(taken, FChanges);
    if (!FConnection) {
        taken.Complete = false;
        FChanges.Complete = false;
        return taken;
    }
    const int64_t changes =
        sqlite3_total_changes64(static_cast<session::ConnectionImpl *>(FConnection)->Handle());
    // With 5 rows counted since the last take and 3 heard, two changes bypassed the hook and their
    // keys are unknown.
    if (changes - FChangesAtTake > FHeard)
        taken.Complete = false;
    FChangesAtTake = changes;
    FHeard = 0;
    return taken;
}

// What the pre-update hook tells a watch.
struct RowChangeHearing {
    static void Note(RowChangeWatch &w, int table, sqlite3_value *value);
    static void Heard(RowChangeWatch &w, sqlite3 *db, int op, const char *database,
                      const char *table);
};

void RowChangeHearing::Note(RowChangeWatch &w, int table, sqlite3_value *value)
{
    RowChangeWatch::Changes &changes = w.FChanges;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        changes.Keys[table].insert(sqlite3_value_int64(value));
        return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        // Below 9.0e15, under 2^53, a whole double converts exactly: 42.0 is stored as 42, while
        // 42.5 makes the result incomplete.
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15) {
            changes.Keys[table].insert(int64_t(d));
            return;
        }
        break;
    }
    default:
        break;
    }
    changes.Complete = false;
}

void RowChangeHearing::Heard(RowChangeWatch &watch, sqlite3 *db, int op, const char *database,
                             const char *table)
{
    RowChangeWatch::Changes &changes = watch.FChanges;
    // Counted before the table is matched, because Take compares it with the connection's total
    // over all tables.
    ++watch.FHeard;
    for (int i = 0; i < watch.FTables.size(); ++i) {
        const RowChangeWatch::Watched &w = watch.FTables[i];
        if (sqlite3_stricmp(table, w.Name.constData()) != 0)
            continue;
        changes.Touched[i] = true;
        if (sqlite3_stricmp(database, "main") != 0 || w.ColumnIndex == -1) {
            changes.Complete = false;
            continue;
        }
        if (w.ColumnIndex < 0)
            continue;
        sqlite3_value *value = nullptr;
        // An insert has no old row and a delete no new one; an update notes both, so a row moved
        // from parent 7 to 9 marks both parents.
        if (op != SQLITE_INSERT && sqlite3_preupdate_old(db, w.ColumnIndex, &value) == SQLITE_OK)
            Note(watch, i, value);
        if (op != SQLITE_DELETE && sqlite3_preupdate_new(db, w.ColumnIndex, &value) == SQLITE_OK)
            Note(watch, i, value);
    }
}

namespace session {

void ConnectionImpl::AddWatch(RowChangeWatch *watch)
{
    // SQLite keeps one pre-update hook per connection, so only the first watch installs it and the
    // last one removed clears it.
    if (FWatches.empty())
        sqlite3_preupdate_hook(FDb, &ConnectionImpl::PreUpdate, this);
    FWatches.push_back(watch);
}

void ConnectionImpl::RemoveWatch(RowChangeWatch *watch)
{
    FWatches.erase(std::remove(FWatches.begin(), FWatches.end(), watch), FWatches.end());
    if (FWatches.empty() && FDb)
        sqlite3_preupdate_hook(FDb, nullptr, nullptr);
}

void ConnectionImpl::PreUpdate(void *self, sqlite3 *db, int op, const char *database,
                               const char *table, sqlite3_int64, sqlite3_int64)
{
    for (RowChangeWatch *watch : static_cast<ConnectionImpl *>(self)->FWatches)
        RowChangeHearing::Heard(*watch, db, op, database, table);
}

} // namespace session

} // namespace orlex::engine
