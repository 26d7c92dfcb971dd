// The chart: its scales and geometry as plain functions, and the pixels of a drawn chart.
#include "platform/ui/Chart.h"
#include "platform/db/DBClient.h"
#include "platform/ui/FormLoader.h"
#include "tests/support/UiTest.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace orlex::ui;
using namespace orlex::test;

namespace {

// One row of the NiceScale table: Lo, Hi, MaxTicks and Whole are passed in, Min, Max and Step are
// the scale expected back. The rows are filled by position, so a reordered field would silently
// change their meaning.
struct TScaleCase {
    double Lo, Hi;
    int MaxTicks;
    bool Whole;
    double Min, Max, Step;
};

// ColorEachPoint gives each bar its own palette entry, so bar i can be checked against
// ChartPaletteColor(i) once drawn. The points are taken by value and moved, which lets callers
// pass a braced list.
TChartSeries Bars(std::vector<TChartPoint> points)
{
    TChartSeries s;
    s.Kind = TChartSeriesKind::HorizontalBar;
    s.ColorEachPoint = true;
    s.Points = std::move(points);
    return s;
}

// The blue is fixed here because the pixel test tells the line from the black title and the white
// ground by that colour alone.
TChartSeries Line(std::vector<TChartPoint> points)
{
    TChartSeries s;
    s.Kind = TChartSeriesKind::Line;
    s.Pointer = true;
    s.Color = QColor(0, 0, 255);
    s.ValueFormat = "###,###,##0.00";
    s.Points = std::move(points);
    return s;
}

// The gray filled in first is a marker: DrawChart must cover the whole rectangle with its own
// white ground, so a gray pixel left in the image means a spot it did not paint.
QImage Draw(const TChartData &chart, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter p(&image);
    TPainterChartCanvas canvas(p);
    DrawChart(canvas, QRectF(QPointF(0, 0), QSizeF(size)), chart);
    return image;
}

// Records the texts drawn, measuring 6 units a character and 10 a line.
class TRecordingCanvas : public TChartCanvas {
public:
    struct TText {
        QRectF Rect;
        QString Text;
    };
    std::vector<TText> Texts;
    // Counts each rectangle drawn whatever its role, so the ground is in it along with the bars.
    int Rects = 0;
    QFont Font(double pointSize, bool bold) const override
    {
        QFont f;
        f.setPointSizeF(pointSize);
        f.setBold(bold);
        return f;
    }
    double TextWidth(const QFont &, const QString &text) const override
    {
        // A fixed width per character keeps the layout independent of the fonts installed: "P199"
        // is 24 units wide on any machine.
        return 6.0 * text.size();
    }
    double TextHeight(const QFont &) const override { return 10; }
    void Text(const QRectF &rect, const QString &text, const QFont &, const QColor &,
              Qt::Alignment) override
    {
        Texts.push_back({rect, text});
    }
    // Lines and ellipses are dropped, as the checks made with this canvas need the texts and the
    // number of rectangles alone.
    void Line(QPointF, QPointF, const QPen &) override {}
    void Rect(const QRectF &, const QPen &, const QColor &) override { ++Rects; }
    void Ellipse(const QRectF &, const QPen &, const QColor &) override {}
};

} // namespace

// Two hundred bars in 300 units leave at most 1.5 units a bar, while a label is 10 high. At most
// 30 labels can stack without overlapping, so the chart has to leave labels out but may not leave
// out bars.
TEST(Chart, ManyBarsAreAllDrawnAndTheirLabelsNeverOverlap)
{
    TChartData chart;
    // Labels are picked out below by their leading P. With the legend off, none of those texts can
    // come from it.
    chart.Legend = false;
    TChartSeries s = Bars({});
    for (int i = 0; i < 200; ++i)
        s.Points.push_back({QStringLiteral("P%1").arg(i), 0, double(i)});
    chart.Series.push_back(s);
    TRecordingCanvas canvas;
    DrawChart(canvas, QRectF(0, 0, 400, 300), chart);
    EXPECT_GE(canvas.Rects, 200 + 1); // the ground and every bar
    std::vector<QRectF> labels;
    for (const auto &t : canvas.Texts)
        if (t.Text.startsWith('P'))
            labels.push_back(t.Rect);
    // With fewer than two labels the loop below would compare nothing and pass.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_LT(labels.size(), 200u);
    // The labels are compared in the order they were drawn, each top against the bottom of the one
    // before. The 1e-9 forgives rounding where two labels just touch.
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].top(), labels[i - 1].bottom() - 1e-9) << i;
}

