// The custody exports through the host: the library loaded as orlex-host loads it, the host's
// remittance screen sending the demo batch (compared with the file written by hand from the
// record layout) and its return screen reading the bank's file into the return items.
#include "collection/CustodiaInterface.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "suite/demo/DemoData.h"
#include "suite/host/HostLocale.h"
#include "suite/host/U_RemessaCustodiaCheque.h"
#include "suite/host/U_RetornoCustodiaCheque.h"
#include "suite/interface/HostInterface.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>

#include <dlfcn.h>

namespace {

using orlex::host::TSessionHandle;

QByteArray LeArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One library for the process, as in the host.
void *Biblioteca()
{
    static void *handle = dlopen(orlex::test::BuildPath(QStringLiteral("bin/libM47203_TX58196.so"))
                                     .toLocal8Bit()
                                     .constData(),
                                 RTLD_NOW | RTLD_LOCAL);
    return handle;
}
template <class T> T Exportacao(const char *nome)
{
    return reinterpret_cast<T>(dlsym(Biblioteca(), nome));
}

// Answers the message boxes of the host's screens and of the library as they come up and keeps
// their texts, so that a box no test expects fails the test with its text instead of waiting
// for a user; any other modal window is closed and kept by its class and title.
class TRespondeMensagens {
public:
    TRespondeMensagens()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                Textos.append(box->text());
                box->done(0);
            } else if (modal) {
                Textos.append(QString::fromLatin1(modal->metaObject()->className()) +
                              QStringLiteral(": ") + modal->windowTitle());
                modal->close();
            }
        });
        FTimer.start();
    }
    QStringList Textos;

private:
    QTimer FTimer;
};

class CustodiaNoHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }

    void SetUp() override
    {
        Session = orlex::test::NewSuiteDatabase();
        orlex::suite::DemoOptions opcoes;
        opcoes.RolePassword = QStringLiteral("senha-de-teste");
        orlex::suite::FillDemoDatabase(*Session, opcoes);
        Session->Context().Clock = EncodeDateTime(2026, 1, 6, 9, 30, 15, 0);
        ASSERT_NE(Biblioteca(), nullptr) << dlerror();
        Exportacao<TDBSyncProc>("DBSync")(nullptr, &Session, nullptr);
        Envia = Exportacao<TCustodyExportProc>("ex_remessa_custodia_cheque_bradesco");
        Le = Exportacao<TCustodyExportProc>("ex_retorno_custodia_cheque_bradesco");
        ASSERT_NE(Envia, nullptr);
        ASSERT_NE(Le, nullptr);
    }

    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*Session, sql); }

    TSessionHandle Session;
    TCustodyExportProc Envia = nullptr, Le = nullptr;
    QTemporaryDir Pasta;
    TRespondeMensagens Respostas;
};

