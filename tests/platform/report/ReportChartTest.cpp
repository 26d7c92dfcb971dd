// Charts on report pages: drawn with the page's items, written to PDF and read back by the
// outside PDF tools (their labels as text, their bars in the page's picture), and printed by a
// band.
#include "platform/report/ReportChart.h"
#include "platform/report/ReportOutput.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/UiTest.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::report;
using namespace orlex::test;
using orlex::ui::TChartData;
using orlex::ui::TChartSeries;
using orlex::ui::TChartSeriesKind;

namespace {

TChartData ProductChart()
{
    TChartData chart;
    chart.Title = {"Cliente: Comercial Alfa Ltda - Periodo: 01/01/2026 a 30/06/2026"};
    chart.Foot = "Quantidades";
    TChartSeries s;
    s.Kind = TChartSeriesKind::HorizontalBar;
    s.ColorEachPoint = true;
    s.ValueFormat = "#,##0";
    s.Points = {{"Parafuso", 0, 1500}, {"Arruela", 0, 750}, {"Porca", 0, 300}};
    chart.Series.push_back(s);
    return chart;
}

TChartData MonthChart(std::vector<orlex::ui::TChartPoint> points)
{
    TChartData chart;
    chart.Title = {"Cliente: Comercial Alfa Ltda - Periodo: 01/11/2025 a 28/02/2026"};
    chart.Foot = "Período";
    chart.Legend = false;
    TChartSeries s;
    s.Kind = TChartSeriesKind::Line;
    s.Pointer = true;
    s.Color = QColor(0, 0, 255);
    s.ValueFormat = "###,###,##0.00";
    s.Points = std::move(points);
    chart.Series.push_back(s);
    return chart;
}

} // namespace

TEST(ReportChart, PageChartKeepsItsLabelsAsTextAndItsBarsWhereTheLayoutPutThem)
{
    EnsureApplication();
    QTemporaryDir folder;
    const TChartData chart = ProductChart();
    const QRectF area(38, 38, 718, 500);
    TPreparedPage page(PaperA4Mm());
    TPageBuilder builder(page);
    DrawChart(builder, area, chart);
    TPreparedPages pages;
    pages.Add(page);
    const QString pdf = folder.filePath("grafico.pdf");
    WritePdf(pages, pdf, "Gráfico");

    const QString text = PdfText(pdf);
    for (const char *label : {"Cliente: Comercial Alfa Ltda - Periodo: 01/01/2026 a 30/06/2026",
                              "Parafuso", "Arruela", "Porca", "Quantidades", "1.500", "750", "300"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label;
    // The bar labels lie in the layout's order from the top, at the middle of their bars.
    TPreparedPage probe;
    TPageBuilder probeBuilder(probe);
    TPageChartCanvas canvas(probeBuilder);
    const orlex::ui::TChartLayout layout = orlex::ui::LayoutChart(canvas, area, chart);
    const std::vector<QRectF> bars =
        orlex::ui::BarRects(chart.Series[0], layout.Plot, layout.Scale);
    ASSERT_EQ(bars.size(), 3u);
    const QList<TPdfWord> words = PdfWords(pdf);
    const char *names[] = {"Parafuso", "Arruela", "Porca"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // the axis label, not the legend's entry at the right
        auto it = words.end();
        for (auto w = words.begin(); w != words.end(); ++w)
            if (w->Text == names[i] && (it == words.end() || w->Box.left() < it->Box.left()))
                it = w;
        ASSERT_NE(it, words.end());
        const double middle = bars[i].center().y() * 72 / 96;
        EXPECT_NEAR(it->Box.center().y(), middle, 3);
        EXPECT_LT(it->Box.right(), layout.Plot.left() * 72 / 96);
    }
    // The PDF's picture has each bar in its palette colour, and the white ground past the
    // shortest bar's end.
    const QString png = PdfToPng(pdf, 96);
    KeepPicture(png, "chart-products");
    const QImage shot(png);
    ASSERT_FALSE(shot.isNull());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QColor c(shot.pixel(bars[i].center().toPoint()));
        const QColor want = orlex::ui::ChartPaletteColor(int(i));
        EXPECT_NEAR(c.red(), want.red(), 8);
        EXPECT_NEAR(c.green(), want.green(), 8);
        EXPECT_NEAR(c.blue(), want.blue(), 8);
    }
    // The same page drawn by the painter of the pages.
    const QImage drawn = RenderPage(page, 96);
    EXPECT_EQ(QColor(drawn.pixel(bars[0].center().toPoint())), orlex::ui::ChartPaletteColor(0));
}

TEST(ReportChart, BandPrintsTheChartItHoldsWithMonthsInChronologicalOrder)
{
    EnsureApplication();
    QTemporaryDir folder;
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    report->Page()->SetOrientation(poLandscape);
    auto *band = new TQRBand(&owner, rbTitle);
    band->SetParentReport(report);
    band->SetHeight(500);
    auto *chart = new TQRChart(&owner);
    chart->SetParent(band);
    chart->SetBounds(0, 0, 1000, 480);
    // rows out of order across the year end; the band's BeforePrint gives the chart its data
    band->BeforePrint = [&](TObject *, bool &) {
        chart->SetData(MonthChart({{"01/2026", 202601, 3000.5},
                                   {"11/2025", 202511, 1000},
                                   {"12/2025", 202512, 2500.25}}));
    };
    const QString pdf = folder.filePath("meses.pdf");
    report->ExportToPdf(pdf);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Cliente: Comercial Alfa Ltda - Periodo: 01/11/2025 a 28/02/2026"));
    EXPECT_TRUE(text.contains(QRegularExpression("11/2025\\s+12/2025\\s+01/2026")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Período"));
    EXPECT_TRUE(text.contains("3.000,00"))
        << text.toStdString(); // the value axis in the series' format
    EXPECT_TRUE(PdfPageSize(pdf).contains("842 x 595")) << PdfPageSize(pdf).toStdString();
    KeepPicture(PdfToPng(pdf, 60), "chart-months");
}

TEST(ReportChart, ChartPageWithoutPointsPrintsItsTitleAndAxisOnlyInLandscape)
{
    EnsureApplication();
    QTemporaryDir folder;
    TPreparedPages pages;
    pages.Add(ChartPage(MonthChart({})));
    const QString pdf = folder.filePath("vazio.pdf");
    WritePdf(pages, pdf, "Gráfico");
    const QStringList lines = PdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "Cliente: Comercial Alfa Ltda - Periodo: 01/11/2025 a 28/02/2026");
    EXPECT_TRUE(PdfPageSize(pdf).contains("842 x 595")) << PdfPageSize(pdf).toStdString();
    EXPECT_TRUE(lines.contains("0,00")) << lines.join("|").toStdString();
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].contains("/20")) << lines[i].toStdString(); // no month label
}