TEST(Chart, NiceScaleHoldsTheValuesAndZeroInStepsOfOneTwoOrFive)
{
    // The raw step is the span, widened to take in zero, divided by MaxTicks; it is then rounded
    // up to 1, 2 or 5 times a power of ten, and the ends go outwards to whole steps. For 12 to 48
    // in 4 the span is 0 to 48, the raw step 12 becomes 20, and 48 goes up to 60.
    const TScaleCase cases[] = {
        {0, 95, 10, true, 0, 100, 10},
        {0, 1234, 5, true, 0, 1500, 500}, // 246.8 a step rounds up to 5 x 100
        {-30, 70, 10, true, -30, 70, 10},
        {12, 48, 4, true, 0, 60, 20},    // the scale starts at zero
        {-48, -12, 4, true, -60, 0, 20}, // and ends at zero below it
        {0, 100, 5, true, 0, 100, 20},
        {0, 0, 10, true, 0, 1, 1}, // nothing to show: one step
        {5, 5, 10, true, 0, 5, 1}, // one value: from zero to it
        {0, 0.9, 10, false, 0, 0.9, 0.1},
        {0, 0.9, 10, true, 0, 1, 1}, // whole steps for a format without decimals
        {0, 4.5e6, 5, false, 0, 5e6, 1e6},
    };
    for (const TScaleCase &c : cases) {
        // Names the failing row, since the checks are shared by the whole table.
        SCOPED_TRACE(testing::Message() << c.Lo << ".." << c.Hi << " in " << c.MaxTicks);
        const TAxisScale s = NiceScale(c.Lo, c.Hi, c.MaxTicks, c.Whole);
        EXPECT_NEAR(s.Min, c.Min, 1e-9);
        EXPECT_NEAR(s.Max, c.Max, 1e-9);
        EXPECT_NEAR(s.Step, c.Step, 1e-9);
        // Whatever the expected columns say, the scale must hold both values and zero: a bar
        // starts at zero and would otherwise begin outside the plot.
        EXPECT_LE(s.Min, std::min(c.Lo, 0.0));
        EXPECT_GE(s.Max, std::max(c.Hi, 0.0));
        const std::vector<double> ticks = s.Ticks();
        // An assertion that stops the test, because front() and back() of an empty vector are
        // undefined.
        ASSERT_FALSE(ticks.empty());
        EXPECT_NEAR(ticks.front(), s.Min, 1e-9);
        EXPECT_NEAR(ticks.back(), s.Max, 1e-9);
        // Steps are one fewer than ticks. One step above MaxTicks is allowed since both ends may
        // be rounded outwards; 0 to 95 in 10 gives 11 ticks, thus 10 steps against a limit of 11.
        EXPECT_LE(int(ticks.size()) - 1, std::max(c.MaxTicks, 1) + 1);
    }
}

TEST(Chart, TicksOfTenthsAreExactAndZeroIsNotNegative)
{
    // A span of 0.6 in 6 steps gives tenths from -0.3 to 0.3, seven ticks with zero at index 3.
    // Adding 0.1 repeatedly to -0.3 would miss zero by a rounding error, so the comparison with
    // 0.0 is exact on purpose.
    const std::vector<double> ticks = NiceScale(-0.3, 0.3, 6, false).Ticks();
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks[3], 0.0);
    // -0.0 compares equal to 0.0, so the sign needs a check of its own; formatted as text it could
    // show as "-0".
    EXPECT_FALSE(std::signbit(ticks[3]));
}

