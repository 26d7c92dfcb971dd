// The PDF document written from prepared pages, read back by programs no one here wrote: qpdf
// checks the file's structure, poppler's pdftotext, pdffonts, pdfimages and pdftoppm read its
// texts, fonts, pictures and drawing.
#include "platform/report/PdfDocument.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/OutsideTools.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace orlex::report;
using namespace orlex::test;

namespace {

// A page with a bit of everything the documents draw.
TPreparedPage SamplePage(bool landscape = false)
{
    TPreparedPage page(PaperA4Mm(landscape));
    TPageBuilder b(page);
    const QFont sans = ReportFont("Arial", 10);
    const QFont bold = ReportFont("Arial", 12, true);
    const QFont mono = ReportFont("Courier New", 9);
    const QFont underlined = ReportFont("Arial", 10, false, false, true);
    b.Text(QRectF(40, 40, 400, 20), QStringLiteral("Relação de Títulos à Receber"), bold);
    b.Text(QRectF(40, 70, 300, 16), QStringLiteral("Pagador: José Conceição Ávila"), sans);
    b.Text(QRectF(40, 90, 300, 16), QStringLiteral("Valor: R$ 1.234,56 – 5 € ao dia"), sans);
    b.Text(QRectF(40, 110, 300, 16), QStringLiteral("0123456789 MONO"), mono);
    b.Text(QRectF(40, 130, 300, 16), QStringLiteral("Sublinhado"), underlined);
    b.Text(QRectF(400, 70, 200, 16), QStringLiteral("À direita"), sans, Qt::black,
           TTextAlign::Right);
    // Cut by its rectangle: only the start shows.
    b.Text(QRectF(40, 150, 60, 16), QStringLiteral("Cortado pela caixa estreita"), sans);
    b.Line(QPointF(40, 180), QPointF(680, 180), QPen(Qt::black, 1));
    b.Line(QPointF(40, 190), QPointF(680, 190), QPen(Qt::black, 1, Qt::DashLine));
    b.FillRect(QRectF(100, 200, 50, 20), Qt::black);
    b.Rect(QRectF(200, 200, 50, 20), QPen(Qt::black, 2), QColor(Qt::lightGray));
    b.Ellipse(QRectF(300, 200, 40, 40), QPen(Qt::black, 1));
    b.RoundRect(QRectF(360, 200, 80, 40), QPen(Qt::black, 1), QColor(230, 230, 230));
    // A one-bit picture (black first, as the QR code is made) and a coloured one with alpha.
    QImage bits(21, 21, QImage::Format_Mono);
    bits.setColor(0, qRgb(0, 0, 0));
    bits.setColor(1, qRgb(255, 255, 255));
    bits.fill(1);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if ((x / 3 + y / 3) % 2 == 0)
                bits.setPixel(x, y, 0);
    b.Picture(QRectF(500, 200, 84, 84), bits);
    QImage colour(8, 8, QImage::Format_ARGB32);
    colour.fill(qRgba(200, 30, 30, 128));
    b.Picture(QRectF(600, 200, 32, 32), colour);
    return page;
}

class PdfDocumentTest : public ::testing::Test {
protected:
    QString Write(const std::vector<TPreparedPage> &pages, const QString &name,
                  const QString &title = QString())
    {
        const QString path = Folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        TPdfDocument pdf(file, title);
        for (const TPreparedPage &p : pages)
            pdf.AddPage(p);
        pdf.Finish();
        file.close();
        return path;
    }
    QTemporaryDir Folder;
};

// qpdf's answer and exit code; true when it finds no error.
bool QpdfChecks(const QString &file, QString *report)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    if (!qpdf.waitForFinished(60000))
        return false;
    *report = QString::fromUtf8(qpdf.readAllStandardOutput() + qpdf.readAllStandardError());
    return qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

} // namespace

