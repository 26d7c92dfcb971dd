// The host program's side: the parameters it hands over, the library loaded with dlopen and a
// menu offering only what the library exports, and orlex-host rendering its window to a PNG.
#include "suite/host/CustodiaGrade.h"
#include "suite/host/HostLocale.h"
#include "suite/host/HostSession.h"
#include "suite/host/HostWindow.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace orlex::host;

class Hospedeiro : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override { Session = orlex::suite::OpenSuiteDatabase(QStringLiteral(":memory:")); }
    QStringList Linhas()
    {
        QStringList linhas;
        auto q = Session->Prepare(QStringLiteral("SELECT NAME || '=' || C_VALUE || '@' || N_VALUE "
                                                 "FROM ORLEX.ORLEX_SESSION ORDER BY N_VALUE"));
        q->Reset();
        while (q->Step())
            linhas.append(q->ValueText(0));
        q->Reset();
        return linhas;
    }
    TSessionHandle Session;
};

TEST_F(Hospedeiro, WritesTheConnectionParametersInOrderWithoutAPassword)
{
    Session->Context().User = QStringLiteral("FSILVA");
    WriteSessionParameters(Session, DefaultSessionParameters(Session, 3, 2));
    EXPECT_EQ(Linhas(), (QStringList{"*BDE*LANGUAGE=3@1", "*BDE*DEFAULT COMPANY=2@2",
                                     "*BDE*PATH=:memory:@3", "*BDE*USER NAME=FSILVA@4"}));
    EXPECT_EQ(FirstCompany(Session), 1);
}

TEST_F(Hospedeiro, LoadsTheLibraryAndOffersOnlyItsExports)
{
    TModuleLibrary library;
    QString erro;
    EXPECT_FALSE(library.Load(QStringLiteral("/nao/existe/libM47203_TX58196.so"), erro));
    EXPECT_FALSE(erro.isEmpty());
    ASSERT_TRUE(
        library.Load(orlex::test::BuildPath(QStringLiteral("bin/libM47203_TX58196.so")), erro))
        << erro.toStdString();
    EXPECT_NE(library.Resolve("DBSync"), nullptr);
    EXPECT_NE(library.Resolve("Ex_F_Consulta_Acompanhamento_Operacional"), nullptr);
    EXPECT_EQ(library.Resolve("PegaParametrosSessao"), nullptr);

    THostWindow window(Session, library, 1, 2);
    EXPECT_FALSE(window.Attached());
    EXPECT_TRUE(window.Reattach());
    EXPECT_TRUE(window.Attached());
    EXPECT_TRUE(Linhas().isEmpty()); // the library took them
    // The host's own session works on the company given.
    auto empresa = Session->Prepare(QStringLiteral("SELECT ORLEX.PKG_ORLEX.GET_EMPRESA FROM DUAL"));
    ASSERT_TRUE(empresa->Step());
    EXPECT_EQ(empresa->ValueDouble(0), 2);
    empresa->Reset();
    QStringList oferecidas;
    for (const TModuleExport &e : ModuleExports())
        if (library.Resolve(e.Name))
            oferecidas.append(QLatin1String(e.Name));
    EXPECT_EQ(window.OfferedExports(), oferecidas);
    QMenu *financeiro = nullptr;
    for (QAction *a : window.menuBar()->actions())
        if (a->text() == QStringLiteral("&Financeiro"))
            financeiro = a->menu();
    ASSERT_NE(financeiro, nullptr);
    int ativas = 0;
    for (QAction *a : financeiro->actions())
        ativas += a->isEnabled() ? 1 : 0;
    // A screen export has a modal and a modeless entry, a custody export one for its screen.
    int esperadas = 0;
    for (const TModuleExport &e : ModuleExports())
        if (library.Resolve(e.Name))
            esperadas += e.Kind == TModuleExport::TKind::Screen ? 2 : 1;
    EXPECT_EQ(ativas, esperadas);
    EXPECT_TRUE(window.Reattach());
    library.Finish();
    library.Finish();
}

TEST_F(Hospedeiro, AFailedAttachShowsTheLibrarysReason)
{
    TModuleLibrary library;
    QString erro;
    ASSERT_TRUE(
        library.Load(orlex::test::BuildPath(QStringLiteral("bin/libM47203_TX58196.so")), erro))
        << erro.toStdString();
    TSessionHandle semTabela = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
    THostWindow window(semTabela, library, 1, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.Reattach());
    const QString saida = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("ORA-00942")))
        << window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("orlex-host: ORA-00942"))) << saida.toStdString();
    // The screens that need the session stay disabled.
    EXPECT_FALSE(window.Attached());
    for (QAction *a : window.menuBar()->actions()) {
        if (a->text() != QStringLiteral("&Financeiro"))
            continue;
        for (QAction *entrada : a->menu()->actions())
            EXPECT_FALSE(entrada->isEnabled()) << entrada->text().toStdString();
    }
    library.Finish();
}

