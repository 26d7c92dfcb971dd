#include "suite/schema/SuiteSchema.h"

#include "platform/db/engine/Catalog.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/pg/PgAccess.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteRoutines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <sqlite3.h>

namespace orlex::suite {

namespace {

// The schemas already loaded with the hash of their file, or none when the table itself is
// missing (a new database).
QHash<QString, QString> LoadedSchemas(orlex::engine::Connection &connection)
{
    QHash<QString, QString> loaded;
    std::shared_ptr<orlex::engine::Statement> query;
    try {
        query = connection.Prepare(
            QStringLiteral("SELECT ESQUEMA, HASH_SCRIPT FROM ORLEX.VERSAO_SCHEMA"));
    } catch (const EDatabaseError &) {
        return loaded;
    }
    query->Reset();
    while (query->Step())
        loaded.insert(query->ValueText(0).toUpper(), query->ValueText(1));
    query->Reset();
    return loaded;
}

// Refuses a schema recorded from another text of its file.
void CheckSameText(orlex::engine::Connection &connection, const SchemaScript &script,
                   const QString &recorded, const QString &hash)
{
    if (recorded != hash)
        throw EDatabaseError(
            QStringLiteral("O esquema %1 do banco de dados %2 foi criado por outra versão da "
                           "definição do esquema: crie o banco de novo (o de demonstração com "
                           "orlex-demo --db ARQUIVO --force).")
                .arg(script.Schema, connection.Path()));
}

// A number of the file's header (PRAGMA application_id, user_version), -1 when unreadable.
// SQLite answers these from the header alone, without reading the schema table.
long long HeaderNumber(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *q = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, pragma, -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        value = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return value;
}

// Whether the file is a suite database whose schemas all match this version's files (its
// header carries the suite's application id and this version's stamp).
bool StampedCurrent(sqlite3 *db)
{
    return HeaderNumber(db, "PRAGMA application_id") == SuiteFileApplicationId &&
           HeaderNumber(db, "PRAGMA user_version") == SuiteSchemaStamp();
}

// Why a file that exists is not a suite database, read without writing to it; empty when it
// is one (it holds ORLEX.VERSAO_SCHEMA with the schema ORLEX recorded).
QString NotASuiteDatabase(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("o arquivo está vazio");
    sqlite3 *db = nullptr;
    // A file no one has open in WAL mode is read as it is, without the lock files a reader
    // makes beside it; one in use (its -wal beside it) through its WAL.
    QByteArray name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    if (!QFileInfo::exists(path + QStringLiteral("-wal")))
        name += "?immutable=1";
    QString reason;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        reason = QStringLiteral("o arquivo não pode ser lido como banco de dados");
    } else if (StampedCurrent(db)) {
        // a suite database of this version, known from its header without reading its schema
    } else {
        sqlite3_stmt *q = nullptr;
        const char *sql = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                          " AND name = 'ORLEX.VERSAO_SCHEMA'";
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK)
            reason = QStringLiteral("o arquivo não é um banco de dados");
        else if (sqlite3_step(q) != SQLITE_ROW || sqlite3_column_int(q, 0) == 0)
            reason = QStringLiteral("o banco de dados não tem o esquema da suíte");
        sqlite3_finalize(q);
        q = nullptr;
        if (reason.isEmpty() && (sqlite3_prepare_v2(db,
                                                    "SELECT COUNT(*) FROM \"ORLEX.VERSAO_SCHEMA\""
                                                    " WHERE ESQUEMA = 'ORLEX'",
                                                    -1, &q, nullptr) != SQLITE_OK ||
                                 sqlite3_step(q) != SQLITE_ROW || sqlite3_column_int(q, 0) == 0))
            reason = QStringLiteral("o banco de dados não tem o esquema da suíte");
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return reason;
}

void ExecutaSqlite(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw EDatabaseError(text);
    }
}

// Writes the stamp of this version into the header of a file whose schemas all match it (a
// file made before, with its conversion triggers written anew in this version's form), in a
// transaction of its own that waits for no other session: a file that cannot be written now
// (read-only, another session writing) keeps its header and triggers, which convert the same,
// and is checked again at its next open. Inside a caller's transaction nothing is written (its
// work is not committed here).
void StampFile(orlex::engine::Connection &connection, sqlite3 *db, bool madeBefore)
{
    if (connection.InTransaction() || StampedCurrent(db))
        return;
    const QByteArray stamp = QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                                 .arg(SuiteFileApplicationId)
                                 .arg(SuiteSchemaStamp())
                                 .toUtf8();
    sqlite3_busy_timeout(db, 0);
    bool written = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (written && madeBefore) {
        try {
            orlex::engine::RecreateConversionTriggers(db);
        } catch (const EDatabaseError &) {
            written = false;
        }
    }
    written = written &&
              sqlite3_exec(db, stamp.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, orlex::engine::BusyMilliseconds);
}

} // namespace

