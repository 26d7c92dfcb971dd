// Outputs of prepared pages: a cancelled run leaves no file, printing without a printer goes
// through the spooler or says why it cannot.
#include "platform/report/ReportOutput.h"
#include "platform/report/QuickRpt.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
