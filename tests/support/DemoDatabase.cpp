#include "tests/support/DemoDatabase.h"

#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace orlex::test {

namespace {

// The demo database made by orlex-demo in a process of its own, as a user makes it for the
// host: nothing the test process sets up (a schema's DDL it ran, a routine or a known schema
// name it registered) reaches the file's first reader.
struct TDemo {
    QTemporaryDir Folder;
    QString File;
    orlex::suite::DemoSummary Summary;
    int Copies = 0;

    TDemo()
    {
        File = Folder.filePath(QStringLiteral("demo.db"));
        const QString settings = Folder.filePath(QStringLiteral("orlex.ini"));
        // orlex-demo takes seconds: the first test program of a build and day runs it and keeps
        // what it made in the build folder for the programs after it (the key names the build's
        // libraries, orlex-demo and the day, whose date the demo's data follows)
        const QString key = DemoKey();
        const QDir shared(BuildPath(QStringLiteral("tests/demo-database")));
        const QDir kept(shared.filePath(key));
        QString out;
        if (!key.isEmpty() && QFile::copy(kept.filePath(QStringLiteral("demo.db")), File) &&
            QFile::copy(kept.filePath(QStringLiteral("orlex.ini")), settings)) {
            QFile printed(kept.filePath(QStringLiteral("out.txt")));
            if (printed.open(QIODevice::ReadOnly))
                out = QString::fromUtf8(printed.readAll());
        } else {
            QFile::remove(File);
            QFile::remove(settings);
            out = RunDemo(settings);
            Keep(shared, key, out);
        }
        // Its users, as it prints them ("  NAME<tab>who they are"), with the passwords it kept
        // in the settings file.
        static const QRegularExpression user(QStringLiteral("^  ([A-Z][A-Z0-9_]*)\\t(.*)$"),
                                             QRegularExpression::MultilineOption);
        for (auto it = user.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            Summary.Users.append({m.captured(1),
                                  orlex::rtl::ReadSecretSetting(
                                      settings, orlex::suite::UserPasswordKey(m.captured(1))),
                                  m.captured(2)});
        }
        if (Summary.Users.isEmpty()) {
            std::fprintf(stderr, "orlex-demo printed no users: %s\n", qPrintable(out));
            std::abort();
        }
    }

    // orlex-demo run on File with its settings file; what it printed.
    QString RunDemo(const QString &settings)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"),
                           QStringLiteral("PAPEL-DE-TESTE"));
        environment.insert(QStringLiteral("ORLEX_CONFIG"), settings);
        environment.remove(QStringLiteral("ORLEX_PASSWORD"));
        QProcess demo;
        demo.setProcessEnvironment(environment);
        demo.start(BuildPath(QStringLiteral("bin/orlex-demo")),
                   {QStringLiteral("--db"), File, QStringLiteral("--seed"), QStringLiteral("1")});
        const bool finished = demo.waitForFinished(300000);
        const QString out = QString::fromUtf8(demo.readAllStandardOutput());
        if (!finished || demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0) {
            std::fprintf(stderr, "orlex-demo failed: %s\n%s\n", qPrintable(out),
                         demo.readAllStandardError().constData());
            std::abort();
        }
        return out;
    }

    // The key of what orlex-demo makes today in this build: a digest of the build's shared
    // libraries, orlex-demo and the date (empty: a file missing, nothing is kept).
    static QString DemoKey()
    {
        QCryptographicHash digest(QCryptographicHash::Sha1);
        const QDir bin(BuildPath(QStringLiteral("bin")));
        QStringList files = bin.entryList({QStringLiteral("lib*.so")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            return QString();
        files.append(QStringLiteral("orlex-demo"));
        for (const QString &name : files) {
            QFile file(bin.filePath(name));
            if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file))
                return QString();
            digest.addData(name.toUtf8());
        }
        digest.addData(QDate::currentDate().toString(Qt::ISODate).toUtf8());
        return QString::fromLatin1(digest.result().toHex());
    }

    // The demo database, its settings and what orlex-demo printed kept under shared/key for the
    // programs after this one: written whole in a folder of its own, then renamed into place
    // (programs may race; the first one's stays); the folders of other keys go.
    void Keep(QDir shared, const QString &key, const QString &out) const
    {
        if (key.isEmpty() || !shared.mkpath(QStringLiteral(".")))
            return;
        const QString part = key + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        QDir(shared.filePath(part)).removeRecursively();
        if (!shared.mkdir(part))
            return;
        const QDir partial(shared.filePath(part));
        QFile printed(partial.filePath(QStringLiteral("out.txt")));
        const bool written =
            QFile::copy(File, partial.filePath(QStringLiteral("demo.db"))) &&
            QFile::copy(Folder.filePath(QStringLiteral("orlex.ini")),
                        partial.filePath(QStringLiteral("orlex.ini"))) &&
            printed.open(QIODevice::WriteOnly) && printed.write(out.toUtf8()) >= 0 &&
            printed.flush();
        printed.close();
        if (!written || !shared.rename(part, key)) {
            QDir(shared.filePath(part)).removeRecursively();
            return;
        }
        for (const QString &other : shared.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (other != key && !other.endsWith(QStringLiteral(".part")))
                QDir(shared.filePath(other)).removeRecursively();
    }
};

TDemo &Demo()
{
    static TDemo demo;
    return demo;
}

} // namespace

const orlex::suite::DemoSummary &DemoUsers()
{
    return Demo().Summary;
}

std::shared_ptr<orlex::engine::Connection> OpenDemoCopy(QString *path)
{
    TDemo &demo = Demo();
    const QString copy = demo.Folder.filePath(QStringLiteral("copia-%1.db").arg(++demo.Copies));
    if (!QFile::copy(demo.File, copy))
        throw Exception(QStringLiteral("Cannot copy the demo database to %1").arg(copy));
    if (path)
        *path = copy;
    return orlex::suite::OpenSuiteDatabase(copy);
}

} // namespace orlex::test