namespace {

// The suite's schemas as the server names them, as a literal of a text array.
QString ServerSchemaArray()
{
    QStringList names;
    for (const SchemaScript &script : SuiteSchemaScripts())
        names.append(script.Schema.toLower());
    names.removeDuplicates();
    return QStringLiteral("ARRAY['%1']::text[]").arg(names.join(QStringLiteral("', '")));
}

} // namespace

void UpdatePlannerStatistics(orlex::engine::Connection &connection)
{
    orlex::engine::pg::ServerSession *server = orlex::engine::pg::ServerSessionOf(connection);
    if (!server)
        return;
    server->ExecuteServerText(
        QStringLiteral("DO $orlex$ DECLARE t regclass; BEGIN "
                       "FOR t IN SELECT c.oid::regclass FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p') AND n.nspname = ANY (%1) "
                       "LOOP EXECUTE 'ANALYZE ' || t; END LOOP; END $orlex$")
            .arg(ServerSchemaArray()));
}

QStringList ServerSuiteSchemas(orlex::engine::Connection &connection)
{
    QStringList present;
    if (!orlex::engine::pg::ServerSessionOf(connection))
        return present;
    QStringList names;
    for (const SchemaScript &script : SuiteSchemaScripts())
        names.append(script.Schema.toLower());
    names.removeDuplicates();
    auto query = connection.Prepare(
        QStringLiteral("SELECT NSPNAME FROM PG_CATALOG.PG_NAMESPACE WHERE NSPNAME = :NOME"));
    for (const QString &name : names) {
        query->Reset();
        query->Bind(QStringLiteral("NOME"), name);
        if (query->Step())
            present.append(name);
        query->Reset();
    }
    return present;
}

void DropServerSuiteSchemas(orlex::engine::Connection &connection)
{
    orlex::engine::pg::ServerSession *server = orlex::engine::pg::ServerSessionOf(connection);
    if (!server)
        throw EDatabaseError(
            QStringLiteral("Os esquemas da suíte só são apagados assim num servidor PostgreSQL"));
    // Every name is one of the suite's own, quoted by the server (quote_ident); one block, so
    // that all of it is done or none.
    server->ExecuteServerText(
        QStringLiteral(
            "DO $orlex$ DECLARE s text; BEGIN "
            "FOR s IN SELECT n.nspname FROM pg_catalog.pg_namespace n "
            "WHERE n.nspname = ANY (%1) ORDER BY n.nspname "
            "LOOP EXECUTE 'DROP SCHEMA ' || pg_catalog.quote_ident(s) || ' CASCADE'; END LOOP; "
            "DELETE FROM orlex_engine.session_table "
            "WHERE pg_catalog.lower(pg_catalog.split_part(name, '.', 1)) = ANY (%1); "
            "DELETE FROM orlex_engine.pending_view "
            "WHERE pg_catalog.lower(pg_catalog.split_part(name, '.', 1)) = ANY (%1); "
            "END $orlex$")
            .arg(ServerSchemaArray()));
}

