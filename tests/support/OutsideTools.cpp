#include "tests/support/OutsideTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace orlex::test {

QString RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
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

QString PdfToPng(const QString &file, int dpi)
{
    const QString base = QFileInfo(file).absolutePath() + u'/' + QFileInfo(file).completeBaseName();
    RunProgram(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), file, base});
    return base + QStringLiteral(".png");
}

} // namespace orlex::test
