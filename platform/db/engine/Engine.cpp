// The row change watches read SQLite's preupdate hook (the suite's SQLite is built with it).
#define SQLITE_ENABLE_PREUPDATE_HOOK 1

#include "platform/db/engine/Engine.h"

#include "platform/db/engine/Catalog.h"
#include "platform/db/engine/Functions.h"
#include "platform/db/engine/OuterWindows.h"
#include "platform/db/engine/RowChanges.h"
#include "platform/db/engine/Translator.h"
#include "platform/db/engine/UnionArms.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <unistd.h>

namespace orlex::engine {

TDateTime SessionContext::Now() const
{
    return Clock ? *Clock : ::Now();
}

namespace {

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

FieldKind KindOfDecl(const char *decl, int &size)
{
    size = 0;
    if (!decl || !*decl)
        return FieldKind::Unknown;
    const QString d = QString::fromUtf8(decl).trimmed().toUpper();
    auto params = [&](int &p, int &s) {
        p = -1;
        s = -1;
        const int open = d.indexOf(u'(');
        if (open < 0)
            return;
        const QStringList parts = d.mid(open + 1, d.indexOf(u')') - open - 1).split(u',');
        p = parts.value(0).trimmed() == u'*' ? 38 : parts.value(0).trimmed().toInt();
        s = parts.size() > 1 ? parts[1].trimmed().toInt() : 0;
    };
    if (d.startsWith(QLatin1String("VARCHAR")) || d.startsWith(QLatin1String("NVARCHAR")) ||
        d.startsWith(QLatin1String("CHAR")) || d.startsWith(QLatin1String("NCHAR"))) {
        int p, s;
        params(p, s);
        size = p > 0 ? p : 0;
        return FieldKind::String;
    }
    if (d.startsWith(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIMESTAMP")))
        return FieldKind::Date;
    if (d == QLatin1String("LONG RAW") || d.startsWith(QLatin1String("BLOB")) ||
        d.startsWith(QLatin1String("RAW")))
        return FieldKind::Blob;
    if (d.startsWith(QLatin1String("CLOB")) || d.startsWith(QLatin1String("NCLOB")) ||
        d == QLatin1String("LONG") || d == QLatin1String("TEXT"))
        return FieldKind::Memo;
    if (d.startsWith(QLatin1String("INT")) || d == QLatin1String("SMALLINT"))
        return FieldKind::Integer;
    if (d.startsWith(QLatin1String("NUMBER")) || d.startsWith(QLatin1String("DECIMAL")) ||
        d.startsWith(QLatin1String("NUMERIC"))) {
        int p, s;
        params(p, s);
        return p > 0 && p <= 18 && s == 0 ? FieldKind::Integer : FieldKind::Float;
    }
    if (d.startsWith(QLatin1String("FLOAT")) || d.startsWith(QLatin1String("REAL")) ||
        d.startsWith(QLatin1String("DOUBLE")))
        return FieldKind::Float;
    return FieldKind::Unknown;
}

TDateTime DateTimeToTDateTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return EncodeDate(d.year(), d.month(), d.day()) + t.msecsSinceStartOfDay() / 86400000.0;
}

class ConnectionImpl;

// The session on a linked database that a routine called over the link (pkg.proc@MASTER)
// runs in: its statements read the link's tables, sequences and routines, inside the local
// session's transaction; its package variables are its own, as a remote session's are.
class LinkSession final : public Connection {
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
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    std::shared_ptr<Statement> Prepare(const QString &sql) override;
    void ExecuteScript(const QString &script) override;
    sqlite3 *Handle() const override;

private:
    ConnectionImpl &FOwner;
    QString FLink;
    QString FPath;
    SessionContext FContext;
};

class StatementImpl final : public Statement {
public:
    StatementImpl(std::shared_ptr<ConnectionImpl> conn, std::shared_ptr<CacheEntry> entry,
                  sqlite3_stmt *stmt, QString link);
    ~StatementImpl() override;

    const QStringList &ParamNames() const override { return FEntry->Tr.Params; }
    void Bind(const QString &name, const QVariant &value) override;
    void ClearBindings() override;
    bool Step() override;
    void Reset() override;
    bool IsQuery() const override { return FEntry->Tr.StatementKind == Translation::Kind::Query; }
    int ColumnCount() const override { return FStmt ? sqlite3_column_count(FStmt) : 0; }
    QString ColumnName(int column) const override
    {
        // an unaliased expression is named as written, as Oracle does
        const QStringList &names = FEntry->Tr.ColumnNames;
        if (!names.isEmpty()) {
            const int count = ColumnCount();
            const int star = int(names.indexOf(QStringLiteral("*")));
            const int width = star < 0 ? 1 : count - int(names.size()) + 1; // columns of the *
            int item = column;
            if (star >= 0 && column >= star)
                item = column < star + width ? -1 : column - width + 1;
            if (width >= 0 && int(names.size()) - 1 + width == count && item >= 0 &&
                item < names.size() && !names[item].isEmpty() && item != star)
                return names[item];
        }
        return QString::fromUtf8(sqlite3_column_name(FStmt, column)).toUpper();
    }
    FieldKind ColumnKind(int column) const override;
    bool ColumnNotNull(int column) const override
    {
        EnsureMeta();
        return column >= 0 && column < int(FEntry->NotNull.size()) && FEntry->NotNull[column];
    }
    int ColumnSize(int column) const override
    {
        EnsureMeta();
        return column < int(FEntry->Sizes.size()) ? FEntry->Sizes[column] : 0;
    }
    bool IsNull(int column) const override
    {
        if (FBuffered)
            return FWindowRows->IsNullOrEmpty(column);
        const int t = sqlite3_column_type(FStmt, column);
        return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_column_bytes(FStmt, column) == 0);
    }
    QVariant Value(int column) const override;
    int64_t ValueInt64(int column) const override
    {
        return FBuffered ? FWindowRows->Int64(column) : sqlite3_column_int64(FStmt, column);
    }
    double ValueDouble(int column) const override
    {
        return FBuffered ? FWindowRows->Double(column) : sqlite3_column_double(FStmt, column);
    }
    QString ValueText(int column) const override
    {
        const char *p = nullptr;
        int size = 0;
        ValueUtf8(column, p, size);
        return p ? QString::fromUtf8(p, size) : QString();
    }
    bool ValueUtf8(int column, const char *&data, int &size) const override
    {
        if (FBuffered) {
            data = FWindowRows->Bytes(column, size);
            return true;
        }
        data = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, column));
        size = data ? sqlite3_column_bytes(FStmt, column) : 0;
        return true;
    }
    QByteArray ValueBlob(int column) const override
    {
        if (FBuffered) {
            int size = 0;
            const char *p = FWindowRows->Bytes(column, size);
            return p ? QByteArray(p, size) : QByteArray();
        }
        const void *p = sqlite3_column_blob(FStmt, column);
        return p ? QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(FStmt, column))
                 : QByteArray();
    }
    // rows that the engine's window road serves come from no single SQLite statement
    sqlite3_stmt *RowStatement() const override
    {
        return IsQuery() && !FBuffered ? FStmt : nullptr;
    }
    OuterWindowRows *WindowRows() const override { return FBuffered ? FWindowRows.get() : nullptr; }
    int64_t RowsAffected() const override { return FRows; }
    QVariant OutValue(const QString &name) const override;
    QString TranslatedSql() const override { return FEntry->Tr.Sql; }

