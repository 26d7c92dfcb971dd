// The embedded engine's session on a SQLite file (Engine.h's Connection): its statement cache,
// transactions and block savepoints, sequences, database links and the functions' host; and the
// session a routine called over a database link runs in. Internal to the engine; the public
// header is Engine.h. Its members are defined by concern in session/*.cpp: Open (opening and
// closing the file), Errors (SQLite's errors as the suite's), Sequences, Prepare (translations,
// prepared statements, the columns' kinds), Scripts, Links, ReadOnly (the read-only runs of
// users' texts and SQLite's authorizer); the row change watches in RowChanges.cpp.
#pragma once

#include "platform/db/engine/Catalog.h"
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/Functions.h"
#include "platform/db/engine/OuterWindows.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/Translator.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace orlex::engine {
class RowChangeWatch;
}

namespace orlex::engine::session {

// A translation with the prepared statements made from it, reused by text.
struct CacheEntry {
    Translation Tr;
    std::vector<sqlite3_stmt *> Idle;
    bool Alive = true;
    bool MetaReady = false;
    std::vector<FieldKind> DeclKinds;
    std::vector<int> Sizes;
    std::vector<char> NotNull;
    // An outer select whose windows the engine evaluates (OuterWindows.h), with the prepared
    // statements of its rows without the windows.
    std::shared_ptr<const OuterWindowPlan> Windows;
    std::vector<sqlite3_stmt *> IdleInner;
    // Whether a run writes the file (not only a session-private table): -1 not yet known.
    signed char WritesFile = -1;
    // A query that draws sequence numbers (known with WritesFile).
    bool DrawsSequence = false;
    // A text a user wrote that passed CheckReadOnlyQuery (Access.h): its runs are read-only runs.
    bool ReadOnlyRun = false;

    void DropIdle()
    {
        for (sqlite3_stmt *s : Idle)
            sqlite3_finalize(s);
        Idle.clear();
        for (sqlite3_stmt *s : IdleInner)
            sqlite3_finalize(s);
        IdleInner.clear();
    }
};

constexpr int kCacheLimit = 512;
constexpr int kIdlePerText = 4;

// The kind of a column declared so ("VARCHAR2(40)", "NUMBER(15,2)", "DATE"), and its size.
FieldKind KindOfDecl(const char *decl, int &size);

// Splits a script into its statements (Scripts.cpp).
QStringList SplitScript(const QString &script);
// Runs a script's statements in turn on any engine's connection; a failure raises the
// statement's error with its number in the script and its first words appended.
void RunScript(Connection &connection, const QString &script);
// A caller's savepoint name as it stands (Connection::Savepoint), or EDatabaseError when it is
// no plain name (Scripts.cpp).
QString SavepointName(const QString &name);

// ORA-01031 for what a read-only text may not do (ReadOnly.cpp).
[[noreturn]] void RaiseNotReadOnly(const QString &what);

// What went wrong with the file, in the user's words, by SQLite's result code ("o arquivo do
// banco de dados está danificado"); empty for a code without words (Errors.cpp).
QString FileFailureText(int rc);

class ConnectionImpl;

// The session on a linked database that a routine called over the link (pkg.proc@MASTER)
// runs in: its statements read the link's tables, sequences and routines, inside the local
// session's transaction; its package variables are its own, as a remote session's are.
class LinkSession final : public Connection, public SqliteSession {
public:
    LinkSession(ConnectionImpl &owner, QString link, QString path, const SessionContext &local)
        : FOwner(owner), FLink(std::move(link)), FPath(std::move(path))
    {
        FContext.User = local.User;
        FContext.Uid = local.Uid;
        FContext.Empresa = local.Empresa;
        FContext.Workstation = local.Workstation;
        FContext.SessionId = local.SessionId;
        FContext.Clock = local.Clock;
    }
    QString Path() const override { return FPath; }
    SessionContext &Context() override { return FContext; }
    void StartTransaction() override;
    void LockForWrite() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    std::shared_ptr<Statement> Prepare(const QString &sql) override;
    void ExecuteScript(const QString &script) override;
    void Savepoint(const QString &name) override;
    void RollbackToSavepoint(const QString &name) override;
    void ReleaseSavepoint(const QString &name) override;
    sqlite3 *Handle() const override;

private:
    ConnectionImpl &FOwner;
    QString FLink;
    QString FPath;
    SessionContext FContext;
};

class StatementImpl;

class ConnectionImpl final : public Connection, public FunctionHost, public SqliteSession {
public:
    explicit ConnectionImpl(const QString &path) : FPath(path) {}
    ~ConnectionImpl() override;

