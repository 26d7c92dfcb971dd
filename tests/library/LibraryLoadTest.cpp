// The built libM47203_TX58196.so loaded with dlopen, as the host loads it: its exports, the
// session hand-over through the host's handle, re-attach, errors reaching the host, and
// LibExit (also without DBSync, in a process of its own).
#include "platform/rtl/SysUtils.h"
#include "suite/interface/HostInterface.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

struct TBiblioteca {
    void *Handle = nullptr;
    TDBSyncProc DBSync = nullptr;
    TLibExitProc LibExit = nullptr;

    TBiblioteca()
    {
        Handle = dlopen(orlex::test::BuildPath(QStringLiteral("bin/libM47203_TX58196.so"))
                            .toLocal8Bit()
                            .constData(),
                        RTLD_NOW | RTLD_LOCAL);
        if (!Handle)
            return;
        DBSync = reinterpret_cast<TDBSyncProc>(dlsym(Handle, "DBSync"));
        LibExit = reinterpret_cast<TLibExitProc>(dlsym(Handle, "LibExit"));
    }
};

// One library for the process, as in the host: loaded once, attached again and again.
TBiblioteca &Biblioteca()
{
    static TBiblioteca biblioteca;
    return biblioteca;
}

class CargaDaBiblioteca : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    // The host ends the library before it ends (a second LibExit does nothing).
    static void TearDownTestSuite()
    {
        if (Biblioteca().LibExit)
            Biblioteca().LibExit();
    }
    void SetUp() override
    {
        ASSERT_NE(Biblioteca().Handle, nullptr) << dlerror();
        Session = orlex::test::NewSuiteDatabase();
    }
    void Escreve(const QString &nome, const QString &valor, int ordem)
    {
        Session->Execute(QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION (NAME, C_VALUE, N_VALUE)"
                                        " VALUES (:N, :C, :O)"),
                         {{QStringLiteral("N"), nome},
                          {QStringLiteral("C"), valor},
                          {QStringLiteral("O"), ordem}});
    }
    QStringList Restantes()
    {
        QStringList nomes;
        auto q = Session->Prepare(
            QStringLiteral("SELECT NAME FROM ORLEX.ORLEX_SESSION ORDER BY N_VALUE"));
        q->Reset();
        while (q->Step())
            nomes.append(q->ValueText(0));
        q->Reset();
        return nomes;
    }
    orlex::host::TSessionHandle Session;
};

TEST_F(CargaDaBiblioteca, ExportsOnlyWhatExistsWithCLinkage)
{
    EXPECT_NE(Biblioteca().DBSync, nullptr);
    EXPECT_NE(Biblioteca().LibExit, nullptr);
    for (const char *exportada :
         {"Ex_F_Consulta_Acompanhamento_Operacional", "ex_remessa_custodia_cheque_bradesco",
          "ex_retorno_custodia_cheque_bradesco"})
        EXPECT_NE(dlsym(Biblioteca().Handle, exportada), nullptr) << exportada;
    for (const char *ausente : {"_Z6DBSyncPvS_S_", "PegaParametrosSessao"})
        EXPECT_EQ(dlsym(Biblioteca().Handle, ausente), nullptr) << ausente;
    // The platform's globals are found through the module only in the platform library it
    // needs, never in the module itself.
    void *application = dlsym(Biblioteca().Handle, "Application");
    ASSERT_NE(application, nullptr);
    Dl_info onde{};
    ASSERT_NE(dladdr(application, &onde), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(onde.dli_fname).endsWith(u"/liborlex_platform.so"))
        << onde.dli_fname;
}