private:
    enum State { Ready, Rows, Done };
    std::shared_ptr<ConnectionImpl> FConn;
    std::shared_ptr<CacheEntry> FEntry;
    sqlite3_stmt *FStmt;
    // an outer select's windows evaluated here: the rows without them, and the rows served
    sqlite3_stmt *FInner = nullptr;
    std::unique_ptr<OuterWindowRows> FWindowRows;
    bool FBuffered = false; // the current run's rows come from FWindowRows
    QString FLink;          // the database link the statement runs over, else empty
    State FState = Ready;
    int64_t FRows = 0;
    std::vector<char> FBound;
    QVector<QVariant> FValues; // blocks: the values by parameter
    QHash<QString, QVariant> FOut;

    int ParamIndex(const QString &name) const;
    static void BindSqlite(sqlite3_stmt *stmt, int idx, const QVariant &value);
    void CheckBound() const;
    void EnsureMeta() const;
    bool StepSql();
    void RunBlock();
    void RunSteps(const BlockStep *steps, size_t count, std::exception_ptr raising);
    // A statement of the block prepared, with the block's parameters and variables bound.
    std::shared_ptr<Statement> Inner(const QString &sql);
    QVariant VariableValue(const QString &name) const;
    QVariant Evaluate(const QString &expr, FieldKind &kind);
    bool Holds(const QString &condition);
    void Store(int param, const QString &local, const QVariant &value, FieldKind kind);
    QVariant Converted(const QVariant &value, FieldKind kind, const BlockVariable &variable);
    void RunCall(const BlockStep &step);
    int64_t FLastRows = -1; // blocks: rows of the last DML step (SQL%ROWCOUNT), -1 before one
    QHash<QString, QVariant> FLocals;                   // blocks: the declared variables
    QHash<QString, QHash<QString, QVariant>> FLoopRows; // blocks: each FOR loop's current row
};

class ConnectionImpl final : public Connection, public FunctionHost {
public:
    explicit ConnectionImpl(const QString &path) : FPath(path) {}
    ~ConnectionImpl() override
    {
        for (RowChangeWatch *watch : FWatches)
            watch->Detach();
        if (FDb && !FWatches.empty())
            sqlite3_preupdate_hook(FDb, nullptr, nullptr);
        for (auto &e : FCache) {
            e->Alive = false;
            e->DropIdle();
        }
        for (sqlite3_stmt *s : FSeqStmts)
            sqlite3_finalize(s);
        FLinks.clear();
        if (FDb)
            sqlite3_close_v2(FDb);
    }

    void OpenFile(OpenMode mode)
    {
        const bool inMemory = FPath.isEmpty() || FPath == QLatin1String(":memory:");
        if (mode == OpenMode::MustExist && !inMemory && !QFileInfo(FPath).isFile())
            throw EDatabaseError(QStringLiteral("ORA-01157: cannot identify/lock data file - the "
                                                "database \"%1\" does not exist")
                                     .arg(FPath),
                                 1157);
        // SQLite keeps statistics of its memory under a lock of the process around every
        // allocation and free; nothing reads them here. Set before SQLite starts (the first
        // open), else SQLite refuses the setting and keeps them.
        static const bool noMemoryStatistics = [] {
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
            return true;
        }();
        (void)noMemoryStatistics;
        const QByteArray p = FPath.toUtf8();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                          (mode == OpenMode::CreateWhenMissing ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(p.constData(), &FDb, flags, nullptr);
        if (rc != SQLITE_OK)
            RaiseOpen(rc);
        sqlite3_extended_result_codes(FDb, 1);
        // A double-quoted word is a name, as in Oracle: one that names no column is an error,
        // never a text.
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_busy_timeout(FDb, 10000);
        // Only a new file (or one in another journal mode) is switched to WAL, which writes;
        // an existing suite database is only read here.
        if (!inMemory && OpenQuery("PRAGMA journal_mode").compare(u"wal", Qt::CaseInsensitive))
            OpenQuery("PRAGMA journal_mode=WAL");
        OpenQuery("PRAGMA synchronous=FULL");
        OpenQuery("PRAGMA foreign_keys=ON");
        OpenQuery("PRAGMA recursive_triggers=ON");
        OpenQuery("PRAGMA case_sensitive_like=ON");
        // Lists of a few hundred thousand rows: the pages they read stay in memory (up to
        // 64 MiB, read through a map of the file) and their sorts never go to temporary files.
        OpenQuery("PRAGMA cache_size=-65536");
        OpenQuery("PRAGMA temp_store=MEMORY");
        if (!inMemory)
            OpenQuery("PRAGMA mmap_size=268435456");
        RegisterFunctions(FDb, this);
        try {
            EnsureCatalog(FDb);
            CreateSessionTables(FDb);
            CreateDictionaryViews(FDb);
            FDeleteRows = DeleteRowsTables(FDb);
        } catch (const EDatabaseError &) {
            // The catalog's own statements report SQLite's errors as SQL errors; a file that
            // cannot be read or written is reported as such.
            const int ext = sqlite3_extended_errcode(FDb);
            if (IsOpenFailure(ext))
                RaiseOpen(ext);
            throw;
        }
    }

    // Runs one statement while opening and returns the first column of its first row; a
    // failure is reported as what happened to the file.
    QString OpenQuery(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(FDb, sql, -1, &st, nullptr);
        QString value;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                value =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(FDb);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            RaiseOpen(rc);
        return value;
    }

    static bool IsOpenFailure(int rc)
    {
        switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
            return true;
        default:
            return false;
        }
    }

