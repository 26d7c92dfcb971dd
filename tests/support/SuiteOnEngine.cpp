#include "tests/support/SuiteOnEngine.h"

#include "platform/db/engine/OpenDatabase.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace orlex::test {

namespace {

// Scratch databases live in memory-backed space when the machine has it (their writes then
// cost no disk flush, as a database in memory), else in the temporary folder.
QString ScratchPattern()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString root = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return root + QStringLiteral("/orlex-test-XXXXXX");
}

// The suite's schema on the embedded engine, made once per test program.
const QString &SchemaTemplate()
{
    static QTemporaryDir folder(ScratchPattern());
    static const QString file = [] {
        if (!folder.isValid())
            throw std::runtime_error("no scratch folder for the suite's schema template");
        const QString path = folder.filePath(QStringLiteral("suite-template.db"));
        // closed at once: its journal is folded into the file before it is copied
        orlex::suite::OpenSuiteDatabase(path, orlex::engine::OpenMode::CreateWhenMissing);
        return path;
    }();
    return file;
}

} // namespace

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
        if (!QFileInfo::exists(FPath) &&
            !(QFile::copy(SchemaTemplate(), FPath) &&
              QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
            throw std::runtime_error("cannot copy the suite's schema template");
    }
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