TEST_F(CargaDaBiblioteca, DBSyncTakesTheHostsRowsAndLeavesTheOthers)
{
    Escreve(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    Escreve(QStringLiteral("OUTRO"), QStringLiteral("fica"), 2);
    Escreve(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("2"), 3);
    Biblioteca().DBSync(nullptr, &Session, nullptr);
    EXPECT_EQ(Restantes(), QStringList{"OUTRO"});
    // The library keeps a share of the host's session while attached.
    EXPECT_GE(Session.use_count(), 2);
}

TEST_F(CargaDaBiblioteca, ReattachReadsTheTableAgain)
{
    Biblioteca().DBSync(nullptr, &Session, nullptr);
    Escreve(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    Biblioteca().DBSync(nullptr, &Session, nullptr);
    EXPECT_TRUE(Restantes().isEmpty());
    // Another session: the library moves to it.
    auto outra = orlex::test::NewSuiteDatabase();
    const long antes = Session.use_count();
    Biblioteca().DBSync(nullptr, &outra, nullptr);
    EXPECT_EQ(Session.use_count(), antes - 1);
}

TEST_F(CargaDaBiblioteca, AnErrorOfTheHandOverReachesTheHost)
{
    auto semTabela = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
    try {
        Biblioteca().DBSync(nullptr, &semTabela, nullptr);
        ADD_FAILURE() << "DBSync succeeded without ORLEX.ORLEX_SESSION";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-00942")))
            << e.Message().toStdString();
    }
    Biblioteca().DBSync(nullptr, &Session, nullptr);
}

// In a process of its own: a library that was never attached.
TEST(CargaDaBibliotecaSemDBSync, LibExitFreesAndSucceeds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            orlex::test::EnsureApplication();
            TBiblioteca biblioteca;
            if (!biblioteca.Handle)
                std::exit(2);
            biblioteca.LibExit();
            biblioteca.LibExit();
            dlclose(biblioteca.Handle);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// In a process of its own: the custody exports before the first DBSync raise without touching
// the host's screen (the variable holds no screen here).
TEST(CargaDaBibliotecaSemDBSync, TheCustodyExportsRaiseBeforeDBSync)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            orlex::test::EnsureApplication();
            TBiblioteca biblioteca;
            if (!biblioteca.Handle)
                std::exit(2);
            int recusas = 0;
            for (const char *nome :
                 {"ex_remessa_custodia_cheque_bradesco", "ex_retorno_custodia_cheque_bradesco"}) {
                auto exporta = reinterpret_cast<TCustodyExportProc>(dlsym(biblioteca.Handle, nome));
                void *tela = nullptr;
                try {
                    exporta(&tela);
                } catch (const Exception &e) {
                    recusas += e.Message().contains(QLatin1String("DBSync")) ? 1 : 0;
                }
            }
            biblioteca.LibExit();
            std::exit(recusas == 2 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The child's part: a Qt application, the library attached to a session, then the end of the
// process without LibExit, with the application left or destroyed first.
[[noreturn]] void TerminaAnexada(bool destroiAplicacao)
{
    static int argc = 1;
    static char nome[] = "orlex-test";
    static char *argv[] = {nome, nullptr};
    auto *aplicacao = new QApplication(argc, argv);
    TBiblioteca biblioteca;
    if (!biblioteca.Handle)
        std::exit(2);
    auto sessao = orlex::test::NewSuiteDatabase();
    biblioteca.DBSync(nullptr, &sessao, nullptr);
    if (destroiAplicacao)
        delete aplicacao;
    std::exit(0);
}

// In a process of its own: a process may end with the library attached and without LibExit,
// with its Qt application still there or already destroyed (a host that returns from main
// early); it ends with its own exit status, the library's objects freed without a crash.
TEST(CargaDaBibliotecaSemDBSync, AProcessEndsWithTheLibraryAttachedAndNoLibExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Caso {
        const char *Nome;
        bool DestroiAplicacao;
    };
    for (const Caso &caso :
         {Caso{"com a aplicação Qt", false}, Caso{"depois da aplicação Qt", true}})
        EXPECT_EXIT(TerminaAnexada(caso.DestroiAplicacao), ::testing::ExitedWithCode(0), "")
            << caso.Nome;
}

// In a process of its own (tests/frame/CMakeLists.txt): nothing of the library is used after it.
class FimDaCarga : public CargaDaBiblioteca {};

TEST_F(FimDaCarga, LibExitAfterDBSync)
{
    Biblioteca().DBSync(nullptr, &Session, nullptr);
    const long antes = Session.use_count();
    Biblioteca().LibExit();
    EXPECT_EQ(Session.use_count(), antes - 1);
    try {
        Biblioteca().DBSync(nullptr, &Session, nullptr);
        ADD_FAILURE() << "DBSync after LibExit";
    } catch (const Exception &) {
    }
    for (const char *nome :
         {"ex_remessa_custodia_cheque_bradesco", "ex_retorno_custodia_cheque_bradesco"}) {
        auto exporta = reinterpret_cast<TCustodyExportProc>(dlsym(Biblioteca().Handle, nome));
        void *tela = nullptr;
        EXPECT_THROW(exporta(&tela), Exception) << nome;
    }
}

} // namespace
