// Outputs of prepared pages: a cancelled run leaves no file, printing without a printer goes
// through the spooler or says why it cannot.
#include "platform/report/ReportOutput.h"
#include "platform/report/QuickRpt.h"
#include "platform/report/Spreadsheet.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace orlex::report;
using namespace orlex::test;

namespace {

// Puts a folder first on PATH while it lives.
class TPathScope {
public:
    explicit TPathScope(const QString &folder, bool only = false)
        : FOld(qEnvironmentVariable("PATH"))
    {
        qputenv("PATH", (only ? folder : folder + u':' + FOld).toLocal8Bit());
    }
    ~TPathScope() { qputenv("PATH", FOld.toLocal8Bit()); }

private:
    QString FOld;
};

// A spooler stand-in that records its arguments and keeps a copy of the file it was given.
void WriteFakeLp(const QString &folder, int exitCode)
{
    QFile script(folder + "/lp");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "printf '%s\\n' \"$@\" > \"%1/lp-args\"\n"
                                "for last; do :; done\n"
                                "cp \"$last\" \"%1/lp-copy.pdf\"\n"
                                "echo 'lp: impressora recusou' >&2\n"
                                "exit %2\n")
                     .arg(folder)
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct TProgressScope {
    explicit TProgressScope(TProgressHandler h) : Old(SetProgressHandler(std::move(h))) {}
    ~TProgressScope() { SetProgressHandler(std::move(Old)); }
    TProgressHandler Old;
};

// A spreadsheet the library cannot write is told in the user's words with the library's code
// (it gave the library's English text): here the file beside the target that the sheet is
// written to turns into a folder while the rows are read, so that the library cannot create it.
TEST(Spreadsheet, AFileTheLibraryCannotWriteIsToldInPortuguese)
{
    QTemporaryDir pasta;
    const QString planilha = pasta.filePath(QStringLiteral("dados.xlsx"));
    auto rows = MakeRows(3);
    bool trocado = false;
    rows->AfterScroll = [&](TDataSet *) {
        if (trocado)
            return;
        for (const QString &nome : QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden))
            if (nome.startsWith(QStringLiteral(".dados.xlsx."))) {
                ASSERT_TRUE(QFile::remove(pasta.filePath(nome)));
                ASSERT_TRUE(QDir(pasta.path()).mkdir(nome));
                trocado = true;
            }
    };
    QString mensagem;
    try {
        WriteXlsx(planilha, QStringLiteral("Dados"), rows.get(),
                  {{QStringLiteral("Código"), rows->Fields(0), TCellKind::Number, QString()}});
    } catch (const Exception &e) {
        mensagem = e.Message();
    }
    ASSERT_TRUE(trocado);
    EXPECT_EQ(mensagem, QStringLiteral("Não foi possível gravar o arquivo %1: não foi possível "
                                       "criar o arquivo (código 2 da biblioteca de planilhas)")
                            .arg(planilha));
    EXPECT_FALSE(QFile::exists(planilha));
}

} // namespace

TEST(ReportOutput, CancelledPdfLeavesNoFileAndKeepsAnEarlierOne)
{
    EnsureApplication();
    QTemporaryDir folder;
    auto data = MakeRows(300);
    auto l = MakeListing(data.get(), {"CODIGO", "NOME"}, {"Código", "Nome"});
    const QString pdf = folder.filePath("cancelado.pdf");
    std::vector<int> seen;
    {
        TProgressScope scope([&](int pages) {
            seen.push_back(pages);
            return pages < 2;
        });
        EXPECT_THROW(l.Report->ExportToPdf(pdf), EAbort);
    }
    EXPECT_EQ(seen, std::vector<int>({1, 2}));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());

    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
    earlier.close();
    {
        TProgressScope scope([](int) { return false; });
        EXPECT_THROW(l.Report->ExportToPdf(pdf), EAbort);
    }
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("anterior"));
}

// A PDF that the disk cannot hold, or past the size a file may have, is refused saying why, and
// the file that was there stays whole with no part of the new one beside it. A small PDF (held
// in the file device's buffer until its commit) was saved cut short as if written whole, and a
// large one said "Não foi possível gravar o PDF: Unknown error".
TEST(ReportOutput, APdfThatDoesNotFitIsRefusedSayingWhyAndTheOldOneStays)
{
    EnsureApplication();
    QTemporaryDir folder;
    const QString pdf = folder.filePath("relatorio.pdf");
    auto grava = [&](int linhas) {
        QFile antes(pdf);
        if (!antes.open(QIODevice::WriteOnly) || antes.write("anterior") != 8 || !antes.flush())
            return QStringLiteral("the earlier file could not be written");
        antes.close();
        auto data = MakeRows(linhas);
        auto l = MakeListing(data.get(), {"CODIGO", "NOME"}, {"Código", "Nome"});
        QString erro = QStringLiteral("<no error>");
        try {
            l.Report->ExportToPdf(pdf);
        } catch (const Exception &e) {
            erro = e.Message();
        }
        QFile ficou(pdf);
        const QByteArray conteudo = ficou.open(QIODevice::ReadOnly) ? ficou.readAll() : "?";
        return erro + u'|' + QString::fromLatin1(conteudo) + u'|' +
               QDir(folder.path()).entryList(QDir::Files).join(u',');
    };
    const QString limite =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo passou do tamanho "
                       "máximo que um arquivo pode ter|anterior|relatorio.pdf")
            .arg(pdf);
    const QString cheio =
        QStringLiteral(
            "Não foi possível gravar o arquivo \"%1\": o disco está cheio|anterior|relatorio.pdf")
            .arg(pdf);
    struct TCaso {
        const char *Nome;
        qint64 Espaco; // the file-size limit, or the size of the disk
        int Linhas;
        bool Disco;
    };
    const TCaso casos[] = {
        {"a report without rows, past the size limit", 200, 0, false},
        {"a long report, past the size limit", 32 * 1024, 3000, false},
        {"a long report, on a full disk", 32 * 1024, 3000, true},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        if (!caso.Disco) {
            EXPECT_EQ(UnderFileSizeLimit(caso.Espaco, [&] { return grava(caso.Linhas); }), limite);
            continue;
        }
        const std::optional<QString> visto =
            OnSmallDisk(folder.path(), caso.Espaco, [&] { return grava(caso.Linhas); });
        if (!visto)
            GTEST_SKIP() << "no small file system can be mounted here";
        EXPECT_EQ(*visto, cheio);
    }
    // Where it fits, the same report is written whole.
    EXPECT_TRUE(grava(3000).startsWith(QStringLiteral("<no error>|%PDF-")));
    QFile inteiro(pdf);
    ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(inteiro.readAll().trimmed().endsWith("%%EOF"));
}

