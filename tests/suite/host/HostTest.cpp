// The host program as a user meets it, on a demo database that orlex-demo made in a process of
// its own: the login over the suite's users, the main window whose menus open every screen the
// loaded library provides and the user's rights allow (clicked as a user clicks them), the
// parameters handed over, and orlex-host's options, refusals and picture of the screen.
#include "suite/host/CustodiaGrade.h"
#include "suite/host/HostLocale.h"
#include "suite/host/HostLogin.h"
#include "suite/host/HostSession.h"
#include "suite/host/HostWindow.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/suite/host/HostModule.h"
#include "tests/support/DemoProgram.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace orlex::host;
using orlex::test::DemoAuditor;
using orlex::test::DemoCollector;
using orlex::test::DemoManager;
using orlex::test::TDemoProgramUser;

// A copy of the demo database, as orlex-host opens it, logged in as the user (none: the
// schema owner's session, as the file opens).
TSessionHandle Sessao(const TDemoProgramUser *user = nullptr)
{
    TSessionHandle session = orlex::suite::OpenSuiteFile(orlex::test::DemoProgramCopy(), false);
    if (user) {
        EXPECT_TRUE(LogonHost(session, user->Name, user->Password)) << user->Name.toStdString();
    }
    return session;
}

QMenu *Menu(QMainWindow &window, const QString &title)
{
    for (QAction *a : window.menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

QStringList Titulos(QMainWindow &window)
{
    QStringList titulos;
    for (QAction *a : window.menuBar()->actions())
        titulos.append(a->text());
    return titulos;
}

// A click on the menu's title in the menu bar, then on the entry in the menu that opened.
void Clica(QMainWindow &window, QMenu *menu, QAction *entrada)
{
    QMenuBar *barra = window.menuBar();
    QTest::mouseClick(barra, Qt::LeftButton, {},
                      barra->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entrada).center());
    QApplication::processEvents();
}

QAction *Entrada(QMainWindow &window, const QString &menu, const QString &caption)
{
    if (QMenu *m = Menu(window, menu))
        for (QAction *a : m->actions())
            if (a->text() == caption)
                return a;
    return nullptr;
}

QString SemMnemonico(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

// The letter after "&", in capitals.
QChar Mnemonico(const QString &texto)
{
    const qsizetype i = texto.indexOf(QLatin1Char('&'));
    return i >= 0 && i + 1 < texto.size() ? texto[i + 1].toUpper() : QChar();
}

class Hospedeiro : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        orlex::test::DemoProgram();
    }
    QStringList Linhas(const TSessionHandle &session)
    {
        QStringList linhas;
        auto q = session->Prepare(QStringLiteral("SELECT NAME || '=' || C_VALUE || '@' || N_VALUE "
                                                 "FROM ORLEX.ORLEX_SESSION ORDER BY N_VALUE"));
        q->Reset();
        while (q->Step())
            linhas.append(q->ValueText(0));
        q->Reset();
        return linhas;
    }
};

TEST_F(Hospedeiro, WritesTheConnectionParametersInOrderWithoutAPassword)
{
    TSessionHandle session = orlex::suite::OpenSuiteDatabase(QStringLiteral(":memory:"));
    session->Context().User = QStringLiteral("FSILVA");
    WriteSessionParameters(session, DefaultSessionParameters(session, 3, 2));
    EXPECT_EQ(Linhas(session), (QStringList{"*BDE*LANGUAGE=3@1", "*BDE*DEFAULT COMPANY=2@2",
                                            "*BDE*PATH=:memory:@3", "*BDE*USER NAME=FSILVA@4"}));
    EXPECT_EQ(FirstCompany(session), 0); // no company at all
}

