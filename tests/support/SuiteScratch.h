// A new suite database on the embedded engine for a test, fast: the suite's schema is made once
// per test program (it takes seconds) and each new database starts as a copy of it (a few
// milliseconds), in a private scratch folder in memory-backed space when the machine has it (its
// writes then cost no disk flush, as a database in memory). The folder goes with the last
// reference to the session.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace orlex::test {

inline QString ScratchPattern()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString root = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return root + QStringLiteral("/orlex-test-XXXXXX");
}

// The file holding the suite's schema, made at the first call of the test program.
inline const QString &SuiteSchemaTemplate()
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

// Puts a copy of the schema at path (owner's rights only).
inline void CopySuiteSchema(const QString &path)
{
    if (!(QFile::copy(SuiteSchemaTemplate(), path) &&
          QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
        throw std::runtime_error("cannot copy the suite's schema template");
}

// A session on a new database of the suite's schema of its own.
inline std::shared_ptr<orlex::engine::Connection> NewSuiteDatabase()
{
    struct Holder {
        QTemporaryDir Folder{ScratchPattern()};
        std::shared_ptr<orlex::engine::Connection> Session;
    };
    auto holder = std::make_shared<Holder>();
    if (!holder->Folder.isValid())
        throw std::runtime_error("no scratch folder for the suite's database");
    const QString path = holder->Folder.filePath(QStringLiteral("suite.db"));
    CopySuiteSchema(path);
    holder->Session = orlex::suite::OpenSuiteDatabase(path);
    orlex::engine::Connection *session = holder->Session.get();
    return std::shared_ptr<orlex::engine::Connection>(std::move(holder), session);
}

} // namespace orlex::test
