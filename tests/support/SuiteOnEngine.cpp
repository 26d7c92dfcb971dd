/*
 * The constructor chooses the engine once and FServer records the choice: Open looks at that
 * pointer to fill in either a connection string or a file path. The database must be in place
 * before Open is called, so the constructor opens the first session last, through the same Open
 * that gives later ones.
 */
#include "tests/support/SuiteOnEngine.h"

#include "platform/db/engine/OpenDatabase.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"

#include "tests/support/SuiteScratch.h"

#include <QFileInfo>

#include <stdexcept>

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
    if (OnServer()) {
        FServer = ServerSuiteDatabase();
    } else {
        if (FPath.isEmpty() || FPath == QLatin1String(":memory:")) {
            FScratch = std::make_unique<QTemporaryDir>(ScratchPattern());
            if (!FScratch->isValid())
                throw std::runtime_error("no scratch folder for the suite's database");
            FPath = FScratch->filePath(QStringLiteral("suite.db"));
        }
        // A scratch path is always new here, so it gets the copy; a named file gets one only when
        // missing.
        if (!QFileInfo::exists(FPath))
            CopySuiteSchema(FPath);
    }
    FFirst = Open();
}

SuiteOnEngine::~SuiteOnEngine()
{
    // This object lets go of its session before the server database; the scratch folder outlasts
    // both, as members are destroyed after this body.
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
