// A session on a PostgreSQL server through libpq: statements prepared on the server from the
// rewritten text, their binds sent as text, their rows read whole as text and typed by the
// columns' server types.

#include "platform/db/engine/pg/PgConnection.h"

#include "platform/db/engine/pg/PgErrors.h"
#include "platform/db/engine/pg/PgTranslate.h"
#include "platform/db/engine/session/ConnectionImpl.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace orlex::engine::pg {

namespace {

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

// A TDateTime as the server's timestamp text, to the millisecond.
QString TimestampText(TDateTime value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
}

// The server's date, time or timestamp text ("2026-12-17 13:48:29.123456", "2026-12-17")
// as a TDateTime.
TDateTime ParseTimestamp(const char *text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    if (!std::strchr(text, '-') && std::sscanf(text, "%d:%d:%lf", &h, &mi, &s) == 3)
        return EncodeTime(h, mi, std::min(int(s), 59),
                          std::min(int((s - int(s)) * 1000 + 0.5), 999));
    const int read = std::sscanf(text, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s);
    if (read < 3)
        throw EDatabaseError(
            QStringLiteral("ORA-01861: literal does not match format string (%1)").arg(text), 1861);
    const int whole = int(s);
    const int ms = int((s - whole) * 1000 + 0.5);
    return EncodeDate(y, mo, d) + (EncodeTime(h, mi, std::min(whole, 59), std::min(ms, 999)));
}

class PgSession;

class PgStatement final : public Statement {
public:
    PgStatement(std::shared_ptr<PgSession> session, const QString &sql);
    ~PgStatement() override;

    const QStringList &ParamNames() const override { return FTr.Params; }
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
    QString ColumnName(int column) const override { return FColumns[column].Name; }
    FieldKind ColumnKind(int column) const override { return FColumns[column].Kind; }
    int ColumnSize(int column) const override { return FColumns[column].Size; }
    bool IsNull(int column) const override;
    QVariant Value(int column) const override;
    int64_t ValueInt64(int column) const override;
    double ValueDouble(int column) const override;
    QString ValueText(int column) const override;
    QByteArray ValueBlob(int column) const override;
    int64_t RowsAffected() const override { return FRowsAffected; }
    QVariant OutValue(const QString &) const override { return {}; }
    QString TranslatedSql() const override { return FTr.Sql; }

private:
    struct Column {
        QString Name;
        FieldKind Kind = FieldKind::Unknown;
        int Size = 0;
        Oid Type = 0;
    };
    const char *Raw(int column) const { return PQgetvalue(FResult.get(), FRow, column); }

    std::shared_ptr<PgSession> FSession;
    PgTranslation FTr;
    QString FName; // the server's name of the prepared statement
    std::vector<Column> FColumns;
    std::vector<Oid> FParamTypes;
    QVector<QVariant> FValues;
    QVector<bool> FBound;
    Result FResult;
    int FRow = -1;
    bool FRan = false;
    int64_t FRowsAffected = 0;
};

class PgSession final : public Connection {
public:
    PgSession(PGconn *conn, QString info, const PgOptions &options)
        : FConn(conn), FInfo(std::move(info)), FOptions(options)
    {
    }
    ~PgSession() override { PQfinish(FConn); }

    QString Path() const override { return FInfo; }
    SessionContext &Context() override { return FContext; }

    void StartTransaction() override
    {
        if (FInTransaction)
            throw EDatabaseError(QStringLiteral("A transaction is already active"), 0);
        Exec("BEGIN");
        FInTransaction = true;
    }
    // Rows lock as they are written on the server: nothing to take beforehand.
    void LockForWrite() override {}
    void Commit() override
    {
        if (!FInTransaction)
            return;
        FInTransaction = false;
        FSavepoints.clear();
        Exec("COMMIT");
    }
    void Rollback() override
    {
        if (!FInTransaction)
            return;
        FInTransaction = false;
        FSavepoints.clear();
        Exec("ROLLBACK");
    }
    bool InTransaction() const override { return FInTransaction; }