TEST_F(CustodiaNoHost, SendsTheDemoBatchAndReadsTheBanksAnswer)
{
    const QString remessa = Pasta.filePath(QStringLiteral("CUST0106.REM"));
    {
        orlex::host::TF_RemessaCustodiaCheque tela(Session, Envia);
        ASSERT_TRUE(tela.LocalizaLote(1));
        EXPECT_EQ(tela.Q_RemessaChequesCustodia()->RecordCount(), 4);
        // The grid shows the cheque's value in reais; the file carries it in cents.
        const auto *cheques = tela.findChild<QTableWidget *>(QStringLiteral("G_Cheques"));
        ASSERT_NE(cheques, nullptr);
        EXPECT_EQ(cheques->item(1, 2)->text(), QStringLiteral("3.480,50"));
        ASSERT_TRUE(tela.Envia(remessa));
    }
    const QByteArray esperado =
        LeArquivo(orlex::test::TestData(QStringLiteral("collection/remessa-custodia-demo.txt")));
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(LeArquivo(remessa), esperado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM ORLEX_FIN.CUSTODIA_CHEQUE"
                                   " WHERE ID_CUSTODIA_CHEQUE = 1"))
                  .toString(),
              remessa);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT DATA_ENVIO FROM ORLEX_FIN.CUSTODIA_CHEQUE"
                                          " WHERE ID_CUSTODIA_CHEQUE = 1"))
                         .toDouble(),
                     EncodeDateTime(2026, 1, 6, 9, 30, 15, 0));

    const QString retorno =
        orlex::test::TestData(QStringLiteral("collection/retorno-custodia-demo.txt"));
    orlex::host::TF_RetornoCustodiaChequeDetalhe tela(Session, Le);
    const double lote = tela.Processa(1, retorno);
    ASSERT_NE(lote, 0);
    EXPECT_EQ(tela.Q_RetornoCustodia()->RecordCount(), 4);
    const auto *itensGrade = tela.findChild<QTableWidget *>(QStringLiteral("G_Itens"));
    ASSERT_NE(itensGrade, nullptr);
    EXPECT_EQ(itensGrade->item(1, 4)->text(), QStringLiteral("3.480,50"));
    EXPECT_FALSE(Session->InTransaction());
    auto itens = Session->Prepare(
        QStringLiteral("SELECT ID_CUSTODIA_CHEQUE_ITEM FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM"
                       " WHERE ID_CUSTODIA_CHEQUE_RETORNO = :R ORDER BY ID_CUSTODIA_RETORNO_ITEM"));
    itens->Bind(QStringLiteral("R"), lote);
    itens->Reset();
    std::vector<int> respondidos;
    while (itens->Step())
        respondidos.push_back(int(itens->ValueInt64(0)));
    itens->Reset();
    EXPECT_EQ(respondidos, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO"
                                   " WHERE ID_CUSTODIA_CHEQUE_RETORNO = %1")
                        .arg(lote))
                  .toString(),
              retorno);
    EXPECT_EQ(Respostas.Textos, QStringList()) << "no message box was expected";

    // The list of imported batches shows it and opens it read-only with its items.
    orlex::host::TF_RetornoCustodiaCheque lista(Session, Le);
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Arquivo de Retorno de Custódia de Cheque"));
    ASSERT_EQ(lista.MainTable()->RecordCount(), 1);
    const auto *lotes = lista.findChild<QTableWidget *>(QStringLiteral("G_Retornos"));
    ASSERT_NE(lotes, nullptr);
    EXPECT_EQ(lotes->item(0, 5)->text(), QStringLiteral("4"));
    int itensMostrados = -1;
    bool processarDesligado = false;
    QTimer::singleShot(0, [&] {
        if (auto *detalhe = lista.Detalhe()) {
            itensMostrados = detalhe->Q_RetornoCustodia()->RecordCount();
            auto *processar = detalhe->findChild<QWidget *>(QStringLiteral("B_Processar"));
            processarDesligado = processar && !processar->isEnabled();
            detalhe->reject();
        }
    });
    lista.B_AbrirClick();
    EXPECT_EQ(itensMostrados, 4);
    EXPECT_TRUE(processarDesligado);
}

