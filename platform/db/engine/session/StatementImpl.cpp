// A statement's binds, steps, columns and values.

#include "platform/db/engine/session/StatementImpl.h"

#include "platform/db/engine/Catalog.h"
#include "platform/db/engine/UnionArms.h"
#include "platform/db/engine/session/BlockRun.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace orlex::engine::session {

namespace {

// Days with the time as a fraction: 18:00 is 64800000 ms of 86400000, so it adds 0.75.
TDateTime DateTimeToTDateTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return EncodeDate(d.year(), d.month(), d.day()) + t.msecsSinceStartOfDay() / 86400000.0;
}

// A block's run on the embedded engine's session: its statements over the statement's link,
// its savepoint the session's block savepoint.
class EmbeddedBlockSession final : public BlockSession {
public:
    EmbeddedBlockSession(ConnectionImpl &connection, const QString &link)
        : FConnection(connection), FLink(link)
    {
    }
    std::shared_ptr<Statement> PrepareStep(const QString &sql) override
    {
        // Steps go through the same cache as other statements and are translated for the block's
        // link.
        return FConnection.PrepareIn(sql, FLink);
    }
    QVariant CallRoutine(const Routine &routine, QVector<QVariant> &args,
                         const QString &link) override
    {
        return FConnection.Call(routine, args, link);
    }
    void BeginBlock() override { FConnection.BeginBlock(); }
    void EndBlock(bool failed) override { FConnection.EndBlock(failed); }
    void CommitWork() override { FConnection.Commit(); }
    void RollbackWork() override { FConnection.Rollback(); }
    TDateTime StatementNow() override { return FConnection.StatementNow(); }

private:
    ConnectionImpl &FConnection;
    // A reference to the statement's own link, so the session must not outlive the statement;
    // RunBlock keeps it on the stack.
    const QString &FLink;
};

} // namespace

void StatementImpl::RunBlock()
{
    FRows = 0;
    FConn->BeginStatement();
    EmbeddedBlockSession session(*FConn, FLink);
    BlockRun run(session, FEntry->Tr, FBound, FValues, FOut);
    // Copies the row count on leaving, also when Run throws. It is declared after run and so is
    // destroyed before it.
    TScopeExit rows([&] { FRows = run.Rows(); });
    run.Run();
}

StatementImpl::StatementImpl(std::shared_ptr<ConnectionImpl> conn,
                             std::shared_ptr<CacheEntry> entry, sqlite3_stmt *stmt, QString link)
    : FConn(std::move(conn)), FEntry(std::move(entry)), FStmt(stmt), FLink(std::move(link))
{
    // One flag for each parameter, raised by Bind and tested by CheckBound; it tells a bound null
    // from a parameter never bound.
    FBound.assign(FEntry->Tr.Params.size(), 0);
    if (FEntry->Tr.StatementKind == Translation::Kind::Block)
        FValues.resize(FEntry->Tr.Params.size());
    // A text with a window plan gets a second statement, the query without its windows. StepSql
    // reads that one into FWindowRows; FStmt stays for the column metadata and as the way back.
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
                // The entry is shared, so later statements of this text skip the attempt too.
                FEntry->Windows = nullptr;
            }
        }
        if (FInner)
            FWindowRows = std::make_unique<OuterWindowRows>(FEntry->Windows);
    }
}

StatementImpl::~StatementImpl()
{
    // A query dropped halfway may still hold the write it opened for its sequence; Reset ends that
    // before the statement is handed back.
    if (FOwnWrite)
        Reset();
    FConn->ReturnStatement(*FEntry, FStmt);
    if (FInner) {
        // Kept for reuse only while the entry is in the cache and its list has room. Reset and
        // cleared first, so the next user inherits neither a cursor nor values.
        if (FEntry->Alive && int(FEntry->IdleInner.size()) < kIdlePerText) {
            sqlite3_reset(FInner);
            sqlite3_clear_bindings(FInner);
            FEntry->IdleInner.push_back(FInner);
        } else
            sqlite3_finalize(FInner);
    }
}