    // The failure to open or first read the file, with Oracle's matching error.
    [[noreturn]] void RaiseOpen(int rc)
    {
        const QString detail =
            FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory");
        switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            throw EDatabaseError(QStringLiteral("ORA-01122: database file \"%1\" failed "
                                                "verification check (%2)")
                                     .arg(FPath, detail),
                                 1122);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw EDatabaseError(QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT "
                                                "specified or timeout expired (the database "
                                                "\"%1\" is locked by another session)")
                                     .arg(FPath),
                                 54);
        case SQLITE_READONLY:
        case SQLITE_PERM:
            throw EDatabaseError(QStringLiteral("ORA-16000: database open for read-only access "
                                                "(the database \"%1\" or its folder cannot be "
                                                "written: %2)")
                                     .arg(FPath, detail),
                                 16000);
        default:
            if ((rc & 0xff) == SQLITE_CANTOPEN && QFileInfo(FPath).isFile() &&
                !QFileInfo(QFileInfo(FPath).absolutePath()).isWritable())
                throw EDatabaseError(QStringLiteral("ORA-16000: database open for read-only "
                                                    "access (the folder of the database \"%1\" "
                                                    "cannot be written: %2)")
                                         .arg(FPath, detail),
                                     16000);
            throw EDatabaseError(
                QStringLiteral("ORA-12154: could not open the database \"%1\" (%2)")
                    .arg(FPath, detail),
                12154);
        }
    }

    // Connection
    QString Path() const override { return FPath; }
    SessionContext &Context() override { return FContext; }
    void StartTransaction() override
    {
        if (InTransaction())
            throw EDatabaseError(QStringLiteral("A transaction is already active"), 0);
        Exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void Commit() override
    {
        if (!InTransaction())
            return;
        for (const QString &t : FDeleteRows)
            Exec(QStringLiteral("DELETE FROM temp.") + QuoteName(t));
        Exec(QStringLiteral("COMMIT"));
        ReopenBlockSavepoints();
    }
    void Rollback() override
    {
        if (!InTransaction())
            return;
        Exec(QStringLiteral("ROLLBACK"));
        ReopenBlockSavepoints();
    }

    // An anonymous block is one call: when it fails, what it changed since it began (or since
    // its last COMMIT or ROLLBACK) is rolled back and the transaction it ran in stays as it
    // was, as Oracle rolls a failed call back to an implicit savepoint. Outside a transaction
    // the block's changes are committed together when it ends.
    void BeginBlock()
    {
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
    bool InTransaction() const override { return sqlite3_get_autocommit(FDb) == 0; }
    std::shared_ptr<Statement> Prepare(const QString &sql) override
    {
        return PrepareIn(sql, QString());
    }
    // A statement of the suite's dialect, run over the database link when one is given.
    std::shared_ptr<Statement> PrepareIn(const QString &sql, const QString &link);
    void ExecuteScript(const QString &script) override;
    sqlite3 *Handle() const override { return FDb; }
    // The session a routine called over the link runs in; the link's file is attached first.
    LinkSession &SessionOf(const QString &link);
    // Attaches the file of a database link (named by the setting database_links/LINK) when it
    // is not yet attached.
    void EnsureLink(const QString &link);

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

    // The declared kind of a column of a table ("S.T", or "S.T@LINK" of a linked database).
    FieldKind ColumnKindOf(const QString &table, const QString &column)
    {
        auto it = FColumnKinds.find(table);
        if (it == FColumnKinds.end()) {
            QHash<QString, FieldKind> kinds;
            sqlite3_stmt *st = nullptr;
            const qsizetype at = table.indexOf(u'@');
            const QByteArray t = table.left(at).toUtf8();
            // a link not attached yet reads the local table of the name: the same DDL
            const bool linked = at >= 0 && FLinks.contains(table.mid(at + 1));
            const QByteArray schema = linked ? (u'@' + table.mid(at + 1)).toUtf8() : QByteArray();
            if (sqlite3_prepare_v2(FDb,
                                   linked ? "SELECT name, type FROM pragma_table_info(?1, ?2)"
                                          : "SELECT name, type FROM pragma_table_info(?1)",
                                   -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                if (linked)
                    sqlite3_bind_text(st, 2, schema.constData(), int(schema.size()),
                                      SQLITE_TRANSIENT);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    int size = 0;
                    kinds.insert(
                        QString::fromUtf8(
                            reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                            .toUpper(),
                        KindOfDecl(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                                   size));
                }
            }
            sqlite3_finalize(st);
            it = FColumnKinds.insert(table, kinds);
        }
        return it->value(column, FieldKind::Unknown);
    }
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

    // Row change watches (RowChanges.h): SQLite's preupdate hook is set while there is one.
    void AddWatch(RowChangeWatch *watch)
    {
        if (FWatches.empty())
            sqlite3_preupdate_hook(FDb, &ConnectionImpl::PreUpdate, this);
        FWatches.push_back(watch);
    }
    void RemoveWatch(RowChangeWatch *watch)
    {
        FWatches.erase(std::remove(FWatches.begin(), FWatches.end(), watch), FWatches.end());
        if (FWatches.empty() && FDb)
            sqlite3_preupdate_hook(FDb, nullptr, nullptr);
    }
    static void PreUpdate(void *self, sqlite3 *db, int op, const char *database, const char *table,
                          sqlite3_int64, sqlite3_int64)
    {
        for (RowChangeWatch *watch : static_cast<ConnectionImpl *>(self)->FWatches)
            watch->Heard(db, op, database, table);
    }

private:
    std::vector<RowChangeWatch *> FWatches;
    QString FPath;
    sqlite3 *FDb = nullptr;
    SessionContext FContext;
    QHash<QString, std::shared_ptr<CacheEntry>> FCache;
    TDateTime FNow = 0;
    bool FNowRead = false;
    int FBlocks = 0; // anonymous blocks running, each with its savepoint
    std::exception_ptr FPending;
    QHash<QString, int64_t> FCurrVal;
    QHash<QString, sqlite3_stmt *> FSeqStmts;            // by link ("" for the local database)
    QHash<QString, std::shared_ptr<LinkSession>> FLinks; // the attached links' sessions
    QStringList FDeleteRows;
    QHash<QString, QHash<QString, FieldKind>> FColumnKinds;
    ColumnKindResolver FResolver = [this](const QString &table, const QString &column) {
        return ColumnKindOf(table, column);
    };

    sqlite3_stmt *PrepareSqlite(const QString &sql, bool persistent);
    bool FindSequenceValue(const QString &name, const QString &link, int64_t &value);
    friend class StatementImpl;
};

// --- errors --------------------------------------------------------------------------------

QString QuotedPath(const QString &dotted)
{
    QStringList parts = dotted.split(u'.');
    for (QString &p : parts)
        p = u'"' + p.trimmed().toUpper() + u'"';
    return parts.join(u'.');
}

[[noreturn]] void ConnectionImpl::Raise(int rc, const QString &sqlText)
{
    if (FPending) {
        std::exception_ptr e = FPending;
        FPending = nullptr;
        std::rethrow_exception(e);
    }
    const int ext = sqlite3_extended_errcode(FDb);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(FDb));
    if (msg.startsWith(QLatin1String("ORA-")))
        throw EDatabaseError(msg, msg.mid(4, 5).toInt());
    static const QRegularExpression unique(QStringLiteral("^UNIQUE constraint failed: (.*)$"));
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: (.*)$"));
    static const QRegularExpression check(QStringLiteral("^CHECK constraint failed: (.*)$"));
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.*)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
    static const QRegularExpression noFunction(QStringLiteral("^no such function: (.*)$"));
    QRegularExpressionMatch m;
    if ((ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) &&
        (m = unique.match(msg)).hasMatch()) {
        QStringList cols;
        QString table;
        for (const QString &item : m.captured(1).split(QStringLiteral(", "))) {
            const int dot = item.lastIndexOf(u'.');
            table = item.left(dot);
            cols << item.mid(dot + 1).toUpper();
        }
        QString name = UniqueConstraintName(FDb, table, cols);
        if (name.isEmpty())
            name =
                table.section(u'.', 0, 0).toUpper() + QStringLiteral(".SYS_C00") + cols.join(u'_');
        throw EDatabaseError(QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(name),
                             1);
    }
    if (ext == SQLITE_CONSTRAINT_NOTNULL && (m = notNull.match(msg)).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-01400: cannot insert NULL into (%1)")
                                 .arg(QuotedPath(m.captured(1))),
                             1400);
    if (ext == SQLITE_CONSTRAINT_CHECK && (m = check.match(msg)).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-02290: check constraint (%1) violated")
                                 .arg(m.captured(1).toUpper()),
                             2290);
    if (ext == SQLITE_CONSTRAINT_FOREIGNKEY)
        throw EDatabaseError(QStringLiteral("ORA-02291: integrity constraint violated - parent "
                                            "key not found"),
                             2291);
    if ((m = noTable.match(msg)).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    if ((m = noColumn.match(msg)).hasMatch())
        throw EDatabaseError(
            QStringLiteral("ORA-00904: %1: invalid identifier").arg(QuotedPath(m.captured(1))),
            904);
    if ((m = noFunction.match(msg)).hasMatch())
        throw EDatabaseError(
            QStringLiteral("ORA-00904: %1: invalid identifier").arg(QuotedPath(m.captured(1))),
            904);
    if ((rc & 0xff) == SQLITE_READONLY)
        throw EDatabaseError(
            QStringLiteral("ORA-16000: database open for read-only access (%1)").arg(msg), 16000);
    if (rc == SQLITE_BUSY || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw EDatabaseError(QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT "
                                            "specified or timeout expired"),
                             54);
    if ((rc & 0xff) == SQLITE_ERROR)
        throw EDatabaseError(
            QStringLiteral("ORA-00900: invalid SQL statement (%1)\n%2").arg(msg, sqlText.left(400)),
            900);
    throw EDatabaseError(QStringLiteral("ORA-03113: database failure (%1)").arg(msg), 3113);
}

// --- sequences -----------------------------------------------------------------------------

bool ConnectionImpl::FindSequenceValue(const QString &name, const QString &link, int64_t &value)
{
    sqlite3_stmt *&FSeqStmt = FSeqStmts[link];
    if (!FSeqStmt) {
        if (!link.isEmpty())
            EnsureLink(link);
        FSeqStmt = PrepareSqlite(
            QStringLiteral("UPDATE %1\"ORLEX$SEQUENCE\" SET LAST_VALUE = LAST_VALUE + "
                           "INCREMENT_BY WHERE NAME = ?1 RETURNING LAST_VALUE")
                .arg(link.isEmpty() ? QString() : LinkSchema(link) + u'.'),
            true);
    }
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(FSeqStmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(FSeqStmt);
    bool found = false;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(FSeqStmt, 0);
        found = true;
        sqlite3_step(FSeqStmt);
    }
    const int rc2 = sqlite3_reset(FSeqStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Raise(rc2, QStringLiteral("sequence ") + name);
    return found;
}

// A sequence "S.SEQ" of this database, or "S.SEQ@LINK" of a linked one (CURRVAL is kept by
// the name with its link).
int64_t ConnectionImpl::NextVal(const QString &sequence)
{
    const QString full = sequence.toUpper();
    const qsizetype at = full.indexOf(u'@');
    const QString key = full.left(at), link = at < 0 ? QString() : full.mid(at + 1);
    const QString suffix = at < 0 ? QString() : full.mid(at);
    int64_t v = 0;
    QString resolved = key;
    bool found = FindSequenceValue(key, link, v);
    if (!found && !key.contains(u'.')) {
        resolved = FContext.User.toUpper() + u'.' + key;
        found = FindSequenceValue(resolved, link, v);
        if (!found) {
            resolved = QStringLiteral("ORLEX.") + key;
            found = FindSequenceValue(resolved, link, v);
        }
    }
    if (!found)
        throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
    FCurrVal[key + suffix] = v;
    FCurrVal[resolved + suffix] = v;
    return v;
}

int64_t ConnectionImpl::CurrVal(const QString &sequence)
{
    const QString full = sequence.toUpper();
    auto it = FCurrVal.constFind(full);
    if (it != FCurrVal.constEnd())
        return *it;
    const qsizetype at = full.indexOf(u'@');
    const QString key = full.left(at);
    if (at >= 0)
        EnsureLink(full.mid(at + 1));
    sqlite3_stmt *s = PrepareSqlite(
        QStringLiteral("SELECT 1 FROM %1\"ORLEX$SEQUENCE\" WHERE NAME = ?1 OR NAME = ?2 OR "
                       "NAME = ?3")
            .arg(at < 0 ? QString() : LinkSchema(full.mid(at + 1)) + u'.'),
        false);
    const QByteArray a = key.toUtf8(), b = (FContext.User.toUpper() + u'.' + key).toUtf8(),
                     c = (QStringLiteral("ORLEX.") + key).toUtf8();
    sqlite3_bind_text(s, 1, a.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, b.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, c.constData(), -1, SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!exists)
        throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
    throw EDatabaseError(
        QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
            .arg(full),
        8002);
}

// --- preparing -----------------------------------------------------------------------------

sqlite3_stmt *ConnectionImpl::PrepareSqlite(const QString &sql, bool persistent)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray b = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(FDb, b.constData(), int(b.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Raise(rc, sql);
    }
    if (tail && *tail) {
        while (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';')
            ++tail;
        if (*tail) {
            sqlite3_finalize(stmt);
            throw EDatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"), 933);
        }
    }
    return stmt;
}

// Whether the rows of a query may be read a second time: the engine's window road
// (OuterWindows.h) leaves some runs to SQLite after it read the rows once. Not with sequence
// numbers or with a routine that commits or is no function.
bool MayReadTwice(const QString &sql)
{
    if (sql.contains(QLatin1String("ORA_NEXTVAL")))
        return false;
    static const QRegularExpression call(QStringLiteral("ORA_CALL\\('([^']*)'"));
    for (auto it = call.globalMatch(sql); it.hasNext();) {
        const Routine *r = RoutineRegistry::Instance().Find(it.next().captured(1));
        if (!r || r->Commits || !r->IsFunction)
            return false;
    }
    return true;
}

std::shared_ptr<Statement> ConnectionImpl::PrepareIn(const QString &sql, const QString &link)
{
    std::shared_ptr<CacheEntry> entry;
    // a statement run over a link is another translation of the same text
    const QString key = link.isEmpty() ? sql : u'@' + link + u'\n' + sql;
    auto it = FCache.constFind(key);
    bool fresh = false;
    if (it != FCache.constEnd())
        entry = *it;
    else {
        entry = std::make_shared<CacheEntry>();
        entry->Tr = Translate(sql, FResolver, link);
        if (!link.isEmpty() && entry->Tr.StatementKind == Translation::Kind::Ddl)
            throw EDatabaseError(QStringLiteral("ORA-02021: DDL operations are not allowed on a "
                                                "remote database (database link %1)")
                                     .arg(link),
                                 2021);
        for (const QString &l : entry->Tr.Links)
            EnsureLink(l);
        if (link.isEmpty() && entry->Tr.StatementKind == Translation::Kind::Query &&
            MayReadTwice(entry->Tr.Sql))
            entry->Windows = PlanOuterWindows(entry->Tr.Sql);
        fresh = true;
    }
    sqlite3_stmt *stmt = nullptr;
    const auto kind = entry->Tr.StatementKind;
    if (kind == Translation::Kind::Query || kind == Translation::Kind::Dml) {
        if (!entry->Idle.empty()) {
            stmt = entry->Idle.back();
            entry->Idle.pop_back();
        } else {
            try {
                stmt = PrepareSqlite(entry->Tr.Sql, true);
            } catch (const EDatabaseError &e) {
                if (e.ErrorCode() != 942)
                    throw;
                // a session-private table declared by another connection since we opened
                CreateSessionTables(FDb);
                FDeleteRows = DeleteRowsTables(FDb);
                stmt = PrepareSqlite(entry->Tr.Sql, true);
            }
        }
    }
    // a SET ROLE text holds a password: it is not kept
    if (fresh && kind != Translation::Kind::Ddl && kind != Translation::Kind::SetRole) {
        if (FCache.size() >= kCacheLimit) {
            for (auto &e : FCache) {
                e->Alive = false;
                e->DropIdle();
            }
            FCache.clear();
        }
        FCache.insert(key, entry);
    }
    return std::make_shared<StatementImpl>(
        std::static_pointer_cast<ConnectionImpl>(shared_from_this()), entry, stmt, link);
}

// Splits a script: statements end with ';' outside quotes and comments; blocks (BEGIN,
// DECLARE, CREATE PROCEDURE ..) end with a line holding only '/'. A '/' line also ends a
// plain statement.
QStringList SplitScript(const QString &script)
{
    QStringList out;
    QString cur;
    bool block = false, decided = false;
    const QStringList lines = script.split(u'\n');
    bool inQuote = false, inComment = false;
    auto flush = [&] {
        if (!cur.trimmed().isEmpty() && !Tokenize(cur).empty())
            out << cur.trimmed();
        cur.clear();
        block = false;
        decided = false;
    };
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!inQuote && !inComment && line.trimmed() == u'/') {
            flush();
            continue;
        }
        if (!decided && !inComment) {
            const QString t = line.trimmed().toUpper();
            if (!t.isEmpty() && !t.startsWith(QLatin1String("--"))) {
                static const QRegularExpression blockStart(QStringLiteral(
                    "^(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|"
                    "TRIGGER|TYPE))\\b"));
                block = blockStart.match(t).hasMatch();
                decided = !t.startsWith(QLatin1String("/*"));
            }
        }
        if (block) {
            cur += line + u'\n';
            continue;
        }
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (inComment) {
                cur += c;
                if (c == u'*' && i + 1 < line.size() && line[i + 1] == u'/') {
                    cur += line[++i];
                    inComment = false;
                }
                continue;
            }
            if (inQuote) {
                cur += c;
                if (c == u'\'')
                    inQuote = false;
                continue;
            }
            if (c == u'-' && i + 1 < line.size() && line[i + 1] == u'-') {
                cur += line.mid(i);
                break;
            }
            if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
                inComment = true;
                cur += c;
                continue;
            }
            if (c == u'\'') {
                inQuote = true;
                cur += c;
                continue;
            }
            if (c == u';') {
                flush();
                continue;
            }
            cur += c;
        }
        cur += u'\n';
    }
    flush();
    return out;
}

