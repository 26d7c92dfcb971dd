// The library's main unit called in-process: the hand-over of the session parameters, the
// active language, re-attach, and the data module's own connection road.
#include "library/M47203_TX58196.h"

#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Erro.h"
#include "frame/UnitInitializations.h"
#include "platform/db/DBTables.h"
#include "suite/interface/HostInterface.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One row for the hand-over table. Order goes into N_VALUE, which decides the order in which the
// library reads the rows.
struct TLinha {
    const char *Name;
    const char *Value; // nullptr: NULL
    double Order;
};

// One hand-over: the rows the host leaves, then the parameter lines and the active language they
// must produce.
struct TCaso {
    const char *Nome;
    std::vector<TLinha> Linhas;
    QStringList Parametros;
    int Idioma;
};

// Each test has a fresh session, but the library's data module is global and lives on between
// tests. A test must call DBSync to move the module to its own session before it looks at the
// parameters or the language.
class Biblioteca : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override { Session = orlex::test::NewSuiteDatabase(); }

    void Escreve(const std::vector<TLinha> &linhas)
    {
        for (const TLinha &l : linhas)
            Session->Execute(
                QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION (NAME, C_VALUE, N_VALUE)"
                               " VALUES (:N, :C, :O)"),
                {{QStringLiteral("N"), QString::fromUtf8(l.Name)},
                 {QStringLiteral("C"), l.Value ? QVariant(QString::fromUtf8(l.Value)) : QVariant()},
                 {QStringLiteral("O"), l.Order}});
    }
    // Lists the names still in the table, sorted by name, to show which rows DBSync consumed. The
    // statement is reset at both ends so that it is not left half read on the session.
    QStringList Restantes()
    {
        QStringList nomes;
        auto q =
            Session->Prepare(QStringLiteral("SELECT NAME FROM ORLEX.ORLEX_SESSION ORDER BY NAME"));
        q->Reset();
        while (q->Step())
            nomes.append(q->ValueText(0));
        q->Reset();
        return nomes;
    }
    // Gives the parameters as NAME=value lines in list order. It needs a DBSync beforehand, since
    // that creates the data module.
    static QStringList Parametros()
    {
        QStringList linhas;
        TStringList *p = DataModule_Library->Database1->Params();
        for (int i = 0; i < p->Count(); ++i)
            linhas.append(p->Get(i));
        return linhas;
    }
    static int Idioma() { return DataModule_Library->siLangDispatcher_Main->ActiveLanguage(); }

    // DBSync is given the address of this shared handle and not the connection itself.
    orlex::host::TSessionHandle Session;
};

TEST_F(Biblioteca, HandOverBuildsTheParametersAndTheLanguage)
{
    // The *BDE* mark is removed wherever it appears in a name, so *BDE*DEFAULT *BDE*COMPANY
    // becomes DEFAULT COMPANY. A language that is missing, empty or not a whole number, such as
    // 2.5, leaves language 1, though its text is still kept as a parameter. In the last case
    // N_VALUE puts the 3 before the 2; both lines stay, and the first one decides the language.
    const TCaso casos[] = {
        {"sem linhas", {}, {}, 1},
        {"inglês", {{"*BDE*LANGUAGE", "3", 1}}, {"LANGUAGE=3"}, 3},
        {"espanhol", {{"*BDE*LANGUAGE", "2", 1}}, {"LANGUAGE=2"}, 2},
        {"não é número", {{"*BDE*LANGUAGE", "abc", 1}}, {"LANGUAGE=abc"}, 1},
        {"fração", {{"*BDE*LANGUAGE", "2.5", 1}}, {"LANGUAGE=2.5"}, 1},
        {"vazio", {{"*BDE*LANGUAGE", nullptr, 1}}, {"LANGUAGE="}, 1},
        {"*BDE* duas vezes", {{"*BDE*DEFAULT *BDE*COMPANY", "7", 1}}, {"DEFAULT COMPANY=7"}, 1},
        {"ordem de N_VALUE, o primeiro de dois iguais vale",
         {{"*BDE*PATH", "/x.db", 3}, {"*BDE*LANGUAGE", "2", 2}, {"*BDE*LANGUAGE", "3", 1}},
         {"LANGUAGE=3", "LANGUAGE=2", "PATH=/x.db"},
         3},
    };
    // All cases share one session. This works because each DBSync empties the table of its rows
    // and rebuilds the parameters from nothing, so no case sees the one before.
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Escreve(caso.Linhas);
        DBSync(nullptr, &Session, nullptr);
        EXPECT_EQ(Parametros(), caso.Parametros);
        EXPECT_EQ(Idioma(), caso.Idioma);
        EXPECT_EQ(Restantes(), QStringList());
        // The module works on the host's own connection, not on a second one.
        EXPECT_EQ(DataModule_Library->Database1->Handle(), Session);
        EXPECT_EQ(orlex::frame::LibraryState(), orlex::frame::TLibraryState::Attached);
    }
}

