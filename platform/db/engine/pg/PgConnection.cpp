// A session on a PostgreSQL server through libpq: statements prepared on the server from the
// rewritten text, their binds sent as text, their rows read whole as text and typed by the
// columns' server types; anonymous blocks run by the engine's interpreter, step by step.

#include "platform/db/engine/pg/PgConnection.h"

#include "platform/db/engine/Functions.h"
#include "platform/db/engine/pg/PgAccess.h"
#include "platform/db/engine/pg/PgErrors.h"
#include "platform/db/engine/pg/PgSupport.h"
#include "platform/db/engine/pg/PgTranslate.h"
#include "platform/db/engine/session/BlockRun.h"
#include "platform/db/engine/session/ConnectionImpl.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace orlex::engine::pg {

namespace {

using K = Translation::Kind;

// The server's type numbers of its built-in types (fixed in every release).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    UnknownOid = 705,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700
};

struct ResultFree {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

constexpr double kMicrosPerDay = 86400e6;

// A TDateTime as the server's timestamp text, to the microsecond (a day count and its
// fraction, as the suite's dates are).
QString TimestampText(TDateTime value);

// A table function's rows as the JSON array json_to_recordset reads: an object per row, its
// columns in lower case; dates as timestamps' text.
QString RowsJson(const Routine &r, const QVector<QVector<QVariant>> &rows)
{
    QJsonArray array;
    for (const QVector<QVariant> &row : rows) {
        QJsonObject object;
        for (int c = 0; c < r.Columns.size(); ++c) {
            const QVariant v = row.value(c);
            const FieldKind kind = c < r.ColumnKinds.size() ? r.ColumnKinds[c] : FieldKind::String;
            QJsonValue value;
            if (v.isNull() || !v.isValid())
                value = QJsonValue::Null;
            else if (kind == FieldKind::Date)
                value = TimestampText(v.toDouble());
            else if (kind == FieldKind::Float || kind == FieldKind::Integer)
                value = v.toDouble();
            else
                value = v.toString();
            object.insert(r.Columns[c].toLower(), value);
        }
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString TimestampText(TDateTime value)
{
    double whole = std::floor(value);
    qint64 micros = std::llround((value - whole) * kMicrosPerDay);
    if (micros >= qint64(kMicrosPerDay)) {
        whole += 1;
        micros -= qint64(kMicrosPerDay);
    }
    int y, mo, d;
    DecodeDate(whole, y, mo, d);
    const qint64 seconds = micros / 1000000;
    return QString::asprintf("%04d-%02d-%02d %02lld:%02lld:%02lld.%06lld", y, mo, d, seconds / 3600,
                             seconds / 60 % 60, seconds % 60, micros % 1000000);
}

// The server's date, time or timestamp text ("2026-12-17 13:48:29.123456", "2026-12-17")
// as a TDateTime.
TDateTime ParseTimestamp(const char *text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    if (!std::strchr(text, '-') && std::sscanf(text, "%d:%d:%lf", &h, &mi, &s) == 3)
        return (h * 3600 + mi * 60 + s) / 86400.0;
    const int read = std::sscanf(text, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s);
    if (read < 3)
        throw EDatabaseError(
            QStringLiteral("ORA-01861: literal does not match format string (%1)").arg(text), 1861);
    return EncodeDate(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// A number as the server reads it: the shortest text that gives the double back, so that 17.4
// is 17.4 in a numeric column and not its binary neighbour.
QByteArray NumberText(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

TDateTime TDateTimeOf(const QDateTime &dt)
{
    const QDate date = dt.date();
    return EncodeDate(date.year(), date.month(), date.day()) +
           dt.time().msecsSinceStartOfDay() / 86400000.0;
}

class PgSession;

class PgStatement final : public Statement {
public:
    PgStatement(std::shared_ptr<PgSession> session, const QString &sql);
    ~PgStatement() override;

    const QStringList &ParamNames() const override { return *FParams; }
    void Bind(const QString &name, const QVariant &value) override;
    void ClearBindings() override;
    bool Step() override;
    void Reset() override
    {
        FResult.reset();
        FRow = -1;
        FRan = false;
    }
    bool IsQuery() const override { return FTr.IsQuery; }
    int ColumnCount() const override { return int(FColumns.size()); }
    QString ColumnName(int column) const override;
    FieldKind ColumnKind(int column) const override { return FColumns[column].Kind; }
    int ColumnSize(int column) const override { return FColumns[column].Size; }
    bool IsNull(int column) const override;
    QVariant Value(int column) const override;
    int64_t ValueInt64(int column) const override;
    double ValueDouble(int column) const override;
    QString ValueText(int column) const override;
    QByteArray ValueBlob(int column) const override;
    int64_t RowsAffected() const override { return FRowsAffected; }
    QVariant OutValue(const QString &name) const override
    {
        const int i = ParamIndex(name);
        return i < 0 ? QVariant() : FOut.value((*FKeys)[i]);
    }
    QString TranslatedSql() const override { return FTr.Sql; }

private:
    struct Column {
        QString Name;
        FieldKind Kind = FieldKind::Unknown;
        int Size = 0;
        Oid Type = 0;
    };
    const char *Raw(int column) const { return PQgetvalue(FResult.get(), FRow, column); }
    int ParamIndex(const QString &name) const;
    void PrepareOnServer(const QString &sql);
    bool StepSql();
    void RunBlock();
    QByteArray ValueText(const QVariant &value, Oid type, int &format) const;

    std::shared_ptr<PgSession> FSession;
    PgTranslation FTr;
    Translation FEngineTr; // blocks and SET ROLE: the embedded engine's translation
    const QStringList *FParams = &FTr.Params;
    const QStringList *FKeys = &FTr.ParamKeys;
    QString FName; // the server's name of the prepared statement, empty when none
    std::vector<Column> FColumns;
    std::vector<Oid> FParamTypes;
    QVector<QVariant> FValues;
    std::vector<char> FBound;
    QHash<QString, QVariant> FOut;
    Result FResult;
    int FRow = -1;
    bool FRan = false;
    int64_t FRowsAffected = 0;
};

class PgSession final : public Connection, public ServerSession {
public:
    PgSession(PGconn *conn, QString info, const PgOptions &options)
        : FConn(conn), FInfo(std::move(info)), FOptions(options)
    {
    }
    ~PgSession() override { PQfinish(FConn); }

    QString Path() const override { return FInfo; }
    SessionContext &Context() override { return FContext; }
    // A second server session with the same connection string and options.
    std::shared_ptr<Connection> OpenAnother() override
    {
        std::shared_ptr<Connection> other = OpenPostgres(FInfo, FOptions);
        CopySessionIdentity(FContext, other->Context());
        return other;
    }

    void StartTransaction() override
    {
        if (InTransaction())
            throw EDatabaseError(QStringLiteral("Uma transação já está aberta nesta sessão"), 0);
        Exec("BEGIN");
        FInTransaction = true;
    }
    // Rows lock as they are written on the server: nothing to take beforehand.
    void LockForWrite() override {}
    void Commit() override { EndTransaction("COMMIT"); }
    void Rollback() override { EndTransaction("ROLLBACK"); }
    bool InTransaction() const override { return FInTransaction || FBlockOwns; }

    std::shared_ptr<Statement> Prepare(const QString &sql) override
    {
        auto self = std::static_pointer_cast<PgSession>(shared_from_this());
        return std::make_shared<PgStatement>(self, sql);
    }

    void ExecuteScript(const QString &script) override
    {
        session::RunScript(*this, script);
        MakePendingViews();
    }

    // A view whose tables are not made yet: kept until a script makes them, as SQLite keeps
    // a view of tables it does not have. A view made now leaves the waiting ones.
    void CreateView(const PgTranslation &tr)
    {
        const QByteArray text = tr.Sql.toUtf8();
        Result r = TryRequest([&](PGconn *c) { return PQexec(c, text.constData()); });
        const char *state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const bool missing =
            state && (qstrcmp(state, "42P01") == 0 || qstrcmp(state, "3F000") == 0);
        if (!Succeeded(r.get()) && !missing)
            Raise(r.get(), tr.Sql);
        const QByteArray name = tr.View.toUtf8();
        const char *values[] = {name.constData(), text.constData()};
        Request(tr.Sql, [&](PGconn *c) {
            return missing
                       ? PQexecParams(c,
                                      "INSERT INTO orlex_engine.pending_view (name, definition)"
                                      " VALUES ($1, $2) ON CONFLICT (name) DO UPDATE"
                                      " SET definition = excluded.definition",
                                      2, nullptr, values, nullptr, nullptr, 0)
                       : PQexecParams(c, "DELETE FROM orlex_engine.pending_view WHERE name = $1", 1,
                                      nullptr, values, nullptr, nullptr, 0);
        });
    }
    void MakePendingViews()
    {
        for (bool made = true; made;) {
            made = false;
            Result waiting = Query("SELECT name, definition FROM orlex_engine.pending_view"
                                   " ORDER BY seq");
            for (int row = 0; row < PQntuples(waiting.get()); ++row) {
                const char *definition = PQgetvalue(waiting.get(), row, 1);
                Result r = TryRequest([&](PGconn *c) { return PQexec(c, definition); });
                if (!Succeeded(r.get()))
                    continue;
                const char *values[] = {PQgetvalue(waiting.get(), row, 0)};
                Request(QString::fromUtf8(definition), [&](PGconn *c) {
                    return PQexecParams(c, "DELETE FROM orlex_engine.pending_view WHERE name = $1",
                                        1, nullptr, values, nullptr, nullptr, 0);
                });
                made = true;
            }
        }
    }

    // A caller's savepoints, inside the transaction StartTransaction opened. The names set are
    // kept here, so that a name not set is refused before the server hears it: a failed
    // command would abort the server's whole transaction.
    void Savepoint(const QString &name) override
    {
        SettleStatement();
        const QString plain = SavepointStatement("SAVEPOINT ", name);
        FSavepoints.push_back(plain.toLower());
    }
    void RollbackToSavepoint(const QString &name) override
    {
        const int set = SetSavepoint(name);
        SettleStatement();
        SavepointStatement("ROLLBACK TO SAVEPOINT ", name);
        FSavepoints.resize(set + 1); // those set after it are gone; it stays
        Undone();
    }
    void ReleaseSavepoint(const QString &name) override
    {
        const int set = SetSavepoint(name);
        SettleStatement();
        SavepointStatement("RELEASE SAVEPOINT ", name);
        FSavepoints.resize(set);
    }

    // ServerSession
    void ExecuteServerText(const QString &text) override
    {
        const QByteArray bytes = text.toUtf8();
        Request(text.left(200), [&](PGconn *c) { return PQexec(c, bytes.constData()); });
        FCatalogRead = false;
    }
    bool HasServerFunction(const QString &serverName) override
    {
        return Catalog().Functions.contains(serverName);
    }

    // The latest place of the name among the savepoints set, or EDatabaseError.
    int SetSavepoint(const QString &name) const
    {
        const QString plain = session::SavepointName(name).toLower();
        for (int i = int(FSavepoints.size()) - 1; i >= 0; --i)
            if (FSavepoints[size_t(i)] == plain)
                return i;
        throw EDatabaseError(QStringLiteral("O ponto de salvamento %1 não está marcado").arg(name),
                             0);
    }
    QString SavepointStatement(const char *verb, const QString &name)
    {
        const QString plain = session::SavepointName(name);
        if (!FInTransaction)
            throw EDatabaseError(
                QStringLiteral("Um ponto de salvamento precisa de uma transação aberta"), 0);
        Exec((verb + plain.toUtf8()).constData());
        return plain;
    }

    // Runs work that sends one request to the server. Inside a transaction it runs under a
    // savepoint, so that its failure undoes only its own part and the transaction goes on, as
    // a failed statement does in Oracle.
    template <typename Send> Result Request(const QString &sqlText, Send send)
    {
        Result r = TryRequest(send);
        if (!Succeeded(r.get()))
            Raise(r.get(), sqlText);
        return r;
    }
    // The same, giving back a failed result instead of raising it. The savepoint of a statement
    // that succeeded is released with the next statement's, in the same round trip (two round
    // trips a statement, not three), or before anything else sets or undoes a savepoint.
    template <typename Send> Result TryRequest(Send send)
    {
        const bool guarded = InTransaction();
        if (guarded) {
            Exec(FStatementSavepoint
                     ? "RELEASE SAVEPOINT orlex_statement; SAVEPOINT orlex_statement"
                     : "SAVEPOINT orlex_statement");
            FStatementSavepoint = true;
        }
        Result r(send(FConn));
        if (guarded && !Succeeded(r.get())) {
            FStatementSavepoint = false;
            if (PQstatus(FConn) == CONNECTION_OK)
                Exec("ROLLBACK TO SAVEPOINT orlex_statement; RELEASE SAVEPOINT orlex_statement",
                     false);
        }
        return r;
    }
    // Releases the savepoint a statement that succeeded left set, so that the caller's and the
    // blocks' savepoints are set and undone where their work is.
    void SettleStatement()
    {
        if (!FStatementSavepoint)
            return;
        FStatementSavepoint = false;
        Exec("RELEASE SAVEPOINT orlex_statement");
    }
    static bool Succeeded(const PGresult *r)
    {
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    [[noreturn]] void Raise(const PGresult *r, const QString &sqlText)
    {
        RaiseServerError(r, FConn, sqlText, FOptions.StatementSeconds, FOptions.LockSeconds);
    }

    void Exec(const char *sql, bool raise = true)
    {
        Result r(PQexec(FConn, sql));
        if (raise && !Succeeded(r.get()))
            RaiseServerError(r.get(), FConn, QString::fromUtf8(sql), FOptions.StatementSeconds,
                             FOptions.LockSeconds);
    }
    // A query of the session's own, outside any statement's savepoint; its rows or raises.
    Result Query(const char *sql, const std::vector<QByteArray> &params = {})
    {
        std::vector<const char *> values;
        for (const QByteArray &p : params)
            values.push_back(p.isNull() ? nullptr : p.constData());
        Result r(PQexecParams(FConn, sql, int(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0));
        if (!Succeeded(r.get()))
            Raise(r.get(), QString::fromUtf8(sql));
        return r;
    }

    // The field kind of a server type: the built-in ones by number, the others (orafce's
    // types, domains) by their category, read once per type.
    FieldKind KindOf(Oid type, int modifier, int &size)
    {
        size = 0;
        switch (type) {
        case Int2Oid:
        case Int4Oid:
        case OidOid:
        case BoolOid:
            return FieldKind::Integer;
        case Int8Oid: // the server's counts (COUNT, row_number): a NUMBER, as the embedded
                      // engine's COUNT is
        case Float4Oid:
        case Float8Oid:
            return FieldKind::Float;
        case NumericOid: {
            if (modifier < 4)
                return FieldKind::Float;
            const int precision = ((modifier - 4) >> 16) & 0xffff;
            const int scale = (modifier - 4) & 0xffff;
            return scale == 0 && precision <= 18 ? FieldKind::Integer : FieldKind::Float;
        }
        case VarcharOid:
        case BpcharOid:
            size = modifier > 4 ? modifier - 4 : 0;
            return FieldKind::String;
        case TextOid:
        case NameOid:
        case CharOid:
        case UnknownOid:
            return FieldKind::String;
        case DateOid:
        case TimeOid:
        case TimestampOid:
        case TimestampTzOid:
            return FieldKind::Date;
        case ByteaOid:
            return FieldKind::Blob;
        default:
            break;
        }
        auto known = FKinds.constFind(type);
        if (known != FKinds.constEnd())
            return *known;
        FieldKind kind = FieldKind::String;
        Result r = Query("SELECT typcategory FROM pg_catalog.pg_type WHERE oid = $1",
                         {QByteArray::number(type)});
        if (PQntuples(r.get()) == 1) {
            const char category = PQgetvalue(r.get(), 0, 0)[0];
            kind = category == 'D'   ? FieldKind::Date
                   : category == 'N' ? FieldKind::Float
                   : category == 'B' ? FieldKind::Integer
                                     : FieldKind::String;
        }
        FKinds.insert(type, kind);
        return kind;
    }

    QString NextStatementName() { return QStringLiteral("orlex_%1").arg(++FStatements); }
    PGconn *Conn() const { return FConn; }
    const PgOptions &Options() const { return FOptions; }

    // --- what the server holds for the session -----------------------------------------

    // The session-private tables and the suite's functions on the server, read once (again
    // after the session changes them).
    const PgCatalog &Catalog()
    {
        if (FCatalogRead)
            return FCatalog;
        FCatalog = {};
        FDefinitions.clear();
        Result r = Query("SELECT 'T', name, definition FROM orlex_engine.session_table "
                         "UNION ALL "
                         "SELECT 'F', n.nspname || '.' || p.proname, NULL "
                         "  FROM pg_catalog.pg_proc p "
                         "  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                         " WHERE (n.nspname LIKE 'orlex%' AND n.nspname <> 'orlex_engine') "
                         "    OR n.nspname = 'sys'");
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const QString name = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
            if (PQgetvalue(r.get(), i, 0)[0] == 'T') {
                FCatalog.SessionTables.insert(name);
                FDefinitions.insert(name, QString::fromUtf8(PQgetvalue(r.get(), i, 2)));
            } else {
                FCatalog.Functions.insert(name);
            }
        }
        FCatalog.TypeOf = [this](const QString &object, const QString &column) {
            return ServerTypeOf(object, column);
        };
        FFunctionTypes.clear();
        FCatalogRead = true;
        return FCatalog;
    }

    // The server's type of a column of a table or view ("ORLEX_FIN.T", "COL"), or of a
    // function's result (its server name "schema.name", no column), as format_type writes it;
    // empty when the server has none. Read once per table or function (again after DDL).
    QString ServerTypeOf(const QString &object, const QString &column)
    {
        if (column.isEmpty()) {
            auto known = FFunctionTypes.constFind(object);
            if (known != FFunctionTypes.constEnd())
                return *known;
            const qsizetype dot = object.indexOf(u'.');
            QString type;
            if (dot > 0) {
                Result r = Query("SELECT pg_catalog.format_type(p.prorettype, NULL) "
                                 "  FROM pg_catalog.pg_proc p "
                                 "  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                 " WHERE n.nspname = $1 AND p.proname = $2 LIMIT 1",
                                 {object.left(dot).toUtf8(), object.mid(dot + 1).toUtf8()});
                if (PQntuples(r.get()) == 1)
                    type = QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
            }
            FFunctionTypes.insert(object, type);
            return type;
        }
        auto found = FColumnTypes.find(object);
        if (found == FColumnTypes.end()) {
            QHash<QString, QString> types;
            const qsizetype dot = object.indexOf(u'.');
            if (dot > 0) {
                // a session-private table: the session's own, once made
                const bool own = FCatalog.SessionTables.contains(object);
                const QByteArray schema =
                    own ? QByteArray("pg_temp%") : object.left(dot).toLower().toUtf8();
                const QByteArray table = own ? SessionTableName(object).toUtf8()
                                             : object.mid(dot + 1).toLower().toUtf8();
                Result r = Query(
                    "SELECT upper(a.attname), pg_catalog.format_type(a.atttypid, a.atttypmod) "
                    "  FROM pg_catalog.pg_attribute a "
                    "  JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                    "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                    " WHERE n.nspname LIKE $1 AND c.relname = $2 AND a.attnum > 0 "
                    "   AND NOT a.attisdropped "
                    "   AND (n.nspname NOT LIKE 'pg_temp%' OR n.oid = pg_my_temp_schema())",
                    {schema, table});
                for (int i = 0; i < PQntuples(r.get()); ++i)
                    types.insert(QString::fromUtf8(PQgetvalue(r.get(), i, 0)),
                                 QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
            }
            found = FColumnTypes.insert(object, types);
        }
        return found->value(column.toUpper());
    }
    void CatalogChanged() { FCatalogRead = false; }

    // Each session-private table the statement names is made in the session first.
    void EnsureSessionTables(const QStringList &tables)
    {
        for (const QString &table : tables) {
            if (FSessionTablesMade.contains(table))
                continue;
            Catalog();
            const QByteArray definition = FDefinitions.value(table).toUtf8();
            Request(FDefinitions.value(table),
                    [&](PGconn *c) { return PQexec(c, definition.constData()); });
            FSessionTablesMade.insert(table);
        }
    }

    // The schemas a DDL statement creates objects in exist first (the embedded engine's
    // schemas are parts of names; the server's are objects of their own).
    void EnsureSchemas(const QStringList &schemas)
    {
        for (const QString &schema : schemas) {
            if (FSchemas.contains(schema))
                continue;
            const QByteArray sql = "CREATE SCHEMA IF NOT EXISTS " + schema.toLower().toUtf8();
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
            if (!plain.match(schema).hasMatch())
                throw EDatabaseError(
                    QStringLiteral("ORA-00900: invalid SQL statement (esquema %1)").arg(schema),
                    900);
            Request(QString::fromUtf8(sql), [&](PGconn *c) { return PQexec(c, sql.constData()); });
            FSchemas.insert(schema);
        }
    }

    // The session's user, company, clock and names as the server's settings of the session,
    // which the engine's functions read (SYSDATE, USER, views that read the company): sent
    // when they changed, outside any statement's savepoint.
    void SyncContext()
    {
        const SessionContext &c = FContext;
        const QByteArray clock = c.Clock ? TimestampText(*c.Clock).toUtf8() : QByteArray("");
        const QByteArray user = c.User.toUtf8();
        const QByteArray company = NumberText(c.Empresa);
        const QByteArray uid = QByteArray::number(c.Uid);
        const QByteArray terminal = c.Workstation.toUtf8();
        const QByteArray id = QByteArray::number(c.SessionId);
        const std::vector<QByteArray> now{clock, user, company, uid, terminal, id};
        if (FSentValid && now == FSent)
            return;
        Query("SELECT set_config('orlex.clock', $1, false), set_config('orlex.user', $2, false), "
              "set_config('orlex.company', $3, false), set_config('orlex.uid', $4, false), "
              "set_config('orlex.terminal', $5, false), "
              "set_config('orlex.session_id', $6, false)",
              now);
        FSent = now;
        FSentValid = true;
    }

    // What a rollback undoes on the server: the settings sent and the temporary tables made
    // in the transaction.
    void Undone()
    {
        FSentValid = false;
        FSessionTablesMade.clear();
    }

    // The declared kind of a column of a table ("ORLEX_FIN.TITULO", "VALOR"), for the blocks'
    // translation (a column hides a variable of the same name).
    FieldKind ColumnKindOf(const QString &table, const QString &column)
    {
        const qsizetype dot = table.indexOf(u'.');
        if (dot < 0)
            return FieldKind::Unknown;
        auto found = FColumnKinds.find(table);
        if (found == FColumnKinds.end()) {
            QHash<QString, FieldKind> kinds;
            Result r =
                Query("SELECT upper(column_name), data_type, numeric_precision, "
                      "numeric_scale FROM information_schema.columns "
                      "WHERE table_schema = $1 AND table_name = $2",
                      {table.left(dot).toLower().toUtf8(), table.mid(dot + 1).toLower().toUtf8()});
            for (int i = 0; i < PQntuples(r.get()); ++i) {
                const QByteArray type = PQgetvalue(r.get(), i, 1);
                FieldKind kind = FieldKind::String;
                if (type == "numeric")
                    kind = !PQgetisnull(r.get(), i, 2) &&
                                   std::atoi(PQgetvalue(r.get(), i, 2)) <= 18 &&
                                   std::atoi(PQgetvalue(r.get(), i, 3)) == 0
                               ? FieldKind::Integer
                               : FieldKind::Float;
                else if (type.startsWith("timestamp") || type == "date")
                    kind = FieldKind::Date;
                else if (type == "bytea")
                    kind = FieldKind::Blob;
                else if (type == "text")
                    kind = FieldKind::Memo;
                kinds.insert(QString::fromUtf8(PQgetvalue(r.get(), i, 0)), kind);
            }
            found = FColumnKinds.insert(table, kinds);
        }
        return found->value(column, FieldKind::Unknown);
    }
    void ColumnsChanged()
    {
        FColumnKinds.clear();
        FColumnTypes.clear();
        FFunctionTypes.clear();
    }

    // --- anonymous blocks ----------------------------------------------------------------

    // A block is one call: outside a transaction it has one of its own, committed when it
    // ends; inside one, a savepoint that its failure rolls back to.
    void BeginBlock()
    {
        SettleStatement();
        if (!InTransaction()) {
            Exec("BEGIN");
            FBlockOwns = true;
        }
        ++FBlocks;
        Exec(BlockSavepoint("SAVEPOINT", FBlocks).constData());
    }
    void EndBlock(bool failed)
    {
        if (failed)
            FStatementSavepoint = false; // undone with the block's
        else
            SettleStatement();
        const int level = FBlocks--;
        if (failed) {
            Exec(BlockSavepoint("ROLLBACK TO SAVEPOINT", level).constData(), false);
            Exec(BlockSavepoint("RELEASE SAVEPOINT", level).constData(), false);
            Undone();
        } else {
            Exec(BlockSavepoint("RELEASE SAVEPOINT", level).constData());
        }
        if (FBlocks == 0 && FBlockOwns) {
            FBlockOwns = false;
            Exec(failed ? "ROLLBACK" : "COMMIT", !failed);
        }
    }
    static QByteArray BlockSavepoint(const char *verb, int level)
    {
        return QByteArray(verb) + " orlex_block" + QByteArray::number(level);
    }

    // A routine called on the client, as the embedded engine calls it.
    QVariant CallRoutine(const Routine &r, QVector<QVariant> &args, const QString &link)
    {
        if (!link.isEmpty())
            throw EDatabaseError(QStringLiteral("ORA-02019: connection description for remote "
                                                "database not found (o servidor PostgreSQL não "
                                                "lê vínculos de banco de dados: %1)")
                                     .arg(link),
                                 2019);
        while (args.size() < r.MaxArgs && args.size() < r.MinArgs)
            args.append(QVariant());
        QVariant result = r.Call(*this, args);
        if (r.Commits)
            Commit();
        return result;
    }

private:
    PGconn *FConn;
    QString FInfo;
    PgOptions FOptions;
    SessionContext FContext;
    bool FInTransaction = false;      // StartTransaction opened one
    bool FBlockOwns = false;          // a block opened one, which it ends
    int FBlocks = 0;                  // blocks running, each with its savepoint
    bool FStatementSavepoint = false; // the last statement's savepoint, not released yet
    std::vector<QString> FSavepoints; // the caller's, set in this transaction, in order
    uint64_t FStatements = 0;
    QHash<Oid, FieldKind> FKinds;
    PgCatalog FCatalog;
    QHash<QString, QString> FDefinitions; // the session tables' definitions
    bool FCatalogRead = false;
    QSet<QString> FSessionTablesMade;
    QSet<QString> FSchemas;
    std::vector<QByteArray> FSent; // the settings last sent
    bool FSentValid = false;
    QHash<QString, QHash<QString, FieldKind>> FColumnKinds;
    QHash<QString, QHash<QString, QString>> FColumnTypes; // ServerTypeOf
    QHash<QString, QString> FFunctionTypes;

    // COMMIT or ROLLBACK of the session's transaction (the caller's, or a block's own). Inside
    // running blocks the work goes on in a transaction of their own, with their savepoints
    // set again from here, as Oracle's blocks go on after a COMMIT.
    void EndTransaction(const char *verb)
    {
        if (!InTransaction())
            return;
        const bool rollback = qstrcmp(verb, "ROLLBACK") == 0;
        FStatementSavepoint = false; // ended with the transaction
        FInTransaction = false;
        FBlockOwns = false;
        FSavepoints.clear();
        if (rollback)
            Undone();
        Exec(verb);
        if (FBlocks > 0) {
            Exec("BEGIN");
            FBlockOwns = true;
            for (int level = 1; level <= FBlocks; ++level)
                Exec(BlockSavepoint("SAVEPOINT", level).constData());
        }
    }
};

// A block's run on a server session: its statements are the session's, its savepoint the
// session's block savepoint.
class ServerBlockSession final : public session::BlockSession {
public:
    explicit ServerBlockSession(PgSession &session) : FSession(session) {}
    std::shared_ptr<Statement> PrepareStep(const QString &sql) override
    {
        return FSession.Prepare(sql);
    }
    QVariant CallRoutine(const Routine &routine, QVector<QVariant> &args,
                         const QString &link) override
    {
        return FSession.CallRoutine(routine, args, link);
    }
    void BeginBlock() override { FSession.BeginBlock(); }
    void EndBlock(bool failed) override { FSession.EndBlock(failed); }
    void CommitWork() override { FSession.Commit(); }
    void RollbackWork() override { FSession.Rollback(); }
    TDateTime StatementNow() override { return FSession.Context().Now(); }

private:
    PgSession &FSession;
};

PgStatement::PgStatement(std::shared_ptr<PgSession> session, const QString &sql)
    : FSession(std::move(session)), FTr(TranslateForPostgres(sql, FSession->Catalog()))
{
    switch (FTr.StatementKind) {
    case K::Query:
    case K::Dml:
        PrepareOnServer(sql);
        break;
    case K::Block: {
        PgSession *s = FSession.get();
        const ColumnKindResolver resolver = [s](const QString &table, const QString &column) {
            return s->ColumnKindOf(table, column);
        };
        FEngineTr = Translate(sql, resolver);
        FParams = &FEngineTr.Params;
        FKeys = &FEngineTr.ParamKeys;
        break;
    }
    case K::SetRole:
        FEngineTr = Translate(sql);
        FParams = &FEngineTr.Params;
        FKeys = &FEngineTr.ParamKeys;
        break;
    default:
        break;
    }
    FValues.resize(FParams->size());
    FBound.assign(FParams->size(), 0);
}

void PgStatement::PrepareOnServer(const QString &sql)
{
    FSession->EnsureSessionTables(FTr.SessionTables);
    FName = FSession->NextStatementName();
    const QByteArray name = FName.toUtf8();
    const QByteArray text = FTr.Sql.toUtf8();
    // A parameter whose type nothing around it tells (":a IS NULL", "SELECT :a") is text, as
    // clients bind text; the server names such parameters one at a time. Parameters that only
    // meet each other in an operator (":n + :m") are numbers.
    std::vector<Oid> types(FTr.Slots.size(), 0);
    static const QRegularExpression untyped(
        QStringLiteral("could not determine data type of parameter \\$(\\d+)"));
    for (;;) {
        Result prepared = FSession->TryRequest([&](PGconn *c) {
            return PQprepare(c, name.constData(), text.constData(), int(types.size()),
                             types.data());
        });
        if (PgSession::Succeeded(prepared.get()))
            break;
        const char *state = PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE);
        // an operator between untyped parameters (":n + :m") is arithmetic: they are numbers
        if (state && qstrcmp(state, "42725") == 0 &&
            std::find(types.begin(), types.end(), Oid(0)) != types.end()) {
            for (Oid &type : types)
                type = type == 0 ? Oid(NumericOid) : type;
            continue;
        }
        const QRegularExpressionMatch m = untyped.match(
            QString::fromUtf8(PQresultErrorField(prepared.get(), PG_DIAG_MESSAGE_PRIMARY)));
        const int slot = m.hasMatch() ? m.captured(1).toInt() - 1 : -1;
        if (!state || qstrcmp(state, "42P18") != 0 || slot < 0 || slot >= int(types.size()) ||
            types[slot] != 0) {
            FName.clear();
            FSession->Raise(prepared.get(), sql);
        }
        types[slot] = TextOid;
    }
    Result described =
        FSession->Request(sql, [&](PGconn *c) { return PQdescribePrepared(c, name.constData()); });
    for (int i = 0; i < PQnparams(described.get()); ++i)
        FParamTypes.push_back(PQparamtype(described.get(), i));
    for (int i = 0; i < PQnfields(described.get()); ++i) {
        Column column;
        column.Name = QString::fromUtf8(PQfname(described.get(), i)).toUpper();
        column.Type = PQftype(described.get(), i);
        column.Kind = FSession->KindOf(column.Type, PQfmod(described.get(), i), column.Size);
        FColumns.push_back(column);
    }
}

PgStatement::~PgStatement()
{
    // the server keeps a prepared statement until the session ends or it is dropped
    if (!FName.isEmpty() && PQstatus(FSession->Conn()) == CONNECTION_OK) {
        const QByteArray drop = "DEALLOCATE " + FName.toUtf8();
        PQclear(PQexec(FSession->Conn(), drop.constData()));
    }
}

int PgStatement::ParamIndex(const QString &nameIn) const
{
    QStringView name(nameIn);
    if (name.startsWith(u':'))
        name = name.mid(1);
    if (name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    for (int i = 0; i < FKeys->size(); ++i)
        if (name.compare((*FKeys)[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString PgStatement::ColumnName(int column) const
{
    // an unaliased expression is named as written, as Oracle does
    const QStringList &names = FTr.ColumnNames;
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
    return FColumns[column].Name;
}

void PgStatement::Bind(const QString &nameIn, const QVariant &value)
{
    const int index = ParamIndex(nameIn);
    if (index < 0)
        throw EDatabaseError(
            QStringLiteral("ORA-01006: bind variable does not exist (:%1)").arg(nameIn), 1006);
    if (FRan)
        Reset();
    QVariant v = value;
    if (FTr.StatementKind == K::Block) {
        // a block's variables hold what the embedded engine's hold: dates as day counts
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        else if (v.typeId() == QMetaType::QDateTime)
            v = TDateTimeOf(v.toDateTime());
        else if (v.typeId() == QMetaType::QDate)
            v = EncodeDate(v.toDate().year(), v.toDate().month(), v.toDate().day());
    }
    FValues[index] = v;
    FBound[index] = 1;
}

void PgStatement::ClearBindings()
{
    Reset();
    FValues.fill(QVariant());
    std::fill(FBound.begin(), FBound.end(), 0);
}

// A value as the server's text for a parameter of the type: a blob as bytes (format 1), a
// number as its shortest text, a date as a timestamp, a text in a number as Oracle reads it
// ("10,5"); an empty text or blob and NULL as NULL (a null QByteArray).
QByteArray PgStatement::ValueText(const QVariant &v, Oid type, int &format) const
{
    format = 0;
    if (!v.isValid() || v.isNull())
        return {};
    int size = 0;
    const FieldKind kind = type ? FSession->KindOf(type, -1, size) : FieldKind::Unknown;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty())
            return {};
        if ((kind == FieldKind::Float || kind == FieldKind::Integer) && type != BoolOid &&
            s.contains(u',')) {
            try {
                return NumberText(OraParseNumber(s));
            } catch (const EDatabaseError &) {
            }
        }
        return s.toUtf8();
    }
    case QMetaType::QByteArray:
        if (v.toByteArray().isEmpty())
            return {};
        format = 1;
        return v.toByteArray();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
    case QMetaType::Float:
        return kind == FieldKind::Date ? TimestampText(v.toDouble()).toUtf8()
                                       : NumberText(v.toDouble());
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        const TDateTime day = EncodeDate(date.year(), date.month(), date.day());
        return kind == FieldKind::Date || kind == FieldKind::String || kind == FieldKind::Unknown
                   ? TimestampText(day).toUtf8()
                   : NumberText(day);
    }
    case QMetaType::QDateTime: {
        const TDateTime at = TDateTimeOf(v.toDateTime());
        return kind == FieldKind::Date || kind == FieldKind::String || kind == FieldKind::Unknown
                   ? TimestampText(at).toUtf8()
                   : NumberText(at);
    }
    case QMetaType::QTime: {
        const double fraction = v.toTime().msecsSinceStartOfDay() / 86400000.0;
        return kind == FieldKind::Date ? TimestampText(fraction).toUtf8() : NumberText(fraction);
    }
    default:
        if (kind == FieldKind::Date && v.canConvert<double>() && v.typeId() != QMetaType::QString)
            return TimestampText(v.toDouble()).toUtf8();
        return v.toString().toUtf8();
    }
}

bool PgStatement::Step()
{
    switch (FTr.StatementKind) {
    case K::Query:
    case K::Dml:
        return StepSql();
    case K::Block:
        if (!FRan)
            RunBlock();
        FRan = true;
        return false;
    default:
        break;
    }
    if (FRan)
        return false;
    FRan = true;
    switch (FTr.StatementKind) {
    case K::Ddl: {
        FSession->EnsureSchemas(FTr.Schemas);
        const QByteArray text = FTr.Sql.toUtf8();
        if (!FTr.View.isEmpty())
            FSession->CreateView(FTr);
        else
            FSession->Request(FTr.Sql, [&](PGconn *c) { return PQexec(c, text.constData()); });
        if (FTr.ChangesCatalog)
            FSession->CatalogChanged();
        FSession->ColumnsChanged();
        break;
    }
    case K::Commit:
        FSession->Commit();
        break;
    case K::Rollback:
        FSession->Rollback();
        break;
    case K::SetRole: {
        const SetRoleHandlerFn &handler = RoutineRegistry::Instance().RoleHandler();
        for (const Translation::RoleItem &item : FEngineTr.Roles) {
            if (!handler)
                throw EDatabaseError(
                    QStringLiteral("ORA-01924: role '%1' not granted or does not exist")
                        .arg(item.Role),
                    1924);
            handler(*FSession, item.Role, item.Password);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void PgStatement::RunBlock()
{
    ServerBlockSession session(*FSession);
    session::BlockRun run(session, FEngineTr, FBound, FValues, FOut);
    TScopeExit rows([&] { FRowsAffected = run.Rows(); });
    run.Run();
}

bool PgStatement::StepSql()
{
    if (FRan) {
        if (!FResult || FRow + 1 >= PQntuples(FResult.get()))
            return false;
        ++FRow;
        return true;
    }
    for (size_t i = 0; i < FBound.size(); ++i)
        if (!FBound[i])
            throw EDatabaseError(
                QStringLiteral("ORA-01008: not all variables bound (:%1)").arg(FTr.Params[int(i)]),
                1008);
    FSession->SyncContext();
    // the client routines the statement calls, once for this run
    QVector<QVariant> calls(FTr.Calls.size());
    for (int c = 0; c < FTr.Calls.size(); ++c) {
        const PgRoutineCall &call = FTr.Calls[c];
        const Routine *r = RoutineRegistry::Instance().Find(call.Routine);
        if (!r || !(call.Rows ? bool(r->Rows) : bool(r->Call)))
            throw EDatabaseError(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(call.Routine), 904);
        QVector<QVariant> args;
        // the arguments given, and the declared defaults of the ones after them
        const int count = std::max(int(call.Args.size()), int(r->Defaults.size()));
        for (int a = 0; a < count; ++a) {
            const PgRoutineCall::Arg arg =
                a < call.Args.size() ? call.Args[a] : PgRoutineCall::Arg{-1, {}, false};
            if (!arg.Given && a >= call.Args.size() &&
                (a >= r->Defaults.size() || r->Defaults[a].isEmpty()))
                break;
            if (!arg.Given && a < r->Defaults.size() && !r->Defaults[a].isEmpty()) {
                auto st = FSession->Prepare(QStringLiteral("SELECT ") + r->Defaults[a] +
                                            QStringLiteral(" FROM DUAL"));
                args << (st->Step() ? st->Value(0) : QVariant());
            } else {
                args << (arg.Now          ? QVariant(FSession->Context().Now())
                         : arg.Param >= 0 ? FValues[arg.Param]
                                          : arg.Value);
            }
        }
        calls[c] = call.Rows ? RowsJson(*r, r->Rows(*FSession, args))
                             : FSession->CallRoutine(*r, args, QString());
    }
    // the values as the server's text; a blob goes as bytes, '' and empty bytes as NULL
    const int count = int(FTr.Slots.size());
    std::vector<QByteArray> texts(count);
    std::vector<const char *> values(count, nullptr);
    std::vector<int> lengths(count, 0), formats(count, 0);
    for (int i = 0; i < count; ++i) {
        const PgSlot &slot = FTr.Slots[i];
        const QVariant &v = slot.Kind == SlotKind::Routine ? calls[slot.Call] : FValues[slot.Param];
        texts[i] = ValueText(v, i < int(FParamTypes.size()) ? FParamTypes[i] : 0, formats[i]);
        if (texts[i].isNull())
            continue;
        values[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    const QByteArray name = FName.toUtf8();
    FResult = FSession->Request(FTr.Sql, [&](PGconn *c) {
        return PQexecPrepared(c, name.constData(), count, values.data(), lengths.data(),
                              formats.data(), 0);
    });
    FRan = true;
    FRow = -1;
    const char *affected = PQcmdTuples(FResult.get());
    FRowsAffected = affected && *affected ? std::atoll(affected) : 0;
    if (PQresultStatus(FResult.get()) != PGRES_TUPLES_OK || PQntuples(FResult.get()) == 0)
        return false;
    FRow = 0;
    return true;
}

bool PgStatement::IsNull(int column) const
{
    return !FResult || FRow < 0 || PQgetisnull(FResult.get(), FRow, column) ||
           PQgetlength(FResult.get(), FRow, column) == 0;
}

QVariant PgStatement::Value(int column) const
{
    if (IsNull(column))
        return {};
    switch (FColumns[column].Kind) {
    case FieldKind::Integer:
        return qlonglong(ValueInt64(column));
    case FieldKind::Float:
    case FieldKind::Date:
        return ValueDouble(column);
    case FieldKind::Blob:
        return ValueBlob(column);
    default:
        return ValueText(column);
    }
}

int64_t PgStatement::ValueInt64(int column) const
{
    if (IsNull(column))
        return 0;
    const char *text = Raw(column);
    if (FColumns[column].Type == BoolOid)
        return text[0] == 't' ? 1 : 0;
    if (FColumns[column].Kind == FieldKind::Integer)
        return std::atoll(text);
    return int64_t(ValueDouble(column));
}

double PgStatement::ValueDouble(int column) const
{
    if (IsNull(column))
        return 0;
    const char *text = Raw(column);
    if (FColumns[column].Kind == FieldKind::Date)
        return ParseTimestamp(text);
    if (FColumns[column].Type == BoolOid)
        return text[0] == 't' ? 1 : 0;
    return std::strtod(text, nullptr);
}

QString PgStatement::ValueText(int column) const
{
    if (IsNull(column))
        return {};
    return QString::fromUtf8(Raw(column), PQgetlength(FResult.get(), FRow, column));
}

QByteArray PgStatement::ValueBlob(int column) const
{
    if (IsNull(column))
        return {};
    if (FColumns[column].Type != ByteaOid)
        return QByteArray(Raw(column), PQgetlength(FResult.get(), FRow, column));
    size_t size = 0;
    unsigned char *bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char *>(Raw(column)), &size);
    QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(size));
    PQfreemem(bytes);
    return out;
}

// The connection string's keywords and values, checked: it must be readable and hold no
// password.
std::vector<std::pair<QByteArray, QByteArray>> ReadConnectionString(const QString &text)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw EDatabaseError(
            QStringLiteral("ORA-12154: a cadeia de conexão do servidor não pode ser lida (%1)")
                .arg(why),
            12154);
    }
    std::vector<std::pair<QByteArray, QByteArray>> out;
    bool password = false;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        if (qstrcmp(o->keyword, "password") == 0)
            password = true;
        else
            out.emplace_back(o->keyword, o->val);
    }
    PQconninfoFree(options);
    if (password)
        throw EDatabaseError(QStringLiteral("ORA-12154: a senha não pode constar da cadeia de "
                                            "conexão do servidor: use o arquivo de senhas "
                                            "(.pgpass) ou a entrada protegida das configurações"),
                             12154);
    return out;
}

// The engine's objects on the server, installed when the server lacks this version of them
// (the first session of a new database, or after an update of the program); one session at a
// time installs them.
void EnsureSupport(PgSession &session)
{
    static const QByteArray hash =
        QCryptographicHash::hash(PgSupportScript().toUtf8(), QCryptographicHash::Sha256).toHex();
    PGconn *conn = session.Conn();
    Result current(PQexec(conn, "SELECT orlex_engine.version()"));
    if (PgSession::Succeeded(current.get()) && PQntuples(current.get()) == 1 &&
        hash == PQgetvalue(current.get(), 0, 0))
        return;
    session.Exec("BEGIN");
    TScopeExit rollback([&] { session.Exec("ROLLBACK", false); });
    // the same lock for every program of this engine, whatever database
    session.Exec("SELECT pg_advisory_xact_lock(7470123456789)");
    Result again(PQexec(conn, "SELECT orlex_engine.version()"));
    if (!(PgSession::Succeeded(again.get()) && PQntuples(again.get()) == 1 &&
          hash == PQgetvalue(again.get(), 0, 0))) {
        if (!PgSession::Succeeded(again.get())) {
            // the failed look ended the transaction's good state: begin again, locked
            session.Exec("ROLLBACK");
            session.Exec("BEGIN");
            session.Exec("SELECT pg_advisory_xact_lock(7470123456789)");
        }
        session.Exec("CREATE EXTENSION IF NOT EXISTS orafce");
        const QByteArray script =
            PgSupportScript().toUtf8() +
            "\nCREATE OR REPLACE FUNCTION orlex_engine.version() RETURNS text LANGUAGE sql "
            "IMMUTABLE AS $$ SELECT '" +
            hash + "'::text $$;\n";
        Result installed(PQexec(conn, script.constData()));
        if (!PgSession::Succeeded(installed.get()))
            session.Raise(installed.get(), QStringLiteral("orlex_engine"));
    }
    rollback.Dismiss();
    session.Exec("COMMIT");
}

} // namespace

ServerSession *ServerSessionOf(Connection &connection)
{
    return dynamic_cast<ServerSession *>(&connection);
}

std::shared_ptr<Connection> OpenPostgres(const QString &connectionString, const PgOptions &options)
{
    auto pairs = ReadConnectionString(connectionString);
    auto has = [&](const char *key) {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const auto &p) { return p.first == key; });
    };
    if (!has("connect_timeout"))
        pairs.emplace_back("connect_timeout", "10");
    if (!has("application_name"))
        pairs.emplace_back("application_name", "orlex");
    pairs.emplace_back("client_encoding", "UTF8");
    // the engine's functions, orafce's and DUAL before the server's own; dates as ISO text,
    // read day first ('15/03/2026'); the time-outs
    pairs.emplace_back("options",
                       QStringLiteral("-c search_path=orlex_engine,oracle,pg_catalog,public "
                                      "-c DateStyle=ISO,DMY -c IntervalStyle=postgres "
                                      "-c statement_timeout=%1s -c lock_timeout=%2s")
                           .arg(options.StatementSeconds)
                           .arg(options.LockSeconds)
                           .toUtf8());
    const QByteArray password = options.Password.toUtf8();
    if (!password.isEmpty())
        pairs.emplace_back("password", password);
    std::vector<const char *> keys, values;
    for (const auto &p : pairs) {
        keys.push_back(p.first.constData());
        values.push_back(p.second.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn)
        throw EDatabaseError(QStringLiteral("ORA-12541: sem memória para conectar ao servidor"),
                             12541);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        if (why.contains(QLatin1String("password authentication failed")) ||
            why.contains(QLatin1String("no password supplied")))
            throw EDatabaseError(
                QStringLiteral("ORA-01017: invalid username/password; logon denied"), 1017);
        throw EDatabaseError(
            QStringLiteral("ORA-12541: não foi possível conectar ao servidor (%1)").arg(why),
            12541);
    }
    // the server's notices (NOTICE, WARNING) are not errors and reach no output
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    // the connection string as the session's name, without what libpq read from elsewhere
    auto session = std::make_shared<PgSession>(conn, connectionString, options);
    session->Context().SessionId = PQbackendPID(conn);
    EnsureSupport(*session);
    // the server's own zone for its clock; the session itself in UTC, where no conversion of
    // a timestamp meets a change of summer time
    session->Exec("SELECT set_config('orlex.zone', current_setting('TimeZone'), false), "
                  "set_config('TimeZone', 'UTC', false)",
                  false);
    return session;
}

} // namespace orlex::engine::pg