void ConnectionImpl::ExecuteScript(const QString &script)
{
    const QStringList statements = SplitScript(script);
    for (int i = 0; i < statements.size(); ++i) {
        try {
            auto st = Prepare(statements[i]);
            while (st->Step()) {
            }
        } catch (const EDatabaseError &e) {
            throw EDatabaseError(e.Message() + QStringLiteral("\n(script statement %1: %2)")
                                                   .arg(i + 1)
                                                   .arg(MaskPasswords(statements[i]).left(120)),
                                 e.ErrorCode());
        }
    }
}

// --- database links ------------------------------------------------------------------------

// The link's file is the one the setting database_links/LINK names (a relative name is taken
// from the settings file's folder). It must be an existing database file other than this
// session's own; it is attached under the schema "@LINK" with the file name bound as a value,
// never written into SQL text.
void ConnectionImpl::EnsureLink(const QString &linkIn)
{
    const QString link = linkIn.toUpper();
    if (FLinks.contains(link))
        return;
    const QString setting = QStringLiteral("database_links/") + link;
    const QString configured = SettingValue(setting);
    auto fail = [&](const QString &why) {
        throw EDatabaseError(QStringLiteral("ORA-02019: connection description for remote "
                                            "database not found (database link %1: %2)")
                                 .arg(link, why),
                             2019);
    };
    if (configured.isEmpty())
        fail(QStringLiteral("no database file is set for it; set %1 in %2")
                 .arg(setting, SettingsFilePath()));
    for (const QChar c : configured)
        if (c.unicode() < 0x20)
            fail(QStringLiteral("the setting %1 holds a control character").arg(setting));
    const QFileInfo info(QFileInfo(SettingsFilePath()).absoluteDir(), configured);
    const QString path = info.canonicalFilePath();
    if (path.isEmpty() || !info.isFile())
        fail(
            QStringLiteral("its database file \"%1\" does not exist").arg(info.absoluteFilePath()));
    const bool inMemory = FPath.isEmpty() || FPath == QLatin1String(":memory:");
    if (!inMemory && QFileInfo(FPath).canonicalFilePath() == path)
        fail(QStringLiteral("its database file \"%1\" is this session's own").arg(path));
    sqlite3_stmt *st = nullptr;
    const QByteArray file = path.toUtf8(), schema = (u'@' + link).toUtf8();
    int rc = sqlite3_prepare_v2(FDb, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, schema.constData(), int(schema.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(FDb);
    }
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        throw EDatabaseError(QStringLiteral("ORA-01122: database file \"%1\" of the database "
                                            "link %2 failed verification check (%3)")
                                 .arg(path, link, QString::fromUtf8(sqlite3_errmsg(FDb))),
                             1122);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("its database file \"%1\" could not be opened (%2)")
                 .arg(path, QString::fromUtf8(sqlite3_errmsg(FDb))));
    // the attached file is read once here, so that a file that is no database says so now
    const QString check =
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(LinkSchema(link));
    const QByteArray c = check.toUtf8();
    rc = sqlite3_exec(FDb, c.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !InTransaction()) {
        // as the local file's (inside a transaction the file keeps SQLite's default, FULL)
        const QByteArray sync =
            QStringLiteral("PRAGMA %1.synchronous=FULL").arg(LinkSchema(link)).toUtf8();
        rc = sqlite3_exec(FDb, sync.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(FDb));
        const QByteArray detach = (QStringLiteral("DETACH DATABASE ") + LinkSchema(link)).toUtf8();
        sqlite3_exec(FDb, detach.constData(), nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
            throw EDatabaseError(QStringLiteral("ORA-01122: database file \"%1\" of the database "
                                                "link %2 failed verification check (%3)")
                                     .arg(path, link, detail),
                                 1122);
        fail(QStringLiteral("its database file \"%1\" could not be read (%2)").arg(path, detail));
    }
    FLinks.insert(link, std::make_shared<LinkSession>(*this, link, path, FContext));
    // translations made before the link was attached read its columns' kinds again
    FColumnKinds.clear();
}

LinkSession &ConnectionImpl::SessionOf(const QString &link)
{
    EnsureLink(link);
    return *FLinks.value(link.toUpper());
}

void LinkSession::StartTransaction()
{
    FOwner.StartTransaction();
}

void LinkSession::Commit()
{
    FOwner.Commit();
}

void LinkSession::Rollback()
{
    FOwner.Rollback();
}

bool LinkSession::InTransaction() const
{
    return FOwner.InTransaction();
}

std::shared_ptr<Statement> LinkSession::Prepare(const QString &sql)
{
    return FOwner.PrepareIn(sql, FLink);
}

void LinkSession::ExecuteScript(const QString &script)
{
    const QStringList statements = SplitScript(script);
    for (const QString &statement : statements) {
        auto st = Prepare(statement);
        while (st->Step()) {
        }
    }
}

sqlite3 *LinkSession::Handle() const
{
    return FOwner.Handle();
}

// --- statements ----------------------------------------------------------------------------

StatementImpl::StatementImpl(std::shared_ptr<ConnectionImpl> conn,
                             std::shared_ptr<CacheEntry> entry, sqlite3_stmt *stmt, QString link)
    : FConn(std::move(conn)), FEntry(std::move(entry)), FStmt(stmt), FLink(std::move(link))
{
    FBound.assign(FEntry->Tr.Params.size(), 0);
    if (FEntry->Tr.StatementKind == Translation::Kind::Block)
        FValues.resize(FEntry->Tr.Params.size());
    if (FEntry->Windows && FStmt) {
        if (!FEntry->IdleInner.empty()) {
            FInner = FEntry->IdleInner.back();
            FEntry->IdleInner.pop_back();
        } else {
            // its values are read here, its columns' kinds from the statement as written
            const QByteArray b =
                UnionArmsWithoutAffinity(OuterWindowInnerSql(*FEntry->Windows), FConn->Handle())
                    .toUtf8();
            if (sqlite3_prepare_v3(FConn->Handle(), b.constData(), int(b.size()),
                                   SQLITE_PREPARE_PERSISTENT, &FInner, nullptr) != SQLITE_OK) {
                // not a text SQLite takes without its windows: it runs the statement whole
                sqlite3_finalize(FInner);
                FInner = nullptr;
                FEntry->Windows = nullptr;
            }
        }
        if (FInner)
            FWindowRows = std::make_unique<OuterWindowRows>(FEntry->Windows);
    }
}

StatementImpl::~StatementImpl()
{
    FConn->ReturnStatement(*FEntry, FStmt);
    if (FInner) {
        if (FEntry->Alive && int(FEntry->IdleInner.size()) < kIdlePerText) {
            sqlite3_reset(FInner);
            sqlite3_clear_bindings(FInner);
            FEntry->IdleInner.push_back(FInner);
        } else
            sqlite3_finalize(FInner);
    }
}

int StatementImpl::ParamIndex(const QString &nameIn) const
{
    QStringView name(nameIn);
    if (name.startsWith(u':'))
        name = name.mid(1);
    if (name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    const QStringList &keys = FEntry->Tr.ParamKeys;
    for (int i = 0; i < keys.size(); ++i)
        if (name.compare(keys[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void StatementImpl::Bind(const QString &name, const QVariant &value)
{
    const int i = ParamIndex(name);
    if (i < 0)
        throw EDatabaseError(
            QStringLiteral("ORA-01006: bind variable does not exist (:%1)").arg(name), 1006);
    if (FState != Ready)
        Reset();
    FBound[i] = 1;
    if (FInner && i < sqlite3_bind_parameter_count(FInner))
        BindSqlite(FInner, i + 1, value);
    if (!FStmt) {
        QVariant v = value;
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        else if (v.typeId() == QMetaType::QDateTime)
            v = DateTimeToTDateTime(v.toDateTime());
        else if (v.typeId() == QMetaType::QDate)
            v = EncodeDate(v.toDate().year(), v.toDate().month(), v.toDate().day());
        FValues[i] = v;
        return;
    }
    BindSqlite(FStmt, i + 1, value);
}

void StatementImpl::BindSqlite(sqlite3_stmt *stmt, int idx, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, idx);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, idx, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, idx, value.toDouble());
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_double(stmt, idx, DateTimeToTDateTime(value.toDateTime()));
        break;
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        sqlite3_bind_double(stmt, idx, EncodeDate(d.year(), d.month(), d.day()));
        break;
    }
    case QMetaType::QTime:
        sqlite3_bind_double(stmt, idx, value.toTime().msecsSinceStartOfDay() / 86400000.0);
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        if (b.isEmpty())
            sqlite3_bind_null(stmt, idx);
        else
            sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString s = value.toString();
        if (s.isEmpty())
            sqlite3_bind_null(stmt, idx);
        else {
            const QByteArray b = s.toUtf8();
            sqlite3_bind_text(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    }
}

void StatementImpl::ClearBindings()
{
    if (FState != Ready)
        Reset();
    std::fill(FBound.begin(), FBound.end(), 0);
    if (FStmt)
        sqlite3_clear_bindings(FStmt);
    if (FInner)
        sqlite3_clear_bindings(FInner);
    for (QVariant &v : FValues)
        v = QVariant();
}

void StatementImpl::CheckBound() const
{
    for (size_t i = 0; i < FBound.size(); ++i)
        if (!FBound[i])
            throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound (:%1)")
                                     .arg(FEntry->Tr.Params[int(i)]),
                                 1008);
}

void StatementImpl::Reset()
{
    if (FStmt)
        sqlite3_reset(FStmt);
    if (FInner)
        sqlite3_reset(FInner);
    if (FBuffered)
        FWindowRows->Clear();
    FBuffered = false;
    FState = Ready;
}

bool StatementImpl::Step()
{
    using K = Translation::Kind;
    switch (FEntry->Tr.StatementKind) {
    case K::Query:
    case K::Dml:
        return StepSql();
    case K::Block:
        if (FState == Done)
            return false;
        RunBlock();
        FState = Done;
        return false;
    default:
        break;
    }
    if (FState == Done)
        return false;
    FState = Done;
    switch (FEntry->Tr.StatementKind) {
    case K::Ddl:
        RunDdl(FConn->Handle(), FEntry->Tr.Original);
        FConn->AfterDdl();
        break;
    case K::Commit:
        FConn->Commit();
        break;
    case K::Rollback:
        FConn->Rollback();
        break;
    case K::SetRole: {
        const SetRoleHandlerFn &handler = RoutineRegistry::Instance().RoleHandler();
        for (const Translation::RoleItem &item : FEntry->Tr.Roles) {
            if (!handler)
                throw EDatabaseError(
                    QStringLiteral("ORA-01924: role '%1' not granted or does not exist")
                        .arg(item.Role),
                    1924);
            handler(*FConn, item.Role, item.Password);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool StatementImpl::StepSql()
{
    if (FState == Done)
        return false;
    if (FState == Ready) {
        CheckBound();
        FConn->BeginStatement();
        FRows = 0;
        if (FInner) {
            // the rows without the windows, then the windows and the order here
            const auto step = [](sqlite3_stmt *stmt, void *context) {
                auto *self = static_cast<StatementImpl *>(context);
                ++self->FConn->FDepth;
                const int rc = sqlite3_step(stmt);
                --self->FConn->FDepth;
                return rc;
            };
            const int rc = FWindowRows->Fill(FInner, sqlite3_column_count(FStmt), step, this);
            sqlite3_reset(FInner);
            if (rc == SQLITE_DONE)
                FBuffered = true;
            else if (rc != SQLITE_MISMATCH) // else SQLite runs the statement as written
                FConn->Raise(rc, FEntry->Tr.Sql);
        }
    }
    if (FBuffered) {
        FState = FWindowRows->Next() ? Rows : Done;
        return FState == Rows;
    }
    ++FConn->FDepth;
    const int rc = sqlite3_step(FStmt);
    --FConn->FDepth;
    if (rc == SQLITE_ROW) {
        FState = Rows;
        return true;
    }
    if (rc == SQLITE_DONE) {
        FState = Done;
        if (!IsQuery())
            FRows = sqlite3_changes64(FConn->Handle());
        return false;
    }
    sqlite3_reset(FStmt);
    FState = Ready;
    FConn->Raise(rc, FEntry->Tr.Sql);
}

void StatementImpl::EnsureMeta() const
{
    CacheEntry &e = *FEntry;
    if (e.MetaReady || !FStmt)
        return;
    const int n = sqlite3_column_count(FStmt);
    e.DeclKinds.resize(n);
    e.Sizes.resize(n);
    std::vector<char> declared(n, 0);
    for (int i = 0; i < n; ++i) {
        int size = 0;
        FieldKind k = KindOfDecl(sqlite3_column_decltype(FStmt, i), size);
        if (k == FieldKind::Unknown && i < e.Tr.ColumnHints.size())
            k = e.Tr.ColumnHints[i];
        e.DeclKinds[i] = k;
        e.Sizes[i] = size;
        declared[i] = sqlite3_column_decltype(FStmt, i) != nullptr;
    }
    // NOT NULL of the declared columns that plain column references read
    e.NotNull.assign(n, 0);
    static const QRegularExpression nullable(
        QStringLiteral(
            "\\b(LEFT|RIGHT|FULL)\\s+(OUTER\\s+)?JOIN\\b|\\b(UNION|EXCEPT|INTERSECT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (e.Tr.StatementKind == Translation::Kind::Query && !nullable.match(e.Tr.Sql).hasMatch())
        for (int i = 0; i < n; ++i) {
            const char *database = sqlite3_column_database_name(FStmt, i);
            const char *table = sqlite3_column_table_name(FStmt, i);
            const char *column = sqlite3_column_origin_name(FStmt, i);
            int notNull = 0, primaryKey = 0;
            if (table && column &&
                sqlite3_table_column_metadata(FConn->Handle(), database, table, column, nullptr,
                                              nullptr, &notNull, &primaryKey, nullptr) == SQLITE_OK)
                e.NotNull[i] = char(notNull || primaryKey);
        }
    // TRUNC(d), MAX(d), NVL(d, ..), d + 1: the declared type of d decides
    const QStringList &sources = e.Tr.ColumnSources;
    bool probe = false;
    for (int i = 0; i < n && sources.size() == n; ++i)
        probe = probe || (!declared[i] && !sources[i].isEmpty());
    if (probe) {
        QStringList items;
        for (const QString &src : sources)
            items << (src.isEmpty() ? QStringLiteral("NULL") : src);
        const QByteArray sql =
            (QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + u' ' + e.Tr.ProbeTail)
                .toUtf8();
        sqlite3_stmt *p = nullptr;
        if (sqlite3_prepare_v2(FConn->Handle(), sql.constData(), int(sql.size()), &p, nullptr) ==
                SQLITE_OK &&
            sqlite3_column_count(p) == n) {
            for (int i = 0; i < n; ++i) {
                if (declared[i] || sources[i].isEmpty())
                    continue;
                int size = 0;
                const FieldKind k = KindOfDecl(sqlite3_column_decltype(p, i), size);
                if (k == FieldKind::Unknown)
                    continue;
                e.DeclKinds[i] = k;
                e.Sizes[i] = size;
            }
        }
        sqlite3_finalize(p);
    }
    e.MetaReady = true;
}

FieldKind StatementImpl::ColumnKind(int column) const
{
    EnsureMeta();
    if (column < 0 || column >= int(FEntry->DeclKinds.size()))
        return FieldKind::Unknown;
    const FieldKind k = FEntry->DeclKinds[column];
    if (k != FieldKind::Unknown || FState != Rows)
        return k;
    switch (FBuffered ? FWindowRows->Type(column) : sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return FieldKind::Float;
    case SQLITE_TEXT:
        return FieldKind::String;
    case SQLITE_BLOB:
        return FieldKind::Blob;
    default:
        return FieldKind::Unknown;
    }
}

QVariant StatementImpl::Value(int column) const
{
    switch (FBuffered ? FWindowRows->Type(column) : sqlite3_column_type(FStmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        EnsureMeta();
        const FieldKind k =
            column < int(FEntry->DeclKinds.size()) ? FEntry->DeclKinds[column] : FieldKind::Unknown;
        if (k == FieldKind::Float || k == FieldKind::Date)
            return QVariant(ValueDouble(column));
        if (k == FieldKind::String || k == FieldKind::Memo)
            return QVariant(ValueText(column));
        return QVariant(qlonglong(ValueInt64(column)));
    }
    case SQLITE_FLOAT:
        return QVariant(ValueDouble(column));
    case SQLITE_BLOB:
        return QVariant(ValueBlob(column));
    default: {
        const QString text = ValueText(column);
        if (text.isEmpty())
            return QVariant();
        return QVariant(text);
    }
    }
}

QVariant StatementImpl::OutValue(const QString &name) const
{
    const int i = ParamIndex(name);
    if (i < 0)
        return QVariant();
    return FOut.value(FEntry->Tr.ParamKeys[i]);
}

std::shared_ptr<Statement> StatementImpl::Inner(const QString &sql)
{
    auto st = FConn->PrepareIn(sql, FLink);
    for (const QString &p : st->ParamNames()) {
        if (p.startsWith(QChar(0x00B7))) {
            st->Bind(p, VariableValue(p.mid(1).toUpper()));
            continue;
        }
        const int i = ParamIndex(p);
        if (i >= 0 && FBound[i])
            st->Bind(p, FValues[i]);
    }
    return st;
}

// A variable of the block, a column of a FOR loop's row ("R.COL") or SQL%ROWCOUNT.
QVariant StatementImpl::VariableValue(const QString &name) const
{
    if (name == QLatin1String("SQL%ROWCOUNT"))
        return FLastRows < 0 ? QVariant() : QVariant(qlonglong(FLastRows));
    const qsizetype dot = name.indexOf(u'.');
    if (dot > 0) {
        const auto row = FLoopRows.constFind(name.left(dot));
        if (row != FLoopRows.constEnd()) {
            const auto value = row->constFind(name.mid(dot + 1));
            if (value == row->constEnd())
                throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00302: component '%1' must "
                                                    "be declared")
                                         .arg(name.mid(dot + 1)),
                                     6550);
            return *value;
        }
    }
    return FLocals.value(name);
}

QVariant StatementImpl::Evaluate(const QString &expr, FieldKind &kind)
{
    auto st = Inner(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM DUAL"));
    if (!st->Step())
        return QVariant();
    kind = st->ColumnKind(0);
    return st->Value(0);
}

bool StatementImpl::Holds(const QString &condition)
{
    auto st = Inner(QStringLiteral("SELECT CASE WHEN ") + condition +
                    QStringLiteral(" THEN 1 ELSE 0 END FROM DUAL"));
    return st->Step() && st->ValueInt64(0) == 1;
}

// A value put into a variable, converted to its type as PL/SQL converts it.
QVariant StatementImpl::Converted(const QVariant &value, FieldKind kind,
                                  const BlockVariable &variable)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool text = value.typeId() == QMetaType::QString;
    switch (variable.Kind) {
    case FieldKind::Date:
        if (text)
            return OraParseDate(value.toString(), QString(), FConn->StatementNow());
        return value.toDouble();
    case FieldKind::Integer:
    case FieldKind::Float: {
        const double d = text ? OraParseNumber(value.toString()) : value.toDouble();
        if (variable.Kind == FieldKind::Integer)
            return qlonglong(OraRound(d, 0));
        if (!text && value.typeId() != QMetaType::Double)
            return value;
        return d;
    }
    case FieldKind::String:
    case FieldKind::Memo: {
        QString s = text ? value.toString()
                    : kind == FieldKind::Date
                        ? OraFormatDate(value.toDouble(), QStringLiteral("DD/MM/YYYY"))
                    : value.typeId() == QMetaType::Double ? OraNumberText(value.toDouble())
                                                          : value.toString();
        const qsizetype length = s.toUcs4().size();
        if (variable.Size > 0 && length > variable.Size)
            throw EDatabaseError(QStringLiteral("ORA-06502: PL/SQL: numeric or value error: "
                                                "character string buffer too small (%1)")
                                     .arg(variable.Name),
                                 6502);
        if (variable.Padded && length < variable.Size)
            s += QString(variable.Size - length, u' ');
        return s;
    }
    default:
        return value;
    }
}

// Puts a value into a bind (param >= 0) or a variable of the block.
void StatementImpl::Store(int param, const QString &local, const QVariant &value, FieldKind kind)
{
    if (param >= 0) {
        FValues[param] = value;
        FBound[param] = 1;
        FOut[FEntry->Tr.ParamKeys[param]] = value;
        return;
    }
    if (local.isEmpty())
        return;
    for (const BlockVariable &v : FEntry->Tr.Variables)
        if (v.Name == local) {
            FLocals[local] = Converted(value, kind, v);
            return;
        }
}

void StatementImpl::RunBlock()
{
    FRows = 0;
    FLastRows = -1;
    FLocals.clear();
    FLoopRows.clear();
    FConn->BeginStatement();
    FConn->BeginBlock();
    try {
        for (const BlockVariable &v : FEntry->Tr.Variables) {
            FieldKind kind = FieldKind::Unknown;
            FLocals[v.Name] =
                v.Default.isEmpty() ? QVariant() : Converted(Evaluate(v.Default, kind), kind, v);
        }
        RunSteps(FEntry->Tr.Block.constData(), FEntry->Tr.Block.size(), nullptr);
    } catch (...) {
        FConn->EndBlock(true);
        throw;
    }
    FConn->EndBlock(false);
}

void StatementImpl::RunCall(const BlockStep &step)
{
    const Translation &tr = FEntry->Tr;
    const Routine *r = RoutineRegistry::Instance().Find(step.Routine);
    if (!r || !r->Call)
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must "
                                            "be declared")
                                 .arg(step.Routine),
                             6550);
    QVector<QVariant> args;
    args.reserve(step.Args.size());
    for (int a = 0; a < step.Args.size(); ++a) {
        const BlockStep::Arg &arg = step.Args[a];
        if (arg.Param >= 0) {
            if (!FBound[arg.Param] && !r->OutArgs.contains(a))
                throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound "
                                                    "(:%1)")
                                         .arg(tr.Params[arg.Param]),
                                     1008);
            args.append(FValues[arg.Param]);
        } else if (!arg.Local.isEmpty())
            args.append(VariableValue(arg.Local));
        else if (arg.Expr.isEmpty()) // left to its default
            args.append(QVariant());
        else {
            FieldKind kind = FieldKind::Unknown;
            args.append(Evaluate(arg.Expr, kind));
        }
    }
    const QVariant result = FConn->Call(*r, args, step.Link);
    for (int out : r->OutArgs)
        if (out < step.Args.size())
            Store(step.Args[out].Param, step.Args[out].Local, args.value(out), FieldKind::Unknown);
    Store(step.Target, step.TargetLocal, result, r->ResultKind);
}

// raising: inside an exception handler, the error being handled (for RAISE).
void StatementImpl::RunSteps(const BlockStep *steps, size_t count, std::exception_ptr raising)
{
    for (size_t s = 0; s < count; ++s) {
        const BlockStep &step = steps[s];
        switch (step.StepKind) {
        case BlockStep::Kind::Null:
            break;
        case BlockStep::Kind::Commit:
            FConn->Commit();
            break;
        case BlockStep::Kind::Rollback:
            FConn->Rollback();
            break;
        case BlockStep::Kind::Sql: {
            auto st = Inner(step.Sql);
            while (st->Step()) {
            }
            FRows += st->RowsAffected();
            FLastRows = st->RowsAffected();
            break;
        }
        case BlockStep::Kind::Block:
            if (!step.HasHandler) {
                RunSteps(step.Steps.data(), step.Steps.size(), raising);
                break;
            }
            try {
                RunSteps(step.Steps.data(), step.Steps.size(), raising);
            } catch (const Exception &) {
                // WHEN OTHERS: the error is handled unless the handler raises it again
                const std::exception_ptr error = std::current_exception();
                RunSteps(step.Handler.data(), step.Handler.size(), error);
            }
            break;
        case BlockStep::Kind::If: {
            const std::vector<BlockStep> &branch =
                Holds(step.Condition) ? step.Steps : step.Handler;
            RunSteps(branch.data(), branch.size(), raising);
            break;
        }
        case BlockStep::Kind::Raise:
            if (raising)
                std::rethrow_exception(raising);
            break;
        case BlockStep::Kind::Assign: {
            FieldKind kind = FieldKind::Unknown;
            const QVariant v = Evaluate(step.Sql, kind);
            Store(step.Target, step.TargetLocal, v, kind);
            break;
        }
        case BlockStep::Kind::SelectInto: {
            auto st = Inner(step.Sql);
            if (!st->Step())
                throw EDatabaseError(QStringLiteral("ORA-01403: no data found"), 1403);
            if (st->ColumnCount() < step.Into.size())
                throw EDatabaseError(QStringLiteral("ORA-00947: not enough values"), 947);
            if (st->ColumnCount() > step.Into.size())
                throw EDatabaseError(QStringLiteral("ORA-00913: too many values"), 913);
            QVector<QVariant> values;
            QVector<FieldKind> kinds;
            for (int c = 0; c < step.Into.size(); ++c) {
                values.append(st->Value(c));
                kinds.append(st->ColumnKind(c));
            }
            if (st->Step())
                throw EDatabaseError(QStringLiteral("ORA-01422: exact fetch returns more than "
                                                    "requested number of rows"),
                                     1422);
            for (int c = 0; c < step.Into.size(); ++c)
                Store(step.Into[c].Param, step.Into[c].Local, values[c], kinds[c]);
            FLastRows = 1;
            break;
        }
        case BlockStep::Kind::ForLoop: {
            // the rows as the loop opens (Oracle reads them as of that moment; the body may
            // change the tables)
            std::vector<QHash<QString, QVariant>> rows;
            {
                auto st = Inner(step.Sql);
                while (st->Step()) {
                    QHash<QString, QVariant> row;
                    for (int c = 0; c < st->ColumnCount(); ++c)
                        row.insert(st->ColumnName(c), st->Value(c));
                    rows.push_back(std::move(row));
                }
            }
            const bool shadows = FLoopRows.contains(step.Record);
            const QHash<QString, QVariant> outer = FLoopRows.value(step.Record);
            for (const auto &row : rows) {
                FLoopRows[step.Record] = row;
                RunSteps(step.Steps.data(), step.Steps.size(), raising);
            }
            if (shadows)
                FLoopRows[step.Record] = outer;
            else
                FLoopRows.remove(step.Record);
            break;
        }
        case BlockStep::Kind::RaiseError: {
            FieldKind kind = FieldKind::Unknown;
            const QVariant number = Evaluate(step.Args[0].Expr, kind);
            const QVariant message = Evaluate(step.Args[1].Expr, kind);
            const double n = number.isValid() ? number.toDouble() : 0;
            if (!(n <= -20000 && n >= -20999))
                throw EDatabaseError(QStringLiteral("ORA-21000: error number argument to "
                                                    "raise_application_error of %1 is out of "
                                                    "range")
                                         .arg(OraNumberText(n)),
                                     21000);
            const int code = -int(n);
            throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code).arg(message.toString()),
                                 code);
        }
        case BlockStep::Kind::Call:
            RunCall(step);
            break;
        }
    }
}

} // namespace

