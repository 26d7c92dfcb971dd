#include "suite/schema/SuiteSchema.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteRoutines.h"

#include <QCryptographicHash>
#include <QHash>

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
        throw EDatabaseError(QStringLiteral("The schema %1 of the database %2 was created from "
                                            "another version of its DDL; create the database again")
                                 .arg(script.Schema, connection.Path()));
}

// Loads one schema file unless the database holds it already. The database is only read when
// it holds the schema (so that opening needs no write lock and works on a file that cannot be
// written); a missing schema is checked again inside the write transaction, so that two
// programs creating the same new file do not both load it.
void LoadScript(orlex::engine::Connection &connection, const SchemaScript &script,
                const QHash<QString, QString> &loadedBefore)
{
    const QString hash = SchemaScriptHash(script);
    const auto before = loadedBefore.constFind(script.Schema.toUpper());
    if (before != loadedBefore.constEnd()) {
        CheckSameText(connection, script, before.value(), hash);
        return;
    }
    const bool ownTransaction = !connection.InTransaction();
    if (ownTransaction)
        connection.StartTransaction();
    QString otherText;
    try {
        const QHash<QString, QString> loaded = LoadedSchemas(connection);
        const auto found = loaded.constFind(script.Schema.toUpper());
        if (found != loaded.constEnd()) {
            otherText = found.value();
        } else {
            connection.ExecuteScript(script.Text);
            connection.Execute(QStringLiteral("INSERT INTO ORLEX.VERSAO_SCHEMA"
                                              " (ESQUEMA, HASH_SCRIPT, DATA_ATUALIZACAO)"
                                              " VALUES (:ESQUEMA, :HASH, SYSDATE)"),
                               {{QStringLiteral("ESQUEMA"), script.Schema.toUpper()},
                                {QStringLiteral("HASH"), hash}});
        }
        if (ownTransaction)
            connection.Commit();
    } catch (const Exception &e) {
        if (ownTransaction && connection.InTransaction())
            connection.Rollback();
        const auto *databaseError = dynamic_cast<const EDatabaseError *>(&e);
        throw EDatabaseError(
            QStringLiteral("Schema %1 could not be created: %2").arg(script.Schema, e.Message()),
            databaseError ? databaseError->ErrorCode() : 0);
    }
    if (!otherText.isEmpty())
        CheckSameText(connection, script, otherText, hash);
}

} // namespace

QString SchemaScriptHash(const SchemaScript &script)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(script.Text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void CreateSuiteSchema(orlex::engine::Connection &connection)
{
    const QHash<QString, QString> loaded = LoadedSchemas(connection);
    for (const SchemaScript &script : SuiteSchemaScripts())
        LoadScript(connection, script, loaded);
}

std::shared_ptr<orlex::engine::Connection> OpenSuiteDatabase(const QString &path,
                                                             orlex::engine::OpenMode mode)
{
    RegisterSuiteRoutines();
    std::shared_ptr<orlex::engine::Connection> connection =
        orlex::engine::Connection::Open(path, mode);
    CreateSuiteSchema(*connection);
    return connection;
}

} // namespace orlex::suite
