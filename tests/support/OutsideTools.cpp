/*
 * Starts command-line readers, waits for them and parses what they print, so the PDF functions
 * depend on the output format of those tools. When a tool gives no output, the parsers answer an
 * empty list, -1 or an empty string.
 */
#include "tests/support/OutsideTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace orlex::test {

QString RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start also ends this wait with false. The exit code is not looked at:
    // what reached standard output is answered.
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString &file)
{
    return RunProgram(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

QStringList PdfLines(const QString &file)
{
    QStringList lines;
    // pdftotext ends a page with a form feed, which lands before the next page's first line. It
    // counts as white space for trimmed, so a line holding just a feed is dropped as blank.
    for (const QString &line : PdfText(file).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed().replace(u'\f', QString()).trimmed());
    return lines;
}

int PdfPageCount(const QString &file)
{
    const QString info = RunProgram(QStringLiteral("pdfinfo"), {file});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PdfPageSize(const QString &file)
{
    const QString info = RunProgram(QStringLiteral("pdfinfo"), {file});
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)")).match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QList<TPdfWord> PdfWords(const QString &file, int page)
{
    // Giving the same number as first and last page limits the output to that page; pages count
    // from 1.
    const QString html =
        RunProgram(QStringLiteral("pdftotext"),
                   {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>"));
    QList<TPdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        // The ampersand comes last: "&amp;lt;" stands for the text "&lt;", and decoding it first
        // would turn that into "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        // The box is built from two corners, so xMin 72 and xMax 100 give a width of 28.
        words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

QString PdfToPng(const QString &file, int dpi)
{
    // Only the last suffix goes: "a.b.pdf" gives "a.b.png" in the same folder. With -singlefile
    // the tool adds no page number to the base name, so the path can be put together here.
    const QString base = QFileInfo(file).absolutePath() + u'/' + QFileInfo(file).completeBaseName();
    RunProgram(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), file, base});
    return base + QStringLiteral(".png");
}

} // namespace orlex::test