// Accepts ID, :ID and :"ID" alike, without regard to case, and returns the position from 0, or -1
// for an unknown name.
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
    // SQLite refuses to bind to a statement that is under way, so a run in progress is ended
    // first.
    if (FState != Ready)
        Reset();
    FBound[i] = 1;
    // The inner text may have fewer parameters than the whole statement; positions beyond its
    // count are left out. SQLite counts from 1, hence i + 1.
    if (FInner && i < sqlite3_bind_parameter_count(FInner))
        BindSqlite(FInner, i + 1, value);
    // A block has no SQLite statement, so its values wait in FValues, changed as BindSqlite would:
    // an empty string becomes null and dates become day numbers.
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
    // SQL NULL comes from an invalid variant as well as from a null one.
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
        // A time alone is the fraction of a day: 06:00 is 0.25.
        sqlite3_bind_double(stmt, idx, value.toTime().msecsSinceStartOfDay() / 86400000.0);
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // Empty bytes are bound as NULL, like the empty string below.
        if (b.isEmpty())
            sqlite3_bind_null(stmt, idx);
        else
            sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString s = value.toString();
        // In Oracle an empty string is NULL, while SQLite tells them apart, so the change is made
        // here.
        if (s.isEmpty())
            sqlite3_bind_null(stmt, idx);
        else {
            const QByteArray b = s.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy; b is gone at the end of this block.
            sqlite3_bind_text(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    }
}

void StatementImpl::ClearBindings()
{
    if (FState != Ready)
        Reset();
    // After this a run fails in CheckBound until every parameter is bound again. Reset alone keeps
    // the values.
    std::fill(FBound.begin(), FBound.end(), 0);
    if (FStmt)
        sqlite3_clear_bindings(FStmt);
    if (FInner)
        sqlite3_clear_bindings(FInner);
    for (QVariant &v : FValues)
        v = QVariant();
}

// SQLite would quietly read an unbound parameter as NULL; this raises ORA-01008 with the name of
// the first one instead.
void StatementImpl::CheckBound() const
{
    for (size_t i = 0; i < FBound.size(); ++i)
        if (!FBound[i])
            throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound (:%1)")
                                     .arg(FEntry->Tr.Params[int(i)]),
                                 1008);
}

// Back to Ready with the bindings kept, so the statement can run again with the same values.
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
    // a run left before its end keeps what it drew; a commit that fails gives it back
    try {
        // The error is swallowed because the destructor calls Reset too, and an exception leaving
        // a destructor ends the program.
        EndOwnWrite(true);
    } catch (const EDatabaseError &) {
    }
}

// Counts a read-only run (ConnectionImpl.h) while the statement steps.
struct StatementImpl::ReadOnlySteps {
    ConnectionImpl &Conn;
    bool On;
    ReadOnlySteps(ConnectionImpl &conn, bool on) : Conn(conn), On(on)
    {
        // A count and not a flag, as runs can nest: a checked query may call a routine that steps
        // another one. The destructor takes it back even when the step throws.
        if (On)
            ++Conn.FReadOnlyRuns;
    }
    ~ReadOnlySteps()
    {
        if (On)
            --Conn.FReadOnlyRuns;
    }
    // A copy would lower the count twice.
    ReadOnlySteps(const ReadOnlySteps &) = delete;
    ReadOnlySteps &operator=(const ReadOnlySteps &) = delete;
};