namespace {

// Tells SQLite's planner that an index of the schema that begins with its table's primary key
// (a single column) finds one row per key. Without statistics the planner expects ten rows per
// key of any index but the key's own unique one, so a join by the key would always take the
// key's index and then seek the table for the other columns, even where an index that holds
// them answers alone. Each such index gets a row of sqlite_stat1 saying one row per value of
// every prefix, with the table's size left at what the planner assumes of a table without
// statistics (1,048,576 rows), so that no other choice of the planner changes. Only on the
// embedded engine: another engine's planner keeps statistics of its own.
void MarcaIndicesDeChave(orlex::engine::Connection &connection, const QString &schema)
{
    sqlite3 *db = orlex::engine::SqliteHandleOf(connection);
    if (!db)
        return;
    const QByteArray prefixo = schema.toUtf8() + '.';
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT i.name, i.tbl_name,"
                           "       (SELECT COUNT(*) FROM pragma_index_info(i.name))"
                           "  FROM sqlite_master i"
                           " WHERE i.type = 'index' AND i.sql IS NOT NULL"
                           "   AND substr(i.tbl_name, 1, length(?1)) = ?1"
                           "   AND (SELECT COUNT(*) FROM pragma_table_info(i.tbl_name) p"
                           "         WHERE p.pk > 0) = 1"
                           "   AND (SELECT x.name FROM pragma_index_info(i.name) x"
                           "         WHERE x.seqno = 0) ="
                           "       (SELECT p.name FROM pragma_table_info(i.tbl_name) p"
                           "         WHERE p.pk > 0)",
                           -1, &q, nullptr) != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_bind_text(q, 1, prefixo.constData(), int(prefixo.size()), SQLITE_TRANSIENT);
    struct Indice {
        QByteArray Nome, Tabela, Estatistica;
    };
    QVector<Indice> indices;
    while (sqlite3_step(q) == SQLITE_ROW) {
        Indice i;
        i.Nome = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
        i.Tabela = reinterpret_cast<const char *>(sqlite3_column_text(q, 1));
        i.Estatistica = "1048576";
        for (int k = sqlite3_column_int(q, 2); k > 0; --k)
            i.Estatistica += " 1";
        indices.push_back(i);
    }
    const int rc = sqlite3_finalize(q);
    if (rc != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errstr(rc)));
    if (indices.isEmpty())
        return;
    // ANALYZE of the schema table creates sqlite_stat1 where it is missing; once more after
    // the rows are written, it has the connection read them.
    ExecutaSqlite(db, "ANALYZE sqlite_schema");
    sqlite3_stmt *insere = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?1, ?2, ?3)", -1,
                           &insere, nullptr) != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (const Indice &i : indices) {
        sqlite3_bind_text(insere, 1, i.Tabela.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insere, 2, i.Nome.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insere, 3, i.Estatistica.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insere);
        if (sqlite3_reset(insere) != SQLITE_OK) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(insere);
            throw EDatabaseError(text);
        }
    }
    sqlite3_finalize(insere);
    ExecutaSqlite(db, "ANALYZE sqlite_schema");
}

// The hash of a script's text: the one the build embedded, else computed.
QString HashOf(const SchemaScript &script)
{
    return script.Hash.isEmpty() ? SchemaScriptHash(script) : script.Hash;
}

// The name a schema's server functions are recorded by in ORLEX.VERSAO_SCHEMA.
QString ServerEntry(const QString &schema)
{
    return schema.toUpper() + QStringLiteral("$SERVIDOR");
}

const SchemaScript *ServerScriptOf(const QString &schema)
{
    for (const SchemaScript &script : SuiteServerScripts())
        if (script.Schema.compare(schema, Qt::CaseInsensitive) == 0)
            return &script;
    return nullptr;
}

void Record(orlex::engine::Connection &connection, const QString &entry, const QString &hash)
{
    const QHash<QString, QVariant> binds = {{QStringLiteral("ESQUEMA"), entry},
                                            {QStringLiteral("HASH"), hash}};
    connection.Execute(QStringLiteral("DELETE FROM ORLEX.VERSAO_SCHEMA WHERE ESQUEMA = :ESQUEMA"),
                       {{QStringLiteral("ESQUEMA"), entry}});
    connection.Execute(QStringLiteral("INSERT INTO ORLEX.VERSAO_SCHEMA"
                                      " (ESQUEMA, HASH_SCRIPT, DATA_ATUALIZACAO)"
                                      " VALUES (:ESQUEMA, :HASH, SYSDATE)"),
                       binds);
}

