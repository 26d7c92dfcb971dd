#include "tests/support/SuiteOnEngine.h"

#include "platform/db/engine/OpenDatabase.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"

namespace orlex::test {

std::unique_ptr<ServerDatabase> ServerSuiteDatabase()
{
    return std::make_unique<ServerDatabase>(QStringLiteral("suite"),
                                            [](orlex::engine::Connection &c) {
                                                orlex::suite::RegisterSuiteRoutines();
                                                orlex::suite::CreateSuiteSchema(c);
                                            });
}

SuiteOnEngine::SuiteOnEngine(const QString &path) : FPath(path)
{
    if (OnServer())
        FServer = ServerSuiteDatabase();
    FFirst = Open();
}

SuiteOnEngine::~SuiteOnEngine()
{
    FFirst.reset();
    FServer.reset();
}

std::shared_ptr<orlex::engine::Connection> SuiteOnEngine::Open() const
{
    orlex::engine::DatabaseSettings settings;
    if (FServer) {
        settings.Engine = orlex::engine::EngineKind::PostgreSql;
        settings.ConnectionString = FServer->Info();
    } else {
        settings.Path = FPath;
    }
    return orlex::suite::OpenSuiteDatabase(settings);
}

} // namespace orlex::test