// True means that a row is ready to be read. Queries and DML go through StepSql row by row; the
// other kinds do all their work in the first call and return false.
bool StatementImpl::Step()
{
    using K = Translation::Kind;
    // A statement that begins outside a run first lets the queries kept open by their readers
    // be read to their end (Engine.h, KeepReading).
    if (FState == Ready)
        FConn->ReadKeptToEnd();
    // Inside a read-only run (what a checked text calls) only queries and blocks run; a
    // block's own steps are checked as they run.
    switch (FEntry->Tr.StatementKind) {
    case K::Dml:
        FConn->RefuseInReadOnlyRun(QStringLiteral("um INSERT, UPDATE ou DELETE"));
        break;
    case K::Ddl:
        FConn->RefuseInReadOnlyRun(QStringLiteral("uma definição (DDL)"));
        break;
    case K::Commit:
    case K::Rollback:
        FConn->RefuseInReadOnlyRun(QStringLiteral("o fim de uma transação"));
        break;
    case K::SetRole:
        FConn->RefuseInReadOnlyRun(QStringLiteral("SET ROLE"));
        break;
    default:
        break;
    }
    switch (FEntry->Tr.StatementKind) {
    case K::Query:
    case K::Dml:
        return StepSql();
    case K::Block:
        if (FState == Done)
            return false;
        RunBlock();
        // Set after the run, so a block that throws is not marked Done and can be stepped again.
        FState = Done;
        return false;
    default:
        break;
    }
    if (FState == Done)
        return false;
    // Set before the work, unlike for a block: a DDL or COMMIT that throws is not repeated by
    // another Step until the statement is reset.
    FState = Done;
    switch (FEntry->Tr.StatementKind) {
    case K::Ddl:
        // The write lock comes before the change to the schema, and the connection is told once it
        // has succeeded.
        FConn->LockForWrite();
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
            // Without a handler the first role named raises ORA-01924. Roles are taken in order,
            // so those before a failing one have already been handled.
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
        // Comes before any lock or transaction, so a missing value leaves nothing to undo.
        CheckBound();
        if (FConn->InReadOnlyRun() && FStmt && !sqlite3_stmt_readonly(FStmt))
            RaiseNotReadOnly(QStringLiteral("uma instrução que grava"));
        // Below 0 means not worked out yet. The answer depends on the text alone, so it is kept on
        // the entry for later statements.
        if (FEntry->WritesFile < 0) {
            FEntry->DrawsSequence =
                IsQuery() && FEntry->Tr.Sql.contains(QLatin1String("ORA_NEXTVAL"));
            // SQLite calls a query read-only even if a function it calls writes, so drawing from a
            // sequence is counted separately. Writes to session tables alone do not count.
            FEntry->WritesFile =
                FEntry->DrawsSequence ||
                (!sqlite3_stmt_readonly(FStmt) && !FConn->WritesSessionTableOnly(FEntry->Tr.Sql));
        }
        // Outside a transaction, a query that draws numbers opens a write of its own, ended by
        // EndOwnWrite when the rows run out, on Reset or on an error. Inside one it takes the lock
        // like other writers.
        if (FEntry->DrawsSequence && !FConn->InTransaction()) {
            FConn->BeginOwnWrite();
            FOwnWrite = true;
        } else if (FEntry->WritesFile) {
            FConn->LockForWrite();
        }
        FConn->BeginStatement();
        FRows = 0;
        FViewRowsBefore = FConn->ViewRows;
        if (FInner) {
            const ReadOnlySteps readOnly(*FConn, FEntry->ReadOnlyRun);
            // the rows without the windows, then the windows and the order here
            const auto step = [](sqlite3_stmt *stmt, void *context) {
                auto *self = static_cast<StatementImpl *>(context);
                // FDepth is raised around each sqlite3_step, here and below, so steps that start
                // within this one add to it.
                ++self->FConn->FDepth;
                const int rc = sqlite3_step(stmt);
                --self->FConn->FDepth;
                return rc;
            };
            // Reads all inner rows at once. DONE means they are buffered, MISMATCH lets the code
            // go on to step FStmt as written, and other results are raised.
            const int rc = FWindowRows->Fill(FInner, sqlite3_column_count(FStmt), step, this);
            sqlite3_reset(FInner);
            if (rc == SQLITE_DONE)
                FBuffered = true;
            else if (rc != SQLITE_MISMATCH) // else SQLite runs the statement as written
                FConn->Raise(rc, FEntry->Tr.Sql);
        }
    }
    if (FBuffered) {
        // The buffer stands in for the cursor from here on, and FStmt is not stepped.
        FState = FWindowRows->Next() ? Rows : Done;
        return FState == Rows;
    }
    int rc;
    {
        // The inner braces end the read-only count right after the step, before the own write is
        // ended or an error raised.
        const ReadOnlySteps readOnly(*FConn, FEntry->ReadOnlyRun);
        ++FConn->FDepth;
        rc = sqlite3_step(FStmt);
        --FConn->FDepth;
    }
    if (rc == SQLITE_ROW) {
        FState = Rows;
        return true;
    }
    if (rc == SQLITE_DONE) {
        FState = Done;
        // ViewRows grows over the whole session, so only its growth in this run counts: from 5 to
        // 8 with 0 changes seen by SQLite gives 3 rows.
        if (!IsQuery()) // a view's rows are written by its rules, which SQLite does not count
            FRows = sqlite3_changes64(FConn->Handle()) + (FConn->ViewRows - FViewRowsBefore);
        EndOwnWrite(true);
        return false;
    }
    // State and own write are put in order before Raise leaves by an exception. The bindings stay,
    // so the caller may step again.
    sqlite3_reset(FStmt);
    FState = Ready;
    EndOwnWrite(false);
    FConn->Raise(rc, FEntry->Tr.Sql);
}