TEST(Chart, BarsLieInTheirBandsFromZeroToTheirValueFirstOnTop)
{
    const TChartSeries s = Bars({{"A", 0, 50}, {"B", 0, 100}, {"C", 0, -25}, {"D", 0, 0}});
    const TAxisScale scale{-50, 100, 50};
    const QRectF plot(100, 20, 300, 200); // zero at x 200, 2 pixels a unit; bands of 50
    const std::vector<QRectF> r = BarRects(s, plot, scale);
    ASSERT_EQ(r.size(), 4u);
    // Four bars share 200 pixels, so a band is 50. The bar takes 35 of it, centred with 7.5 on
    // either side: the first top is 20 + 7.5 = 27.5 and the next ones follow 50 apart.
    const QRectF expected[] = {
        {200, 27.5, 100, 35}, // 50: from zero rightwards
        {200, 77.5, 200, 35}, // 100: to the plot's right edge
        {150, 127.5, 50, 35}, // -25: leftwards from zero
        {200, 177.5, 0, 35},  // 0: no length
    };
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r[i].left(), expected[i].left(), 1e-9);
        EXPECT_NEAR(r[i].top(), expected[i].top(), 1e-9);
        EXPECT_NEAR(r[i].width(), expected[i].width(), 1e-9);
        EXPECT_NEAR(r[i].height(), expected[i].height(), 1e-9);
    }
    // A series without points gives no rectangles, although the band height is the plot's height
    // shared among the points.
    EXPECT_TRUE(BarRects(Bars({}), plot, scale).empty());
    // a value that is no number lies at zero, and leaves the scale alone
    const TChartSeries odd = Bars({{"N", 0, std::nan("")}, {"I", 0, HUGE_VAL}, {"A", 0, 40}});
    // Only the 40 counts: 40 in 4 steps is 10 a step and ends exactly at 40. Had the infinity or
    // the NaN been taken in, no finite scale would come out.
    const TAxisScale oddScale = SeriesScale(odd, 4);
    EXPECT_EQ(oddScale.Max, 40);
    // Laid out on the first scale, not on oddScale, so zero is again at x 200.
    const std::vector<QRectF> oddBars = BarRects(odd, plot, scale);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(oddBars[i].left(), 200) << i;
        EXPECT_EQ(oddBars[i].width(), 0) << i;
    }
    // The same points as a line: their X are all 0, so they keep their order and the NaN stays
    // first.
    const std::vector<QPointF> oddPoints = LinePoints(Line(odd.Points), plot, scale);
    // Map is given the bottom before the top because y grows downwards. Zero lies a third of the
    // way from -50 to 100, so it is a third of the plot's height above the bottom.
    EXPECT_NEAR(oddPoints[0].y(), scale.Map(0, plot.bottom(), plot.top()), 1e-9);
}

TEST(Chart, LinePointsFollowAscendingXWhateverTheOrderOfTheRows)
{
    // Months across a year end, given out of order: drawn 11/2025, 12/2025, 01/2026, 02/2026.
    const TChartSeries s = Line({{"01/2026", 202601, 30},
                                 {"11/2025", 202511, 10},
                                 {"02/2026", 202602, 40},
                                 {"12/2025", 202512, 20}});
    const std::vector<TChartPoint> sorted = SortedByX(s.Points);
    QStringList labels;
    for (const TChartPoint &p : sorted)
        labels << p.Label;
    EXPECT_EQ(labels, QStringList({"11/2025", "12/2025", "01/2026", "02/2026"}));
    const TAxisScale scale{0, 40, 10};
    // LinePoints gets the unsorted series and must sort it itself; the sorted copy above serves
    // only to check the labels.
    const std::vector<QPointF> pts = LinePoints(s, QRectF(0, 0, 400, 200), scale);
    ASSERT_EQ(pts.size(), 4u);
    // Each point sits in the middle of an equal band of 400 / 4 = 100, so x goes by rank and not
    // by the size of X: the jump from 202512 to 202601 is no wider than that from 202511 to
    // 202512. Heights are 5 pixels a unit, so 10 lies at 200 - 50 = 150.
    const QPointF expected[] = {{50, 150}, {150, 100}, {250, 50}, {350, 0}};
    for (size_t i = 0; i < pts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pts[i].x(), expected[i].x(), 1e-9);
        EXPECT_NEAR(pts[i].y(), expected[i].y(), 1e-9);
    }
}

