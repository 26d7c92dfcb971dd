// A new suite database on the embedded engine for a test, fast: the suite's schema is made once
// per build of the libraries (it takes seconds; the first test program makes it, the others copy
// it) and each new database starts as a copy of it (a few
// milliseconds), in a private scratch folder in memory-backed space when the machine has it (its
// writes then cost no disk flush, as a database in memory). The folder goes with the last
// reference to the session.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace orlex::test {

inline QString ScratchPattern()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString root = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return root + QStringLiteral("/orlex-test-XXXXXX");
}

// The key of the build's suite schema: a digest of the build's shared libraries (bin/lib*.so:
// the engine and the suite, whose code makes the schema), so that a rebuilt engine or schema
// gets a template of its own.
inline QString SuiteSchemaBuildKey()
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    const QDir bin(BuildPath(QStringLiteral("bin")));
    const QStringList libraries =
        bin.entryList({QStringLiteral("lib*.so")}, QDir::Files, QDir::Name);
    if (libraries.isEmpty())
        return QString();
    for (const QString &name : libraries) {
        QFile library(bin.filePath(name));
        if (!library.open(QIODevice::ReadOnly) || !digest.addData(&library))
            return QString();
        digest.addData(name.toUtf8());
    }
    return QString::fromLatin1(digest.result().toHex());
}

// The file holding the suite's schema, found at the first call of the test program. Making the
// schema takes seconds, so the first test program of a build makes it and leaves a copy in the
// build folder (tests/suite-schema/<key>.db, the key naming the build's libraries) for the
// programs after it; without the key (no libraries found) each program makes its own.
inline const QString &SuiteSchemaTemplate()
{
    static QTemporaryDir folder(ScratchPattern());
    static const QString file = [] {
        if (!folder.isValid())
            throw std::runtime_error("no scratch folder for the suite's schema template");
        const QString path = folder.filePath(QStringLiteral("suite-template.db"));
        const QString key = SuiteSchemaBuildKey();
        const QDir shared(BuildPath(QStringLiteral("tests/suite-schema")));
        const QString kept = shared.filePath(key + QStringLiteral(".db"));
        if (!key.isEmpty() && QFile::copy(kept, path))
            return path;
        // closed at once: its journal is folded into the file before it is copied
        orlex::suite::OpenSuiteDatabase(path, orlex::engine::OpenMode::CreateWhenMissing);
        if (!key.isEmpty() && shared.mkpath(QStringLiteral("."))) {
            // written whole under a name of its own, then renamed over (programs may race)
            const QString part = kept + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
            if (QFile::copy(path, part) &&
                std::rename(QFile::encodeName(part).constData(),
                            QFile::encodeName(kept).constData()) == 0) {
                for (const QString &old : shared.entryList({QStringLiteral("*.db")}, QDir::Files))
                    if (old != key + QStringLiteral(".db"))
                        QFile::remove(shared.filePath(old));
            } else {
                QFile::remove(part);
            }
        }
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

// The file holding the suite's schema with the data fill writes into it (the demo's data, say),
// made once per test program and kind at the first call for the kind, so that tests on the same
// data pay for writing it once and each start from a copy of it. kind names the data: every call
// with one kind gets the file the first call's fill made.
inline const QString &
SuiteFilledTemplate(const QString &kind,
                    const std::function<void(orlex::engine::Connection &)> &fill)
{
    static QTemporaryDir folder(ScratchPattern());
    static std::map<QString, QString> files;
    const auto found = files.find(kind);
    if (found != files.end())
        return found->second;
    if (!folder.isValid())
        throw std::runtime_error("no scratch folder for the suite's filled templates");
    const QString path = folder.filePath(kind + QStringLiteral("-template.db"));
    CopySuiteSchema(path);
    {
        // closed before the file is copied: its journal folded into it
        auto session = orlex::suite::OpenSuiteDatabase(path);
        fill(*session);
    }
    return files.emplace(kind, path).first->second;
}

// A session on a new database of its own holding the suite's schema and the data fill writes
// (made once per test program and kind, SuiteFilledTemplate).
inline std::shared_ptr<orlex::engine::Connection>
NewFilledSuiteDatabase(const QString &kind,
                       const std::function<void(orlex::engine::Connection &)> &fill)
{
    struct Holder {
        QTemporaryDir Folder{ScratchPattern()};
        std::shared_ptr<orlex::engine::Connection> Session;
    };
    const QString &source = SuiteFilledTemplate(kind, fill);
    auto holder = std::make_shared<Holder>();
    if (!holder->Folder.isValid())
        throw std::runtime_error("no scratch folder for the suite's database");
    const QString path = holder->Folder.filePath(QStringLiteral("suite.db"));
    if (!(QFile::copy(source, path) &&
          QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
        throw std::runtime_error("cannot copy the suite's filled template");
    holder->Session = orlex::suite::OpenSuiteDatabase(path);
    orlex::engine::Connection *session = holder->Session.get();
    return std::shared_ptr<orlex::engine::Connection>(std::move(holder), session);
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