// What a Brazilian user reads: Qt's standard dialogs in Portuguese, dates in the pt-BR form,
// and the custody grids' money, tax numbers and bank codes with their masks.
TEST(HostPortugues, QtsDialogsSpeakPortugueseAndTheGridsUseTheMasks)
{
    orlex::test::EnsureApplication();
    ASSERT_TRUE(InstallPortuguese(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 3, 15), QLocale::ShortFormat),
              QStringLiteral("15/03/2026"));
    struct TCaso {
        const char *Texto;
        QVariant Valor;
        TFormatoColuna Formato;
        const char *Esperado;
    };
    const TCaso casos[] = {
        {"1234.5", 1234.5, TFormatoColuna::Dinheiro, "1.234,50"},
        {"12.500,00", QStringLiteral("0000000001250000"), TFormatoColuna::Dinheiro, "12.500,00"},
        {"45321987000184", QStringLiteral("45321987000184"), TFormatoColuna::Documento,
         "45.321.987/0001-84"},
        {"52998224725", QStringLiteral("52998224725"), TFormatoColuna::Documento, "529.982.247-25"},
        {"123", QStringLiteral("123"), TFormatoColuna::Documento, "123"},
        {"1", 1, TFormatoColuna::Banco, "001"},
        {"237", 237, TFormatoColuna::Banco, "237"},
    };
    for (const TCaso &c : casos)
        EXPECT_EQ(TextoColuna(QString::fromUtf8(c.Texto), c.Valor, c.Formato),
                  QString::fromUtf8(c.Esperado))
            << c.Texto;
}

// The picture of the opening screen: the main window with its menus closed.
TEST(OrlexHost, RendersItsWindowWithTheMenuToAPng)
{
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("suite.db"));
    orlex::suite::OpenSuiteDatabase(banco);
    const QString figura = pasta.filePath(QStringLiteral("shots/host.png"));
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")),
               {QStringLiteral("--db"), banco, QStringLiteral("--screenshot"), figura});
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    QImage imagem(figura);
    ASSERT_FALSE(imagem.isNull());
    EXPECT_EQ(imagem.size(), QSize(720, 420)) << "the window alone, no menu drawn open below it";
}

// Arguments it cannot use end the program before anything is loaded, and an export to open
// that the library does not have fails the run (the picture is still written); the follow-up
// desk opens through its export.
TEST(OrlexHost, RefusesArgumentsItCannotUse)
{
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("suite.db"));
    orlex::suite::OpenSuiteDatabase(banco);
    const QString figura = pasta.filePath(QStringLiteral("host.png"));
    const std::pair<QStringList, int> casos[] = {
        {{"--language", "4"}, 2},
        {{"--language", "inglês"}, 2},
        {{"--company", "abc"}, 2},
        {{"--company", "0"}, 2},
        {{"--open", "Ex_F_Consulta_Acompanhamento_Operacional"}, 0},
        {{"--open", "PegaParametrosSessao"}, 1},
        {{"--company", "2", "--language", "3"}, 0},
    };
    for (const auto &[argumentos, codigo] : casos) {
        SCOPED_TRACE(argumentos.join(u' ').toStdString());
        QProcess host;
        host.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")),
                   QStringList{"--db", banco, "--screenshot", figura} + argumentos);
        ASSERT_TRUE(host.waitForFinished(120000));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), codigo) << host.readAllStandardError().toStdString();
    }
}

// A --db file that does not exist is refused before anything is loaded, unless --create asks
// for a new suite database.
TEST(OrlexHost, CreatesAMissingDatabaseOnlyWhenAskedTo)
{
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("digitado-errado.db"));
    const QString figura = pasta.filePath(QStringLiteral("host.png"));
    QProcess recusa;
    recusa.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")),
                 {"--db", banco, "--screenshot", figura});
    ASSERT_TRUE(recusa.waitForFinished(120000));
    EXPECT_EQ(recusa.exitCode(), 1);
    EXPECT_TRUE(recusa.readAllStandardError().contains("ORA-01157"));
    EXPECT_FALSE(QFile::exists(banco));

    QProcess cria;
    cria.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")),
               {"--db", banco, "--create", "--screenshot", figura});
    ASSERT_TRUE(cria.waitForFinished(120000));
    EXPECT_EQ(cria.exitCode(), 0) << cria.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(banco));
}

} // namespace