TEST_F(CustodiaNoHost, RefusalsReachTheUserAndLeaveNothingRecorded)
{
    {
        orlex::host::TF_RemessaCustodiaCheque tela(Session, Envia);
        ASSERT_TRUE(tela.LocalizaLote(1));
        EXPECT_FALSE(tela.Envia(Pasta.filePath(QStringLiteral("REMESSA_CUSTODIA_0106.REM"))));
        EXPECT_EQ(Respostas.Textos,
                  QStringList{QStringLiteral("O nome do arquivo não pode exceder 21 caracteres")});
        Respostas.Textos.clear();
    }
    EXPECT_TRUE(Valor(QStringLiteral("SELECT DATA_ENVIO FROM ORLEX_FIN.CUSTODIA_CHEQUE"
                                     " WHERE ID_CUSTODIA_CHEQUE = 1"))
                    .isNull());

    QByteArray outraConta =
        LeArquivo(orlex::test::TestData(QStringLiteral("collection/retorno-custodia-demo.txt")));
    outraConta.replace(55, 10, "0000045679");
    const QString caminho = Pasta.filePath(QStringLiteral("OUTRA.RET"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(outraConta);
    }
    orlex::host::TF_RetornoCustodiaChequeDetalhe tela(Session, Le);
    EXPECT_EQ(tela.Processa(1, caminho), 0);
    EXPECT_EQ(Respostas.Textos,
              QStringList{QStringLiteral("O Arquivo que está sendo importado não pertence a Conta "
                                         "Corrente informada. Por favor verifique a Conta!")});
    EXPECT_FALSE(Session->InTransaction());
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO")).toInt(), 0);
}

// The file takes its name only after the batch's marking as sent has committed: a database
// failure leaves no file, and a file that cannot take its name leaves the batch unsent.
QStringList Avisos;

// Keeps the log's warnings in Avisos while it lives.
class TGuardaAvisos {
public:
    TGuardaAvisos()
    {
        Avisos.clear();
        FAnterior = qInstallMessageHandler(
            [](QtMsgType tipo, const QMessageLogContext &, const QString &texto) {
                if (tipo == QtWarningMsg)
                    Avisos << texto;
            });
    }
    ~TGuardaAvisos() { qInstallMessageHandler(FAnterior); }

private:
    QtMessageHandler FAnterior = nullptr;
};

TEST_F(CustodiaNoHost, TheFileAppearsOnlyForABatchRecordedAsSent)
{
    TGuardaAvisos avisos;
    const QString remessa = Pasta.filePath(QStringLiteral("CUST0106.REM"));
    // A folder where the file should go: the rename fails after the commit, and the batch is
    // put back as not sent.
    ASSERT_TRUE(QDir(Pasta.path()).mkpath(QStringLiteral("CUST0106.REM/ocupado")));
    {
        orlex::host::TF_RemessaCustodiaCheque tela(Session, Envia);
        ASSERT_TRUE(tela.LocalizaLote(1));
        EXPECT_FALSE(tela.Envia(remessa));
    }
    // Offscreen, the host's screen writes its errors to the log; the system's reason in the
    // user's words with its code (it gave the system's English text, "Is a directory").
    ASSERT_EQ(Avisos.size(), 1);
    EXPECT_EQ(Avisos[0], QStringLiteral("Não foi possível gravar o arquivo %1: o destino é uma "
                                        "pasta (código %2 do sistema)")
                             .arg(remessa)
                             .arg(EISDIR));
    EXPECT_EQ(Respostas.Textos, QStringList());
    for (const char *coluna : {"DATA_ENVIO", "NOME_ARQUIVO"})
        EXPECT_TRUE(Valor(QStringLiteral("SELECT %1 FROM ORLEX_FIN.CUSTODIA_CHEQUE"
                                         " WHERE ID_CUSTODIA_CHEQUE = 1")
                              .arg(QLatin1String(coluna)))
                        .isNull())
            << coluna;
    EXPECT_FALSE(Session->InTransaction());
    // Nothing is left beside the place either.
    EXPECT_EQ(QDir(Pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("CUST0106.REM")});
    ASSERT_TRUE(QDir(remessa).removeRecursively());

    // The batch's marking fails after the export wrote the file (the batch was deleted
    // meanwhile): no file appears.
    {
        orlex::host::TF_RemessaCustodiaCheque tela(Session, Envia);
        ASSERT_TRUE(tela.LocalizaLote(1));
        Session->Execute(
            QStringLiteral("DELETE FROM ORLEX_FIN.CUSTODIA_CHEQUE WHERE ID_CUSTODIA_CHEQUE = 1"));
        EXPECT_FALSE(tela.Envia(remessa));
    }
    EXPECT_EQ(Avisos.size(), 2);
    EXPECT_EQ(QDir(Pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// A file that cannot be written or read is told in Portuguese, the system's reason included
// (Qt's Portuguese texts, as the host loads them; offscreen the screens write them to the
// log): the batch stays unsent, nothing is read.
TEST_F(CustodiaNoHost, FileFailuresAreToldInPortuguese)
{
    ASSERT_TRUE(orlex::host::InstallPortuguese(*QCoreApplication::instance()));
    TGuardaAvisos avisos;
    const QString remessa = Pasta.filePath(QStringLiteral("falta/CUST0106.REM"));
    {
        orlex::host::TF_RemessaCustodiaCheque tela(Session, Envia);
        ASSERT_TRUE(tela.LocalizaLote(1));
        EXPECT_FALSE(tela.Envia(remessa));
    }
    EXPECT_EQ(Avisos,
              QStringList{QStringLiteral("Não foi possível gravar o arquivo \"%1\": Não existe o "
                                         "arquivo ou pasta")
                              .arg(remessa)});
    EXPECT_TRUE(Valor(QStringLiteral("SELECT DATA_ENVIO FROM ORLEX_FIN.CUSTODIA_CHEQUE"
                                     " WHERE ID_CUSTODIA_CHEQUE = 1"))
                    .isNull());
    Avisos.clear();

    const QString retorno = Pasta.filePath(QStringLiteral("NAO_EXISTE.RET"));
    orlex::host::TF_RetornoCustodiaChequeDetalhe tela(Session, Le);
    EXPECT_EQ(tela.Processa(1, retorno), 0);
    EXPECT_EQ(Avisos,
              QStringList{QStringLiteral("Não foi possível abrir o arquivo \"%1\": Não existe o "
                                         "arquivo ou pasta")
                              .arg(retorno)});
}

} // namespace
