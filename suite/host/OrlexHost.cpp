// orlex-host: stands for the suite's host program.
//
//   orlex-host [--db FILE [--create]] [--language N] [--company N] [--open EXPORT]
//              [--screenshot FILE]
//
// Opens the suite database (default: the demo database in the user's data folder, created
// with orlex-demo from this program's folder when missing; a --db FILE that does not exist is
// refused unless --create asks for a new, empty suite database), hands its session over to the
// module's library (loaded from this program's folder), and shows a window whose menu calls
// the library's exports. --open calls a screen export (not modal) once attached;
// --screenshot renders the window and the screens the exports opened to a PNG and exits.
#include "suite/host/HostLocale.h"
#include "suite/host/HostSession.h"
#include "suite/host/HostWindow.h"
#include "suite/schema/SuiteSchema.h"

#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QTextStream>
#include <QWidget>

#include <memory>

namespace {

QString DefaultDatabase()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/orlex/demo.db");
}

bool CreateDemoDatabase(const QString &path, QTextStream &err)
{
    const QString demo =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orlex-demo"));
    if (!QFileInfo(demo).isExecutable()) {
        err << "orlex-host: " << demo << " not found" << Qt::endl;
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(demo, {QStringLiteral("--db"), path});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The main window with every other visible window beside it, as one picture.
bool SaveScreenshot(QMainWindow *main, const QString &fileName)
{
    QApplication::processEvents();
    std::vector<QImage> images{main->grab().toImage()}; // its menus closed, as it opens
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            images.push_back(w->grab().toImage());
    int width = 0, height = 0;
    for (const QImage &image : images) {
        width += image.width() + 8;
        height = std::max(height, image.height());
    }
    QImage picture(std::max(width - 8, 1), std::max(height, 1), QImage::Format_ARGB32);
    picture.fill(Qt::lightGray);
    QPainter painter(&picture);
    int x = 0;
    for (const QImage &image : images) {
        painter.drawImage(x, 0, image);
        x += image.width() + 8;
    }
    painter.end();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return picture.save(fileName, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application: the library is unloaded only after Qt has run its
    // clean-up routines, some of which are the library's own.
    std::unique_ptr<orlex::host::TModuleLibrary> library;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlex-host"));
    orlex::host::InstallPortuguese(app);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("db"), QStringLiteral("Suite database file."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("create"),
         QStringLiteral("Creates the --db file with the suite's schema when missing.")});
    parser.addOption({QStringLiteral("language"),
                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("company"), QStringLiteral("Default company of the session."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("open"),
                      QStringLiteral("Calls a screen export once attached."),
                      QStringLiteral("EXPORT")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Renders the windows to a PNG and exits."),
                      QStringLiteral("FILE")});
    parser.process(app);

    bool languageOk = false;
    const int language = parser.value(QStringLiteral("language")).toInt(&languageOk);
    if (!languageOk || language < 1 || language > 3) {
        err << "orlex-host: --language must be 1 (Portuguese), 2 (Spanish) or 3 (English)"
            << Qt::endl;
        return 2;
    }

    bool companyOk = true;
    const double givenCompany = parser.value(QStringLiteral("company")).toDouble(&companyOk);
    if (parser.isSet(QStringLiteral("company")) && (!companyOk || givenCompany < 1)) {
        err << "orlex-host: --company must be a company code (a number from 1)" << Qt::endl;
        return 2;
    }

    QString path = parser.value(QStringLiteral("db"));
    if (path.isEmpty()) {
        path = DefaultDatabase();
        if (!QFileInfo::exists(path) && !CreateDemoDatabase(path, err))
            return 1;
    }

    orlex::host::TSessionHandle session;
    try {
        session =
            orlex::suite::OpenSuiteDatabase(path, parser.isSet(QStringLiteral("create"))
                                                      ? orlex::engine::OpenMode::CreateWhenMissing
                                                      : orlex::engine::OpenMode::MustExist);
    } catch (const Exception &e) {
        err << "orlex-host: " << path << ": " << e.Message() << Qt::endl;
        return 1;
    }

    library = std::make_unique<orlex::host::TModuleLibrary>();
    QString error;
    const QString libraryFile = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QLatin1String(orlex::host::LibraryFileName));
    if (!library->Load(libraryFile, error)) {
        err << "orlex-host: " << error << Qt::endl;
        return 1;
    }

    const double company =
        parser.isSet(QStringLiteral("company")) ? givenCompany : orlex::host::FirstCompany(session);
    int result = 0;
    {
        auto window =
            std::make_unique<orlex::host::THostWindow>(session, *library, language, company);
        window->show(); // first, so that a failing DBSync is told in a message box on a display
        const bool attached = window->Reattach();
        if (!attached)
            err << "orlex-host: DBSync failed" << Qt::endl;
        bool opened = true;
        if (attached && parser.isSet(QStringLiteral("open"))) {
            const QByteArray name = parser.value(QStringLiteral("open")).toLatin1();
            opened = window->OfferedExports().contains(QString::fromLatin1(name));
            if (!opened)
                err << "orlex-host: the library does not export " << name << Qt::endl;
            else
                window->OpenExport(name.constData());
        }
        if (parser.isSet(QStringLiteral("screenshot"))) {
            const QString shot = parser.value(QStringLiteral("screenshot"));
            if (!SaveScreenshot(window.get(), shot)) {
                err << "orlex-host: " << shot << " could not be written" << Qt::endl;
                result = 1;
            } else if (!attached || !opened)
                result = 1;
        } else
            result = app.exec();
        window.reset();
    }
    library->Finish();
    return result;
}
