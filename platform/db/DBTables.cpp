#include "platform/db/DBTables.h"

#include "platform/db/RowConflicts.h"
#include "platform/db/SqlParams.h"
#include "platform/db/engine/Access.h"
#include "platform/db/engine/OuterWindows.h"
#include "platform/db/engine/SqliteAccess.h"

#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

using orlex::db::DatabaseError;
using orlex::engine::FieldKind;

namespace {

std::vector<TDatabase *> &Databases()
{
    static std::vector<TDatabase *> list;
    return list;
}

// A parameter value as the engine binds it: dates as TDateTime days, Booleans as 0/1.
QVariant ToEngine(const TParam &p)
{
    return orlex::db::EngineValue(p.Value());
}

TFieldType TypeOfKind(FieldKind kind, const QVariant &firstValue)
{
    switch (kind) {
    case FieldKind::Integer:
        return ftInteger;
    case FieldKind::Float:
        return ftFloat;
    case FieldKind::String:
        return ftString;
    case FieldKind::Memo:
        return ftMemo;
    case FieldKind::Date:
        return ftDateTime;
    case FieldKind::Blob:
        return ftBlob;
    case FieldKind::Unknown:
        break;
    }
    switch (firstValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return ftInteger;
    case QMetaType::Double:
        return ftFloat;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftString;
    }
}

} // namespace

// ---- TDatabase ----------------------------------------------------------------------------

TDatabase::TDatabase(TComponent *owner) : TComponent(owner)
{
    Databases().push_back(this);
}