TEST(ReportOutput, WithoutAPrinterThePagesGoToTheNamedQueueThroughLp)
{
    EnsureApplication();
    QTemporaryDir folder;
    WriteFakeLp(folder.path(), 0);
    TPathScope path(folder.path());
    auto data = MakeRows(5);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    l.Report->SetPrinterName("financeiro");
    l.Report->SetCopies(2);
    l.Report->Print();
    QFile args(folder.filePath("lp-args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 5), QStringList({"-d", "financeiro", "-n", "2", "--"}));
    EXPECT_TRUE(lines[5].startsWith('/'));
    EXPECT_TRUE(PdfText(folder.filePath("lp-copy.pdf")).contains("Cliente 0005"));
    // The spooled file was a private temporary one, removed afterwards.
    EXPECT_FALSE(QFile::exists(lines[5]));
}

TEST(ReportOutput, PrintingFailsWithAClearMessageWhenTheSpoolerRefusesOrIsMissing)
{
    EnsureApplication();
    QTemporaryDir folder;
    auto data = MakeRows(1);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    {
        WriteFakeLp(folder.path(), 1);
        TPathScope path(folder.path());
        try {
            l.Report->Print();
            FAIL() << "printed";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "Não foi possível imprimir o relatório: lp: impressora recusou");
        }
    }
    QTemporaryDir empty;
    TPathScope path(empty.path(), true);
    try {
        l.Report->Print();
        FAIL() << "printed";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Nenhuma impressora disponível para imprimir o relatório.");
    }
}

// Qt's print dialog offers the PDF under the report's name in the user's documents folder
// (made when the user has none yet), not in the folder the program was started from; the
// file is written there when the user prints to it.
TEST(ReportOutput, ThePrintDialogsPdfGoesToTheDocumentsFolder)
{
    EnsureApplication();
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME"),
                     oldDocuments = qgetenv("XDG_DOCUMENTS_DIR");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    qunsetenv("XDG_DOCUMENTS_DIR");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    ASSERT_FALSE(QFileInfo::exists(documents));

    auto data = MakeRows(2);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    l.Report->SetReportTitle(QStringLiteral("Listagem Clientes: março/2026"));
    QString offered;
    bool seen = false;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        seen = true;
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            offered = name->text();
        dialog->accept();
    };
    QTimer::singleShot(0, answer);
    EXPECT_TRUE(l.Report->PrintWithDialog());
    qputenv("HOME", oldHome);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    if (!oldDocuments.isNull())
        qputenv("XDG_DOCUMENTS_DIR", oldDocuments);
    ASSERT_TRUE(seen);
    const QString expected = QDir(documents).filePath("Listagem Clientes_ março_2026.pdf");
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(PdfText(expected).contains("Cliente 0002"));
}

TEST(ReportOutput, PrintDialogChoosingAFileWritesThePdf)
{
    EnsureApplication();
    QTemporaryDir folder;
    auto data = MakeRows(2);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    int offered = 0;
    auto old = SetPrintDialogHandler([&](TPrintChoice &choice, int pages) {
        offered = pages;
        choice.PdfFile = folder.filePath("escolhido.pdf");
        return true;
    });
    EXPECT_TRUE(l.Report->PrintWithDialog());
    SetPrintDialogHandler([](TPrintChoice &, int) { return false; });
    EXPECT_FALSE(l.Report->PrintWithDialog());
    SetPrintDialogHandler(std::move(old));
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(PdfText(folder.filePath("escolhido.pdf")).contains("Cliente 0002"));
}

// A web address reaches the desktop's opener as one encoded argument; an address that is not
// a web page with a host is refused before anything is started.
TEST(ReportOutput, OnlyWebAddressesAreHandedToTheDesktop)
{
    QTemporaryDir folder;
    {
        QFile script(folder.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s|%s\\n' \"$#\" \"$1\" >> \"%1/args.tmp\"\n"
                                    "mv \"%1/args.tmp\" \"%1/args\"\n")
                         .arg(folder.path())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TPathScope path(folder.path());
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "https://",
                                "ftp://mapas.example/a", "", "-h"})
        EXPECT_FALSE(OpenUrlWithDesktop(QUrl(QString::fromLatin1(refused)))) << refused;
    ASSERT_TRUE(OpenUrlWithDesktop(
        QUrl(QStringLiteral("https://mapas.example/maps/search/?api=1&query=-23.5%2C-46.6 x"))));
    QFile args(folder.filePath("args"));
    for (int i = 0; i < 500 && !args.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()),
              "1|https://mapas.example/maps/search/?api=1&query=-23.5%2C-46.6%20x\n");
}