    std::shared_ptr<Statement> Prepare(const QString &sql) override
    {
        auto self = std::static_pointer_cast<PgSession>(shared_from_this());
        return std::make_shared<PgStatement>(self, sql);
    }

    void ExecuteScript(const QString &script) override { session::RunScript(*this, script); }

    // A caller's savepoints, inside the transaction StartTransaction opened. The names set are
    // kept here, so that a name not set is refused before the server hears it: a failed
    // command would abort the server's whole transaction.
    void Savepoint(const QString &name) override
    {
        const QString plain = SavepointStatement("SAVEPOINT ", name);
        FSavepoints.push_back(plain.toLower());
    }
    void RollbackToSavepoint(const QString &name) override
    {
        const int set = SetSavepoint(name);
        SavepointStatement("ROLLBACK TO SAVEPOINT ", name);
        FSavepoints.resize(set + 1); // those set after it are gone; it stays
    }
    void ReleaseSavepoint(const QString &name) override
    {
        const int set = SetSavepoint(name);
        SavepointStatement("RELEASE SAVEPOINT ", name);
        FSavepoints.resize(set);
    }
    // The latest place of the name among the savepoints set, or EDatabaseError.
    int SetSavepoint(const QString &name) const
    {
        const QString plain = session::SavepointName(name).toLower();
        for (int i = int(FSavepoints.size()) - 1; i >= 0; --i)
            if (FSavepoints[size_t(i)] == plain)
                return i;
        throw EDatabaseError(QStringLiteral("Savepoint %1 is not set").arg(name), 0);
    }
    QString SavepointStatement(const char *verb, const QString &name)
    {
        const QString plain = session::SavepointName(name);
        if (!FInTransaction)
            throw EDatabaseError(QStringLiteral("A savepoint needs an open transaction"), 0);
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
    // The same, giving back a failed result instead of raising it.
    template <typename Send> Result TryRequest(Send send)
    {
        if (FInTransaction)
            Exec("SAVEPOINT orlex_statement");
        Result r(send(FConn));
        if (FInTransaction && PQstatus(FConn) == CONNECTION_OK)
            Exec(Succeeded(r.get()) ? "RELEASE SAVEPOINT orlex_statement"
                                    : "ROLLBACK TO SAVEPOINT orlex_statement",
                 false);
        return r;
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
        if (raise && (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK))
            RaiseServerError(r.get(), FConn, QString::fromUtf8(sql), FOptions.StatementSeconds,
                             FOptions.LockSeconds);
    }

    // The field kind of a server type: the built-in ones by number, the others (orafce's
    // types, domains) by their category, read once per type.
    FieldKind KindOf(Oid type, int modifier, int &size)
    {
        size = 0;
        switch (type) {
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
        case BoolOid:
            return FieldKind::Integer;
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
        const QByteArray number = QByteArray::number(type);
        const char *values[] = {number.constData()};
        Result r(PQexecParams(FConn, "SELECT typcategory FROM pg_catalog.pg_type WHERE oid = $1", 1,
                              nullptr, values, nullptr, nullptr, 0));
        if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1) {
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

private:
    PGconn *FConn;
    QString FInfo;
    PgOptions FOptions;
    SessionContext FContext;
    bool FInTransaction = false;
    std::vector<QString> FSavepoints; // the caller's, set in this transaction, in order
    uint64_t FStatements = 0;
    QHash<Oid, FieldKind> FKinds;
};

PgStatement::PgStatement(std::shared_ptr<PgSession> session, const QString &sql)
    : FSession(std::move(session)), FTr(TranslateForPostgres(sql)),
      FName(FSession->NextStatementName())
{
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
            types[slot] != 0)
            FSession->Raise(prepared.get(), sql);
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
    FValues.resize(FTr.Params.size());
    FBound.resize(FTr.Params.size());
}

PgStatement::~PgStatement()
{
    // the server keeps a prepared statement until the session ends or it is dropped
    if (PQstatus(FSession->Conn()) == CONNECTION_OK) {
        const QByteArray drop = "DEALLOCATE " + FName.toUtf8();
        PQclear(PQexec(FSession->Conn(), drop.constData()));
    }
}

void PgStatement::Bind(const QString &nameIn, const QVariant &value)
{
    QStringView name(nameIn);
    if (name.startsWith(u':'))
        name = name.mid(1);
    if (name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    int index = -1;
    for (int i = 0; i < FTr.ParamKeys.size() && index < 0; ++i)
        if (name.compare(FTr.ParamKeys[i], Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        throw EDatabaseError(
            QStringLiteral("ORA-01006: bind variable does not exist (:%1)").arg(nameIn), 1006);
    if (FRan)
        Reset();
    FValues[index] = value;
    FBound[index] = true;
}

void PgStatement::ClearBindings()
{
    Reset();
    FValues.fill(QVariant());
    FBound.fill(false);
}

bool PgStatement::Step()
{
    if (FRan) {
        if (!FResult || FRow + 1 >= PQntuples(FResult.get()))
            return false;
        ++FRow;
        return true;
    }
    for (int i = 0; i < FBound.size(); ++i)
        if (!FBound[i])
            throw EDatabaseError(
                QStringLiteral("ORA-01008: not all variables bound (:%1)").arg(FTr.Params[i]),
                1008);
    // the values as the server's text; a blob goes as bytes, '' and empty bytes as NULL
    const int count = int(FTr.Slots.size());
    std::vector<QByteArray> texts(count);
    std::vector<const char *> values(count, nullptr);
    std::vector<int> lengths(count, 0), formats(count, 0);
    for (int i = 0; i < count; ++i) {
        const PgSlot &slot = FTr.Slots[i];
        QVariant v = slot.Kind == SlotKind::Clock  ? QVariant(FSession->Context().Now())
                     : slot.Kind == SlotKind::User ? QVariant(FSession->Context().User)
                                                   : FValues[slot.Param];
        const bool clock = slot.Kind == SlotKind::Clock;
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::QString:
            if (v.toString().isEmpty())
                continue;
            texts[i] = v.toString().toUtf8();
            break;
        case QMetaType::QByteArray:
            if (v.toByteArray().isEmpty())
                continue;
            texts[i] = v.toByteArray();
            formats[i] = 1;
            break;
        case QMetaType::Bool:
            texts[i] = v.toBool() ? "1" : "0";
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            const bool asDate =
                clock || (i < int(FParamTypes.size()) &&
                          FSession->KindOf(FParamTypes[i], -1, lengths[i]) == FieldKind::Date);
            lengths[i] = 0;
            texts[i] = asDate ? TimestampText(d).toUtf8() : QByteArray::number(d, 'g', 17);
            break;
        }
        case QMetaType::QDate: {
            const QDate date = v.toDate();
            texts[i] = TimestampText(EncodeDate(date.year(), date.month(), date.day())).toUtf8();
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            const QDate date = dt.date();
            const QTime time = dt.time();
            texts[i] =
                TimestampText(EncodeDateTime(date.year(), date.month(), date.day(), time.hour(),
                                             time.minute(), time.second(), time.msec()))
                    .toUtf8();
            break;
        }
        case QMetaType::QTime: {
            const QTime time = v.toTime();
            texts[i] =
                TimestampText(EncodeTime(time.hour(), time.minute(), time.second(), time.msec()))
                    .toUtf8();
            break;
        }
        default:
            texts[i] = v.toString().toUtf8();
            break;
        }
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
            QStringLiteral("ORA-12154: the server's connection string cannot be read (%1)")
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

} // namespace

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
    // orafce's functions and DUAL before the server's own; dates as ISO text; the time-outs
    pairs.emplace_back("options", QStringLiteral("-c search_path=oracle,pg_catalog,public "
                                                 "-c DateStyle=ISO,YMD -c IntervalStyle=postgres "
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
    return session;
}

} // namespace orlex::engine::pg
