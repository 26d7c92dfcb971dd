// Many workstations of the credit desk on one database at once: each session a thread of its
// own with its own connection, looping in turn through the desk's writes (a customer's block
// or unblock, a title's comment, a title's collection instruction, a settlement of two titles
// of one customer) on customers and titles that the sessions share, the rows drawn at random.
// Each write is read first and saved in a transaction of its own through the data sets' cached
// updates, as the record windows save. A save refused because another session changed the row
// since it was read, a wait on another session's lock past its time-out and a deadlock victim
// are undone and tried again from the reading; an action still refused after Tries tries is
// told (counted, as the user would be told). At the end the database is checked against what
// the sessions say they wrote: every counter equal to the rows it counts, every balance equal
// to the sum of its lines and to what was paid, no lost update (two saves from one read of a
// counter), no transaction left open.
#pragma once

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace orlex::test {

struct DeskLoadSettings {
    int Sessions = 4;
    // The run ends when either bound is reached (0: no bound of that kind; not both 0).
    double Seconds = 0;
    int ActionsPerSession = 0;
    // The rows the sessions share: customers, and titles of each customer (at least 2).
    int Customers = 2;
    int TitlesPerCustomer = 2;
    // Tries of one action before it is told.
    int Tries = 50;
    // The pause between reading a row and saving it (a user's work on the screen).
    int ThinkMicroseconds = 0;
    unsigned Seed = 1;
};

struct DeskLoadResult {
    enum Action { Block, Comment, Instruction, Settlement, ActionCount };
    static const char *ActionName(int action);

    long long Done[ActionCount] = {};
    long long Tries = 0;     // tries that were undone and tried again
    long long Conflicts = 0; // of them: the row changed or removed by another session
    long long LockWaits = 0; // the wait on another session's lock past its time-out
    long long Deadlocks = 0; // a deadlock's victim
    long long Told = 0;      // actions given up after their tries
    double Seconds = 0;      // the run's wall time
    // What went wrong: an unexpected error of a session, a final check that does not hold.
    QStringList Failures;

    long long Actions() const;
};

// Opens one more session on the database (called on the calling thread).
using OpenSession = std::function<std::shared_ptr<orlex::engine::Connection>()>;

// Writes the shared rows (on `first`, a session on a database with the suite's schema), runs
// the sessions and checks the end. Every session is opened and closed on the calling thread.
DeskLoadResult RunDeskLoad(orlex::engine::Connection &first, const OpenSession &open,
                           const DeskLoadSettings &settings);

// "12345 actions in 60.0 s (205.7 per second) by 50 sessions: ..." with the tries by cause.
QString DeskLoadSummary(const DeskLoadResult &result, const DeskLoadSettings &settings);

} // namespace orlex::test