TDatabase::~TDatabase()
{
    CloseDataSets();
    for (TDBDataSet *ds : FDataSets)
        ds->FDatabase = nullptr;
    auto &list = Databases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TDatabase *TDatabase::Find(const QString &databaseName)
{
    for (TDatabase *db : Databases())
        if (!databaseName.isEmpty() &&
            db->FDatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void TDatabase::SetDatabaseName(const QString &name)
{
    if (Connected() && name != FDatabaseName)
        DatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    FDatabaseName = name;
}

void TDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

// Connects by itself to the file named in Params (PATH), as the user USER NAME when one is
// given, proved by PASSWORD; AfterConnect runs. When the logon or AfterConnect fails the
// connection is dropped again and its error raised.
void TDatabase::Open()
{
    if (Connected())
        return;
    if (BeforeConnect)
        BeforeConnect(this);
    QString path = FParams.Values(QStringLiteral("PATH"));
    if (path.isEmpty())
        path = FParams.Values(QStringLiteral("DATABASE NAME"));
    if (path.isEmpty())
        DatabaseError(QStringLiteral("Database '%1' has no PATH parameter").arg(FDatabaseName));
    FHandle = orlex::engine::Connection::Open(path);
    // A failed logon or AfterConnect leaves the database closed.
    TScopeExit closeUnlessConnected([this] { FHandle.reset(); });
    const QString user = FParams.Values(QStringLiteral("USER NAME"));
    if (!user.isEmpty())
        orlex::engine::Logon(*FHandle, user, FParams.Values(QStringLiteral("PASSWORD")));
    if (AfterConnect)
        AfterConnect(this);
    closeUnlessConnected.Dismiss();
}

void TDatabase::Close()
{
    if (!Connected())
        return;
    CloseDataSets();
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    FHandle.reset();
    if (AfterDisconnect)
        AfterDisconnect(this);
}

void TDatabase::SetHandle(std::shared_ptr<orlex::engine::Connection> handle)
{
    if (handle == FHandle)
        return;
    if (FHandle) {
        CloseDataSets();
        FHandle.reset();
    }
    FHandle = std::move(handle);
}

void TDatabase::CheckConnected() const
{
    if (!FHandle)
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed database"));
}

void TDatabase::StartTransaction()
{
    CheckConnected();
    FHandle->StartTransaction();
}

void TDatabase::Commit()
{
    CheckConnected();
    FHandle->Commit();
}

void TDatabase::Rollback()
{
    CheckConnected();
    FHandle->Rollback();
}

bool TDatabase::InTransaction() const
{
    return FHandle && FHandle->InTransaction();
}

void TDatabase::CloseDataSets()
{
    while (!FDataSets.empty()) {
        TDBDataSet *ds = FDataSets.back();
        ds->Close(); // leaves the list
        if (!FDataSets.empty() && FDataSets.back() == ds)
            FDataSets.pop_back();
    }
}

// ---- TDBDataSet ---------------------------------------------------------------------------

TDBDataSet::TDBDataSet(TComponent *owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet()
{
    if (FDatabase) {
        auto &l = FDatabase->FDataSets;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
}

void TDBDataSet::SetDatabaseName(const QString &name)
{
    CheckInactive();
    FDatabaseName = name;
}

TDatabase *TDBDataSet::Database() const
{
    if (FDatabase)
        return FDatabase;
    TDatabase *db = TDatabase::Find(FDatabaseName);
    if (!db)
        DatabaseError(QStringLiteral("Unknown database: '%1'").arg(FDatabaseName));
    return db;
}

void TDBDataSet::CheckActivate()
{
    TDatabase *db = Database();
    if (!db->Connected())
        db->Open();
    FDatabase = db;
    db->FDataSets.push_back(this);
}

void TDBDataSet::InternalClose()
{
    if (FDatabase) {
        auto &l = FDatabase->FDataSets;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
        FDatabase = nullptr;
    }
}

std::shared_ptr<orlex::engine::Connection> TDBDataSet::Connection() const
{
    TDatabase *db = Database();
    if (!db->Connected())
        db->Open();
    return db->Handle();
}

void TDBDataSet::SetCachedUpdates(bool cached)
{
    if (cached == FCachedUpdates)
        return;
    if (!cached && Active() && UpdatesPending())
        DatabaseError(QStringLiteral("Cannot turn cached updates off with updates pending"));
    if (!cached && Active())
        CommitCache();
    FCachedUpdates = cached;
}

void TDBDataSet::SetUpdateObject(TUpdateSQL *updateObject)
{
    if (FUpdateObject)
        RemoveFreeNotification(FUpdateObject);
    FUpdateObject = updateObject;
    if (FUpdateObject) {
        FUpdateObject->SetDataSet(this);
        FreeNotification(FUpdateObject);
    }
}

void TDBDataSet::Notification(TComponent *component, TOperation operation)
{
    TDataSet::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FUpdateObject)
        FUpdateObject = nullptr;
}

void TDBDataSet::ApplyChange(TUpdateKind kind)
{
    if (FUpdateObject) {
        FUpdateObject->SetDataSet(this);
        FUpdateObject->Apply(kind);
        return;
    }
    if (!ApplyLive(kind))
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// One cached change, through OnUpdateRecord (which says what it did), else the update
// object or the live statements; OnUpdateError may skip, retry or abort a failed one.
void TDBDataSet::ApplyEntry(int rowIndex, TUpdateKind kind)
{
    for (;;) {
        TUpdateAction action = uaFail;
        try {
            WithActiveEntry(rowIndex, [&] {
                if (OnUpdateRecord) {
                    OnUpdateRecord(this, kind, action);
                } else {
                    ApplyChange(kind);
                    action = uaApplied;
                }
            });
        } catch (EDatabaseError &e) {
            if (!OnUpdateError)
                throw;
            action = uaFail;
            WithActiveEntry(rowIndex, [&] { OnUpdateError(this, e, kind, action); });
            if (action == uaFail)
                throw;
        }
        switch (action) {
        case uaApplied:
        case uaSkip:
            return;
        case uaRetry:
            continue;
        case uaAbort:
            Abort();
        case uaFail:
            DatabaseError(QStringLiteral("Update failed"));
        }
    }
}

// How the first change an apply writes names its row; "as alterações pendentes" when it
// cannot be told.
QString TDBDataSet::FirstChangeName()
{
    QString name;
    for (TUpdateStatus status : {usDeleted, usModified, usInserted})
        for (size_t i = 0; i < FRows.size() && name.isEmpty(); ++i)
            if (FRows[i].Status() == status) {
                const TUpdateKind kind = status == usDeleted    ? ukDelete
                                         : status == usModified ? ukModify
                                                                : ukInsert;
                try {
                    WithActiveEntry(int(i), [&] { name = ChangeName(kind); });
                } catch (const Exception &) {
                    return QStringLiteral("as alterações pendentes");
                }
                if (name.isEmpty())
                    return QStringLiteral("as alterações pendentes");
            }
    return name.isEmpty() ? QStringLiteral("as alterações pendentes") : name;
}

QString TDBDataSet::ChangeName(TUpdateKind kind)
{
    if (OnUpdateRecord || !FUpdateObject)
        return QString();
    FUpdateObject->SetDataSet(this);
    return FUpdateObject->RowName(kind);
}

void TDBDataSet::ApplyUpdates()
{
    CheckActive();
    ReadAllRows();
    if (!FCachedUpdates)
        DatabaseError(QStringLiteral("Cached updates are not enabled"));
    CheckBrowseMode();
    if (!UpdatesPending())
        return;
    TDatabase *db = Database();
    auto conn = Connection();
    const bool own = !conn->InTransaction();
    if (own)
        db->StartTransaction();
    else {
        // the open transaction's write lock first, so that the savepoint is inside it
        try {
            conn->LockForWrite();
        } catch (const EDatabaseError &e) {
            orlex::db::RaiseLockFailure(e, *conn, FirstChangeName());
            throw;
        }
        conn->Savepoint(QStringLiteral("orlex_apply_updates"));
    }
    // A failure undoes every entry written: the own transaction rolled back, or the open one
    // taken back to before the first entry.
    TScopeExit undo([&] {
        if (own) {
            if (conn->InTransaction())
                db->Rollback();
        } else if (conn->InTransaction()) {
            conn->RollbackToSavepoint(QStringLiteral("orlex_apply_updates"));
            conn->ReleaseSavepoint(QStringLiteral("orlex_apply_updates"));
        }
    });
    // Deletes first, so a key given up by one row may be taken by another.
    for (TUpdateStatus status : {usDeleted, usModified, usInserted})
        for (size_t i = 0; i < FRows.size(); ++i)
            if (FRows[i].Status() == status)
                ApplyEntry(int(i), status == usDeleted    ? ukDelete
                                   : status == usModified ? ukModify
                                                          : ukInsert);
    undo.Dismiss();
    if (own)
        db->Commit();
    else
        conn->ReleaseSavepoint(QStringLiteral("orlex_apply_updates"));
}

void TDBDataSet::CommitUpdates()
{
    CheckActive();
    CommitCache();
    DataEvent(deDataSetChange);
}

void TDBDataSet::CancelUpdates()
{
    CheckActive();
    CancelCache();
}

void TDBDataSet::RevertRecord()
{
    CheckActive();
    RevertCurrent();
}

// ---- TQuery -------------------------------------------------------------------------------

// The query left open after the first rows (SetReadOnDemand): the same statement stepped on,
// each row written as InternalOpen writes it.
struct TQuery::KeptRows {
    std::shared_ptr<orlex::engine::Statement> Stmt;
    sqlite3_stmt *Raw = nullptr;
    std::vector<int> ColumnOf;
    std::vector<orlex::db::SlotKind> Kinds;
    std::shared_ptr<orlex::engine::Connection> Conn;
};

TQuery::TQuery(TComponent *owner) : TDBDataSet(owner)
{
    FSQL.OnChange = [this](TObject *) { SQLChanged(); };
}

TQuery::~TQuery()
{
    FSQL.OnChange = nullptr;
    BeforeClose = AfterClose = nullptr; // the owner's handlers may be gone already
    Close();
}

void TQuery::SQLChanged()
{
    Close();
    Unprepare();
    if (!FParamCheck)
        return;
    TParams old;
    old.Assign(FParams);
    FParams.Clear();
    for (const orlex::db::ParsedParam &p : orlex::db::ParseSqlParams(FSQL.Text()))
        FParams.CreateParam(ftUnknown, p.Name, p.Output ? ptOutput : ptUnknown);
    FParams.AssignValues(old);
}

void TQuery::Prepare()
{
    if (FPrepared)
        return;
    if (FSQL.Count() == 0 || FSQL.Text().trimmed().isEmpty())
        DatabaseError(QStringLiteral("No SQL statement available"));
    auto conn = Connection();
    FStmt = conn->Prepare(Text());
    FStmtConnection = conn.get();
    FPrepared = true;
}

void TQuery::Unprepare()
{
    FStmt.reset();
    FStmtConnection = nullptr;
    FPrepared = false;
}

std::shared_ptr<orlex::engine::Statement> TQuery::Statement()
{
    if (FPrepared && FStmtConnection != Connection().get())
        Unprepare(); // the database was attached to another session since
    Prepare();
    return FStmt;
}

// Binds every parameter the statement names. A parameter without a value takes the master's
// field of its name; with neither, the statement does not run.
void TQuery::BindParams(orlex::engine::Statement &stmt)
{
    stmt.ClearBindings();
    TDataSet *master = DataSource() ? DataSource()->DataSet() : nullptr;
    for (const QString &name : stmt.ParamNames()) {
        TParam *p = FParams.FindParam(name);
        if (!p)
            DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
        if (p->Bound()) {
            stmt.Bind(name, ToEngine(*p));
            continue;
        }
        if (master && master->Active()) {
            if (TField *f = master->FindField(name)) {
                TParam tmp;
                tmp.AssignField(f);
                stmt.Bind(name, ToEngine(tmp));
                continue;
            }
        } else if (master) {
            // A closed master has no row: the detail is empty until the master opens.
            stmt.Bind(name, QVariant());
            continue;
        }
        if (p->ParamType() == ptOutput || p->ParamType() == ptResult) {
            stmt.Bind(name, QVariant());
            continue;
        }
        DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
    }
}

QVariantList TQuery::MasterKey() const
{
    QVariantList key;
    const TDataSet *master = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!master || !master->Active())
        return key;
    for (int i = 0; i < FParams.Count(); ++i) {
        const TParam *p = FParams.Items(i);
        if (p->Bound())
            continue;
        if (const TField *f = master->FindField(p->Name()))
            key.append(f->AsVariant());
    }
    return key;
}

namespace {

// The typed accessors of a query statement, read straight from its SQLite statement (see
// SqliteRows::RowStatement): an empty text is NULL, as the statement's IsNull has it.
struct SqliteColumns {
    sqlite3_stmt *S;
    bool IsNull(int c) const
    {
        const int t = sqlite3_column_type(S, c);
        return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_column_bytes(S, c) == 0);
    }
    int64_t ValueInt64(int c) const { return sqlite3_column_int64(S, c); }
    double ValueDouble(int c) const { return sqlite3_column_double(S, c); }
    bool ValueUtf8(int c, const char *&data, int &size) const
    {
        data = reinterpret_cast<const char *>(sqlite3_column_text(S, c));
        size = data ? sqlite3_column_bytes(S, c) : 0;
        return true;
    }
    QString ValueText(int c) const
    {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(S, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(S, c)) : QString();
    }
    QByteArray ValueBlob(int c) const
    {
        const void *p = sqlite3_column_blob(S, c);
        return p ? QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(S, c))
                 : QByteArray();
    }
};

// The same accessors over the rows of the engine's window road (SqliteRows::WindowRows).
struct WindowColumns {
    const orlex::engine::OuterWindowRows *R;
    bool IsNull(int c) const { return R->IsNullOrEmpty(c); }
    int64_t ValueInt64(int c) const { return R->Int64(c); }
    double ValueDouble(int c) const { return R->Double(c); }
    // ValueInt64 and whether the value is not NULL, with one look at the type for NULL
    bool Int(int c, int64_t &v) const
    {
        if (R->Type(c) == SQLITE_NULL) {
            v = 0;
            return false;
        }
        v = R->Int64(c);
        return v != 0 || !IsNull(c);
    }
    // ValueDouble and whether the value is not NULL, likewise
    bool Float(int c, double &v) const
    {
        if (R->Type(c) == SQLITE_NULL) {
            v = 0;
            return false;
        }
        v = R->Double(c);
        return v != 0 || !IsNull(c);
    }
    bool ValueUtf8(int c, const char *&data, int &size) const
    {
        data = R->Bytes(c, size);
        return true;
    }
    QString ValueText(int c) const
    {
        int size = 0;
        const char *p = R->Bytes(c, size);
        return p ? QString::fromUtf8(p, size) : QString();
    }
    QByteArray ValueBlob(int c) const
    {
        int size = 0;
        const char *p = R->Bytes(c, size);
        return p ? QByteArray(p, size) : QByteArray();
    }
};

// A column's integer or real and whether it is not NULL (NULL reads as 0: only a 0 needs the
// question whether it was NULL), through the reader's own call for both where it has one.
template <class In> bool IntOf(const In &in, int c, int64_t &v)
{
    if constexpr (requires { in.Int(c, v); })
        return in.Int(c, v);
    else {
        v = in.ValueInt64(c);
        return v != 0 || !in.IsNull(c);
    }
}
template <class In> bool FloatOf(const In &in, int c, double &v)
{
    if constexpr (requires { in.Float(c, v); })
        return in.Float(c, v);
    else {
        v = in.ValueDouble(c);
        return v != 0 || !in.IsNull(c);
    }
}

// Writes the current row's values through RowWriter or RowArena (same calls), read through
// the statement's accessors or straight from its SQLite statement (same values): slot s takes
// column columnOf[s] as kinds[s].
template <class Out, class In>
void FillRow(Out &out, const In &in, const std::vector<int> &columnOf,
             const std::vector<orlex::db::SlotKind> &kinds)
{
    const int slotCount = int(columnOf.size());
    for (int s = 0; s < slotCount; ++s) {
        const int c = columnOf[size_t(s)];
        switch (kinds[size_t(s)]) {
        case orlex::db::SlotKind::Int:
            if (int64_t v; IntOf(in, c, v))
                out.PutInt(s, v);
            else
                out.PutNull(s);
            break;
        case orlex::db::SlotKind::Float:
            if (double v; FloatOf(in, c, v))
                out.PutFloat(s, v);
            else
                out.PutNull(s);
            break;
        case orlex::db::SlotKind::Text: { // NULL and '' both come back empty
            const char *utf8 = nullptr;
            int size = 0;
            if (in.ValueUtf8(c, utf8, size)) { // the bytes as they are: no QString
                if (size > 0)
                    out.PutUtf8(s, utf8, size);
                else
                    out.PutNull(s);
                break;
            }
            const QString text = in.ValueText(c);
            if (!text.isEmpty())
                out.PutText(s, text);
            else
                out.PutNull(s);
            break;
        }
        case orlex::db::SlotKind::Bytes: {
            const QByteArray bytes = in.ValueBlob(c);
            if (!bytes.isEmpty())
                out.PutBytes(s, bytes);
            else
                out.PutNull(s);
            break;
        }
        }
    }
}

} // namespace

void TQuery::InternalOpen()
{
    StopKept(); // a reopen (Refresh) starts the statement again
    auto stmt = Statement();
    BindParams(*stmt);
    FMasterKey = MasterKey();
    if (!stmt->IsQuery())
        DatabaseError(QStringLiteral("The statement returns no rows: use ExecSQL"));
    struct ResetOnExit {
        orlex::engine::Statement &S;
        bool Kept = false; // left open for the rows read on demand
        ~ResetOnExit()
        {
            if (!Kept)
                S.Reset();
        }
    } reset{*stmt};

    bool row = stmt->Step();
    FieldDefs().Clear();
    const int columns = stmt->ColumnCount();
    for (int c = 0; c < columns; ++c) {
        QString name = stmt->ColumnName(c);
        for (int k = 1; FieldDefs().IndexOf(name) >= 0; ++k)
            name = stmt->ColumnName(c) + u'_' + QString::number(k);
        const QVariant first = row ? stmt->Value(c) : QVariant();
        FieldDefs().Add(name, TypeOfKind(stmt->ColumnKind(c), first), stmt->ColumnSize(c),
                        stmt->ColumnNotNull(c));
    }
    BindFields();

    const orlex::db::RowLayout &layout = DataLayout();
    std::vector<int> columnOf;
    std::vector<orlex::db::SlotKind> kinds;
    for (TField *f : DataFields()) {
        columnOf.push_back(f->FieldNo() - 1);
        kinds.push_back(layout.Kind(int(kinds.size())));
    }
    orlex::db::RowArena &arena = Arena();
    const int slotCount = int(columnOf.size());
    const auto fill = [&](auto &out, auto &in) { FillRow(out, in, columnOf, kinds); };
    const auto fetch = [&](auto &in) {
        orlex::db::RowWriter writer(arena, layout);
        for (; row; row = stmt->Step()) {
            writer.Begin();
            fill(writer, in);
            orlex::db::RowView fetched;
            if (!writer.Finish(fetched)) { // a row of 32 KB or more
                arena.Begin(layout);
                fill(arena, in);
                fetched = arena.Finish();
                writer.Resume();
            }
            AddFetchedRow(fetched);
        }
    };
    // the embedded engine's rows are read where it holds them; any other statement's through
    // its accessors (the same values)
    const orlex::engine::SqliteRows *sqlite = orlex::engine::SqliteRowsOf(*stmt);
    if (sqlite3_stmt *raw = sqlite ? sqlite->RowStatement() : nullptr) {
        SqliteColumns in{raw};
        if (FReadOnDemand && row && !Filtered() && !OnFilterRecord && SortFields().isEmpty() &&
            !DataSource()) {
            // the first rows now; the statement stays on the last of them
            orlex::db::RowWriter writer(arena, layout);
            for (int n = 0;;) {
                writer.Begin();
                fill(writer, in);
                orlex::db::RowView fetched;
                if (!writer.Finish(fetched)) {
                    arena.Begin(layout);
                    fill(arena, in);
                    fetched = arena.Finish();
                    writer.Resume();
                }
                AddFetchedRow(fetched);
                if (++n >= ReadOnDemandFirstRows)
                    break;
                if (!(row = stmt->Step()))
                    return;
            }
            std::shared_ptr<orlex::engine::Connection> connection = Connection();
            auto kept = std::make_unique<KeptRows>();
            kept->Stmt = stmt;
            kept->Raw = raw;
            kept->ColumnOf = columnOf;
            kept->Kinds = kinds;
            kept->Conn = connection;
            if (connection && connection->KeepReading(this, [this] { ReadAllRows(); })) {
                FKept = std::move(kept);
                reset.Kept = true;
                SetMoreRows(true);
                return;
            }
            row = stmt->Step(); // kept nowhere: the others now
        }
        fetch(in);
    } else if (orlex::engine::OuterWindowRows *rows = sqlite ? sqlite->WindowRows() : nullptr) {
        // rows written as this data set writes them are taken as they are, with their memory
        bool identity = slotCount == columns;
        for (int k = 0; identity && k < slotCount; ++k)
            identity = columnOf[size_t(k)] == k;
        if (row && identity && rows->PackedAs(kinds)) {
            FRows.reserve(rows->RowCount());
            std::vector<char *> blocks;
            std::vector<std::pair<char *, size_t>> heap;
            rows->HandOver(blocks, heap, [this](char *data, uint32_t size) {
                AddFetchedRow(orlex::db::RowView(data, size));
            });
            arena.Adopt(blocks, heap);
            return;
        }
        FRows.reserve(rows->RowCount());
        WindowColumns in{rows};
        fetch(in);
    } else
        fetch(*stmt);
}

void TQuery::InternalClose()
{
    StopKept();
    TDBDataSet::InternalClose();
}

void TQuery::StopKept()
{
    if (!FKept)
        return;
    std::unique_ptr<KeptRows> kept = std::move(FKept);
    if (kept->Conn)
        kept->Conn->StopReading(this);
    kept->Stmt->Reset();
}

bool TQuery::InternalFetch(int count)
{
    if (!FKept)
        return false;
    const std::shared_ptr<orlex::engine::Statement> stmt = FKept->Stmt;
    const SqliteColumns in{FKept->Raw};
    const std::vector<int> &columnOf = FKept->ColumnOf;
    const std::vector<orlex::db::SlotKind> &kinds = FKept->Kinds;
    const orlex::db::RowLayout &layout = DataLayout();
    orlex::db::RowArena &arena = Arena();
    orlex::db::RowWriter writer(arena, layout);
    bool more = true;
    try {
        for (int n = 0; count < 0 || n < count; ++n) {
            if (!stmt->Step()) {
                more = false;
                break;
            }
            writer.Begin();
            FillRow(writer, in, columnOf, kinds);
            orlex::db::RowView fetched;
            if (!writer.Finish(fetched)) {
                arena.Begin(layout);
                FillRow(arena, in, columnOf, kinds);
                fetched = arena.Finish();
                writer.Resume();
            }
            AddFetchedRow(fetched);
        }
    } catch (...) {
        StopKept();
        throw;
    }
    if (!more)
        StopKept();
    return more;
}

void TQuery::ExecSQL()
{
    CheckInactive();
    auto stmt = Statement();
    BindParams(*stmt);
    struct ResetOnExit {
        orlex::engine::Statement &S;
        ~ResetOnExit() { S.Reset(); }
    } reset{*stmt};
    stmt->Step();
    FRowsAffected = stmt->RowsAffected();
    for (int i = 0; i < FParams.Count(); ++i) {
        TParam *p = FParams.Items(i);
        if (p->ParamType() == ptOutput || p->ParamType() == ptInputOutput ||
            p->ParamType() == ptResult) {
            const TFieldType type = p->DataType();
            p->SetValue(stmt->OutValue(p->Name()));
            if (type != ftUnknown)
                p->SetDataType(type);
        }
    }
}

void TQuery::SetDataSource(TDataSource *source)
{
    if (source && source->DataSet() == this)
        DatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    FMasterLink.SetDataSource(source);
}

void TQuery::RefreshFromMaster()
{
    if (!Active())
        return;
    TControlsDisabled controls(this);
    Close();
    Open();
}

void TQuery::MasterLink::ActiveChanged()
{
    if (Active())
        FQuery->RefreshFromMaster();
}

// A change of the master's row reopens the detail only when the values it reads from the
// master differ: an edit, post or refresh of the same master row keeps the detail as it is,
// pending cached changes included.
void TQuery::MasterLink::RecordChanged(TField *field)
{
    if (!field && Active() && FQuery->Active() && FQuery->MasterKey() != FQuery->FMasterKey)
        FQuery->RefreshFromMaster();
}

void TQuery::MasterLink::CheckBrowseMode()
{
    if (FQuery->Active())
        FQuery->CheckBrowseMode();
}

// The table of a live result: a plain "SELECT ... FROM table [alias] [WHERE ...]
// [ORDER BY ...]" without joins, grouping or set operators; empty otherwise.
QString TQuery::LiveTable() const
{
    QString text = FSQL.Text();
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                   QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    text = text.simplified();
    static const QRegularExpression complex(
        QStringLiteral("\\b(JOIN|GROUP\\s+BY|UNION|MINUS|INTERSECT|DISTINCT|HAVING|CONNECT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (complex.match(text).hasMatch())
        return QString();
    static const QRegularExpression simple(
        QStringLiteral("^SELECT\\s+(?:(?!\\bFROM\\b).)+\\bFROM\\s+([A-Za-z0-9_$#.\"]+)"
                       "(?:\\s+[A-Za-z_][A-Za-z0-9_]*)?\\s*(?:$|\\bWHERE\\b|\\bORDER\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = simple.match(text);
    if (!m.hasMatch() || m.captured(1).compare(QStringLiteral("DUAL"), Qt::CaseInsensitive) == 0)
        return QString();
    return m.captured(1);
}

bool TQuery::CanModify() const
{
    if (!TDBDataSet::CanModify())
        return false;
    return FCachedUpdates || (FRequestLive && !LiveTable().isEmpty());
}

void TQuery::WriteRow(TUpdateKind kind)
{
    if (FRequestLive && !ApplyLive(kind))
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

QString TQuery::ChangeName(TUpdateKind kind)
{
    const QString table = !UpdateObject() && !OnUpdateRecord ? LiveTable() : QString();
    if (!FRequestLive || table.isEmpty())
        return TDBDataSet::ChangeName(kind);
    QVector<QPair<QString, QVariant>> key;
    for (TField *f : DataFields())
        if ((f->ProviderFlags() & pfInKey) && (f->ProviderFlags() & pfInWhere))
            key.append({f->FieldName(), f->OldValue()});
    return orlex::db::RowName(table, orlex::db::KeyText(key), kind == ukInsert);
}

// Writes the active row of a live result with statements of our own. The row is found by its
// key fields (pfInKey) and, in an update, the old values of the fields it changes; in a
// delete, or when no field is marked as the key, by every pfInWhere field. Each comparison
// is null-safe and as the engine stores the value (OldValueTerm). A write that touches no row
// is refused with what the row read again by its key tells (EUpdateConflict).
bool TQuery::ApplyLive(TUpdateKind kind)
{
    const QString table = LiveTable();
    if (!FRequestLive || table.isEmpty())
        return false;
    QStringList sets, cols, vals, where, keyWhere;
    QHash<QString, QVariant> binds, keyBinds;
    QVector<QPair<QString, QVariant>> key;
    QVector<orlex::db::OldValueCheck> compared;
    auto bindOf = [&](const TField *f, const QVariant &v) {
        TParam p;
        p.AssignFieldValue(f, v);
        return ToEngine(p);
    };
    auto inWhere = [](const TField *f) {
        return (f->ProviderFlags() & pfInWhere) && !(f->ProviderFlags() & pfHidden);
    };
    bool hasKey = false;
    for (TField *f : DataFields())
        hasKey = hasKey || (inWhere(f) && (f->ProviderFlags() & pfInKey));
    int n = 0;
    for (TField *f : DataFields()) {
        const QString col = f->FieldName();
        const QVariant cur = f->AsVariant();
        const TProviderFlags flags = f->ProviderFlags();
        const bool written = (flags & pfInUpdate) && !(flags & pfHidden);
        const QString nn = QStringLiteral("N%1").arg(n++);
        if (kind == ukInsert) {
            if (cur.isNull() || !written)
                continue;
            cols << col;
            vals << u':' + nn;
            binds.insert(nn, bindOf(f, cur));
            continue;
        }
        const bool changed = orlex::db::FieldChanged(*f);
        if (kind == ukModify && written && changed) {
            sets << col + QStringLiteral(" = :") + nn;
            binds.insert(nn, bindOf(f, cur));
        }
        if (!inWhere(f))
            continue;
        compared.append({col, f, QString(), QString()});
        const bool isKey = hasKey && (flags & pfInKey);
        if (isKey) {
            keyWhere << orlex::db::OldValueTerm(col, *f, QStringLiteral("K"), keyBinds);
            key.append({col, f->OldValue()});
        }
        if (!hasKey || isKey || kind == ukDelete || changed)
            where << orlex::db::OldValueTerm(col, *f, QStringLiteral("O"), binds);
    }
    if (kind != ukInsert && where.isEmpty())
        DatabaseError(
            QStringLiteral("No field of %1 finds the row to write (pfInWhere)").arg(table));
    QString sql;
    if (kind == ukInsert) {
        if (cols.isEmpty())
            return true;
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
    } else if (kind == ukModify) {
        if (sets.isEmpty())
            return true;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                  .arg(table, where.join(QStringLiteral(" AND ")));
    }
    auto conn = Connection();
    const QString keyText = orlex::db::KeyText(key);
    int64_t rows = 0;
    try {
        rows = conn->Execute(sql, binds);
    } catch (const EDatabaseError &e) {
        orlex::db::RaiseLockFailure(e, *conn, orlex::db::RowName(table, keyText, kind == ukInsert));
        throw;
    }
    if (kind == ukInsert || rows == 1)
        return true;
    if (rows > 1)
        DatabaseError(QStringLiteral("Update failed"));
    orlex::db::RowReread reread;
    if (hasKey)
        reread = orlex::db::RereadRow(*conn, table, keyWhere.join(QStringLiteral(" AND ")),
                                      keyBinds, compared);
    orlex::db::RaiseConflict(table, keyText, reread);
}

// ---- TUpdateSQL ---------------------------------------------------------------------------

TUpdateSQL::TUpdateSQL(TComponent *owner) : TComponent(owner)
{
    for (TQuery *&q : FQueries)
        q = new TQuery(this);
}

void TUpdateSQL::SetDataSet(TDBDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        RemoveFreeNotification(FDataSet);
    FDataSet = dataSet;
    if (FDataSet)
        FreeNotification(FDataSet);
}

void TUpdateSQL::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataSet)
        FDataSet = nullptr;
}

void TUpdateSQL::SetParams(TUpdateKind kind)
{
    if (!FDataSet)
        DatabaseError(QStringLiteral("The update object has no dataset"));
    TQuery *q = Query(kind);
    for (int i = 0; i < q->ParamCount(); ++i) {
        TParam *p = q->Params()->Items(i);
        QString name = p->Name();
        const bool old = name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        if (old)
            name = name.mid(4);
        const TField *f = FDataSet->FindField(name);
        if (!f)
            continue;
        p->AssignFieldValue(f, old ? f->OldValue() : f->AsVariant());
    }
}

void TUpdateSQL::ExecSQL(TUpdateKind kind)
{
    TQuery *q = Query(kind);
    if (FDataSet)
        q->SetDatabaseName(FDataSet->DatabaseName());
    q->ExecSQL();
    if (q->RowsAffected() != 1)
        DatabaseError(QStringLiteral("Update failed"));
}

namespace {

// The value of a parameter as bound, from the update statement's own parameters.
QVariant BoundValue(TQuery &query, const QString &name)
{
    TParam *p = query.Params()->FindParam(name);
    if (!p || !p->Bound())
        DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
    return ToEngine(*p);
}

} // namespace

// The columns of the statement's SET items whose one new-value bind names a data field of the
// data set, with those fields (and the item's expression when it is no plain bind); a column
// its condition already compares (":OLD_" + the field) is left out. A delete takes the items
// of the update statement (what the row writes).
QVector<orlex::db::OldValueCheck> TUpdateSQL::ComparedColumns(TUpdateKind kind,
                                                              const orlex::db::WriteStatement &st)
{
    QVector<orlex::db::OldValueCheck> out;
    const bool remove = kind == ukDelete;
    const orlex::db::WriteStatement modify =
        remove ? orlex::db::ReadWriteStatement(ModifySQL()->Text()) : st;
    // What the insert statement makes of a value it writes: a row this data set inserted and
    // saves again was read with the value as typed, the table holds what the insert's
    // expression made of it (NVL(:INSCRICAO_ESTADUAL, '0') holds '0' for a null).
    const orlex::db::WriteStatement insert = orlex::db::ReadWriteStatement(InsertSQL()->Text());
    auto insertExpression = [&insert](const QString &param) -> const auto *
    {
        for (const auto &item : insert.Sets)
            if (!item.Plain && item.Param.compare(param, Qt::CaseInsensitive) == 0)
                return &item;
        return static_cast<const orlex::db::WriteStatement::Assignment *>(nullptr);
    };
    // a delete under another alias (or none) names the columns by themselves
    const bool sameAlias = modify.Alias.compare(st.Alias, Qt::CaseInsensitive) == 0;
    for (const auto &item : modify.Sets) {
        if (item.Param.isEmpty())
            continue;
        const TField *f = FDataSet->FindField(item.Param);
        if (!f || f->FieldKind() != fkData ||
            st.ConditionParams.contains(QStringLiteral("OLD_") + item.Param, Qt::CaseInsensitive))
            continue;
        orlex::db::OldValueCheck check;
        check.Column = sameAlias ? item.Column : item.Column.section(u'.', -1).trimmed();
        check.Field = f;
        if (!item.Plain && sameAlias) {
            check.Expression = item.Expression;
            check.Param = item.Param;
        } else if (const auto *inserted = insertExpression(item.Param)) {
            // the insert's expression names the column alone, as its list does
            check.Expression = inserted->Expression;
            check.Param = inserted->Param;
        }
        out.append(check);
    }
    return out;
}

// The key of the row the statement of the change writes ("CODIGO_CLIENTE = 7"), from the
// condition's ":OLD_" binds (or all its binds) as the active row sets them.
QString TUpdateSQL::KeyOf(TUpdateKind kind, const orlex::db::WriteStatement &st)
{
    TQuery *q = Query(kind);
    QVector<QPair<QString, QVariant>> keyParts;
    for (const QString &name : st.ConditionParams)
        if (name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive))
            keyParts.append({name.mid(4).toUpper(), BoundValue(*q, name)});
    if (keyParts.isEmpty())
        for (const QString &name : st.ConditionParams)
            keyParts.append({name.toUpper(), BoundValue(*q, name)});
    return orlex::db::KeyText(keyParts);
}

QString TUpdateSQL::RowName(TUpdateKind kind)
{
    SetParams(kind);
    const orlex::db::WriteStatement st = orlex::db::ReadWriteStatement(Query(kind)->Text());
    if (st.Kind == orlex::db::WriteStatement::Other)
        return QString();
    return orlex::db::RowName(st.Table, KeyOf(kind, st), kind == ukInsert);
}

// Writes the data set's active row through the statement of its kind. An update or a delete
// whose statement the check reads (ReadWriteStatement) runs with its condition kept and the
// old values of the row joined to it: those of every column the update statement writes
// (each one it writes it changes, to the value this session holds, which may be older than
// another session's). When it touches no row, the row is read again by the statement's own
// condition and the write refused (EUpdateConflict): removed, or changed, with the fields and
// the user where the row tells them. A wait on another session's lock and a deadlock are said
// naming the row.
void TUpdateSQL::Apply(TUpdateKind kind)
{
    SetParams(kind);
    TQuery *q = Query(kind);
    if (FDataSet)
        q->SetDatabaseName(FDataSet->DatabaseName());
    const orlex::db::WriteStatement st = orlex::db::ReadWriteStatement(q->Text());
    if (st.Kind == orlex::db::WriteStatement::Other) {
        ExecSQL(kind);
        return;
    }
    TDatabase *db = q->Database();
    if (!db->Connected())
        db->Open();
    const std::shared_ptr<orlex::engine::Connection> conn = db->Handle();
    const QString key = KeyOf(kind, st);
    const QString row = orlex::db::RowName(st.Table, key, kind == ukInsert);
    if (!st.Checked()) {
        try {
            ExecSQL(kind);
        } catch (const EDatabaseError &e) {
            orlex::db::RaiseLockFailure(e, *conn, row);
            throw;
        }
        return;
    }
    const QVector<orlex::db::OldValueCheck> compared = ComparedColumns(kind, st);
    QStringList names;
    for (int i = 0; i < q->ParamCount(); ++i)
        names << q->Params()->Items(i)->Name();
    const orlex::db::CheckedStatement run = orlex::db::JoinOldValueChecks(st, compared, names);
    int64_t rows = 0;
    try {
        auto stmt = conn->Prepare(run.Sql);
        stmt->ClearBindings();
        for (const QString &name : stmt->ParamNames()) {
            const auto given = run.Binds.constFind(name);
            stmt->Bind(name, given != run.Binds.constEnd() ? *given : BoundValue(*q, name));
        }
        struct ResetOnExit {
            orlex::engine::Statement &S;
            ~ResetOnExit() { S.Reset(); }
        } reset{*stmt};
        stmt->Step();
        rows = stmt->RowsAffected();
    } catch (const EDatabaseError &e) {
        orlex::db::RaiseLockFailure(e, *conn, row);
        throw;
    }
    if (rows == 1)
        return;
    if (rows > 1)
        DatabaseError(QStringLiteral("Update failed"));
    QHash<QString, QVariant> binds;
    for (const QString &name : st.ConditionParams)
        binds.insert(name, BoundValue(*q, name));
    const QString from = st.Alias.isEmpty() ? st.Table : st.Table + u' ' + st.Alias;
    orlex::db::RaiseConflict(
        st.Table, key,
        orlex::db::RereadRow(*conn, from,
                             st.Text.mid(st.ConditionStart, st.ConditionEnd - st.ConditionStart),
                             binds, compared));
}

// ---- TStoredProc --------------------------------------------------------------------------

TStoredProc::TStoredProc(TComponent *owner) : TDBDataSet(owner) {}

void TStoredProc::InternalOpen()
{
    DatabaseError(QStringLiteral("The stored procedure returns no rows: use ExecProc"));
}

// "BEGIN name(:a, :b); END;", or "BEGIN :Result := name(...); END;" for a function.
void TStoredProc::ExecProc()
{
    if (FStoredProcName.trimmed().isEmpty())
        DatabaseError(QStringLiteral("No stored procedure name"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    auto ref = [](const QString &name) {
        return plain.match(name).hasMatch() ? u':' + name : QStringLiteral(":\"%1\"").arg(name);
    };
    QStringList args;
    QString result;
    for (int i = 0; i < FParams.Count(); ++i) {
        const TParam *p = FParams.Items(i);
        if (p->ParamType() == ptResult)
            result = p->Name();
        else
            args << ref(p->Name());
    }
    QString call = FStoredProcName.trimmed();
    if (!args.isEmpty())
        call += u'(' + args.join(QStringLiteral(", ")) + u')';
    const QString sql = result.isEmpty()
                            ? QStringLiteral("BEGIN %1; END;").arg(call)
                            : QStringLiteral("BEGIN %1 := %2; END;").arg(ref(result), call);
    auto stmt = Connection()->Prepare(sql);
    stmt->ClearBindings();
    for (int i = 0; i < FParams.Count(); ++i) {
        const TParam *p = FParams.Items(i);
        if (p->ParamType() == ptOutput || p->ParamType() == ptResult) {
            stmt->Bind(p->Name(), QVariant());
            continue;
        }
        if (!p->Bound())
            DatabaseError(QStringLiteral("No value for parameter '%1'").arg(p->Name()));
        stmt->Bind(p->Name(), ToEngine(*p));
    }
    struct ResetOnExit {
        orlex::engine::Statement &S;
        ~ResetOnExit() { S.Reset(); }
    } reset{*stmt};
    stmt->Step();
    for (int i = 0; i < FParams.Count(); ++i) {
        TParam *p = FParams.Items(i);
        if (p->ParamType() == ptOutput || p->ParamType() == ptInputOutput ||
            p->ParamType() == ptResult) {
            const TFieldType type = p->DataType();
            p->SetValue(stmt->OutValue(p->Name()));
            if (type != ftUnknown)
                p->SetDataType(type);
        }
    }
}