// The companies a user works in: the first of those granted, and only those.
TEST_F(Hospedeiro, TheCompaniesOfTheSessionAreTheUsers)
{
    for (const TDemoProgramUser *user : {&DemoManager(), &DemoCollector(), &DemoAuditor()}) {
        SCOPED_TRACE(user->Name.toStdString());
        TSessionHandle session = Sessao(user);
        const int permitidas =
            orlex::test::ValueOf(*session, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA"
                                                          " WHERE ORLEX.PERMISSAO_EMPRESA("
                                                          "CODIGO_EMPRESA) = 1"))
                .toInt();
        EXPECT_EQ(FirstCompany(session), 1);
        int contadas = 0;
        for (int empresa = 1; empresa <= 3; ++empresa) {
            EXPECT_TRUE(CompanyExists(session, empresa));
            contadas += CompanyAllowed(session, empresa) ? 1 : 0;
        }
        EXPECT_EQ(contadas, permitidas);
        EXPECT_FALSE(CompanyExists(session, 9));
        EXPECT_FALSE(CompanyAllowed(session, 9));
        EXPECT_FALSE(CompanyName(session, 1).isEmpty());
    }
    EXPECT_LT(orlex::test::ValueOf(*Sessao(&DemoAuditor()),
                                   QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA WHERE"
                                                  " ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"))
                  .toInt(),
              3);
}

// The login dialog takes only the suite's users with their passwords, typed as a user types
// them (the user in capitals, the password as typed); a refusal leaves the session as it was and
// says only that the pair does not match.
TEST_F(Hospedeiro, TheLoginTakesOnlyASuiteUserWithItsPassword)
{
    const TDemoProgramUser &cobranca = DemoCollector();
    struct TCaso {
        const char *Nome;
        QString Usuario, Senha;
        bool Entra;
    };
    const TCaso casos[] = {
        {"a senha certa", cobranca.Name.toLower(), cobranca.Password, true},
        {"a senha digitada em maiúsculas", cobranca.Name, cobranca.Password.toUpper(), false},
        {"outra senha", cobranca.Name, cobranca.Password + QStringLiteral("9"), false},
        {"a senha de outro usuário", cobranca.Name, DemoManager().Password, false},
        {"usuário que não existe", QStringLiteral("NINGUEM"), cobranca.Password, false},
        {"o dono do esquema, sem senha", QStringLiteral("ORLEX"), QStringLiteral("x"), false},
        {"senha vazia", cobranca.Name, QString(), false},
        {"usuário bloqueado", DemoAuditor().Name, DemoAuditor().Password, false},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        TSessionHandle session = Sessao();
        session->Execute(QStringLiteral("UPDATE ORLEX.USUARIO_BANCO SET BLOQUEADO = 1"
                                        " WHERE USERNAME = :U"),
                         {{QStringLiteral("U"), DemoAuditor().Name}});
        THostLogin login(session);
        login.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        QTest::keyClicks(login.Usuario, c.Usuario);
        EXPECT_EQ(login.Usuario->text(), c.Usuario.toUpper());
        QTest::keyClicks(login.Senha, c.Senha);
        EXPECT_EQ(login.Senha->text(), c.Senha);
        if (c.Entra) {
            EXPECT_TRUE(login.grab().save(orlex::test::PicturePath(QStringLiteral("host-login"))));
        }
        QTest::mouseClick(login.Entrar, Qt::LeftButton);
        EXPECT_TRUE(login.Senha->text().isEmpty()); // the password is forgotten either way
        if (c.Entra) {
            EXPECT_EQ(login.result(), QDialog::Accepted);
            EXPECT_EQ(login.User(), cobranca.Name);
            EXPECT_EQ(session->Context().User, cobranca.Name);
        } else {
            EXPECT_TRUE(login.isVisible());
            EXPECT_EQ(login.Recusa->text(), QStringLiteral("Senha e usuário não combinam !"));
            EXPECT_EQ(session->Context().User, QStringLiteral("ORLEX"));
            EXPECT_EQ(login.focusWidget(), login.Senha);
        }
    }
}

