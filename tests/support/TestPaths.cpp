#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace orlex::test {

namespace {

struct TFolders {
    QString Source, Build;
};

// Walks up from the executable to the folder with CMakeCache.txt and reads the checkout's
// root from it. A test executable that is not inside a build folder stops the run: no test
// could find its data.
TFolders FindFolders()
{
    QDir dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    for (;;) {
        QFile cache(dir.filePath(QStringLiteral("CMakeCache.txt")));
        if (cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&cache);
            const QString key = QStringLiteral("CMAKE_HOME_DIRECTORY:INTERNAL=");
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (line.startsWith(key))
                    return {line.mid(key.size()), dir.absolutePath()};
            }
        }
        if (!dir.cdUp())
            break;
    }
    std::fprintf(stderr, "the test executable is not inside a build folder\n");
    std::abort();
}

const TFolders &Folders()
{
    static const TFolders folders = FindFolders();
    return folders;
}

QString Join(const QString &root, const QString &relative)
{
    return relative.isEmpty() ? root : root + u'/' + relative;
}

} // namespace

QString SourcePath(const QString &relative)
{
    return Join(Folders().Source, relative);
}

QString BuildPath(const QString &relative)
{
    return Join(Folders().Build, relative);
}

QString TestData(const QString &relative)
{
    return SourcePath(QStringLiteral("tests/data/") + relative);
}

} // namespace orlex::test