TEST_F(PdfDocumentTest, StructureTextsFontsAndPicturesReadBack)
{
    const QString pdf = Write({SamplePage(), SamplePage(true)}, "amostra.pdf", "Relatório ç");
    QString report;
    EXPECT_TRUE(QpdfChecks(pdf, &report)) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("No syntax or stream encoding errors")))
        << report.toStdString();

    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(PdfPageSize(pdf), "595 x 842 pts (A4)");
    const QString info = RunProgram("pdfinfo", {"-enc", "UTF-8", "-f", "2", "-l", "2", pdf});
    EXPECT_TRUE(info.contains(QLatin1String("842 x 595 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Relatório ç"))) << info.toStdString();

    const QString text = PdfText(pdf);
    for (const char *expected :
         {"Relação de Títulos à Receber", "Pagador: José Conceição Ávila",
          "Valor: R$ 1.234,56 – 5 € ao dia", "0123456789 MONO", "Sublinhado", "À direita"})
        EXPECT_EQ(text.count(QString::fromUtf8(expected)), 2) << expected << "\n"
                                                              << text.toStdString();

    // Every face embedded as a subset with its characters for text extraction.
    const QStringList fonts = RunProgram("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts);
    int faces = 0;
    for (const QString &line : fonts) {
        if (!line.contains(QLatin1String("+Liberation")))
            continue;
        ++faces;
        const QStringList cols = line.simplified().split(u' ');
        // name type... encoding emb sub uni object generation
        EXPECT_EQ(cols.value(cols.size() - 5), "yes") << line.toStdString();
        EXPECT_EQ(cols.value(cols.size() - 4), "yes") << line.toStdString();
        EXPECT_EQ(cols.value(cols.size() - 3), "yes") << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String("CID TrueType"))) << line.toStdString();
    }
    EXPECT_EQ(faces, 3) << fonts.join(u'\n').toStdString(); // sans, sans bold, mono

    // The one-bit picture stays one gray bit a pixel; the coloured one has its alpha mask.
    // (Each page here has pictures of its own.)
    const QString images = RunProgram("pdfimages", {"-list", pdf});
    EXPECT_EQ(
        images.count(QRegularExpression(QStringLiteral("image\\s+21\\s+21\\s+gray\\s+1\\s+1"))), 2)
        << images.toStdString();
    EXPECT_EQ(images.count(QRegularExpression(QStringLiteral("image\\s+8\\s+8\\s+rgb\\s+3\\s+8"))),
              2)
        << images.toStdString();
    EXPECT_EQ(images.count(QRegularExpression(QStringLiteral("smask\\s+8\\s+8\\s+gray\\s+1\\s+8"))),
              2)
        << images.toStdString();
}

TEST_F(PdfDocumentTest, DrawingLandsWhereTheLayoutPlacesIt)
{
    const TPreparedPage page = SamplePage();
    const QString pdf = Write({page}, "medidas.pdf");
    // 300 dpi: a layout pixel is 300 / 96 device pixels.
    const QImage png(PdfToPng(pdf, 300));
    ASSERT_FALSE(png.isNull());
    const double k = 300.0 / 96.0;
    auto dark = [&](double x, double y) { return qGray(png.pixel(int(x * k), int(y * k))) < 64; };
    // The black filled rectangle (100, 200, 50 x 20) and its surroundings.
    EXPECT_TRUE(dark(101, 201));
    EXPECT_TRUE(dark(149, 219));
    EXPECT_FALSE(dark(99, 210));
    EXPECT_FALSE(dark(151, 210));
    EXPECT_FALSE(dark(125, 199));
    EXPECT_FALSE(dark(125, 221));
    // The rule at y = 180, one pixel wide, across the page.
    EXPECT_TRUE(dark(60, 180));
    EXPECT_TRUE(dark(660, 180));
    EXPECT_FALSE(dark(60, 178));
    EXPECT_FALSE(dark(30, 180));
    // The one-bit picture: its first 3 x 3 modules black, the next white.
    EXPECT_TRUE(dark(502, 202));
    EXPECT_FALSE(dark(514, 202));
    // The clipped text draws nothing right of its box.
    bool inkPastTheBox = false;
    for (double x = 101; x < 200; x += 0.5)
        for (double y = 150; y < 166; y += 0.5)
            inkPastTheBox = inkPastTheBox || dark(x, y);
    EXPECT_FALSE(inkPastTheBox);

    // Words start where the layout put them (points are 0.75 layout pixels).
    const QList<TPdfWord> words = PdfWords(pdf);
    auto word = [&](const QString &text) {
        for (const TPdfWord &w : words)
            if (w.Text == text)
                return w.Box;
        return QRectF();
    };
    EXPECT_NEAR(word("Pagador:").left(), 40 * 0.75, 0.3);
    EXPECT_NEAR(word("Valor:").left(), 40 * 0.75, 0.3);
    // Right-aligned: the run ends at the box's right side (600 px).
    EXPECT_NEAR(word("direita").right(), 600 * 0.75, 0.3);
    // The whole run "0123456789" is as wide as the font's advances make it.
    const QFont mono = ReportFont("Courier New", 9);
    EXPECT_NEAR(word("0123456789").width(), TextWidth(mono, "0123456789") * 0.75, 0.3);
    // The line's words sit on its baseline: the box is under the rectangle's top.
    EXPECT_GT(word("Pagador:").top(), 70 * 0.75 - 0.5);
    EXPECT_LT(word("Pagador:").bottom(), 86 * 0.75 + 1.5);
}

