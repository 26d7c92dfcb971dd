// Where prepared pages go: a PDF file (TPdfDocument, vector text with the fonts embedded), a
// printer (QPrinter; without one that Qt knows, the print spooler's `lp`), pictures, and the
// desktop's handler for a written file. Long runs report each page done to a progress
// handler, which may cancel them; a cancelled or failed PDF leaves no file behind.
#pragma once

#include "platform/report/ReportPage.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace orlex::report {

// What an output draws: the pages, handed to the sink one after another until they end or the
// sink answers false. A band report produces them while it runs and keeps none.
using TPageSink = std::function<bool(const TPreparedPage &page)>;
class ORLEX_PLATFORM_API TPageSource {
public:
    virtual ~TPageSource() = default;
    virtual void ProducePages(const TPageSink &sink) = 0;
};

// Pages kept in memory (the preview's, or a fixed-geometry page built by hand).
class ORLEX_PLATFORM_API TPreparedPages : public TPageSource {
public:
    int Count() const { return int(FPages.size()); }
    const TPreparedPage &Page(int index) const { return *FPages.at(size_t(index)); }
    void Add(std::shared_ptr<const TPreparedPage> page) { FPages.push_back(std::move(page)); }
    void Add(TPreparedPage page)
    {
        FPages.push_back(std::make_shared<const TPreparedPage>(std::move(page)));
    }
    void Clear() { FPages.clear(); }
    void ProducePages(const TPageSink &sink) override;

private:
    std::vector<std::shared_ptr<const TPreparedPage>> FPages;
};

// ---- Progress ------------------------------------------------------------------------------

// Told the number of pages done so far; answers false to cancel the run. The default shows a
// window "Gerando página N..." with "Cancelar" once a run takes longer than half a second.
using TProgressHandler = std::function<bool(int pagesDone)>;
// Answers the previous handler; an empty one restores the default.
ORLEX_PLATFORM_API TProgressHandler SetProgressHandler(TProgressHandler handler);
// A run: constructed at its start, Step after every page (raises EAbort when the user
// cancels), closed when it goes out of scope.
class ORLEX_PLATFORM_API TProgress {
public:
    TProgress();
    ~TProgress();
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;
    void Step();
    int Pages() const { return FPages; }

private:
    int FPages = 0;
    struct TWindow;
    std::unique_ptr<TWindow> FWindow;
};

// ---- PDF -----------------------------------------------------------------------------------

// Writes every page to the PDF file (title in the document information). The file appears only
// when complete: it is written under a temporary name beside it and renamed; a failure raises
// Exception and a cancel EAbort, and both leave any earlier file of that name as it was.
ORLEX_PLATFORM_API void WritePdf(TPageSource &source, const QString &fileName,
                                 const QString &title = QString());

// ---- Printing ------------------------------------------------------------------------------

struct ORLEX_PLATFORM_API TPrintJob {
    QString Printer; // the queue; empty: the system's default
    int Copies = 1;
    int FromPage = 0; // 1-based range; 0: from the first / to the last
    int ToPage = 0;
    QString Title; // the job's name
};
// The printers the system has, and its default (empty when none).
ORLEX_PLATFORM_API QStringList PrinterNames();
ORLEX_PLATFORM_API QString DefaultPrinterName();
// Prints the pages: through Qt's printer when the system knows the queue; else through `lp`
// with the pages as a PDF (to the named queue, or the spooler's default); else raises Exception
// "Nenhuma impressora disponível para imprimir o relatório." A failure of `lp` raises with its
// own message.
ORLEX_PLATFORM_API void PrintPages(TPageSource &source, const TPrintJob &job);

// The print dialog: the user chooses a printer (PrintJob) or a PDF file (PdfFile), copies and
// pages; answers false when cancelled. The default is Qt's print dialog, whose PDF file is the
// job's title (a character a file name cannot hold as "_", "relatorio" when empty) with ".pdf"
// in the user's documents folder until the user names another; tests replace it.
struct ORLEX_PLATFORM_API TPrintChoice {
    TPrintJob Job;
    QString PdfFile; // set: write the pages to this file instead of printing
};
using TPrintDialogHandler = std::function<bool(TPrintChoice &choice, int pageCount)>;
ORLEX_PLATFORM_API TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler);
ORLEX_PLATFORM_API bool ChoosePrint(TPrintChoice &choice, int pageCount);

// ---- Files and the desktop -----------------------------------------------------------------

// Hands a file to the print spooler (`lp`, run without a shell); false with the spooler's
// message when it is missing or refuses.
ORLEX_PLATFORM_API bool SpoolFile(const QString &fileName, const QString &queue, int copies,
                                  QString *error);
// Opens a file with the desktop's default program for its type (`xdg-open`, run without a
// shell; Qt's desktop services where it is missing); false when it could not be started.
ORLEX_PLATFORM_API bool OpenWithDesktop(const QString &fileName);
// Opens a web address (http or https, with a host) in the desktop's browser the same way;
// false for any other address, and when the browser could not be started.
ORLEX_PLATFORM_API bool OpenUrlWithDesktop(const QUrl &url);

} // namespace orlex::report
