// Preparing: the translations and their prepared statements, reused by text, and the kinds of
// the columns they read.

#include "platform/db/engine/session/ConnectionImpl.h"
#include "platform/db/engine/session/StatementImpl.h"

#include "platform/db/engine/Catalog.h"

#include <QRegularExpression>

namespace orlex::engine::session {

namespace {

// Whether the rows of a query may be read a second time: the engine's window road
// (OuterWindows.h) leaves some runs to SQLite after it read the rows once. Not with sequence
// numbers or with a routine that commits or is no function.
bool MayReadTwice(const QString &sql)
{
    // The text is the translated SQL, where a sequence draw shows as ORA_NEXTVAL. A second reading
    // would draw the numbers again and leave a gap.
    if (sql.contains(QLatin1String("ORA_NEXTVAL")))
        return false;
    static const QRegularExpression call(QStringLiteral("ORA_CALL\\('([^']*)'"));
    for (auto it = call.globalMatch(sql); it.hasNext();) {
        // A routine the registry does not know is refused like one that commits, since nothing
        // tells what a second call of it would do.
        const Routine *r = RoutineRegistry::Instance().Find(it.next().captured(1));
        if (!r || r->Commits || !r->IsFunction)
            return false;
    }
    return true;
}

} // namespace

// Goes by the leading word of the declared type, so a length or precision may follow. NUMBER(10)
// gives Integer, NUMBER(10,2) Float and VARCHAR2(30) String with size 30. Size stays 0 for kinds
// other than String, and a null, empty or unlisted type gives Unknown.
FieldKind KindOfDecl(const char *decl, int &size)
{
    size = 0;
    if (!decl || !*decl)
        return FieldKind::Unknown;
    const QString d = QString::fromUtf8(decl).trimmed().toUpper();
    // Reads the numbers in parentheses. Without parentheses both stay -1, which tells a bare
    // NUMBER from one with a precision; a precision without a scale gets scale 0.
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
        // A type without a length arrives as -1 and is reported as 0, no known size.
        size = p > 0 ? p : 0;
        return FieldKind::String;
    }
    if (d.startsWith(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIMESTAMP")))
        return FieldKind::Date;
    // LONG RAW and LONG are compared whole, so neither takes the kind of the other.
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
        // A whole number of up to 18 digits fits a signed 64-bit integer. NUMBER(18) is Integer;
        // NUMBER(19), NUMBER(*,0) with its precision of 38 and a bare NUMBER with -1 are Float.
        return p > 0 && p <= 18 && s == 0 ? FieldKind::Integer : FieldKind::Float;
    }
    if (d.startsWith(QLatin1String("FLOAT")) || d.startsWith(QLatin1String("REAL")) ||
        d.startsWith(QLatin1String("DOUBLE")))
        return FieldKind::Float;
    return FieldKind::Unknown;
}

// The columns of a table ("S.T", or "S.T@LINK" of a linked database): their declared kinds
// and the blank-padded ones.
const ConnectionImpl::TableColumns &ConnectionImpl::ColumnsOf(const QString &table)
{
    // Each table text is looked up once and then kept, also when it has no columns or the lookup
    // fails. The reference returned points into this cache, so use it before asking for another
    // table.
    auto it = FColumnKinds.find(table);
    if (it == FColumnKinds.end()) {
        TableColumns columns;
        sqlite3_stmt *st = nullptr;
        // Without a link, at is -1 and left(-1) is the whole name. "S.T@LINK" splits into the
        // table S.T and the schema @LINK.
        const qsizetype at = table.indexOf(u'@');
        const QByteArray t = table.left(at).toUtf8();
        // a link not attached yet reads the local table of the name: the same DDL
        const bool linked = at >= 0 && FLinks.contains(table.mid(at + 1));
        const QByteArray schema = linked ? (u'@' + table.mid(at + 1)).toUtf8() : QByteArray();
        // The table function form takes the name as a bound value, so S.T is looked up as one name
        // with the dot in it and needs no quoting.
        if (sqlite3_prepare_v2(FDb,
                               linked ? "SELECT name, type FROM pragma_table_info(?1, ?2)"
                                      : "SELECT name, type FROM pragma_table_info(?1)",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            if (linked)
                sqlite3_bind_text(st, 2, schema.constData(), int(schema.size()), SQLITE_TRANSIENT);
            // Takes CHAR, CHAR(10) and NCHAR(10) but not VARCHAR2(10), which has no fixed width,
            // because the pattern is tied to the start of the type.
            static const QRegularExpression padded(QStringLiteral("^N?CHAR\\s*(\\(|$)"));
            while (sqlite3_step(st) == SQLITE_ROW) {
                int size = 0;
                const QString name =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                        .toUpper();
                const char *type = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
                columns.Kinds.insert(name, KindOfDecl(type, size));
                if (padded.match(QString::fromUtf8(type).trimmed().toUpper()).hasMatch())
                    columns.Padded.insert(name);
            }
        }
        // Also reached when the prepare failed: finalizing a null statement does nothing.
        sqlite3_finalize(st);
        it = FColumnKinds.insert(table, columns);
    }
    return *it;
}

FieldKind ConnectionImpl::ColumnKindOf(const QString &table, const QString &column)
{
    // Names are stored in upper case and compared exactly, so the column must come in upper case;
    // an unknown one gives Unknown.
    return ColumnsOf(table).Kinds.value(column, FieldKind::Unknown);
}

bool ConnectionImpl::PaddedColumnOf(const QString &table, const QString &column)
{
    return ColumnsOf(table).Padded.contains(column);
}

sqlite3_stmt *ConnectionImpl::PrepareSqlite(const QString &sql, bool persistent)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray b = sql.toUtf8();
    const char *tail = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and run many times, as
    // those of the cache are.
    const int rc = sqlite3_prepare_v3(FDb, b.constData(), int(b.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Raise(rc, sql);
    }
    // SQLite compiles the first statement only and points tail behind it. Blanks and semicolons
    // may follow, so "SELECT 1; " passes, while "SELECT 1; SELECT 2" is refused instead of losing
    // its second half.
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

std::shared_ptr<Statement> ConnectionImpl::PrepareIn(const QString &sql, const QString &link)
{
    // The entry holds what all statements of one text share: the translation, the window plan and
    // the idle SQLite statements. It is found by key or built here, and the new StatementImpl
    // keeps it alive.
    std::shared_ptr<CacheEntry> entry;
    // a statement run over a link is another translation of the same text
    const QString key = link.isEmpty() ? sql : u'@' + link + u'\n' + sql;
    auto it = FCache.constFind(key);
    bool fresh = false;
    if (it != FCache.constEnd())
        entry = *it;
    else {
        entry = std::make_shared<CacheEntry>();
        entry->Tr = Translate(sql, FResolver, link, FPadded);
        // Refused straight after the translation, before a link is attached or anything is cached.
        if (!link.isEmpty() && entry->Tr.StatementKind == Translation::Kind::Ddl)
            throw EDatabaseError(QStringLiteral("ORA-02021: DDL operations are not allowed on a "
                                                "remote database (database link %1)")
                                     .arg(link),
                                 2021);
        // SQLite resolves names while it compiles, so the linked databases and table functions
        // must be in place before PrepareSqlite.
        for (const QString &l : entry->Tr.Links)
            EnsureLink(l);
        for (const QString &f : entry->Tr.TableFunctions)
            EnsureTableFunction(f);
        if (link.isEmpty() && entry->Tr.StatementKind == Translation::Kind::Query &&
            MayReadTwice(entry->Tr.Sql))
            entry->Windows = PlanOuterWindows(entry->Tr.Sql);
        // A text marked after this point gets the flag through MarkReadOnlyText, which goes over
        // the cached entries.
        entry->ReadOnlyRun = link.isEmpty() && IsReadOnlyText(sql);
        fresh = true;
    }
    sqlite3_stmt *stmt = nullptr;
    const auto kind = entry->Tr.StatementKind;
    if (kind == Translation::Kind::Query || kind == Translation::Kind::Dml) {
        // A statement is taken out of the idle list while in use, so two open statements of the
        // same text do not share a cursor.
        if (!entry->Idle.empty()) {
            stmt = entry->Idle.back();
            entry->Idle.pop_back();
        } else {
            try {
                stmt = PrepareSqlite(entry->Tr.Sql, true);
            } catch (const EDatabaseError &e) {
                // Only a missing table (942) earns a second try. Other errors, and a failure of
                // the second try, go to the caller.
                if (e.ErrorCode() != 942)
                    throw;
                // a session-private table declared by another connection since we opened
                const bool setup = FEngineSetup;
                // Authorize lets everything through while this is set; without it a read-only run
                // would refuse the CREATE statements. The former value is put back because setup
                // may already be on.
                FEngineSetup = true;
                CreateSessionTables(FDb);
                FEngineSetup = setup;
                FDeleteRows = DeleteRowsTables(FDb);
                stmt = PrepareSqlite(entry->Tr.Sql, true);
            }
        }
    }
    // a SET ROLE text holds a password: it is not kept
    if (fresh && kind != Translation::Kind::Ddl && kind != Translation::Kind::SetRole) {
        // A full cache is emptied whole. Statements still open keep their entry through the shared
        // pointer, and Alive tells them that their SQLite statements have no cache to go back to.
        if (FCache.size() >= kCacheLimit) {
            for (auto &e : FCache) {
                e->Alive = false;
                e->DropIdle();
            }
            FCache.clear();
        }
        // Inserted after the compile, so a text that fails to translate or compile leaves no entry
        // behind.
        FCache.insert(key, entry);
    }
    // Blocks, DDL, COMMIT, ROLLBACK and SET ROLE get a null stmt: StatementImpl carries them out
    // itself.
    return std::make_shared<StatementImpl>(
        std::static_pointer_cast<ConnectionImpl>(shared_from_this()), entry, stmt, link);
}

} // namespace orlex::engine::session