    void OpenFile(OpenMode mode);

    // Runs one statement while opening and returns the first column of its first row; a
    // failure is reported as what happened to the file.
    QString OpenQuery(const char *sql);

    static bool IsOpenFailure(int rc);

    // The failure to open or first read the file, with Oracle's matching error.
    [[noreturn]] void RaiseOpen(int rc);
    // Raises ORA-01114 saying why when rc is a write that failed for want of room: a full disk
    // (SQLite's SQLITE_FULL, or an I/O error behind which the system said ENOSPC or EDQUOT)
    // or a file past the size a file may have (EFBIG); returns for any other failure.
    void RaiseWhenNoSpace(int rc);

    // Connection
    QString Path() const override { return FPath; }
    SessionContext &Context() override { return FContext; }
    // The same file opened again (it must exist); an in-memory database has no second session.
    std::shared_ptr<Connection> OpenAnother() override;
    // The transaction takes the file's write lock at its first write (LockForWrite): until then
    // its statements read the latest committed rows, as Oracle's read-committed statements do,
    // and other sessions write the file as they need (a window that opens a transaction when it
    // opens does not hold every other session's writes while it is on screen).
    void StartTransaction() override
    {
        RefuseInReadOnlyRun(QStringLiteral("o início de uma transação"));
        ReadKeptToEnd();
        if (InTransaction())
            throw EDatabaseError(QStringLiteral("A transaction is already active"), 0);
        FTransactionOpen = true;
    }
    // Called before anything that writes the file (a statement that is no pure read, a
    // sequence's next value, a block, DDL): the transaction StartTransaction opened begins and
    // takes the write lock, waiting up to the busy time-out while another session writes.
    void LockForWrite() override
    {
        ReadKeptToEnd();
        if (FTransactionOpen && sqlite3_get_autocommit(FDb))
            Exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // A query that draws sequence numbers outside a transaction writes the file as it reads:
    // it takes the write lock before its first row, waiting up to the busy time-out as a write
    // does, in a transaction of its own that the end of its run commits. SQLite cannot take
    // the lock for a read already begun (the read's snapshot is older than another session's
    // write, or that session still writes) and would fail at once, without waiting.
    void BeginOwnWrite() { Exec(QStringLiteral("BEGIN IMMEDIATE")); }
    void EndOwnWrite(bool commit)
    {
        if (sqlite3_get_autocommit(FDb))
            return;
        if (!commit) {
            ExecQuiet(QStringLiteral("ROLLBACK"));
            return;
        }
        try {
            Exec(QStringLiteral("COMMIT"));
        } catch (...) {
            ExecQuiet(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    // An INSERT, UPDATE or DELETE of a session-private table (ORLEX.CLAUSULA_IN), which lives
    // in the session's own memory: it takes no lock of the file.
    bool WritesSessionTableOnly(const QString &sqliteText);
    void Commit() override
    {
        RefuseInReadOnlyRun(QStringLiteral("o fim de uma transação"));
        ReadKeptToEnd();
        if (!InTransaction())
            return;
        FTransactionOpen = false;
        if (sqlite3_get_autocommit(FDb)) { // nothing was written: nothing to commit
            for (const QString &t : FDeleteRows)
                Exec(QStringLiteral("DELETE FROM temp.") + QuoteName(t));
            ReopenBlockSavepoints();
            return;
        }
        for (const QString &t : FDeleteRows)
            Exec(QStringLiteral("DELETE FROM temp.") + QuoteName(t));
        Exec(QStringLiteral("COMMIT"));
        ReopenBlockSavepoints();
    }
    void Rollback() override
    {
        RefuseInReadOnlyRun(QStringLiteral("o fim de uma transação"));
        ReadKeptToEnd();
        if (!InTransaction())
            return;
        FTransactionOpen = false;
        if (!sqlite3_get_autocommit(FDb))
            Exec(QStringLiteral("ROLLBACK"));
        ReopenBlockSavepoints();
    }

    // An anonymous block is one call: when it fails, what it changed since it began (or since
    // its last COMMIT or ROLLBACK) is rolled back and the transaction it ran in stays as it
    // was, as Oracle rolls a failed call back to an implicit savepoint. Outside a transaction
    // the block's changes are committed together when it ends.
    void BeginBlock()
    {
        LockForWrite(); // a block's savepoint inside the transaction (the block may write)
        ++FBlocks;
        Exec(BlockSavepoint(FBlocks, "SAVEPOINT"));
    }
    void EndBlock(bool failed)
    {
        const int level = FBlocks--;
        if (failed) {
            // ignored when SQLite has already rolled the transaction back itself
            ExecQuiet(BlockSavepoint(level, "ROLLBACK TO"));
            ExecQuiet(BlockSavepoint(level, "RELEASE"));
            return;
        }
        Exec(BlockSavepoint(level, "RELEASE"));
    }
    bool InTransaction() const override
    {
        return FTransactionOpen || sqlite3_get_autocommit(FDb) == 0;
    }
    std::shared_ptr<Statement> Prepare(const QString &sql) override
    {
        ReadKeptToEnd(); // preparing may attach a link or make a table function's table
        return PrepareIn(sql, QString());
    }
    // A statement of the suite's dialect, run over the database link when one is given.
    std::shared_ptr<Statement> PrepareIn(const QString &sql, const QString &link);
    void ExecuteScript(const QString &script) override;
    // A caller's savepoints (Engine.h), in the SQLite dialect the engine's own block savepoints
    // use; the name is checked, since it becomes part of the statement's text. A savepoint is
    // set inside the transaction's write lock, as a block's is.
    void Savepoint(const QString &name) override
    {
        const QString plain = SavepointName(name);
        ReadKeptToEnd();
        if (!InTransaction())
            throw EDatabaseError(QStringLiteral("A savepoint needs an open transaction"), 0);
        LockForWrite();
        Exec(QStringLiteral("SAVEPOINT ") + plain);
    }
    void RollbackToSavepoint(const QString &name) override
    {
        ReadKeptToEnd();
        Exec(QStringLiteral("ROLLBACK TO ") + SavepointName(name));
    }
    void ReleaseSavepoint(const QString &name) override
    {
        ReadKeptToEnd();
        Exec(QStringLiteral("RELEASE ") + SavepointName(name));
    }
    sqlite3 *Handle() const override { return FDb; }
    // The session a routine called over the link runs in; the link's file is attached first.
    LinkSession &SessionOf(const QString &link);
    // Attaches the file of a database link (named by the setting database_links/LINK) when it
    // is not yet attached.
    void EnsureLink(const QString &link);
    // Makes the virtual table of a table function (Routine::Rows) on the connection when it is
    // not there yet (TableFunctions.cpp).
    void EnsureTableFunction(const QString &name);

    // FunctionHost
    // The clock is read at the first SYSDATE of a statement, not for every statement.
    TDateTime StatementNow() override
    {
        if (!FNowRead) {
            FNow = FContext.Now();
            FNowRead = true;
        }
        return FNow;
    }
    SessionContext &SessionRef() override { return FContext; }
    int64_t NextVal(const QString &sequence) override;
    int64_t CurrVal(const QString &sequence) override;
    const Routine &ResolveRoutine(const QString &nameIn, QString &link) override
    {
        // "PKG.F@MASTER": the routine runs on the linked database
        const qsizetype at = nameIn.indexOf(u'@');
        const QString name = at < 0 ? nameIn : nameIn.left(at);
        const Routine *r = RoutineRegistry::Instance().Find(name);
        if (!r || !r->Call)
            throw EDatabaseError(
                QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(name),
                6550);
        link = at < 0 ? QString() : nameIn.mid(at + 1);
        return *r;
    }
    QVariant CallRoutine(const Routine &r, QVector<QVariant> &args, const QString &link) override
    {
        return Call(r, args, link);
    }
    std::optional<double> CallNumber(const Routine &r, const RoutineArgs &args) override
    {
        RefuseWritingRoutine(r);
        std::optional<double> result = r.NumberCall(*this, args);
        if (r.Commits)
            Commit();
        return result;
    }
    void SetPendingException(std::exception_ptr error) override
    {
        if (!FPending)
            FPending = error;
    }

    QVariant Call(const Routine &r, QVector<QVariant> &args, const QString &link = QString())
    {
        RefuseWritingRoutine(r);
        while (args.size() < r.MaxArgs && args.size() < r.MinArgs)
            args.append(QVariant());
        Connection &session = link.isEmpty() ? static_cast<Connection &>(*this) : SessionOf(link);
        QVariant result = r.Call(session, args);
        if (r.Commits)
            Commit();
        return result;
    }

    // Called when a statement starts running: SYSDATE is one instant for the statement and the
    // routines it calls.
    void BeginStatement()
    {
        if (FDepth == 0) {
            FNowRead = false;
            MemoDepth = 0; // left only by a run that failed inside a memoised subquery
            ++FRuns;
        }
        FPending = nullptr;
    }
    // counted only while a run steps (a statement stepped on the handle by itself is not one)
    uint64_t StatementRuns() const override { return FDepth > 0 ? FRuns : 0; }

    // The queries kept open by their readers (Engine.h): each read to its end, the last kept
    // first, before another statement's run or a transaction's step; nothing inside a run.
    bool KeepReading(const void *reader, std::function<void()> readToEnd) override
    {
        StopReading(reader);
        FKept.push_back({reader, std::move(readToEnd)});
        return true;
    }
    void StopReading(const void *reader) override
    {
        for (auto it = FKept.begin(); it != FKept.end(); ++it)
            if (it->first == reader) {
                FKept.erase(it);
                return;
            }
    }
    void ReadKeptToEnd()
    {
        while (FDepth == 0 && !FKept.empty()) {
            std::function<void()> read = std::move(FKept.back().second);
            FKept.pop_back();
            read();
        }
    }
    std::vector<std::pair<const void *, std::function<void()>>> FKept;
    int FDepth = 0;
    uint64_t FRuns = 0;

    // The error of the last failed call, as the suite reports it.
    [[noreturn]] void Raise(int rc, const QString &sqlText);
    static QString BlockSavepoint(int level, const char *verb)
    {
        return QStringLiteral("%1 \"ORLEX$BLOCK%2\"").arg(QLatin1String(verb)).arg(level);
    }
    // A COMMIT or ROLLBACK inside blocks ends their savepoints: they start again from here.
    void ReopenBlockSavepoints()
    {
        for (int level = 1; level <= FBlocks; ++level)
            Exec(BlockSavepoint(level, "SAVEPOINT"));
    }
    void ExecQuiet(const QString &sql)
    {
        const QByteArray b = sql.toUtf8();
        sqlite3_exec(FDb, b.constData(), nullptr, nullptr, nullptr);
    }
    void Exec(const QString &sql)
    {
        char *err = nullptr;
        const QByteArray b = sql.toUtf8();
        const int rc = sqlite3_exec(FDb, b.constData(), nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK)
            Raise(rc, sql);
    }
    void AfterDdl()
    {
        FSessionTables.clear();
        FDeleteRows = DeleteRowsTables(FDb);
        CreateSessionTables(FDb);
        // translations may depend on the columns' kinds
        FColumnKinds.clear();
        for (auto &e : FCache) {
            e->Alive = false;
            e->DropIdle();
        }
        FCache.clear();
    }

    // The declared kind of a column of a table ("S.T", or "S.T@LINK" of a linked database),
    // and whether it is blank-padded (CHAR(n), NCHAR(n)).
    FieldKind ColumnKindOf(const QString &table, const QString &column);
    bool PaddedColumnOf(const QString &table, const QString &column);
    void ReturnStatement(CacheEntry &entry, sqlite3_stmt *stmt)
    {
        if (!stmt)
            return;
        if (entry.Alive && int(entry.Idle.size()) < kIdlePerText) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            entry.Idle.push_back(stmt);
        } else
            sqlite3_finalize(stmt);
    }

    // --- read-only runs (ReadOnly.cpp) ---
    // A text a user wrote is checked once (CheckReadOnlyQuery) and then marked: every run of
    // that text on this connection is a read-only run. While one steps, whatever would change
    // data, the schema, the connection or the session is refused with ORA-01031, however it is
    // reached from what the statement calls: a routine that is no function or commits (a
    // session setter is a procedure), NEXTVAL, a statement that writes, DDL, the start or end
    // of a transaction, SET ROLE; and, through SQLite's authorizer, any statement prepared on
    // the handle that writes, PRAGMA other than those that describe tables, ATTACH, DETACH and
    // transactions. What only reads runs as elsewhere.
    void MarkReadOnlyText(const QString &sql);
    bool IsReadOnlyText(const QString &sql) const
    {
        return !FReadOnlyTexts.isEmpty() && FReadOnlyTexts.contains(sql.trimmed());
    }
    bool InReadOnlyRun() const { return FReadOnlyRuns > 0; }
    void RefuseInReadOnlyRun(const QString &what) const
    {
        if (InReadOnlyRun())
            RaiseNotReadOnly(what);
    }
    void RefuseWritingRoutine(const Routine &r) const
    {
        if (InReadOnlyRun() && (!r.IsFunction || r.Commits))
            RaiseNotReadOnly(QStringLiteral("a rotina %1, que pode alterar dados").arg(r.Name));
    }
    // The check's own look at the translated text: one statement that SQLite calls read-only,
    // with nothing in it that the authorizer refuses in a read-only run (NEXTVAL too);
    // raises ORA-01031 naming what it found.
    void CheckReadOnlySql(const QString &sqliteText);
    // Counts the read-only runs stepping (nested ones too); the engine's own setup inside one
    // (attaching a link's file) is let through.
    int FReadOnlyRuns = 0;
    bool FReadOnlyCheck = false;
    bool FEngineSetup = false;
    QString FRefused; // what the authorizer refused last, for the error
    static int Authorize(void *self, int action, const char *a, const char *b, const char *db,
                         const char *trigger);

    // Row change watches (RowChanges.h): SQLite's preupdate hook is set while there is one.
    void AddWatch(RowChangeWatch *watch);
    void RemoveWatch(RowChangeWatch *watch);
    static void PreUpdate(void *self, sqlite3 *db, int op, const char *database, const char *table,
                          sqlite3_int64, sqlite3_int64);

private:
    std::vector<RowChangeWatch *> FWatches;
    QString FPath;
    sqlite3 *FDb = nullptr;
    SessionContext FContext;
    QHash<QString, std::shared_ptr<CacheEntry>> FCache;
    TDateTime FNow = 0;
    bool FNowRead = false;
    int FBlocks = 0;               // anonymous blocks running, each with its savepoint
    bool FTransactionOpen = false; // StartTransaction ran: its write lock is taken at a write
    QSet<QString> FSessionTables;  // the session-private tables' names, once asked
    std::exception_ptr FPending;
    QHash<QString, int64_t> FCurrVal;
    QHash<QString, sqlite3_stmt *> FSeqStmts;            // by link ("" for the local database)
    QHash<QString, std::shared_ptr<LinkSession>> FLinks; // the attached links' sessions
    QStringList FDeleteRows;
    QSet<QString> FTableFunctions; // the table functions' virtual tables made
    QSet<QString> FReadOnlyTexts;  // the checked texts of users, trimmed
    struct TableColumns {
        QHash<QString, FieldKind> Kinds;
        QSet<QString> Padded;
    };
    QHash<QString, TableColumns> FColumnKinds;
    const TableColumns &ColumnsOf(const QString &table);
    ColumnKindResolver FResolver = [this](const QString &table, const QString &column) {
        return ColumnKindOf(table, column);
    };
    PaddedColumnResolver FPadded = [this](const QString &table, const QString &column) {
        return PaddedColumnOf(table, column);
    };

    sqlite3_stmt *PrepareSqlite(const QString &sql, bool persistent);
    bool FindSequenceValue(const QString &name, const QString &link, int64_t &value);
    friend class StatementImpl;
};

} // namespace orlex::engine::session