TEST(Chart, EqualXKeepTheirOrder)
{
    // The sort must be stable. Points that share an X, as bars with X left at 0 do, would
    // otherwise change places.
    const std::vector<TChartPoint> sorted =
        SortedByX({{"b", 2, 0}, {"a1", 1, 0}, {"a2", 1, 0}, {"a3", 1, 0}});
    EXPECT_EQ(sorted[0].Label, "a1");
    EXPECT_EQ(sorted[1].Label, "a2");
    EXPECT_EQ(sorted[2].Label, "a3");
    EXPECT_EQ(sorted[3].Label, "b");
}

TEST(Chart, PointsOfADataSetTakeEveryRowANullValueAsZeroAndLeaveTheCursorWhereItWas)
{
    TClientDataSet data(nullptr);
    data.FieldDefs().Add("LABEL", ftString, 10);
    data.FieldDefs().Add("ANO_MES", ftInteger);
    data.FieldDefs().Add("VALOR", ftFloat);
    data.CreateDataSet();
    const struct {
        const char *Label;
        int X;
        double Value;
        bool Null;
    } rows[] = {{"12/2025", 202512, 20.5, false},
                {"11/2025", 202511, 0, true},
                {"01/2026", 202601, 7, false}};
    for (const auto &r : rows) {
        data.Append();
        data.FieldByName("LABEL")->SetAsString(r.Label);
        data.FieldByName("ANO_MES")->SetAsInteger(r.X);
        // A null row leaves the field unset instead of writing 0, so the 0 expected later comes
        // from PointsOf and not from the data.
        if (!r.Null)
            data.FieldByName("VALOR")->SetAsFloat(r.Value);
        data.Post();
    }
    // The cursor is put on the middle row, where neither a walk from the first row nor one to the
    // last would leave it.
    data.SetRecNo(2);
    const std::vector<TChartPoint> points = PointsOf(&data, "LABEL", "VALOR", "ANO_MES");
    ASSERT_EQ(points.size(), 3u);
    // The points come in row order, not sorted by X: 12/2025 stays ahead of 11/2025.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].Label, rows[i].Label);
        EXPECT_EQ(points[i].X, rows[i].X);
        EXPECT_EQ(points[i].Y, rows[i].Value);
    }
    EXPECT_EQ(data.RecNo(), 2);
    // without an order field, the row's number
    const std::vector<TChartPoint> numbered = PointsOf(&data, "LABEL", "VALOR");
    // Row numbers count from zero, so the third row has X 2.
    EXPECT_EQ(numbered[2].X, 2);
    EXPECT_ANY_THROW(PointsOf(&data, "LABEL", "QUANTIDADE"));
    // A closed data set yields no points rather than an error, unlike the unknown field just
    // above.
    data.Close();
    EXPECT_TRUE(PointsOf(&data, "LABEL", "VALOR").empty());
}

TEST(Chart, DrawnBarsHaveTheirPaletteColoursAndLengths)
{
    EnsureApplication();
    TChartData chart;
    chart.Title = {"Cliente: Teste"};
    chart.Foot = "Quantidades";
    chart.Series.push_back(Bars({{"Parafuso", 0, 100}, {"Porca", 0, 50}}));
    const QSize size(600, 400);
    const QImage image = Draw(chart, size);
    // A second image of the same size and format serves only to measure texts. LayoutChart then
    // arrives at the geometry Draw used, and the checks know where to look in the first image.
    QImage probe(size, QImage::Format_RGB32);
    QPainter p(&probe);
    TPainterChartCanvas canvas(p);
    const TChartLayout layout = LayoutChart(canvas, QRectF(0, 0, 600, 400), chart);
    p.end();
    const std::vector<QRectF> bars = BarRects(chart.Series[0], layout.Plot, layout.Scale);
    ASSERT_EQ(bars.size(), 2u);
    // inside each bar its colour; just past the shorter bar's end, the white ground
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        const QPoint inside = bars[i].center().toPoint();
        EXPECT_EQ(QColor(image.pixel(inside)), ChartPaletteColor(int(i)));
    }
    // Both bars start at zero on one scale, so a value of 50 is exactly half as long as one of
    // 100.
    EXPECT_NEAR(bars[1].width() * 2, bars[0].width(), 1e-9);
    // The point stands for 50 + 0.37 x 50 = 68.5 on the axis, beyond the shorter bar and away from
    // the round values where a tick may stand.
    const QPoint past(int(bars[1].right() + bars[1].width() * 0.37), int(bars[1].center().y()));
    EXPECT_EQ(QColor(image.pixel(past)), QColor(Qt::white));
    // the legend lies right of the plot and holds the first colour
    ASSERT_FALSE(layout.Legend.isEmpty());
    EXPECT_GT(layout.Legend.left(), layout.Plot.right());
    // the ground is white everywhere the chart was drawn (the gray never shows)
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(597, 397)), QColor(Qt::white));
}