// A collector logs in through the login dialog, opens the follow-up desk from the menu and
// searches it to a filled first page: the titles of the regions and teams it follows.
TEST_F(Hospedeiro, ACollectorLogsInAndSearchesTheDeskToAFilledFirstPage)
{
    const TDemoProgramUser &cobranca = DemoCollector();
    TSessionHandle session = Sessao();
    THostLogin login(session);
    login.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    QTest::keyClicks(login.Usuario, cobranca.Name);
    QTest::keyClicks(login.Senha, cobranca.Password);
    QTest::keyClick(login.Senha, Qt::Key_Return);
    ASSERT_EQ(login.result(), QDialog::Accepted) << login.Recusa->text().toStdString();

    THostWindow window(session, orlex::test::HostModule(), 1, FirstCompany(session));
    window.show();
    ASSERT_TRUE(window.Reattach());
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("StatusUsuario"))->text(),
              QStringLiteral("Usuário: ") + cobranca.Name);
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("StatusEmpresa"))
                    ->text()
                    .startsWith(QStringLiteral("Empresa: 1 — ")));

    orlex::test::TUiScript script;
    int linhas = -1, linhasNaGrade = -1;
    QString figura;
    script.OnModal([&](TForm *desk) {
        orlex::test::Click(
            dynamic_cast<TControl *>(desk->FindComponent(QStringLiteral("b_Localiza"))));
        auto *q = dynamic_cast<TDataSet *>(
            desk->FindComponent(QStringLiteral("Q_Acompanhamento_Operacional")));
        linhas = q ? q->RecordCount() : -1;
        auto *grade = dynamic_cast<TDBGrid *>(
            desk->FindComponent(QStringLiteral("cxGridPrincipalDBTableView1")));
        if (auto *view = grade ? qobject_cast<QAbstractItemView *>(grade->Widget()) : nullptr)
            linhasNaGrade = view->model()->rowCount();
        figura = orlex::test::SavePicture(desk, QStringLiteral("host-desk-cobranca"));
        orlex::test::Click(dynamic_cast<TControl *>(desk->FindComponent(QStringLiteral("B_Sair"))));
    });
    QAction *desk = Entrada(window, QStringLiteral("C&obrança"),
                            QStringLiteral("&Acompanhamento Operacional da Cobrança"));
    ASSERT_NE(desk, nullptr);
    Clica(window, Menu(window, QStringLiteral("C&obrança")), desk);
    EXPECT_GT(linhas, 0);
    EXPECT_GT(linhasNaGrade, 0);
    EXPECT_FALSE(figura.isEmpty());
    EXPECT_EQ(script.ModalForms(),
              std::vector<QString>{QStringLiteral("TF_Consulta_Acompanhamento_Operacional")});
}

// The demo's users hold the write-off rights of their roles: a collector sends a title to legal
// on its own confirmation (Ctrl+J), while a loss (Ctrl+M) needs the manager's.
TEST_F(Hospedeiro, TheDemosCollectorSendsToLegalAndTheManagerConfirmsALoss)
{
    const TDemoProgramUser &cobranca = DemoCollector();
    TSessionHandle session = Sessao(&cobranca);
    THostWindow window(session, orlex::test::HostModule(), 1, 1);
    window.show();
    ASSERT_TRUE(window.Reattach());

    orlex::test::TUiScript script;
    auto confirma = [&script](const TDemoProgramUser &quem) {
        script.OnModal([&quem](TForm *login) {
            auto *usuario =
                dynamic_cast<TWinControl *>(login->FindComponent(QStringLiteral("Usuario")));
            auto *senha =
                dynamic_cast<TWinControl *>(login->FindComponent(QStringLiteral("Senha")));
            ASSERT_TRUE(usuario && senha);
            usuario->SetText(QString());
            orlex::test::Type(usuario, quem.Name);
            orlex::test::Type(senha, quem.Password);
            orlex::test::Click(
                dynamic_cast<TControl *>(login->FindComponent(QStringLiteral("B_OK"))));
        });
    };
    // The occurrence of the transfer opens; it is left without saving it.
    auto ocorrencia = [&script] {
        script.OnModal([&script](TForm *f) {
            script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
            f->SetModalResult(mrCancel);
        });
    };
    QString recusa;
    script.OnModal([&](TForm *desk) {
        // The keys reach the desk's window once it is active again after each dialog.
        auto tecla = [desk](Qt::Key key) {
            desk->Widget()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(desk->Widget()));
            orlex::test::Press(desk, key, Qt::ControlModifier);
        };
        orlex::test::Click(
            dynamic_cast<TControl *>(desk->FindComponent(QStringLiteral("b_Localiza"))));
        confirma(cobranca);
        ocorrencia();
        tecla(Qt::Key_J);
        confirma(cobranca);
        script.Answer(mrOk);
        tecla(Qt::Key_M);
        recusa = script.Last().Request.Text;
        confirma(DemoManager());
        ocorrencia();
        tecla(Qt::Key_M);
        desk->SetModalResult(mrCancel);
    });
    Clica(window, Menu(window, QStringLiteral("C&obrança")),
          Entrada(window, QStringLiteral("C&obrança"),
                  QStringLiteral("&Acompanhamento Operacional da Cobrança")));
    EXPECT_EQ(
        recusa,
        QStringLiteral("O usuário %1 não tem permissão para esta operação").arg(cobranca.Name));
    const std::vector<QString> esperadas{QStringLiteral("TF_Consulta_Acompanhamento_Operacional"),
                                         QStringLiteral("TF_Login_Confirmacao"),
                                         QStringLiteral("TF_Titulo_Receber_Novo_Ocorrencia"),
                                         QStringLiteral("TF_Login_Confirmacao"),
                                         QStringLiteral("TF_Login_Confirmacao"),
                                         QStringLiteral("TF_Titulo_Receber_Novo_Ocorrencia")};
    EXPECT_EQ(script.ModalForms(), esperadas);
}