std::shared_ptr<Connection> Connection::Open(const QString &path, OpenMode mode)
{
    auto conn = std::make_shared<ConnectionImpl>(path);
    conn->OpenFile(mode);
    // the process and the sessions it opened: no two open sessions of the machine share it
    static qint64 opened = 0;
    conn->Context().SessionId = qint64(getpid()) * 100000 + (++opened % 100000);
    return conn;
}

int64_t Connection::Execute(const QString &sql, const QHash<QString, QVariant> &params)
{
    auto st = Prepare(sql);
    for (const QString &name : st->ParamNames()) {
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            QStringView key(it.key());
            if (key.startsWith(u':'))
                key = key.mid(1);
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                st->Bind(name, it.value());
                break;
            }
        }
    }
    while (st->Step()) {
    }
    return st->RowsAffected();
}

QVector<int> ArgumentPositions(const Routine &routine, const QStringList &names, bool inSql)
{
    const int code = inSql ? 6553 : 6550;
    auto fail = [&](const QString &pls) {
        throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(pls),
                             code);
    };
    auto wrong = [&] {
        fail(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                 .arg(routine.Name));
    };
    QVector<int> positions;
    bool named = false;
    for (int a = 0; a < names.size(); ++a) {
        int at = a;
        if (names[a].isEmpty()) {
            if (named)
                fail(QStringLiteral("PLS-00312: a positional parameter association may not "
                                    "follow a named association"));
        } else {
            named = true;
            at = int(routine.Params.indexOf(names[a].toUpper()));
            if (at < 0)
                wrong();
        }
        if (at >= routine.MaxArgs)
            wrong();
        if (positions.size() <= at)
            positions.resize(at + 1, -1);
        if (positions[at] >= 0)
            fail(QStringLiteral("PLS-00703: multiple instances of named argument in list"));
        positions[at] = a;
    }
    for (int p = 0; p < routine.MinArgs; ++p)
        if (p >= positions.size() || positions[p] < 0)
            wrong();
    return positions;
}