TEST_F(Biblioteca, RowsOfOthersAreNeitherReadNorDeleted)
{
    // Only a name that begins with *BDE* in capitals belongs to the library. The mark in the
    // middle of a name or in lower case leaves the row to its owner, so only the last row is
    // taken.
    Escreve({{"OUTRO", "1", 1},
             {"X*BDE*LANGUAGE", "3", 2},
             {"*bde*LANGUAGE", "3", 3},
             {"*BDE*LANGUAGE", "2", 4}});
    DBSync(nullptr, &Session, nullptr);
    EXPECT_EQ(Parametros(), QStringList{"LANGUAGE=2"});
    EXPECT_EQ(Restantes(), (QStringList{"*bde*LANGUAGE", "OUTRO", "X*BDE*LANGUAGE"}));
}

TEST_F(Biblioteca, ReattachClosesTheDataSetsAndStartsOverWithoutNewRows)
{
    Escreve({{"*BDE*LANGUAGE", "3", 1}});
    DBSync(nullptr, &Session, nullptr);
    ASSERT_EQ(Idioma(), 3);
    // A query of the library's own, left open across the second DBSync. Its database name differs
    // from the module's Data_Base only in case, which the lookup ignores.
    TQuery aberta;
    aberta.SetDatabaseName(QStringLiteral("DATA_BASE"));
    aberta.SQL()->SetText(QStringLiteral("select 1 from dual"));
    aberta.Open();
    // The first call deleted its row, so this one finds none: the parameters become empty and the
    // language falls from 3 back to 1, with nothing kept from the earlier attachment.
    DBSync(nullptr, &Session, nullptr);
    EXPECT_FALSE(aberta.Active());
    EXPECT_TRUE(Parametros().isEmpty());
    EXPECT_EQ(Idioma(), 1);
    // The exception handler is the error window.
    EXPECT_TRUE(bool(Application->OnException));
    EXPECT_TRUE(Application->HandleAllocated());
}

TEST_F(Biblioteca, AFailingHandOverReachesTheHostAttachedAsFarAsItGot)
{
    // An empty database without the hand-over table, so reading the rows fails.
    auto semTabela = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
    EXPECT_THROW(DBSync(nullptr, &semTabela, nullptr), EDatabaseError);
    // The handle is set before the table is read, so the failed call leaves the module attached to
    // this connection. The next DBSync replaces it.
    EXPECT_EQ(DataModule_Library->Database1->Handle(), semTabela);
    // A null session address is reported with the same exception class as a database error.
    EXPECT_THROW(DBSync(nullptr, nullptr, nullptr), EDatabaseError);
}

