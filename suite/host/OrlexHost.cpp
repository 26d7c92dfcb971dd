// orlex-host: stands for the suite's host program.
//
//   orlex-host [--db FILE [--create]] [--user NAME] [--language N] [--company N]
//              [--open PROGRAM]... [--screenshot FILE]
//
// Opens the suite database (default: the demo database in the user's data folder, made with
// orlex-demo from this program's folder when missing; any other file must already be a suite
// database, or be missing or empty with --create), asks for the user and password (--user
// names the user and takes the password from ORLEX_PASSWORD or the user's entry of the
// settings file, never from the command line), hands the session over to the module's library
// (loaded from this program's folder) and shows the suite's main window, whose menus open the
// module's screens. --open opens a program modeless once attached (the window's class of a menu
// entry, or the export it calls); --screenshot renders the screen to a PNG and exits.
#include "suite/host/HostLocale.h"
#include "suite/host/HostLogin.h"
#include "suite/host/HostSession.h"
#include "suite/host/HostWindow.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"

#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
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
        err << "orlex-host: " << demo << " não foi encontrado" << Qt::endl;
        return false;
    }
    // A folder made for the database is its owner's only, as orlex-demo makes it.
    if (!ForcePrivateDirectories(QFileInfo(path).absolutePath())) {
        err << "orlex-host: não foi possível criar a pasta de " << path << Qt::endl;
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(demo, {QStringLiteral("--db"), path});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// No one can answer a dialog on these platforms (tests, --screenshot without a display).
bool SemTela()
{
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

// The screen as the user sees it: the main window filling it and every other visible window at
// its place, in the order they were opened, each under a title bar with its caption (the
// platform without a display draws no window frames).
bool SaveScreenshot(QWidget *main, const QString &fileName)
{
    constexpr int barra = 26;
    const QScreen *screen = main->screen();
    const QRect area = screen ? screen->geometry() : main->frameGeometry();
    // A maximised window fills the screen below its title bar, as a window manager places it.
    const QRect abaixoDaBarra(area.x(), area.y() + barra, area.width(), area.height() - barra);
    // The platform without a display keeps a maximised window at its own place, the whole
    // screen, so the main window (shown maximised) and the module's maximised windows are
    // placed by hand; else the picture cut their bottom (the main window's status bar).
    main->setWindowState(main->windowState() & ~Qt::WindowMaximized);
    main->setGeometry(abaixoDaBarra);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isMaximized()) {
            w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
            w->setGeometry(abaixoDaBarra);
        }
    QApplication::processEvents();
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(QColor(0x2B, 0x3A, 0x4A));
    QPainter painter(&picture);
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    painter.setFont(fonte);
    auto desenha = [&](QWidget *w, QPoint onde) {
        const QImage janela = w->grab().toImage();
        onde.setY(std::max(onde.y(), barra));
        const QRect titulo(onde.x(), onde.y() - barra, janela.width(), barra);
        painter.fillRect(titulo, QColor(0x1F, 0x4E, 0x79));
        painter.setPen(Qt::white);
        painter.drawText(titulo.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         w->windowTitle());
        painter.drawImage(onde, janela);
        painter.setPen(QColor(0x1F, 0x4E, 0x79));
        painter.drawRect(QRect(titulo.topLeft(), QSize(janela.width(), janela.height() + barra))
                             .adjusted(0, 0, -1, -1));
    };
    desenha(main, main->geometry().topLeft() - area.topLeft());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            desenha(w, w->geometry().topLeft() - area.topLeft());
    painter.end();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return picture.save(fileName, "PNG");
}

// A whole number from 1, as the option's text holds it ("1.5", "2a" and "" are none).
bool WholeNumber(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && value >= 1;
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
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("O programa da suíte ORLEX que carrega o módulo financeiro."));
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra esta ajuda."));
    parser.addOption(ajuda);
    parser.addOption({QStringLiteral("db"),
                      QStringLiteral("Banco de dados da suíte num arquivo (sem esta opção, o que "
                                     "database/engine do arquivo de configurações escolhe: o "
                                     "banco de demonstração na pasta de dados do usuário ou um "
                                     "servidor PostgreSQL)."),
                      QStringLiteral("ARQUIVO")});
    parser.addOption({QStringLiteral("create"),
                      QStringLiteral("Cria no arquivo de --db um banco de dados novo e vazio da "
                                     "suíte, quando o arquivo não existe ou está vazio.")});
    parser.addOption({QStringLiteral("user"),
                      QStringLiteral("Entra como este usuário. A senha vem da variável "
                                     "ORLEX_PASSWORD ou da chave users/<nome>_password do arquivo "
                                     "de configurações; sem elas, é pedida."),
                      QStringLiteral("NOME")});
    parser.addOption({QStringLiteral("language"),
                      QStringLiteral("Idioma das telas do módulo: 1 português, 2 espanhol, 3 "
                                     "inglês."),
                      QStringLiteral("N"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("company"),
                      QStringLiteral("Empresa da sessão: o código de uma empresa a que o usuário "
                                     "tem acesso (sem esta opção, a primeira delas)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("open"),
                      QStringLiteral("Abre uma tela depois de entrar, sem ser modal: a classe da "
                                     "janela de uma entrada dos menus (TF_Entidade2) ou a "
                                     "exportação que a abre. Pode ser repetida."),
                      QStringLiteral("TELA")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Grava a tela (a janela principal e as telas abertas) num PNG "
                                     "e termina."),
                      QStringLiteral("ARQUIVO")});
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "orlex-host: " << parser.errorText() << Qt::endl
            << "orlex-host --help mostra as opções." << Qt::endl;
        return 2;
    }
    if (parser.isSet(ajuda)) {
        out << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "orlex-host: argumento desconhecido: " << parser.positionalArguments().first()
            << Qt::endl;
        return 2;
    }

    int language = 0;
    if (!WholeNumber(parser.value(QStringLiteral("language")), language) || language > 3) {
        err << "orlex-host: --language deve ser 1 (português), 2 (espanhol) ou 3 (inglês)"
            << Qt::endl;
        return 2;
    }
    int givenCompany = 0;
    const bool companySet = parser.isSet(QStringLiteral("company"));
    if (companySet && !WholeNumber(parser.value(QStringLiteral("company")), givenCompany)) {
        err << "orlex-host: --company deve ser o código de uma empresa (um número inteiro a "
               "partir de 1), não \""
            << parser.value(QStringLiteral("company")) << "\"" << Qt::endl;
        return 2;
    }

    // The settings file chooses the engine; --db names a file, and so the embedded engine.
    QString path = parser.value(QStringLiteral("db"));
    orlex::engine::DatabaseSettings database;
    try {
        if (path.isEmpty())
            database = orlex::engine::ReadDatabaseSettings(QString());
    } catch (const Exception &e) {
        err << "orlex-host: " << e.Message() << Qt::endl;
        return 1;
    }
    const bool embedded = database.Engine == orlex::engine::EngineKind::Sqlite;
    if (embedded && path.isEmpty()) {
        path = DefaultDatabase();
        if (!QFileInfo::exists(path) && !CreateDemoDatabase(path, err))
            return 1;
    }

    orlex::host::TSessionHandle session;
    try {
        session = embedded
                      ? orlex::suite::OpenSuiteFile(path, parser.isSet(QStringLiteral("create")))
                      : orlex::suite::OpenSuiteDatabase(database);
    } catch (const Exception &e) {
        err << "orlex-host: " << e.Message() << Qt::endl;
        return 1;
    }
    if (!embedded)
        path = session->Path();
    if (companySet && !orlex::host::CompanyExists(session, givenCompany)) {
        err << "orlex-host: a empresa " << givenCompany << " não existe em " << path << Qt::endl;
        return 2;
    }

    // The user: named by --user with the password configured for it, else asked.
    const QString givenUser = parser.value(QStringLiteral("user")).trimmed().toUpper();
    QString password;
    try {
        if (!givenUser.isEmpty())
            password = orlex::suite::ConfiguredUserPassword(givenUser);
    } catch (const Exception &e) {
        err << "orlex-host: " << e.Message() << Qt::endl;
        return 1;
    }
    QString user;
    if (!password.isEmpty()) {
        if (!orlex::host::LogonHost(session, givenUser, password)) {
            err << "orlex-host: o usuário " << givenUser
                << " não entrou: senha e usuário não combinam (a senha de ORLEX_PASSWORD ou da "
                   "chave "
                << orlex::suite::UserPasswordKey(givenUser) << " de "
                << orlex::suite::SuiteSettingsPath() << ")" << Qt::endl;
            return 1;
        }
        user = givenUser;
    } else if (SemTela()) {
        if (givenUser.isEmpty())
            err << "orlex-host: sem tela para pedir o usuário e a senha: use --user NOME, com a "
                   "senha em ORLEX_PASSWORD ou na chave users/<nome>_password de "
                << orlex::suite::SuiteSettingsPath() << Qt::endl;
        else
            err << "orlex-host: não há senha para o usuário " << givenUser
                << " e não há tela para pedi-la: defina ORLEX_PASSWORD ou a chave "
                << orlex::suite::UserPasswordKey(givenUser) << " de "
                << orlex::suite::SuiteSettingsPath() << " (legível só pelo dono)" << Qt::endl;
        return 1;
    } else {
        orlex::host::THostLogin login(session, givenUser);
        if (login.exec() != QDialog::Accepted)
            return 1;
        user = login.User();
    }
    password.fill(QLatin1Char('\0'));
    password.clear();

    int company = givenCompany;
    if (companySet && !orlex::host::CompanyAllowed(session, company)) {
        err << "orlex-host: o usuário " << user << " não tem acesso à empresa " << company
            << Qt::endl;
        return 2;
    }
    if (!companySet && (company = orlex::host::FirstCompany(session)) == 0) {
        err << "orlex-host: o usuário " << user
            << " não tem acesso a nenhuma empresa deste banco de dados" << Qt::endl;
        return 1;
    }

    library = std::make_unique<orlex::host::TModuleLibrary>();
    QString error;
    const QString libraryFile = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QLatin1String(orlex::host::LibraryFileName));
    if (!library->Load(libraryFile, error)) {
        err << "orlex-host: o módulo financeiro não pôde ser carregado: " << error << Qt::endl;
        return 1;
    }

    int result = 0;
    {
        auto window =
            std::make_unique<orlex::host::THostWindow>(session, *library, language, company);
        window->showMaximized(); // first, so that a failing DBSync is told in a message box
        const bool attached = window->Reattach();
        if (!attached)
            err << "orlex-host: o módulo financeiro não recebeu a sessão (DBSync)" << Qt::endl;
        bool opened = true;
        for (const QString &name : parser.values(QStringLiteral("open"))) {
            if (!attached)
                break;
            const orlex::host::THostProgram *program = orlex::host::FindHostProgram(name);
            if (!program) {
                err << "orlex-host: nenhuma entrada dos menus abre " << name << Qt::endl;
                opened = false;
            } else if (!window->OpenProgram(*program, false)) {
                opened = false;
            }
        }
        if (parser.isSet(QStringLiteral("screenshot"))) {
            const QString shot = parser.value(QStringLiteral("screenshot"));
            if (!SaveScreenshot(window.get(), shot)) {
                err << "orlex-host: " << shot << " não pôde ser gravado" << Qt::endl;
                result = 1;
            } else if (!attached || !opened)
                result = 1;
        } else
            result = app.exec();
        window->CloseForms();
        window.reset();
    }
    library->Finish();
    return result;
}