// A document larger than the part the writer keeps before it hands its bytes to the device
// (256 kB): the index gives each object the place where the file holds it, in a document
// written in one part as in one written in several. Each noise picture, which does not
// compress, is a part of its own.
TEST_F(PdfDocumentTest, TheIndexFindsEveryObjectOfADocumentWrittenInParts)
{
    std::mt19937 sorteio(20240510);
    const auto ruido = [&sorteio] {
        QImage imagem(320, 320, QImage::Format_RGB32);
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                imagem.setPixel(
                    x, y,
                    qRgb(int(sorteio() & 0xFF), int(sorteio() & 0xFF), int(sorteio() & 0xFF)));
        return imagem;
    };
    const struct {
        const char *Nome;
        int Ruidos;
    } casos[] = {{"one part", 0}, {"two parts", 1}, {"four parts", 3}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        std::vector<TPreparedPage> paginas;
        for (int p = 0; p < std::max(c.Ruidos, 1); ++p) {
            paginas.push_back(SamplePage());
            if (p < c.Ruidos)
                TPageBuilder(paginas.back()).Picture(QRectF(40, 300, 320, 320), ruido());
        }
        const QString pdf = Write(paginas, QString::fromLatin1(c.Nome) + QStringLiteral(".pdf"));
        QFile arquivo(pdf);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = arquivo.readAll();
        EXPECT_GT(bytes.size(), qsizetype(c.Ruidos) * 256 * 1024);

        const qsizetype inicio = bytes.lastIndexOf("startxref\n");
        ASSERT_GE(inicio, 0);
        const qsizetype indice = bytes.mid(inicio + 10).split('\n').value(0).toLongLong();
        ASSERT_TRUE(bytes.mid(indice).startsWith("xref\n0 ")) << indice;
        const QList<QByteArray> linhas = bytes.mid(indice).split('\n');
        const int objetos = linhas.value(1).split(' ').value(1).toInt();
        ASSERT_GT(objetos, 4);
        for (int o = 1; o < objetos; ++o) {
            const qsizetype onde = linhas.value(2 + o).left(10).toLongLong();
            EXPECT_TRUE(bytes.mid(onde).startsWith(QByteArray::number(o) + " 0 obj\n"))
                << "object " << o << " at " << onde;
        }
        QString relatorio;
        EXPECT_TRUE(QpdfChecks(pdf, &relatorio)) << relatorio.toStdString();
    }
}

TEST_F(PdfDocumentTest, EmptyDocumentIsOneBlankPage)
{
    const QString pdf = Write({}, "vazio.pdf");
    QString report;
    EXPECT_TRUE(QpdfChecks(pdf, &report)) << report.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(PdfPageSize(pdf), "595 x 842 pts (A4)");
}

TEST_F(PdfDocumentTest, ADeviceThatRefusesTheBytesRaises)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TPdfDocument pdf(buffer);
    pdf.AddPage(SamplePage());
    EXPECT_THROW(pdf.Finish(), Exception);
}