// Every entry of every menu, clicked as a user clicks it, opens its window, whose picture goes
// to the test's pictures folder; each menu and each entry once, with distinct mnemonics.
TEST_F(Hospedeiro, EveryMenuEntryOpensItsWindow)
{
    TSessionHandle session = Sessao(&DemoManager());
    THostWindow window(session, orlex::test::HostModule(), 1, 1);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(window.Reattach());

    // What the manager is offered: every program of the table that the library provides.
    QStringList programas, esperados;
    for (const THostProgram *p : window.OfferedPrograms())
        programas.append(QLatin1String(p->Program));
    for (const THostProgram &p : HostPrograms())
        esperados.append(QLatin1String(p.Program));
    EXPECT_EQ(programas, esperados);

    const QStringList titulos = Titulos(window);
    EXPECT_EQ(titulos.first(), QStringLiteral("&Arquivo"));
    EXPECT_EQ(QSet<QString>(titulos.begin(), titulos.end()).size(), titulos.size())
        << titulos.join(u' ').toStdString();
    QSet<QChar> letras;
    for (const QString &t : titulos)
        letras.insert(Mnemonico(t));
    EXPECT_EQ(letras.size(), titulos.size()) << titulos.join(u' ').toStdString();

    orlex::test::TUiScript script;
    int abertas = 0;
    for (QAction *topo : window.menuBar()->actions()) {
        QMenu *menu = topo->menu();
        if (!menu || topo->text() == QStringLiteral("&Arquivo"))
            continue;
        // The main window with the menu open, as the user sees it.
        QMenuBar *barra = window.menuBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(topo).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        QImage tela = window.grab().toImage();
        QPainter pintor(&tela);
        pintor.drawImage(window.mapFromGlobal(menu->pos()), menu->grab().toImage());
        pintor.end();
        EXPECT_TRUE(tela.save(orlex::test::PicturePath(
            QStringLiteral("host-menu-%1").arg(SemMnemonico(topo->text())))));
        menu->hide();
        QSet<QChar> noMenu;
        for (QAction *entrada : menu->actions()) {
            SCOPED_TRACE((topo->text() + QStringLiteral(" / ") + entrada->text()).toStdString());
            EXPECT_FALSE(noMenu.contains(Mnemonico(entrada->text())));
            noMenu.insert(Mnemonico(entrada->text()));
            const THostProgram *programa = FindHostProgram(entrada->objectName());
            ASSERT_NE(programa, nullptr);
            const QString figura = QStringLiteral("host-%1").arg(QLatin1String(programa->Program));
            QString titulo;
            switch (programa->Kind) {
            case TProgramKind::Form: {
                Clica(window, menu, entrada);
                ASSERT_EQ(window.OpenForms().size(), 1);
                TForm *form = window.OpenForms().first();
                ASSERT_TRUE(form->Visible());
                titulo = form->Widget()->windowTitle();
                EXPECT_FALSE(orlex::test::SavePicture(form, figura).isEmpty());
                // Its listing, reached from its print button as the user reaches it.
                if (auto *imprime =
                        dynamic_cast<TControl *>(form->FindComponent(QStringLiteral("B_Print")));
                    imprime && imprime->Visible() && imprime->Enabled()) {
                    QString previa;
                    script.OnModal([&](TForm *f) {
                        previa = f->ClassName();
                        orlex::test::SavePicture(f, figura + QStringLiteral("-listagem"));
                        f->SetModalResult(mrCancel);
                    });
                    orlex::test::Click(imprime);
                    EXPECT_EQ(previa, QStringLiteral("TF_Preview"));
                }
                // A second opening brings the same window back.
                Clica(window, menu, entrada);
                EXPECT_EQ(window.OpenForms(), QList<TForm *>{form});
                form->Close();
                QApplication::processEvents();
                EXPECT_TRUE(window.OpenForms().isEmpty()); // freed when its user closed it
                break;
            }
            case TProgramKind::ScreenExport:
                script.OnModal([&](TForm *form) {
                    titulo = form->Widget()->windowTitle();
                    orlex::test::SavePicture(form, figura);
                    form->SetModalResult(mrCancel);
                });
                Clica(window, menu, entrada);
                break;
            case TProgramKind::Custody:
                orlex::test::OnNextQDialog([&](QDialog *tela) {
                    titulo = tela->windowTitle();
                    tela->grab().save(orlex::test::PicturePath(figura));
                    tela->reject();
                });
                Clica(window, menu, entrada);
                break;
            }
            EXPECT_FALSE(titulo.isEmpty());
            ++abertas;
        }
    }
    EXPECT_EQ(abertas, esperados.size());
}