TEST(Chart, DrawnLineGoesThroughItsPointsAndAnEmptyChartDrawsItsTitleOnly)
{
    EnsureApplication();
    TChartData chart;
    chart.Title = {"Cliente: Teste - Periodo: 01/11/2025 a 28/02/2026"};
    chart.Foot = "Período";
    chart.Legend = false;
    chart.Series.push_back(Line({{"12/2025", 202512, 20}, {"11/2025", 202511, 10}}));
    const QSize size(500, 300);
    const QImage image = Draw(chart, size);
    QImage probe(size, QImage::Format_RGB32);
    QPainter p(&probe);
    TPainterChartCanvas canvas(p);
    const TChartLayout layout = LayoutChart(canvas, QRectF(0, 0, 500, 300), chart);
    p.end();
    EXPECT_TRUE(layout.Legend.isEmpty());
    const std::vector<QPointF> pts = LinePoints(chart.Series[0], layout.Plot, layout.Scale);
    ASSERT_EQ(pts.size(), 2u);
    // A larger y is lower on the image, so the smaller value has the larger y.
    EXPECT_GT(pts[0].y(), pts[1].y()); // 11/2025 (10) first and lower
    // the line's blue half way between the markers
    const QPoint middle = ((pts[0] + pts[1]) / 2).toPoint();
    // Limits rather than an exact blue, as smoothing may blend the line with the white around it.
    const QColor c(image.pixel(middle));
    EXPECT_GT(c.blue(), 200);
    EXPECT_LT(c.red(), 100);

    // The copy keeps title, foot and settings and loses just its points, so any difference in the
    // picture is due to the empty series.
    TChartData none = chart;
    none.Series[0].Points.clear();
    const QImage empty = Draw(none, size);
    // no line anywhere; the title's black text is there
    int blue = 0, black = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) {
            const QColor px(empty.pixel(x, y));
            // The same limits that recognised the line above, now expected to match no pixel.
            if (px.blue() > 200 && px.red() < 100)
                ++blue;
            // Dark pixels count only above TitleBottom, so that other dark texts, such as the
            // foot, cannot stand in for the title.
            if (y < layout.TitleBottom && px.lightness() < 80)
                ++black;
        }
    EXPECT_EQ(blue, 0);
    EXPECT_GT(black, 0);
}

TEST(Chart, ControlDrawsItsData)
{
    EnsureApplication();
    TChart chart(nullptr);
    chart.Widget()->resize(400, 300);
    TChartData data;
    data.Title = {"Gráfico"};
    data.Series.push_back(Bars({{"Um", 0, 3}}));
    chart.SetData(data);
    const QImage shot = chart.Widget()->grab().toImage();
    // The picture is measured in device pixels, so this holds where one unit of the widget is one
    // pixel.
    ASSERT_EQ(shot.size(), QSize(400, 300));
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)) == ChartPaletteColor(0))
                ++red;
    // Exact matches of the first palette colour are counted; more than 100 means a filled bar and
    // not a few stray edge pixels.
    EXPECT_GT(red, 100);
    shot.save(PicturePath("chart-control.png"));
    EXPECT_TRUE(IsComponentClassRegistered("TChart")); // layouts may hold a chart
}