TEST_F(Biblioteca, TheModuleLoadsOnceWithItsObjectsAndTheShortDateFormat)
{
    DBSync(nullptr, &Session, nullptr);
    ASSERT_NE(F_Erro, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro->Owner(), Application);
    EXPECT_EQ(DataModule_Library->Owner(), Application);
    EXPECT_NE(Application->MainForm(), F_Erro);
    EXPECT_FALSE(F_Erro->Visible());
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
    // The search dialogs first, in their order, then the error window and the data module,
    // all owned by the application and none shown.
    std::vector<TComponent *> criados;
    // Application components are listed in the order they were created, so positions in this copy
    // show the creation order. Others may stand in between.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        criados.push_back(Application->Components(i));
    const std::vector<TComponent *> esperados{
        F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report,
        F_Erro,           DataModule_Library};
    // A component that is not found gets the position just past the end, which the first check in
    // the loop below turns into a failure.
    auto posicao = [&](TComponent *c) {
        return std::find(criados.begin(), criados.end(), c) - criados.begin();
    };
    for (size_t i = 0; i < esperados.size(); ++i) {
        ASSERT_NE(esperados[i], nullptr) << i;
        EXPECT_LT(posicao(esperados[i]), long(criados.size())) << i;
        // Comparing each component with its predecessor is enough to prove the order of all six.
        if (i > 0) {
            EXPECT_LT(posicao(esperados[i - 1]), posicao(esperados[i])) << i;
        }
    }
    EXPECT_FALSE(F_PesquisaGlobal5->Visible());
    EXPECT_EQ(DataModule_Library->Database1->DatabaseName(), "Data_Base");
    EXPECT_EQ(DataModule_Library->Database1->DriverName(), "ORACLE");
    // The active language counts from 1 in this list, so 3 is English and 2 is Spanish.
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->Languages(),
              (QStringList{"Portuguese", "Spanish", "English"}));
    // The units' registrations ran in their order: the form classes, the preview window, the
    // SOAP bindings, then the bank classes.
    const QStringList unidades{"FrameForms",
                               "PartnersForms",
                               "ReceivablesForms",
                               "PayablesForms",
                               "ChequeForms",
                               "AcompanhamentoForms",
                               "EngineForms",
                               "RegistersForms",
                               "U_Preview",
                               "WSIntegracaoRavex",
                               "WSIntegracaoSafeTrace",
                               "WSCargas",
                               "WSNFe",
                               "WSCTe",
                               "WSMDFe",
                               "InvoiceCareServices1",
                               "WS_MDE",
                               "U_RoterizacaoVisilogWS",
                               "ApisulLogProd",
                               "U_AverbacaoSeguroATM",
                               "ApisulLog",
                               "WS_CEP",
                               "blBancos"};
    // The lists are compared whole, so a missing, extra or moved registration fails. A unit added
    // to the library must be added here at its place.
    EXPECT_EQ(orlex::frame::TUnitInitializations::Library().Initialized(), unidades);
    // No translation file beside the test program: the grid keeps its own texts.
    EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
}

