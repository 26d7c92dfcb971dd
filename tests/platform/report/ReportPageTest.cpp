// Prepared pages: text measures and breaking, and a fixed-geometry page drawn by hand and read
// back by the outside PDF reader.
#include "platform/report/ReportPage.h"
#include "platform/report/ReportOutput.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/UiTest.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::report;
using namespace orlex::test;

TEST(ReportPage, WrapTextBreaksAtBlanksAndInsideLongWordsAndKeepsLineBreaks)
{
    EnsureApplication();
    const QFont font = ReportFont("Arial", 10);
    const double w = TextWidth(font, "aaaa bbbb");
    EXPECT_EQ(WrapText(font, "aaaa bbbb cccc", w + 0.5), QStringList({"aaaa bbbb", "cccc"}));
    EXPECT_EQ(WrapText(font, "um\ndois\r\ntrês", 500), QStringList({"um", "dois", "três"}));
    EXPECT_EQ(WrapText(font, "", 100), QStringList({""}));
    const QStringList broken =
        WrapText(font, "xxxxxxxxxxxxxxxxxxxx", TextWidth(font, "xxxxx") + 0.5);
    EXPECT_EQ(broken, QStringList({"xxxxx", "xxxxx", "xxxxx", "xxxxx"}));
}

TEST(ReportPage, MeasuresAreTheSameWhateverTheDevice)
{
    EnsureApplication();
    // 10 points are 13.33 layout pixels; Liberation Sans has Arial's advances ("Hello" is
    // 4667 of 2048 units per em) and its ascent and descent (0.905 + 0.212 em).
    const QFont font = ReportFont("Arial", 10);
    EXPECT_NEAR(TextWidth(font, "Hello"), 4667.0 / 2048 * 40 / 3, 0.15);
    EXPECT_NEAR(TextLineHeight(font), 1.117 * 40 / 3, 0.05);
    EXPECT_EQ(font.family(), "Liberation Sans");
    EXPECT_EQ(ReportFont("Courier New", 10).family(), "Liberation Mono");
}

TEST(ReportPage, FixedGeometryPageWritesVectorTextThatPdfToTextReadsBack)
{
    EnsureApplication();
    QTemporaryDir folder;
    TPreparedPage page(PaperA4Mm());
    TPageBuilder b(page);
    const QFont caption = ReportFont("Arial", 8);
    const QFont value = ReportFont("Arial", 11, true);
    b.Rect(QRectF(40, 40, 718, 300), QPen(Qt::black, 1));
    b.Line(QPointF(40, 80), QPointF(758, 80), QPen(Qt::black, 1));
    b.Text(QRectF(42, 42, 300, 14), "Local de Pagamento", caption);
    b.Text(QRectF(552, 42, 200, 14), "Vencimento", caption);
    b.Text(QRectF(552, 58, 200, 18), "15/03/2024", value, Qt::black, TTextAlign::Right);
    b.FillRect(QRectF(40, 360, 3, 50), Qt::black);
    TPreparedPages pages;
    pages.Add(page);
    const QString pdf = folder.filePath("fixo.pdf");
    WritePdf(pages, pdf, "Boleto");
    const QStringList lines = PdfLines(pdf);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QRegularExpression("Local de Pagamento\\s+Vencimento")));
    EXPECT_EQ(lines[1], "15/03/2024");
    // A picture of the page has the bar where it was drawn.
    const QImage shot = RenderPage(page, 96);
    EXPECT_EQ(shot.size(), QSize(794, 1123));
    EXPECT_EQ(QColor(shot.pixel(41, 380)).lightness(), 0);
    EXPECT_EQ(QColor(shot.pixel(50, 380)).lightness(), 255);
}
