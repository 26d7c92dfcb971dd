#include "suite/schema/SuiteSchema.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteRoutines.h"

#include <QSet>

namespace orlex::suite {

namespace {

// Schemas already loaded: the rows of ORLEX.VERSAO_SCHEMA, or none when the table itself
// is missing (a new database).
QSet<QString> LoadedSchemas(orlex::engine::Connection &connection)
{
    QSet<QString> loaded;
    std::shared_ptr<orlex::engine::Statement> query;
    try {
        query = connection.Prepare(QStringLiteral("SELECT ESQUEMA FROM ORLEX.VERSAO_SCHEMA"));
    } catch (const EDatabaseError &) {
        return loaded;
    }
    query->Reset();
    while (query->Step())
        loaded.insert(query->ValueText(0).toUpper());
    query->Reset();
    return loaded;
}

} // namespace

void CreateSuiteSchema(orlex::engine::Connection &connection)
{
    const QSet<QString> loaded = LoadedSchemas(connection);
    for (const SchemaScript &script : SuiteSchemaScripts()) {
        if (loaded.contains(script.Schema.toUpper()))
            continue;
        const bool ownTransaction = !connection.InTransaction();
        if (ownTransaction)
            connection.StartTransaction();
        try {
            connection.ExecuteScript(script.Text);
            if (ownTransaction)
                connection.Commit();
        } catch (const Exception &e) {
            if (ownTransaction && connection.InTransaction())
                connection.Rollback();
            const auto *databaseError = dynamic_cast<const EDatabaseError *>(&e);
            throw EDatabaseError(QStringLiteral("Schema %1 could not be created: %2")
                                     .arg(script.Schema, e.Message()),
                                 databaseError ? databaseError->ErrorCode() : 0);
        }
    }
}

std::shared_ptr<orlex::engine::Connection> OpenSuiteDatabase(const QString &path)
{
    RegisterSuiteRoutines();
    std::shared_ptr<orlex::engine::Connection> connection = orlex::engine::Connection::Open(path);
    CreateSuiteSchema(*connection);
    return connection;
}

} // namespace orlex::suite