TEST_F(Biblioteca, TheGridTextsComeFromTheFileBesideTheProgramInItsSecondLanguage)
{
    DBSync(nullptr, &Session, nullptr);
    // The library looks for this file beside the running program, so the test has to write outside
    // a temporary folder.
    const QString arquivo =
        QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini");
    ASSERT_EQ(orlex::frame::GridTranslationFile(), arquivo);
    // Stops before overwriting a file that is already there.
    ASSERT_FALSE(QFile::exists(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // English is section 0 and Português section 1; the module must choose the second, whatever
    // the first holds.
    f.write("[English]\nGridNoData=<No data>\n[Português]\nGridNoData=<Sem dados>\n");
    f.close();
    TGridLocalizer *localizer = DataModule_Library->cxLocalizer;
    // The module was created while the file was absent, so its creation handler is called again to
    // make it look for the file now.
    DataModule_Library->DataModuleCreate(DataModule_Library);
    // Removed at once, so that other tests do not find it. The checks below still pass because the
    // texts were already read into memory.
    QFile::remove(arquivo);
    EXPECT_TRUE(localizer->Active());
    EXPECT_EQ(localizer->LanguageIndex(), 1);
    EXPECT_EQ(localizer->Text("GridNoData", "x"), "<Sem dados>");
    // The localizer belongs to the global module and would otherwise stay translated for later
    // tests.
    localizer->SetActive(false);
}

// The connection of the module's own (never the host's road): role, NLS, default company.
class ConexaoPropria : public Biblioteca {
protected:
    // DBSync runs first because it creates the data module; then the host's handle is taken away,
    // so that the next Open has to connect by itself. The database is a file and not in memory
    // because that connection finds it through its PATH parameter.
    void SetUp() override
    {
        Biblioteca::SetUp();
        DBSync(nullptr, &Session, nullptr);
        ASSERT_TRUE(Pasta.isValid());
        Arquivo = Pasta.filePath(QStringLiteral("suite.db"));
        // The session's user (ORLEX, the engine's default) holds the role.
        auto arquivo = orlex::suite::OpenSuiteDatabase(Arquivo);
        orlex::suite::CreateRole(*arquivo, orlex::frame::RoleName, QString::fromLatin1(Senha));
        orlex::suite::GrantRole(*arquivo, QStringLiteral("ORLEX"), orlex::frame::RoleName);
        Database = DataModule_Library->Database1;
        Database->SetHandle(nullptr);
    }
    // The environment belongs to the whole process, so the password must not remain for other
    // tests. The connection is dropped before the temporary folder with its file is deleted.
    void TearDown() override
    {
        qunsetenv("ORLEX_ROLE_PASSWORD_ORLEX_USER");
        Database->SetHandle(nullptr);
    }
    // Asks the database session itself for its company, so the result shows what connecting really
    // set and not what the parameters say.
    double Empresa()
    {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SQL()->SetText(QStringLiteral("select orlex.pkg_orlex.get_empresa empresa from dual"));
        q.Open();
        return q.Fields(0)->AsFloat();
    }
    static constexpr const char *Senha = "ABC123DEF456GHI789JKL012MNO34";
    QTemporaryDir Pasta;
    QString Arquivo;
    // Borrowed from the data module, which keeps owning it.
    TDatabase *Database = nullptr;
};

TEST_F(ConexaoPropria, SetsTheDefaultCompanyOrOne)
{
    // The password is read from the environment during Open, so it has to be there first.
    qputenv("ORLEX_ROLE_PASSWORD_ORLEX_USER", Senha);
    // The company given is used; without one, or with text that is not a number, it is 1.
    const std::pair<QStringList, double> casos[] = {
        {{"PATH=" + Arquivo, "DEFAULT COMPANY=2"}, 2},
        {{"PATH=" + Arquivo}, 1},
        {{"PATH=" + Arquivo, "DEFAULT COMPANY=dois"}, 1},
    };
    for (const auto &[parametros, empresa] : casos) {
        SCOPED_TRACE(parametros.join(u' ').toStdString());
        // Without this the database would still hold the previous case's connection, and Open
        // would not read the new parameters.
        Database->SetHandle(nullptr);
        Database->Params()->SetText(parametros.join(u'\n'));
        Database->Open();
        EXPECT_TRUE(orlex::suite::SessionRoleEnabled(*Database->Handle(), orlex::frame::RoleName));
        EXPECT_EQ(Empresa(), empresa);
    }
    // The company can also be changed on the open connection: the last case left 1, and it now
    // reads 3 without reconnecting.
    DataModule_Library->SetEmpresa(3);
    EXPECT_EQ(Empresa(), 3);
}

TEST_F(ConexaoPropria, WithoutTheRolePasswordTheConnectionFails)
{
    Database->Params()->SetText("PATH=" + Arquivo);
    // Absent, not of the password's form, or not the role's: the password never shows.
    const char *senhas[] = {"", "abc; drop table x", "ZZZ999YYY888XXX777WWW666VVV55"};
    // The last value has the same length and pattern of letters and digits as Senha, so it differs
    // from the role's password only in its content.
    for (const char *senha : senhas) {
        SCOPED_TRACE(senha);
        qputenv("ORLEX_ROLE_PASSWORD_ORLEX_USER", senha);
        // Points at a file that does not exist, so that no configuration file can supply the
        // password instead.
        qputenv("ORLEX_CONFIG", Pasta.filePath(QStringLiteral("nenhum.ini")).toUtf8());
        try {
            Database->Open();
            ADD_FAILURE() << "connected";
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(e.Message().contains(QLatin1String("drop")));
            // Every text contains the empty string, so the check is skipped when no password was
            // set.
            EXPECT_FALSE(*senha && e.Message().contains(QLatin1String(senha)));
        }
        // The failed attempt must leave the database closed, so the next case starts from the same
        // state.
        EXPECT_FALSE(Database->Connected());
    }
    // TearDown removes only the password variable, so this one is removed here.
    qunsetenv("ORLEX_CONFIG");
}

TEST(UnitInitializations, RunInOrderStopAtAFailureAndFinishInReverse)
{
    // A separate instance, so the library's real registrations are not run or finished by this
    // test.
    orlex::frame::TUnitInitializations units;
    QStringList log;
    // Captured by reference, so changing it later also changes the behaviour of the unit already
    // registered.
    bool falha = true;
    for (const char *nome : {"A", "B", "C"})
        units.Add({QString::fromLatin1(nome),
                   [&log, &falha, nome] {
                       if (*nome == 'B' && falha)
                           throw Exception(QStringLiteral("B falhou"));
                       log.append(QStringLiteral("+") + QLatin1String(nome));
                   },
                   [&log, nome] { log.append(QStringLiteral("-") + QLatin1String(nome)); }});
    EXPECT_THROW(units.Initialize(), Exception);
    // A completed, B threw before it was recorded, and C was never reached.
    EXPECT_EQ(units.Initialized(), QStringList{"A"});
    falha = false;
    // The run resumes at B: A is not started again, which is why +A appears only once in the log.
    // The second call finds nothing left to do.
    units.Initialize();
    units.Initialize();
    units.Finalize();
    EXPECT_EQ(log, (QStringList{"+A", "+B", "+C", "-C", "-B", "-A"}));
}

TEST(GridLocalizer, ReadsTheLanguagesInFileOrder)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line is a comment and is skipped. The double backslash puts the two characters \n
    // into the file, and the localizer turns them into a line break when it reads the text.
    f.write("; textos da grade\n[English]\nGridGroupByBox=Drag here\n"
            "[Português]\nGridGroupByBox=Arraste aqui\nGridNoData=<Sem dados>\\nainda\n");
    f.close();
    TGridLocalizer localizer(nullptr);
    localizer.SetFileName(arquivo);
    // The languages are known as soon as the file name is set, before the localizer is active.
    EXPECT_EQ(localizer.Languages(), (QStringList{"English", "Português"}));
    EXPECT_EQ(localizer.Text("GridGroupByBox", "x"), "x"); // inactive
    localizer.SetLanguageIndex(1);
    localizer.SetActive(true);
    EXPECT_EQ(localizer.Text("GridGroupByBox", "x"), "Arraste aqui");
    EXPECT_EQ(localizer.Text("GridNoData", "x"), "<Sem dados>\nainda");
    // A key that the file lacks gives back the caller's default.
    EXPECT_EQ(localizer.Text("Outro", "x"), "x");
    // Moving to a file that does not exist switches the localizer off.
    localizer.SetFileName(pasta.filePath(QStringLiteral("falta.ini")));
    EXPECT_FALSE(localizer.Active());
}

// The follow-up export's clock check: three hours either way pass, a minute more refuses.
TEST(RelogioDaBiblioteca, ThreeHoursEitherWayPassAndOneMinuteMoreRefuses)
{
    const TDateTime servidor = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
    const struct {
        int Minutos;
        bool Passa;
    } casos[] = {{0, true}, {180, true}, {-180, true}, {181, false}, {-181, false}};
    // Date-times count in days, so minutes are divided by 1440: 180 minutes is 0.125 of a day and
    // still passes, and 181 is about 0.1257 and does not.
    for (const auto &c : casos)
        EXPECT_EQ(orlex::frame::RelogioConfere(servidor, servidor + c.Minutos / 1440.0), c.Passa)
            << c.Minutos;
}

// Modal: the desk opens when the clocks agree, else the warning and no screen; freed either way.
TEST_F(Biblioteca, TheDeskExportChecksTheClockWhenModal)
{
    DBSync(nullptr, &Session, nullptr);
    const TDateTime servidor = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
    // Both clocks are fixed, the server's through the session and the computer's below, so the
    // difference is exactly the minutes of the case.
    Session->Context().Clock = servidor;
    for (const int minutos : {180, 181}) {
        SetNowForTests(servidor + minutos / 1440.0);
        // A new script for each case, so the windows it recorded belong to that case alone.
        orlex::test::TUiScript script;
        if (minutos == 180)
            script.OnModal([](TForm *f) { f->SetModalResult(mrCancel); });
        else
            script.Answer(mrOk);
        // A modal call returns only after the desk has closed or the warning was answered, so the
        // results can be checked straight away.
        Ex_F_Consulta_Acompanhamento_Operacional(nullptr, true);
        if (minutos == 180) {
            EXPECT_EQ(script.ModalForms(), std::vector<QString>{QStringLiteral(
                                               "TF_Consulta_Acompanhamento_Operacional")});
        } else {
            EXPECT_TRUE(script.ModalForms().empty());
            EXPECT_EQ(script.Last().Request.Text,
                      u"Data/hora do servidor é muito diferente do computador local.");
        }
        // The global reference must be empty again after both outcomes, or later code would use a
        // freed form.
        EXPECT_EQ(F_Consulta_Acompanhamento_Operacional, nullptr);
    }
    // The fixed time is global; this gives later tests the real clock back.
    SetNowForTests(std::nullopt);
}

// In a process of its own (tests/frame/CMakeLists.txt): LibExit frees the three search dialogs, the
// error window and the data module, each reference cleared first; the multi-selection search stays
// with the application.
class FimDaBiblioteca : public Biblioteca {};

TEST_F(FimDaBiblioteca, LibExitFreesTheDialogsAndLeavesTheMultiSelectionSearch)
{
    DBSync(nullptr, &Session, nullptr);
    // Counted after DBSync, when all the dialogs exist, so the difference is due to LibExit alone.
    const int antes = Application->ComponentCount();
    // From here on the data module is gone, so the fixture's Parametros and Idioma must not be
    // called.
    LibExit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report->Owner(), Application);
    // Five components leave the application: three search dialogs, the error window and the data
    // module. The multi-selection search is not among them.
    EXPECT_EQ(Application->ComponentCount(), antes - 5);
}

} // namespace