RoutineRegistry &RoutineRegistry::Instance()
{
    static RoutineRegistry registry;
    return registry;
}

void RoutineRegistry::Register(Routine routine)
{
    routine.Name = routine.Name.toUpper();
    for (QString &param : routine.Params)
        param = param.toUpper();
    routine.MaxArgs = std::max({routine.MaxArgs, routine.MinArgs, int(routine.Params.size())});
    const QString key = routine.Name;
    FRoutines.insert(key, std::move(routine));
    ++FGeneration;
}

const Routine *RoutineRegistry::Find(const QString &qualifiedName) const
{
    auto it = FRoutines.constFind(qualifiedName.toUpper());
    return it == FRoutines.constEnd() ? nullptr : &*it;
}

QStringList RoutineRegistry::Names() const
{
    QStringList names = FRoutines.keys();
    names.sort();
    return names;
}

// --- row change watches -------------------------------------------------------------------

RowChangeWatch::RowChangeWatch(Connection &connection, QVector<Table> tables)
{
    FChanges.Touched.fill(false, tables.size());
    FChanges.Keys.resize(tables.size());
    auto *impl = dynamic_cast<ConnectionImpl *>(&connection);
    for (const Table &t : tables) {
        Watched w;
        w.Name = t.Name.toUpper().toUtf8();
        if (t.Column.isEmpty())
            w.ColumnIndex = -2;
        else if (impl) {
            sqlite3_stmt *st = nullptr;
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
    FDb = impl->Handle();
    FChangesAtTake = sqlite3_total_changes64(FDb);
    impl->AddWatch(this);
}

RowChangeWatch::~RowChangeWatch()
{
    if (FConnection)
        static_cast<ConnectionImpl *>(FConnection)->RemoveWatch(this);
}

RowChangeWatch::Changes RowChangeWatch::Take()
{
    Changes taken;
    taken.Touched.fill(false, FTables.size());
    taken.Keys.resize(FTables.size());
    std::swap(taken, FChanges);
    if (!FDb) {
        taken.Complete = false;
        FChanges.Complete = false;
        return taken;
    }
    const int64_t changes = sqlite3_total_changes64(FDb);
    if (changes - FChangesAtTake > FHeard)
        taken.Complete = false;
    FChangesAtTake = changes;
    FHeard = 0;
    return taken;
}

void RowChangeWatch::Note(int table, sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        FChanges.Keys[table].insert(sqlite3_value_int64(value));
        return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(value);
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15) {
            FChanges.Keys[table].insert(int64_t(d));
            return;
        }
        break;
    }
    default:
        break;
    }
    FChanges.Complete = false;
}

void RowChangeWatch::Heard(sqlite3 *db, int op, const char *database, const char *table)
{
    ++FHeard;
    for (int i = 0; i < FTables.size(); ++i) {
        const Watched &w = FTables[i];
        if (sqlite3_stricmp(table, w.Name.constData()) != 0)
            continue;
        FChanges.Touched[i] = true;
        if (sqlite3_stricmp(database, "main") != 0 || w.ColumnIndex == -1) {
            FChanges.Complete = false;
            continue;
        }
        if (w.ColumnIndex < 0)
            continue;
        sqlite3_value *value = nullptr;
        if (op != SQLITE_INSERT && sqlite3_preupdate_old(db, w.ColumnIndex, &value) == SQLITE_OK)
            Note(i, value);
        if (op != SQLITE_DELETE && sqlite3_preupdate_new(db, w.ColumnIndex, &value) == SQLITE_OK)
            Note(i, value);
    }
}

} // namespace orlex::engine
