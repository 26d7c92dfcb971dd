// The outside readers that tests run on what the system writes: any program's standard output,
// and poppler-utils on PDF files (pdftotext, pdfinfo, pdftoppm).
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace orlex::test {

// Runs a program (no shell) and answers its standard output; empty when it fails to run or
// takes longer than a minute.
QString RunProgram(const QString &program, const QStringList &arguments);
// "pdftotext -layout" of the file, as text.
QString PdfText(const QString &file);
// The lines of PdfText that are not blank, trimmed.
QStringList PdfLines(const QString &file);
int PdfPageCount(const QString &file);
// "Page size" of pdfinfo, e.g. "595.276 x 841.89 pts (A4)".
QString PdfPageSize(const QString &file);
// A word of a page as "pdftotext -bbox" places it, its box in points from the page's top left.
struct TPdfWord {
    QString Text;
    QRectF Box;
};
QList<TPdfWord> PdfWords(const QString &file, int page = 1);
// The first page as a PNG of the resolution, written beside the PDF; answers its path.
QString PdfToPng(const QString &file, int dpi = 60);

} // namespace orlex::test
