// What the report tests share: outside readers of the PDF files the reports write (pdftotext,
// pdffonts, pdfinfo, pdftoppm of poppler-utils), a small data set of rows, and a listing report
// built in code.
#pragma once

#include "platform/db/DBClient.h"
#include "platform/report/QuickRpt.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orlex::test {

// Runs a program and answers its standard output (empty when it fails to run).
QString RunProgram(const QString &program, const QStringList &arguments);
// "pdftotext -layout" of the file, as text.
QString PdfText(const QString &file);
// The lines of PdfText that are not blank, trimmed.
QStringList PdfLines(const QString &file);
int PdfPageCount(const QString &file);
// "Page size" of pdfinfo, e.g. "595.276 x 841.89 pts (A4)".
QString PdfPageSize(const QString &file);
// The first page as a PNG of the resolution, written beside the PDF; answers its path.
QString PdfToPng(const QString &file, int dpi = 60);

// A data set of rows CODIGO (integer 1..rows), NOME ("Cliente 0001"...), VALOR (float
// 10.5 * CODIGO), DATA (date) and OBS (memo, empty).
std::unique_ptr<TClientDataSet> MakeRows(int rows, TComponent *owner = nullptr);

// A listing over the data set: page header with a title, a silver column header with the
// captions, the detail line with the fields and a page footer with the page number.
struct TListingReport {
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>();
    TQuickRep *Report = nullptr;
    TQRBand *Header = nullptr, *Columns = nullptr, *Detail = nullptr, *Footer = nullptr;
    TQRLabel *Title = nullptr;
};
TListingReport MakeListing(TDataSet *data, const QStringList &fields, const QStringList &captions);

} // namespace orlex::test