// Each user is offered the programs its rights allow, and a right withdrawn after the menu was
// built is refused at the opening all the same.
TEST_F(Hospedeiro, EachUserIsOfferedWhatItsRightsAllow)
{
    QStringList todos;
    for (const THostProgram &p : HostPrograms())
        todos.append(QLatin1String(p.Program));
    QStringList semCustodia = todos;
    semCustodia.removeAll(QStringLiteral("TF_RemessaCustodiaCheque"));
    semCustodia.removeAll(QStringLiteral("TF_RetornoCustodiaCheque"));
    const std::pair<const TDemoProgramUser *, QStringList> casos[] = {
        {&DemoManager(), todos}, {&DemoCollector(), todos}, {&DemoAuditor(), semCustodia}};
    for (const auto &[user, esperados] : casos) {
        SCOPED_TRACE(user->Name.toStdString());
        TSessionHandle session = Sessao(user);
        THostWindow window(session, orlex::test::HostModule(), 1, 1);
        ASSERT_TRUE(window.Reattach());
        QStringList programas;
        for (const THostProgram *p : window.OfferedPrograms())
            programas.append(QLatin1String(p->Program));
        EXPECT_EQ(programas, esperados);
    }

    TSessionHandle session = Sessao(&DemoCollector());
    THostWindow window(session, orlex::test::HostModule(), 1, 1);
    window.show();
    ASSERT_TRUE(window.Reattach());
    QAction *cep = Entrada(window, QStringLiteral("&Cadastros"), QStringLiteral("&CEP"));
    ASSERT_NE(cep, nullptr);
    session->Execute(QStringLiteral("INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA,"
                                    " USERNAME, PROGRAMA, NO_ACESSO) VALUES (900, :U,"
                                    " 'TF_CEPCADASTRO', 1)"),
                     {{QStringLiteral("U"), DemoCollector().Name}});
    testing::internal::CaptureStderr();
    Clica(window, Menu(window, QStringLiteral("&Cadastros")), cep);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(window.OpenForms().isEmpty());
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("O usuário %1 não tem acesso à tela CEP.").arg(DemoCollector().Name));
}

// The rights the module's bases read are those of the program the user works in: the one
// opened last, then the one whose window the user goes back to.
TEST_F(Hospedeiro, TheCurrentProgramIsTheWindowsTheUserWorksIn)
{
    TSessionHandle session = Sessao(&DemoCollector());
    THostWindow window(session, orlex::test::HostModule(), 1, 1);
    window.show();
    ASSERT_TRUE(window.Reattach());
    auto programa = [&] {
        return session->Context().PackageState.value(orlex::suite::PackageKeyPrograma).toString();
    };
    Clica(window, Menu(window, QStringLiteral("&Cadastros")),
          Entrada(window, QStringLiteral("&Cadastros"), QStringLiteral("&CEP")));
    EXPECT_EQ(programa(), QStringLiteral("TF_CEPCADASTRO"));
    Clica(window, Menu(window, QStringLiteral("&Cadastros")),
          Entrada(window, QStringLiteral("&Cadastros"), QStringLiteral("&Unidades de Medida")));
    EXPECT_EQ(programa(), QStringLiteral("TF_UNIDADE_MEDIDA"));
    ASSERT_EQ(window.OpenForms().size(), 2);
    orlex::test::ShowActive(window.OpenForms().first());
    EXPECT_EQ(programa(), QStringLiteral("TF_CEPCADASTRO"));
    window.close();
}