// Loads one schema file unless the database holds it already, with its server functions on a
// server (loaded again when the database holds another text of them). The database is only
// read when it holds the schema (so that opening needs no write lock and works on a file that
// cannot be written); a missing schema is checked again inside the write transaction, so that
// two programs creating the same new file (or schema on one server) do not both load it.
void LoadScript(orlex::engine::Connection &connection, const SchemaScript &script,
                const QHash<QString, QString> &loadedBefore)
{
    const QString hash = HashOf(script);
    orlex::engine::pg::ServerSession *server = orlex::engine::pg::ServerSessionOf(connection);
    const SchemaScript *functions = server ? ServerScriptOf(script.Schema) : nullptr;
    const QString functionsHash = functions ? HashOf(*functions) : QString();
    const auto before = loadedBefore.constFind(script.Schema.toUpper());
    if (before != loadedBefore.constEnd()) {
        CheckSameText(connection, script, before.value(), hash);
        if (!functions || loadedBefore.value(ServerEntry(script.Schema)) == functionsHash)
            return;
    }
    const bool ownTransaction = !connection.InTransaction();
    if (ownTransaction)
        connection.StartTransaction();
    connection.LockForWrite(); // the check below sees no other creator's schema half made
    QString otherText;
    try {
        if (server) // the server's sessions write their schemas one at a time
            server->ExecuteServerText(
                QStringLiteral("SELECT pg_advisory_xact_lock(7470123456791)"));
        const QHash<QString, QString> loaded = LoadedSchemas(connection);
        const auto found = loaded.constFind(script.Schema.toUpper());
        const bool present = found != loaded.constEnd();
        if (present)
            otherText = found.value();
        if (functions && loaded.value(ServerEntry(script.Schema)) != functionsHash) {
            // before the DDL: its views call them
            server->ExecuteServerText(QStringLiteral("SET LOCAL check_function_bodies = off;\n") +
                                      functions->Text);
            if (present)
                Record(connection, ServerEntry(script.Schema), functionsHash);
        }
        if (!present) {
            connection.ExecuteScript(script.Text);
            MarcaIndicesDeChave(connection, script.Schema);
            Record(connection, script.Schema.toUpper(), hash);
            if (functions)
                Record(connection, ServerEntry(script.Schema), functionsHash);
        }
        if (ownTransaction)
            connection.Commit();
    } catch (const Exception &e) {
        if (ownTransaction && connection.InTransaction())
            connection.Rollback();
        const auto *databaseError = dynamic_cast<const EDatabaseError *>(&e);
        throw EDatabaseError(
            QStringLiteral("O esquema %1 não pôde ser criado: %2").arg(script.Schema, e.Message()),
            databaseError ? databaseError->ErrorCode() : 0);
    }
    if (!otherText.isEmpty())
        CheckSameText(connection, script, otherText, hash);
}

} // namespace

int SuiteSchemaStamp()
{
    const quint32 mixed =
        quint32(SuiteSchemaFilesStamp()) * 31u + quint32(orlex::engine::ConversionTriggersForm);
    const int stamp = int(mixed & 0x0FFFFFFFu);
    return stamp ? stamp : 1;
}

QString SchemaScriptHash(const SchemaScript &script)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(script.Text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void CreateSuiteSchema(orlex::engine::Connection &connection)
{
    sqlite3 *db = orlex::engine::SqliteHandleOf(connection);
    const QHash<QString, QString> loaded = LoadedSchemas(connection);
    for (const SchemaScript &script : SuiteSchemaScripts())
        LoadScript(connection, script, loaded);
    if (db)
        StampFile(connection, db, !loaded.isEmpty());
}

std::shared_ptr<orlex::engine::Connection>
OpenSuiteDatabase(const orlex::engine::DatabaseSettings &settings)
{
    RegisterSuiteRoutines();
    std::shared_ptr<orlex::engine::Connection> connection = orlex::engine::OpenDatabase(settings);
    CreateSuiteSchema(*connection);
    return connection;
}

std::shared_ptr<orlex::engine::Connection> OpenSuiteDatabase(const QString &path,
                                                             orlex::engine::OpenMode mode)
{
    orlex::engine::DatabaseSettings file;
    file.Path = path;
    file.Mode = mode;
    return OpenSuiteDatabase(file);
}

std::shared_ptr<orlex::engine::Connection> OpenSuiteFile(const QString &path, bool create)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!create)
            throw EDatabaseError(
                QStringLiteral("O arquivo %1 não existe. Um banco de dados novo e vazio da suíte "
                               "é criado com --create; o banco de demonstração, com orlex-demo "
                               "--db %1.")
                    .arg(path));
        return OpenSuiteDatabase(path, orlex::engine::OpenMode::CreateWhenMissing);
    }
    if (!info.isFile())
        throw EDatabaseError(
            QStringLiteral("%1 não é um arquivo. Um banco de dados novo e vazio da suíte é criado "
                           "com --create num arquivo novo; o banco de demonstração, com "
                           "orlex-demo --db ARQUIVO.")
                .arg(path));
    if (!(create && info.size() == 0)) {
        const QString reason = NotASuiteDatabase(path);
        if (!reason.isEmpty())
            throw EDatabaseError(
                QStringLiteral("%1 não é um banco de dados da suíte ORLEX (%2) e não foi aberto. "
                               "Um banco de dados novo e vazio da suíte é criado com --create "
                               "num arquivo novo ou vazio; o banco de demonstração, com "
                               "orlex-demo --db ARQUIVO.")
                    .arg(path, reason));
    }
    return OpenSuiteDatabase(path, orlex::engine::OpenMode::MustExist);
}

} // namespace orlex::suite