void StatementImpl::EndOwnWrite(bool commit)
{
    if (!FOwnWrite)
        return;
    // Cleared before the call, so a commit that throws is not tried again by Reset or the
    // destructor.
    FOwnWrite = false;
    FConn->EndOwnWrite(commit);
}

void StatementImpl::EnsureMeta() const
{
    // Worked out once for each entry and shared by the statements of the text. A kind comes from
    // the declared type, else from the translation's hint, and the probe further down may replace
    // that hint.
    CacheEntry &e = *FEntry;
    if (e.MetaReady || !FStmt)
        return;
    const int n = sqlite3_column_count(FStmt);
    e.DeclKinds.resize(n);
    e.Sizes.resize(n);
    std::vector<char> declared(n, 0);
    for (int i = 0; i < n; ++i) {
        int size = 0;
        // SQLite gives a declared type only for a plain column reference; an expression gives null
        // and so Unknown.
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
    // An outer join can turn a NOT NULL column into null, and the other arms of a UNION may hold
    // nulls. The words are sought in the whole text, so one in a subquery also leaves all flags at
    // 0.
    if (e.Tr.StatementKind == Translation::Kind::Query && !nullable.match(e.Tr.Sql).hasMatch())
        for (int i = 0; i < n; ++i) {
            const char *database = sqlite3_column_database_name(FStmt, i);
            const char *table = sqlite3_column_table_name(FStmt, i);
            const char *column = sqlite3_column_origin_name(FStmt, i);
            int notNull = 0, primaryKey = 0;
            // Expressions have no table or origin column and keep 0, may be null.
            if (table && column &&
                sqlite3_table_column_metadata(FConn->Handle(), database, table, column, nullptr,
                                              nullptr, &notNull, &primaryKey, nullptr) == SQLITE_OK)
                e.NotNull[i] = char(notNull || primaryKey);
        }
    // TRUNC(d), MAX(d), NVL(d, ..), d + 1: the declared type of d decides
    const QStringList &sources = e.Tr.ColumnSources;
    bool probe = false;
    // Needs exactly one source for each result column, or the positions would not match; otherwise
    // no probe is made.
    for (int i = 0; i < n && sources.size() == n; ++i)
        probe = probe || (!declared[i] && !sources[i].isEmpty());
    if (probe) {
        QStringList items;
        // NULL holds the place of a column without a source: sources "D" and "" give SELECT D,
        // NULL, so column i of the probe is column i of the query.
        for (const QString &src : sources)
            items << (src.isEmpty() ? QStringLiteral("NULL") : src);
        const QByteArray sql =
            (QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + u' ' + e.Tr.ProbeTail)
                .toUtf8();
        sqlite3_stmt *p = nullptr;
        // Only compiled, never stepped: the declared types are known after the prepare. If it
        // fails, the kinds found so far stand.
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
    // Without a declared kind the value of the current row decides, so the answer can change from
    // row to row and is Unknown before the first.
    if (k != FieldKind::Unknown || FState != Rows)
        return k;
    switch (FBuffered ? FWindowRows->Type(column) : sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // An integer counts as Float here, since another row of an undeclared column may hold a
        // fraction.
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
    // Buffered rows live in FWindowRows; FStmt stands on no row then and its column values are not
    // defined.
    switch (FBuffered ? FWindowRows->Type(column) : sqlite3_column_type(FStmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        EnsureMeta();
        const FieldKind k =
            column < int(FEntry->DeclKinds.size()) ? FEntry->DeclKinds[column] : FieldKind::Unknown;
        // SQLite may store a whole number as an integer in a decimal column. A NUMBER(10,2)
        // holding 5 is returned as the double 5.0, so the column keeps one type over its rows.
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
        // Empty text is returned as null, matching how it is bound.
        if (text.isEmpty())
            return QVariant();
        return QVariant(text);
    }
    }
}

QVariant StatementImpl::OutValue(const QString &name) const
{
    // FOut is filed under the spelling in ParamKeys, so the name is first resolved like in Bind.
    // An unknown name gives an invalid variant here and no error.
    const int i = ParamIndex(name);
    if (i < 0)
        return QVariant();
    return FOut.value(FEntry->Tr.ParamKeys[i]);
}

} // namespace orlex::engine::session