// The host closed while the partner list is open frees the list once, before the library ends
// (the list releases the role dialog that the application owns).
TEST_F(Hospedeiro, ClosingTheHostWithThePartnerListOpenFreesItOnce)
{
    TSessionHandle session = Sessao(&DemoCollector());
    THostWindow window(session, orlex::test::HostModule(), 1, 1);
    window.show();
    ASSERT_TRUE(window.Reattach());
    Clica(window, Menu(window, QStringLiteral("&Cadastros")),
          Entrada(window, QStringLiteral("&Cadastros"), QStringLiteral("&Entidades")));
    ASSERT_EQ(window.OpenForms().size(), 1);
    QPointer<QWidget> lista = window.OpenForms().first()->Widget();
    const int antes = Application->ComponentCount();
    window.close();
    EXPECT_TRUE(window.OpenForms().isEmpty());
    EXPECT_TRUE(lista.isNull());
    EXPECT_EQ(Application->ComponentCount(), antes - 2); // the list and its role dialog
}

TEST_F(Hospedeiro, AFailedAttachShowsTheLibrarysReason)
{
    TSessionHandle semTabela = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
    THostWindow window(semTabela, orlex::test::HostModule(), 1, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.Reattach());
    const QString saida = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("ORA-00942")))
        << window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("orlex-host: ORA-00942"))) << saida.toStdString();
    // Nothing that needs the session is offered.
    EXPECT_FALSE(window.Attached());
    EXPECT_TRUE(window.OfferedPrograms().isEmpty());
    EXPECT_EQ(Titulos(window), QStringList{QStringLiteral("&Arquivo")});
}

// What a Brazilian user reads: Qt's standard dialogs in Portuguese, dates in the pt-BR form,
// and the custody grids' money, tax numbers and bank codes with their masks.
TEST(HostPortugues, QtsDialogsSpeakPortugueseAndTheGridsUseTheMasks)
{
    orlex::test::EnsureApplication();
    ASSERT_TRUE(InstallPortuguese(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
    // Qt's own dialogs, not a desktop's that would speak the system's language
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    // the file dialog's type column, which Qt asks under a context of its own
    QAbstractFileIconProvider icones;
    EXPECT_EQ(icones.type(QFileInfo(QDir::tempPath())), QStringLiteral("Pasta"));
    // the XML reader's errors
    QXmlStreamReader xml(QByteArrayLiteral("<a><b></a>"));
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_EQ(xml.errorString().toStdString(), "Incompatibilidade de etiqueta de início e fim.");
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

// ---- orlex-host as a program --------------------------------------------------------------

struct TExecucao {
    int Codigo = -1;
    QString Erro;
};

TExecucao Host(const QStringList &argumentos,
               const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess host;
    host.setProcessEnvironment(ambiente);
    host.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")), argumentos);
    EXPECT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << argumentos.join(u' ').toStdString();
    return {host.exitCode(), QString::fromUtf8(host.readAllStandardError())};
}

class OrlexHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::DemoProgram(); }
    void SetUp() override
    {
        Banco = orlex::test::DemoProgramCopy();
        Figura = Pasta.filePath(QStringLiteral("host.png"));
    }
    QStringList Entra(const TDemoProgramUser &user) const
    {
        return {QStringLiteral("--db"),         Banco, QStringLiteral("--user"), user.Name,
                QStringLiteral("--screenshot"), Figura};
    }
    QTemporaryDir Pasta;
    QString Banco, Figura;
};

// The opening screen at 1366x768: the suite's main window filling the screen.
TEST_F(OrlexHost, RendersTheOpeningScreenToAPng)
{
    const QString tela = Pasta.filePath(QStringLiteral("tela.json"));
    QFile json(tela);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1366, "height": 768,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"),
                    QStringLiteral("offscreen:configfile=") + tela);
    const TExecucao execucao = Host(Entra(DemoCollector()), ambiente);
    EXPECT_EQ(execucao.Codigo, 0) << execucao.Erro.toStdString();
    QImage imagem(Figura);
    ASSERT_FALSE(imagem.isNull());
    EXPECT_EQ(imagem.size(), QSize(1366, 768));
    orlex::test::KeepPicture(Figura, QStringLiteral("host-abertura"));
}

