/*
 * Sends a report's pages to a PDF file, a printer or the print spooler, and hands finished files
 * and web addresses to the desktop. Pages are pushed: the source calls a sink with one page at a
 * time, and the sink's answer decides whether it goes on. Both the printer path and the PDF path
 * count finished pages in a TProgress, whose EAbort unwinds through the source to the caller.
 * Printing without a printer known to Qt reuses the PDF path and passes the file to lp. The two
 * replaceable handlers are process-wide state, so a caller that swaps one should put the previous
 * one back.
 */
#include "platform/report/ReportOutput.h"

#include "platform/report/PdfDocument.h"
#include "platform/rtl/SaveFile.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace orlex::report {

void TPreparedPages::ProducePages(const TPageSink &sink)
{
    // Each pointer is dereferenced unchecked, so a null page must not be added. The pages stay in
    // the list, so the same object can be previewed and then printed.
    for (const auto &page : FPages)
        if (!sink(*page))
            return;
}

namespace {

QPageLayout LayoutOf(const TPreparedPage &page)
{
    const QSizeF mm = page.PaperMm();
    // QPageSize describes paper upright and the layout's orientation turns it. A sheet of 297 x
    // 210 mm is looked up as 210 x 297, found as A4, and turned by the page's landscape flag.
    const QSizeF portrait(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
    const QPageSize::PageSizeId id =
        QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    // Paper that matches no standard size keeps its exact millimetres.
    const QPageSize size = id == QPageSize::Custom ? QPageSize(portrait, QPageSize::Millimeter,
                                                               QString(), QPageSize::ExactMatch)
                                                   : QPageSize(id);
    return QPageLayout(size, page.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws the pages of the range onto a paged device that starts each page at the paper's corner;
// the painter begins at the first page, once the device has that page's layout. Answers the
// number of pages drawn.
template <class Device>
int DrawOnDevice(TPageSource &source, Device &device, QPainter &painter, int fromPage, int toPage,
                 TProgress &progress)
{
    // One counter is for pages produced, the other for pages drawn. With the range 2 to 3 of a
    // five-page report, page 1 is passed over, 2 and 3 are drawn, and page 4 arrives just to
    // answer false, so the result is 2.
    int number = 0, drawn = 0;
    source.ProducePages([&](const TPreparedPage &page) {
        ++number;
        if (fromPage > 0 && number < fromPage)
            return true;
        if (toPage > 0 && number > toPage)
            return false;
        // The layout has to be in place before begin or newPage, since the page that starts there
        // takes its paper from it.
        device.setPageLayout(LayoutOf(page));
        if (drawn == 0) {
            if (!painter.begin(&device))
                throw Exception(QStringLiteral("Não foi possível iniciar a saída do relatório."));
        } else {
            device.newPage();
        }
        DrawPage(painter, page, device.resolution() / LayoutDpi);
        ++drawn;
        progress.Step();
        return true;
    });
    return drawn;
}

TProgressHandler &ProgressHandler()
{
    // A static inside the function is built on first use, so a handler can be set even while other
    // static objects are still being constructed.
    static TProgressHandler handler;
    return handler;
}

TPrintDialogHandler &PrintDialogHandler()
{
    static TPrintDialogHandler handler;
    return handler;
}

} // namespace

// ---- Progress ------------------------------------------------------------------------------

TProgressHandler SetProgressHandler(TProgressHandler handler)
{
    TProgressHandler previous = std::move(ProgressHandler());
    ProgressHandler() = std::move(handler);
    return previous;
}

// The default progress window: shown once a run takes longer than half a second.
struct TProgress::TWindow {
    QElapsedTimer Clock;
    std::unique_ptr<QProgressDialog> Dialog;
};

TProgress::TProgress() : FWindow(std::make_unique<TWindow>())
{
    FWindow->Clock.start();
}

// Defined here because the unique_ptr needs the complete TWindow to delete it, and the header
// merely declares that type.
TProgress::~TProgress() = default;

void TProgress::Step()
{
    ++FPages;
    // An installed handler replaces the window entirely, including its half-second delay.
    if (ProgressHandler()) {
        if (!ProgressHandler()(FPages))
            throw EAbort();
        return;
    }
    // Widgets need a QApplication; a console run just counts its pages.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (!FWindow->Dialog) {
        // The clock is read when a page is done, not by a timer. With pages of 200 ms, the steps
        // at 200 and 400 ms show nothing and the third, at 600 ms, opens the window.
        if (FWindow->Clock.elapsed() < 500)
            return;
        FWindow->Dialog =
            std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancelar"), 0, 0);
        FWindow->Dialog->setWindowTitle(QStringLiteral("Relatório"));
        FWindow->Dialog->setWindowModality(Qt::ApplicationModal);
        // The wait has already been made by the clock above, so the dialog must not add its own.
        FWindow->Dialog->setMinimumDuration(0);
        FWindow->Dialog->show();
    }
    FWindow->Dialog->setLabelText(QStringLiteral("Gerando página %1...").arg(FPages));
    // The run does not return to the event loop between pages, so the window is repainted and a
    // click on "Cancelar" is noticed here.
    QCoreApplication::processEvents();
    if (FWindow->Dialog->wasCanceled())
        throw EAbort();
}

// ---- PDF -----------------------------------------------------------------------------------

void WritePdf(TPageSource &source, const QString &fileName, const QString &title)
{
    TProgress progress;
    orlex::rtl::TSaveFile file(fileName);
    try {
        // The document lives inside the try block, so it is destroyed before the file is
        // committed.
        TPdfDocument pdf(file, title);
        source.ProducePages([&](const TPreparedPage &page) {
            pdf.AddPage(page);
            progress.Step();
            return true;
        });
        // A report without pages still makes a valid file of one empty page.
        pdf.Finish();
    } catch (...) {
        // A write the disk refused is what the user reads, not the document's word for it.
        file.RaiseIfFailed();
        throw;
    }
    file.Commit();
}

// ---- Printing ------------------------------------------------------------------------------

QStringList PrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

void PrintPages(TPageSource &source, const TPrintJob &job)
{
    const QString name = job.Printer.isEmpty() ? DefaultPrinterName() : job.Printer;
    // A name Qt does not know gives a null info and falls through to lp, which may still know the
    // queue.
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (!info.isNull()) {
        TProgress progress;
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setCopyCount(std::max(job.Copies, 1));
        printer.setDocName(job.Title);
        QPainter painter;
        // Declared after the painter so that it runs first when an exception unwinds. The abort
        // must come before end, which would otherwise complete the job and print the pages drawn
        // so far.
        TScopeExit abortJob([&] {
            if (painter.isActive()) {
                printer.abort();
                painter.end();
            }
        });
        DrawOnDevice(source, printer, painter, job.FromPage, job.ToPage, progress);
        abortJob.Dismiss();
        if (painter.isActive())
            painter.end();
        return;
    }
    // Checked before any page is produced, so a long report does not run just to find that it
    // cannot be printed.
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        throw Exception(QStringLiteral("Nenhuma impressora disponível para imprimir o relatório."));
    // The spooler takes the pages as a PDF file of a private folder, removed afterwards.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Exception(QStringLiteral("Não foi possível preparar a impressão do relatório."));
    const QString file = folder.filePath(QStringLiteral("relatorio.pdf"));
    // WritePdf has no page range, so this wrapper filters the source by the same rule as
    // DrawOnDevice and passes the sink's own answer back.
    struct TRange : TPageSource {
        TPageSource &Source;
        int From, To;
        TRange(TPageSource &s, int f, int t) : Source(s), From(f), To(t) {}
        void ProducePages(const TPageSink &sink) override
        {
            int number = 0;
            Source.ProducePages([&](const TPreparedPage &page) {
                ++number;
                if (From > 0 && number < From)
                    return true;
                if (To > 0 && number > To)
                    return false;
                return sink(page);
            });
        }
    } range(source, job.FromPage, job.ToPage);
    WritePdf(range, file, job.Title);
    QString error;
    if (!SpoolFile(file, name, job.Copies, &error))
        throw Exception(QStringLiteral("Não foi possível imprimir o relatório: %1").arg(error));
}

TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler)
{
    TPrintDialogHandler previous = std::move(PrintDialogHandler());
    PrintDialogHandler() = std::move(handler);
    return previous;
}

namespace {

// The PDF file a print dialog offers for a report of the title.
QString DefaultPdfFile(const QString &title)
{
    QString name;
    // The title " Vendas 05/2024 " gives "Vendas 05_2024.pdf", and ".x" gives "relatorio.x.pdf",
    // which is not a hidden file.
    for (const QChar c : title.trimmed())
        name += c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c) ? c : u'_';
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("relatorio"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

bool ChoosePrint(TPrintChoice &choice, int pageCount)
{
    if (PrintDialogHandler())
        return PrintDialogHandler()(choice, pageCount);
    QPrinter printer(QPrinter::HighResolution);
    if (!choice.Job.Printer.isEmpty())
        printer.setPrinterName(choice.Job.Printer);
    // "Print to file" offers a PDF of the report's name in the user's documents; a system
    // printer stays the choice the dialog opens with.
    const bool native = printer.outputFormat() == QPrinter::NativeFormat;
    const QString pdf = DefaultPdfFile(choice.Job.Title);
    // The dialog refuses a file in a folder that does not exist: a user without a documents
    // folder yet gets it.
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    printer.setOutputFileName(pdf);
    // Setting a file name that ends in .pdf switches QPrinter to PDF output, so the native format
    // noted earlier is put back.
    if (native)
        printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setFromTo(1, std::max(pageCount, 1));
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setMinMax(1, std::max(pageCount, 1));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.Job.Printer = printer.printerName();
    choice.Job.Copies = printer.copyCount();
    // Without a page range chosen in the dialog, the job keeps the range the caller gave it.
    if (printer.printRange() == QPrinter::PageRange) {
        choice.Job.FromPage = printer.fromPage();
        choice.Job.ToPage = printer.toPage();
    }
    // Emptied for a real printer, so a name left from an earlier choice cannot divert the job to a
    // file.
    choice.PdfFile =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    return true;
}

// ---- Files and the desktop -----------------------------------------------------------------

bool SpoolFile(const QString &fileName, const QString &queue, int copies, QString *error)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        if (error)
            *error = QStringLiteral("o programa lp não está instalado.");
        return false;
    }
    QStringList arguments;
    if (!queue.isEmpty())
        arguments << QStringLiteral("-d") << queue;
    if (copies > 1)
        arguments << QStringLiteral("-n") << QString::number(copies);
    // The "--" ends the options. Two copies of /tmp/a.pdf for the queue caixa become: -d caixa -n
    // 2 -- /tmp/a.pdf.
    arguments << QStringLiteral("--") << QFileInfo(fileName).absoluteFilePath();
    QProcess process;
    process.start(lp, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        // The message is read before the kill, which can replace it with that of a crashed
        // process.
        if (error)
            *error = process.errorString();
        process.kill();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (error && error->isEmpty())
            *error = QStringLiteral("lp terminou com o código %1.").arg(process.exitCode());
        return false;
    }
    return true;
}

bool OpenWithDesktop(const QString &fileName)
{
    const QFileInfo info(fileName);
    // Follows a symbolic link to its target; a folder or a missing file is refused.
    if (!info.isFile())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        // An absolute name begins with "/", so it is never read as an option.
        return QProcess::startDetached(opener, {info.absoluteFilePath()});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool OpenUrlWithDesktop(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        // The address begins with its scheme, so it is never read as an option.
        return QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
    return QDesktopServices::openUrl(url);
}

} // namespace orlex::report
