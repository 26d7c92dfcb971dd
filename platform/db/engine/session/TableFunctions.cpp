// The table functions of the routine registry (Routine::Rows) as SQLite's eponymous virtual
// tables: "PKG.F"(a, b) in a FROM is the function's rows for those arguments. The arguments are
// the table's hidden columns ORA$ARG1 .. ORA$ARGn, which SQLite fills from the call's values
// in order; one not given is a parameter left out, and reaches the routine as NULL (the
// translator has already put a declared default in its place).
#include "platform/db/engine/session/ConnectionImpl.h"

#include "platform/db/engine/functions/Values.h"

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace orlex::engine::session {

namespace {

struct FunctionTable {
    sqlite3_vtab Base{};
    ConnectionImpl *Conn = nullptr;
    QString Name;
    int Columns = 0; // the function's own columns; the arguments follow them
    int Args = 0;
};

struct FunctionCursor {
    sqlite3_vtab_cursor Base{};
    QVector<QVector<QVariant>> Rows;
    QVector<QVariant> Args;
    qsizetype At = 0;
};

FunctionTable *TableOf(sqlite3_vtab *vtab)
{
    return reinterpret_cast<FunctionTable *>(vtab);
}

FunctionCursor *CursorOf(sqlite3_vtab_cursor *cursor)
{
    return reinterpret_cast<FunctionCursor *>(cursor);
}

const char *DeclaredType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
        return "INTEGER";
    case FieldKind::String:
        return "VARCHAR2(4000)";
    case FieldKind::Memo:
        return "CLOB";
    case FieldKind::Date:
        return "DATE";
    case FieldKind::Blob:
        return "BLOB";
    default:
        return "NUMBER";
    }
}

void SetError(sqlite3_vtab *vtab, const QString &message)
{
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
}

int Connect(sqlite3 *db, void *aux, int, const char *const *argv, sqlite3_vtab **out, char **err)
{
    auto *conn = static_cast<ConnectionImpl *>(aux);
    const QString name = QString::fromUtf8(argv[0]);
    const Routine *r = RoutineRegistry::Instance().Find(name);
    if (!r || !r->Rows) {
        *err = sqlite3_mprintf("ORA-00904: %s: invalid identifier", argv[0]);
        return SQLITE_ERROR;
    }
    QStringList columns;
    for (int c = 0; c < r->Columns.size(); ++c)
        columns << u'"' + r->Columns[c].toUpper() + QStringLiteral("\" ") +
                       QLatin1String(DeclaredType(r->ColumnKinds.value(c)));
    for (int a = 1; a <= r->MaxArgs; ++a)
        columns << QStringLiteral("\"ORA$ARG%1\" HIDDEN").arg(a);
    const QByteArray ddl =
        (QStringLiteral("CREATE TABLE x(") + columns.join(QStringLiteral(", ")) + u')').toUtf8();
    const int rc = sqlite3_declare_vtab(db, ddl.constData());
    if (rc != SQLITE_OK)
        return rc;
    auto table = std::make_unique<FunctionTable>();
    table->Conn = conn;
    table->Name = r->Name;
    table->Columns = int(r->Columns.size());
    table->Args = r->MaxArgs;
    *out = &table.release()->Base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab *vtab)
{
    delete TableOf(vtab);
    return SQLITE_OK;
}

// Every argument given must be known before the rows are read (an argument correlated with a
// table of the FROM waits for its row); idxNum marks the arguments given, whose values come
// to Filter in argument order.
int BestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info)
{
    const FunctionTable *t = TableOf(vtab);
    std::vector<int> chosen(size_t(t->Args), -1); // the constraint that gives each argument
    int given = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        const int arg = c.iColumn - t->Columns;
        if (arg < 0 || arg >= t->Args || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        given |= 1 << arg;
        if (c.usable && chosen[size_t(arg)] < 0)
            chosen[size_t(arg)] = i;
    }
    int n = 0;
    for (int arg = 0; arg < t->Args; ++arg) {
        if (!(given & (1 << arg)))
            continue;
        const int i = chosen[size_t(arg)];
        if (i < 0)
            return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = ++n;
        info->aConstraintUsage[i].omit = 1;
    }
    info->idxNum = given;
    info->estimatedCost = 10;
    info->estimatedRows = 10;
    return SQLITE_OK;
}

int Open(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    *out = &(new FunctionCursor)->Base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor *cursor)
{
    delete CursorOf(cursor);
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor *cursor, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    FunctionCursor *c = CursorOf(cursor);
    FunctionTable *t = TableOf(cursor->pVtab);
    c->Args = QVector<QVariant>(t->Args);
    int v = 0;
    for (int arg = 0; arg < t->Args && v < argc; ++arg)
        if (idxNum & (1 << arg))
            c->Args[arg] = functions::ValueVariant(argv[v++]);
    c->Rows.clear();
    c->At = 0;
    const Routine *r = RoutineRegistry::Instance().Find(t->Name);
    if (!r || !r->Rows) {
        SetError(cursor->pVtab, QStringLiteral("ORA-00904: %1: invalid identifier").arg(t->Name));
        return SQLITE_ERROR;
    }
    QVector<QVariant> args = c->Args;
    try {
        t->Conn->RefuseWritingRoutine(*r);
        c->Rows = r->Rows(*t->Conn, args);
    } catch (const EDatabaseError &e) {
        t->Conn->SetPendingException(std::current_exception());
        SetError(cursor->pVtab, e.Message());
        return SQLITE_ERROR;
    } catch (...) {
        t->Conn->SetPendingException(std::current_exception());
        SetError(cursor->pVtab, QStringLiteral("routine failed"));
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor *cursor)
{
    ++CursorOf(cursor)->At;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor *cursor)
{
    const FunctionCursor *c = CursorOf(cursor);
    return c->At >= c->Rows.size();
}

int Column(sqlite3_vtab_cursor *cursor, sqlite3_context *ctx, int column)
{
    const FunctionCursor *c = CursorOf(cursor);
    const FunctionTable *t = TableOf(cursor->pVtab);
    if (column >= t->Columns)
        functions::ResultVariant(ctx, c->Args.value(column - t->Columns));
    else
        functions::ResultVariant(ctx, c->Rows[c->At].value(column));
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor *cursor, sqlite3_int64 *rowid)
{
    *rowid = CursorOf(cursor)->At + 1;
    return SQLITE_OK;
}

const sqlite3_module &Module()
{
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        m.iVersion = 0;
        m.xCreate = nullptr; // eponymous only: no CREATE VIRTUAL TABLE of it
        m.xConnect = Connect;
        m.xBestIndex = BestIndex;
        m.xDisconnect = Disconnect;
        m.xOpen = Open;
        m.xClose = Close;
        m.xFilter = Filter;
        m.xNext = Next;
        m.xEof = Eof;
        m.xColumn = Column;
        m.xRowid = Rowid;
        return m;
    }();
    return module;
}

} // namespace

void ConnectionImpl::EnsureTableFunction(const QString &name)
{
    if (FTableFunctions.contains(name))
        return;
    const QByteArray b = name.toUtf8();
    const int rc = sqlite3_create_module_v2(FDb, b.constData(), &Module(), this, nullptr);
    if (rc != SQLITE_OK)
        Raise(rc, name);
    FTableFunctions.insert(name);
}

} // namespace orlex::engine::session