// Arguments it cannot use end the program with a reason in Portuguese before anything is
// loaded; a company is a whole number of a company that exists and the user may use; a screen
// to open that no menu entry opens fails the run (the picture is still written); the desk and
// the partner list open, and the host ends with them open.
TEST_F(OrlexHost, RefusesArgumentsItCannotUse)
{
    const TDemoProgramUser &cobranca = DemoCollector();
    // A company of the demo that the collector may not use.
    const QVariant alheia = orlex::test::ValueOf(
        *orlex::suite::OpenSuiteFile(Banco, false),
        QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM ORLEX_FIS.EMPRESA E WHERE NOT EXISTS"
                       " (SELECT 1 FROM ORLEX.EMPRESA_USUARIO P WHERE P.USERNAME = :U"
                       " AND P.CODIGO_EMPRESA IN (0, E.CODIGO_EMPRESA))"),
        {{QStringLiteral("U"), cobranca.Name}});
    ASSERT_FALSE(alheia.isNull());
    struct TCaso {
        QStringList Argumentos;
        int Codigo;
        const char *Motivo;
    };
    const TCaso casos[] = {
        {{"--language", "4"}, 2, "--language deve ser 1 (português)"},
        {{"--language", "inglês"}, 2, "--language deve ser"},
        {{"--company", "abc"}, 2, "--company deve ser o código de uma empresa"},
        {{"--company", "0"}, 2, "--company deve ser"},
        {{"--company", "1.5"}, 2, "não \"1.5\""},
        {{"--company", "9"}, 2, "a empresa 9 não existe"},
        {{"--company", alheia.toString()}, 2, "não tem acesso à empresa"},
        {{"--opcao-que-nao-existe"}, 2, "opcao-que-nao-existe"},
        {{"--open", "Ex_F_Consulta_Acompanhamento_Operacional"}, 0, ""},
        {{"--open", "TF_Entidade2", "--open", "TF_Cheque"}, 0, ""},
        {{"--open", "PegaParametrosSessao"}, 1, "nenhuma entrada dos menus abre"},
        {{"--company", "1", "--language", "3"}, 0, ""},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Argumentos.join(u' ').toStdString());
        const TExecucao execucao = Host(Entra(cobranca) + c.Argumentos);
        EXPECT_EQ(execucao.Codigo, c.Codigo) << execucao.Erro.toStdString();
        EXPECT_TRUE(execucao.Erro.contains(QString::fromUtf8(c.Motivo)))
            << execucao.Erro.toStdString();
        EXPECT_FALSE(execucao.Erro.contains(QStringLiteral("Unknown")));
    }
    // The help speaks Portuguese too.
    QProcess ajuda;
    ajuda.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")), {"--help"});
    ASSERT_TRUE(ajuda.waitForFinished(60000));
    const QString texto = QString::fromUtf8(ajuda.readAllStandardOutput());
    EXPECT_EQ(ajuda.exitCode(), 0);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mostra esta ajuda."))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Entra como este usuário.")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Displays")));
}

// The settings file chooses the engine: a server that does not answer ends the program with the
// server engine's reason and makes no demo database; --db names a file, which is opened whatever
// the settings choose; an engine the settings do not know is named.
TEST_F(OrlexHost, OpensTheEngineTheSettingsChoose)
{
    const QString ini = Pasta.filePath(QStringLiteral("orlex.ini"));
    ASSERT_TRUE(QFile::copy(orlex::test::DemoProgram().Settings, ini));
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
    const auto escolhe = [&](const QString &motor) {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("database/engine"), motor);
        settings.setValue(QStringLiteral("database/connection"),
                          QStringLiteral("host=/nonexistent-orlex dbname=orlex user=orlex"));
    };
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ORLEX_CONFIG"), ini);
    const QString dados = Pasta.filePath(QStringLiteral("dados"));
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), dados);
    const QStringList semArquivo = {QStringLiteral("--user"), DemoCollector().Name,
                                    QStringLiteral("--screenshot"), Figura};

    escolhe(QStringLiteral("postgresql"));
    const TExecucao servidor = Host(semArquivo, ambiente);
    EXPECT_EQ(servidor.Codigo, 1);
    EXPECT_TRUE(servidor.Erro.contains(QStringLiteral("ORA-12541"))) << servidor.Erro.toStdString();
    EXPECT_FALSE(QFile::exists(dados + QStringLiteral("/orlex/demo.db")));
    const TExecucao arquivo = Host(Entra(DemoCollector()), ambiente);
    EXPECT_EQ(arquivo.Codigo, 0) << arquivo.Erro.toStdString();

    escolhe(QStringLiteral("oracle"));
    const TExecucao desconhecido = Host(semArquivo, ambiente);
    EXPECT_EQ(desconhecido.Codigo, 1);
    EXPECT_TRUE(desconhecido.Erro.contains(
        QStringLiteral("\"oracle\" da configuração database/engine de ") + ini))
        << desconhecido.Erro.toStdString();
}

