#include "tests/support/DemoDatabase.h"

#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"

#include <QFile>
#include <QTemporaryDir>

namespace orlex::test {

namespace {

struct TDemo {
    QTemporaryDir Folder;
    QString File;
    orlex::suite::DemoSummary Summary;
    int Copies = 0;

    TDemo()
    {
        File = Folder.filePath(QStringLiteral("demo.db"));
        auto connection = orlex::suite::OpenSuiteDatabase(File);
        orlex::suite::DemoOptions options;
        options.RolePassword = QStringLiteral("PAPEL-DE-TESTE");
        Summary = orlex::suite::FillDemoDatabase(*connection, options);
    } // the connection closes here: the file holds everything (no WAL left behind)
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
