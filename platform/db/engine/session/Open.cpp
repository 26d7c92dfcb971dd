// Opening and closing the session's file.

#include "platform/db/engine/session/ConnectionImpl.h"

#include "platform/db/engine/Catalog.h"
#include "platform/db/engine/RowChanges.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlex::engine::session {

ConnectionImpl::~ConnectionImpl()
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

void ConnectionImpl::OpenFile(OpenMode mode)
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
    // A new file is its owner's only (it holds payers' names, tax numbers and amounts, and the
    // users' password hashes); SQLite gives the file's journals the file's own mode.
    if (mode == OpenMode::CreateWhenMissing && !inMemory) {
        const int fd =
            ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            close(fd);
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (mode == OpenMode::CreateWhenMissing ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(p.constData(), &FDb, flags, nullptr);
    if (rc != SQLITE_OK)
        RaiseOpen(rc);
    sqlite3_extended_result_codes(FDb, 1);
    // A double-quoted word is a name, as in Oracle: one that names no column is an error,
    // never a text.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // A write waits for another session's write to end as long as a user waits for a save.
    sqlite3_busy_timeout(FDb, BusyMilliseconds);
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
    // Set once, before any statement is prepared (setting it expires them all); it refuses
    // only while a read-only run steps (ReadOnly.cpp).
    sqlite3_set_authorizer(FDb, &ConnectionImpl::Authorize, this);
    try {
        EnsureCatalog(FDb);
        CreateSessionTables(FDb);
        CreateDictionaryViews(FDb);
        KnowFileSchemas(FDb);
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

bool ConnectionImpl::WritesSessionTableOnly(const QString &sqliteText)
{
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|DELETE\\s+FROM|UPDATE)\\s+\"([^\"]+)\""),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = target.match(sqliteText);
    if (!m.hasMatch())
        return false;
    if (FSessionTables.isEmpty()) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(FDb, "SELECT name FROM temp.sqlite_master WHERE type = 'table'", -1,
                               &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                FSessionTables.insert(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                        .toUpper());
        sqlite3_finalize(st);
    }
    return FSessionTables.contains(m.captured(1).toUpper());
}

// Runs one statement while opening and returns the first column of its first row; a
// failure is reported as what happened to the file.
QString ConnectionImpl::OpenQuery(const char *sql)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(FDb, sql, -1, &st, nullptr);
    QString value;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(FDb);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        RaiseOpen(rc);
    return value;
}

bool ConnectionImpl::IsOpenFailure(int rc)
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
    case SQLITE_FULL:
        return true;
    default:
        return false;
    }
}

// The failure to open or first read the file, with Oracle's matching error and what happened
// in the user's words.
void ConnectionImpl::RaiseOpen(int rc)
{
    RaiseWhenNoSpace(rc);
    QString detail = FileFailureText(rc);
    if (detail.isEmpty())
        detail = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : FileFailureText(SQLITE_NOMEM);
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
                                            "specified or timeout expired (o banco de dados "
                                            "\"%1\" está bloqueado por outra sessão)")
                                 .arg(FPath),
                             54);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw EDatabaseError(QStringLiteral("ORA-16000: database open for read-only access "
                                            "(o banco de dados \"%1\" ou a sua pasta não pode "
                                            "ser gravado: %2)")
                                 .arg(FPath, detail),
                             16000);
    default:
        if ((rc & 0xff) == SQLITE_CANTOPEN && QFileInfo(FPath).isFile() &&
            !QFileInfo(QFileInfo(FPath).absolutePath()).isWritable())
            throw EDatabaseError(QStringLiteral("ORA-16000: database open for read-only "
                                                "access (a pasta do banco de dados \"%1\" não "
                                                "pode ser gravada: %2)")
                                     .arg(FPath, detail),
                                 16000);
        throw EDatabaseError(QStringLiteral("ORA-12154: não foi possível abrir o banco de dados "
                                            "\"%1\" (%2)")
                                 .arg(FPath, detail),
                             12154);
    }
}

} // namespace orlex::engine::session
