#include "tests/support/DemoDatabase.h"

#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"),
                           QStringLiteral("PAPEL-DE-TESTE"));
        environment.insert(QStringLiteral("ORLEX_CONFIG"),
                           Folder.filePath(QStringLiteral("orlex.ini")));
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
        // Its users, as it prints them ("  NAME<tab>who they are"), with the passwords it kept
        // in the settings file.
        static const QRegularExpression user(QStringLiteral("^  ([A-Z][A-Z0-9_]*)\\t(.*)$"),
                                             QRegularExpression::MultilineOption);
        const QString settings = Folder.filePath(QStringLiteral("orlex.ini"));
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