// A script logs in with --user and the password of ORLEX_PASSWORD or of the user's settings
// entry, never of the command line; without a display and without a password nothing opens.
TEST_F(OrlexHost, LogsInWithTheConfiguredPasswordOnly)
{
    struct TCaso {
        const char *Nome;
        QStringList Argumentos;
        QString Senha; // ORLEX_PASSWORD; empty: unset
        int Codigo;
        const char *Motivo;
    };
    const TDemoProgramUser &cobranca = DemoCollector();
    const TCaso casos[] = {
        {"a chave do usuário no arquivo de configurações", {"--user", cobranca.Name}, {}, 0, ""},
        {"ORLEX_PASSWORD", {"--user", DemoManager().Name}, DemoManager().Password, 0, ""},
        {"ORLEX_PASSWORD errada",
         {"--user", cobranca.Name},
         "errada",
         1,
         "senha e usuário não combinam"},
        {"usuário sem senha configurada",
         {"--user", "NINGUEM"},
         {},
         1,
         "não há senha para o usuário NINGUEM"},
        {"sem --user", {}, {}, 1, "use --user NOME"},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(QStringLiteral("ORLEX_PASSWORD"));
        if (!c.Senha.isEmpty())
            ambiente.insert(QStringLiteral("ORLEX_PASSWORD"), c.Senha);
        const TExecucao execucao =
            Host(QStringList{"--db", Banco, "--screenshot", Figura} + c.Argumentos, ambiente);
        EXPECT_EQ(execucao.Codigo, c.Codigo) << execucao.Erro.toStdString();
        EXPECT_TRUE(execucao.Erro.contains(QString::fromUtf8(c.Motivo)))
            << execucao.Erro.toStdString();
        if (!c.Senha.isEmpty()) {
            EXPECT_FALSE(execucao.Erro.contains(c.Senha));
        }
    }
}

// Without --db the host makes the demo database in the user's data folder; the folders it
// makes for it are their owner's only (they were made with the default mode, readable by every
// user of the machine).
TEST(OrlexHostPastas, TheDefaultDatabasesFoldersAreItsOwnersOnly)
{
    QTemporaryDir pasta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), pasta.filePath(QStringLiteral("dados")));
    ambiente.insert(QStringLiteral("ORLEX_CONFIG"), pasta.filePath(QStringLiteral("orlex.ini")));
    ambiente.insert(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"), QStringLiteral("PAPEL"));
    ambiente.remove(QStringLiteral("ORLEX_PASSWORD"));
    auto modo = [&](const char *caminho) {
        struct stat info {};
        const QByteArray nome = QFile::encodeName(pasta.filePath(QString::fromUtf8(caminho)));
        return stat(nome.constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    const mode_t umaskAnterior = umask(022);
    const TExecucao execucao = Host(
        {"--user", "NINGUEM", "--screenshot", pasta.filePath(QStringLiteral("h.png"))}, ambiente);
    umask(umaskAnterior);
    EXPECT_EQ(execucao.Codigo, 1) << execucao.Erro.toStdString();
    EXPECT_TRUE(execucao.Erro.contains(QStringLiteral("não há senha para o usuário NINGUEM")))
        << execucao.Erro.toStdString();
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("dados/orlex/demo.db"))));
    EXPECT_EQ(modo("dados"), 0700);
    EXPECT_EQ(modo("dados/orlex"), 0700);
}

} // namespace
