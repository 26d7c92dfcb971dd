/*
 * Reads chart points from a dataset, works out where everything goes and draws the chart on an
 * abstract canvas. LayoutChart measures text on that canvas, gives space to the titles, foot,
 * legend and axis labels, and leaves the rest to the plot; its scale comes from SeriesScale.
 * DrawChart calls it first, then paints from back to front, with BarRects or LinePoints turning
 * values into positions. Both use the first series only, and must agree on fonts and spacing.
 * TChart holds the data, and its widget lays out and draws the chart anew at each paint.
 */
#include "platform/ui/Chart.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orlex::ui {

// A value that is not a number is drawn as 0 (a drawing of it would be no drawing at all).
static double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

std::vector<TChartPoint> PointsOf(TDataSet *data, const QString &labelField,
                                  const QString &valueField, const QString &xField)
{
    std::vector<TChartPoint> points;
    // A missing or closed dataset gives an empty chart, not an error.
    if (!data || !data->Active())
        return points;
    TField *label = data->FieldByName(labelField);
    TField *value = data->FieldByName(valueField);
    TField *x = xField.isEmpty() ? nullptr : data->FieldByName(xField);
    // Taken before the scan moves the cursor, so that the caller's record can be selected again
    // afterwards.
    const int at = data->RecNo();
    // Must be matched by EnableControls on both ways out, the normal one and the throwing one.
    data->DisableControls();
    try {
        for (data->First(); !data->Eof(); data->Next()) {
            TChartPoint p;
            p.Label = label->AsString();
            p.Y = value->IsNull() ? 0 : value->AsFloat();
            // Without an X field the row's position serves, 0, 1, 2 and so on, which keeps the
            // dataset's order when LinePoints sorts by X.
            p.X = x ? (x->IsNull() ? 0 : x->AsFloat()) : double(points.size());
            if (!std::isfinite(p.Y))
                p.Y = 0;
            points.push_back(std::move(p));
        }
        if (at > 0)
            data->SetRecNo(at);
    } catch (...) {
        data->EnableControls();
        throw;
    }
    data->EnableControls();
    return points;
}

QColor ChartPaletteColor(int index)
{
    static const QColor palette[] = {
        QColor(255, 0, 0),     QColor(0, 128, 0),     QColor(255, 255, 0), QColor(0, 0, 255),
        QColor(255, 255, 255), QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128),
        QColor(0, 0, 128),     QColor(128, 0, 0),     QColor(0, 255, 0),   QColor(128, 128, 0),
        QColor(128, 0, 128),   QColor(192, 192, 192), QColor(0, 255, 255), QColor(255, 128, 0),
    };
    constexpr int count = int(std::size(palette));
    // The double modulo brings negative indexes into range as well: with 16 colors, 17 gives 1 and
    // -1 gives 15.
    return palette[((index % count) + count) % count];
}

std::vector<double> TAxisScale::Ticks() const
{
    std::vector<double> ticks;
    if (Step <= 0)
        return ticks;
    // Rounded, because the division may fall just short of a whole number and the last tick would
    // be lost. Min -50, Max 100 and Step 50 make 3 steps and the ticks -50, 0, 50 and 100.
    const long steps = std::lround((Max - Min) / Step);
    for (long i = 0; i <= steps; ++i) {
        // Multiplying afresh for each tick keeps rounding errors from adding up along the axis.
        double v = Min + double(i) * Step;
        // With Min -0.3 and Step 0.1 the fourth tick comes out near 5.6e-17; it is set to a true 0
        // so that its label reads as zero.
        if (std::abs(v) < Step * 1e-9)
            v = 0;
        ticks.push_back(v);
    }
    return ticks;
}

double TAxisScale::Map(double value, double from, double to) const
{
    // An empty range would divide by zero, so every value lands on the start.
    if (Max <= Min)
        return from;
    // The target may run backwards, as it does for a vertical axis: on a scale of 0 to 100 mapped
    // from 300 to 100, the value 25 gives 250. Values outside the scale are not clamped.
    return from + (value - Min) / (Max - Min) * (to - from);
}

TAxisScale NiceScale(double lo, double hi, int maxTicks, bool wholeSteps)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        lo = hi = 0;
    // Zero is always on the scale, since bars start from it.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (hi < lo)
        std::swap(lo, hi);
    maxTicks = std::max(maxTicks, 1);
    double span = hi - lo;
    // Happens when all values are 0; a span of 1 keeps the logarithm below defined.
    if (span <= 0)
        span = std::max(std::abs(hi), 1.0);
    // The step is the raw one rounded up to 1, 2, 5 or 10 times a power of ten. For 0 to 870 and
    // 10 ticks, raw is 87, magnitude 10 and residual 8.7, so the step is 100 and the scale ends at
    // 900. The 1e-9 stops a residual a hair above 2 from jumping to 5.
    const double raw = span / maxTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double residual = raw / magnitude;
    double step = (residual <= 1 + 1e-9   ? 1
                   : residual <= 2 + 1e-9 ? 2
                   : residual <= 5 + 1e-9 ? 5
                                          : 10) *
                  magnitude;
    // Labels without decimals would repeat on fractional steps: for 0 to 2 and 10 ticks the step
    // 0.2 becomes 1, giving 0, 1 and 2.
    if (wholeSteps)
        step = std::max(step, 1.0);
    TAxisScale scale;
    scale.Step = step;
    // The ends move outwards to whole steps. The tolerance keeps a quotient such as
    // 3.0000000000000004 from adding an empty step.
    scale.Min = std::floor(lo / step + 1e-9) * step;
    scale.Max = std::ceil(hi / step - 1e-9) * step;
    // With all values at 0 both ends are 0; one step is added so that Map has a range to work on.
    if (scale.Max <= scale.Min)
        scale.Max = scale.Min + step;
    return scale;
}

static bool FormatHasDecimals(const QString &format)
{
    // FormatFloat's decimal separator in a format is the point.
    return format.contains(QLatin1Char('.'));
}

TAxisScale SeriesScale(const TChartSeries &series, int maxTicks)
{
    // Starting at 0 gives a series without points the range 0 to 0, which NiceScale widens.
    double lo = 0, hi = 0;
    for (const TChartPoint &p : series.Points) {
        lo = std::min(lo, Finite(p.Y));
        hi = std::max(hi, Finite(p.Y));
    }
    return NiceScale(lo, hi, maxTicks, !FormatHasDecimals(series.ValueFormat));
}

std::vector<TChartPoint> SortedByX(const std::vector<TChartPoint> &points)
{
    std::vector<TChartPoint> sorted = points;
    // Stable, so points with equal X keep their given order, and two calls on the same points give
    // the same sequence.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TChartPoint &a, const TChartPoint &b) { return a.X < b.X; });
    return sorted;
}

std::vector<QRectF> BarRects(const TChartSeries &series, const QRectF &plot,
                             const TAxisScale &scale)
{
    std::vector<QRectF> rects;
    const size_t n = series.Points.size();
    if (n == 0)
        return rects;
    // Each point gets an equal band, the first at the top, and its bar fills 70% of it. Four
    // points in a height of 200 have bands of 50 and bars of 35, with 7.5 free above and below.
    const double band = plot.height() / double(n);
    const double height = band * 0.7;
    const double zero = scale.Map(0, plot.left(), plot.right());
    for (size_t i = 0; i < n; ++i) {
        const double end = scale.Map(Finite(series.Points[i].Y), plot.left(), plot.right());
        const double top = plot.top() + band * double(i) + (band - height) / 2;
        // A negative value ends left of zero; taking the smaller and larger side keeps the
        // rectangle's width from being negative.
        rects.push_back(
            QRectF(QPointF(std::min(zero, end), top), QPointF(std::max(zero, end), top + height)));
    }
    return rects;
}

std::vector<QPointF> LinePoints(const TChartSeries &series, const QRectF &plot,
                                const TAxisScale &scale)
{
    std::vector<QPointF> points;
    const std::vector<TChartPoint> sorted = SortedByX(series.Points);
    const size_t n = sorted.size();
    // X only sets the order: the points stand in the middle of equal columns, whatever the
    // distance between their X values. Four points in a width of 400 stand at 50, 150, 250 and 350
    // from the left.
    const double column = n ? plot.width() / double(n) : 0;
    for (size_t i = 0; i < n; ++i)
        points.push_back(QPointF(plot.left() + column * (double(i) + 0.5),
                                 scale.Map(Finite(sorted[i].Y), plot.bottom(), plot.top())));
    return points;
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

constexpr double Margin = 8;
constexpr double LegendBox = 10;
constexpr double TickLength = 4;

struct TLegendEntry {
    QString Text;
    QColor Color;
};

// LayoutChart sizes the legend from these entries and DrawChart paints them, so both take them
// from here. A series coloured by point has one entry per point; otherwise its title is the only
// one, and without a title there is no legend.
std::vector<TLegendEntry> LegendEntries(const TChartData &chart)
{
    std::vector<TLegendEntry> entries;
    if (!chart.Legend || chart.Series.empty())
        return entries;
    const TChartSeries &s = chart.Series.front();
    if (s.ColorEachPoint) {
        for (size_t i = 0; i < s.Points.size(); ++i)
            entries.push_back({s.Points[i].Label, ChartPaletteColor(int(i))});
    } else if (!s.Title.isEmpty()) {
        entries.push_back({s.Title, s.Color});
    }
    return entries;
}

QColor PointColor(const TChartSeries &s, size_t i)
{
    return s.ColorEachPoint ? ChartPaletteColor(int(i)) : s.Color;
}

int TicksFor(double length, double labelExtent)
{
    // Allows one tick per 2.5 label extents, between 1 and 10: a length of 300 with labels of 20
    // gives 6. The inner minimum avoids dividing by zero when labels have no extent.
    return std::clamp(int(length / std::max(labelExtent * 2.5, 1.0)), 1, 10);
}

} // namespace

TChartLayout LayoutChart(const TChartCanvas &canvas, const QRectF &area, const TChartData &chart)
{
    TChartLayout layout;
    const QFont titleFont = canvas.Font(10, true);
    const QFont labelFont = canvas.Font(8, false);
    const double labelHeight = canvas.TextHeight(labelFont);
    double top = area.top() + Margin;
    // DrawChart starts at the same margin and advances by the same height per line, so the title
    // ends where the plot's space begins.
    for (int i = 0; i < chart.Title.size(); ++i)
        top += canvas.TextHeight(titleFont);
    layout.TitleBottom = top;
    top += Margin;
    double bottom = area.bottom() - Margin;
    if (!chart.Foot.isEmpty())
        bottom -= canvas.TextHeight(labelFont) + Margin / 2;
    double right = area.right() - Margin;

    const std::vector<TLegendEntry> entries = LegendEntries(chart);
    if (!entries.empty()) {
        double width = 0;
        for (const TLegendEntry &e : entries)
            width = std::max(width, canvas.TextWidth(labelFont, e.Text));
        // The widest text plus the color box and three gaps of 4, so a text of 60 needs 82. A
        // third of the area is the limit, which leaves room for the plot when labels are long.
        width = std::min(width + LegendBox + 3 * 4, area.width() / 3);
        // Each entry takes a label height plus 2, with 8 of padding in all. The height stops at
        // the space available, and DrawChart leaves out entries that do not fit.
        const double height =
            std::min(double(entries.size()) * (labelHeight + 2) + 8, std::max(bottom - top, 0.0));
        layout.Legend = QRectF(right - width, top, width, height);
        // The plot ends left of the legend, so this must come before its right edge is used.
        right -= width + Margin;
    }

    // An empty series stands in when there is none, so the code below needs no special case and
    // still yields a plot and a scale.
    const TChartSeries *series = chart.Series.empty() ? nullptr : &chart.Series.front();
    const TChartSeries empty;
    const TChartSeries &s = series ? *series : empty;
    // The value labels need the scale and the scale the plot's length; the widest label of a
    // first scale measures the room the value axis takes.
    const TAxisScale first = SeriesScale(s, 10);
    double valueWidth = 0;
    for (double v : first.Ticks())
        valueWidth =
            std::max(valueWidth, canvas.TextWidth(labelFont, FormatFloat(s.ValueFormat, v)));

    double left = area.left() + Margin;
    // Room below the plot for tick marks and one row of labels: values for bars, point labels for
    // lines.
    bottom -= labelHeight + TickLength + 2;
    if (s.Kind == TChartSeriesKind::HorizontalBar) {
        double labelWidth = 0;
        for (const TChartPoint &p : s.Points)
            labelWidth = std::max(labelWidth, canvas.TextWidth(labelFont, p.Label));
        // Long bar labels get at most a third of the area; the canvas receives that narrower
        // rectangle to draw them in.
        left += std::min(labelWidth, area.width() / 3) + TickLength + 2;
        // room for the mark at the end of the longest bar
        if (s.Marks)
            right -= valueWidth / 2;
        // The plot keeps at least a size of 1 each way, so a very small area does not turn it
        // inside out.
        layout.Plot = QRectF(QPointF(left, top),
                             QPointF(std::max(right, left + 1), std::max(bottom, top + 1)));
        // The final scale, with as many ticks as the real width holds value labels side by side.
        // For lines the height and the label height decide instead.
        layout.Scale = SeriesScale(s, TicksFor(layout.Plot.width(), valueWidth));
    } else {
        left += valueWidth + TickLength + 2;
        layout.Plot = QRectF(QPointF(left, top),
                             QPointF(std::max(right, left + 1), std::max(bottom, top + 1)));
        layout.Scale = SeriesScale(s, TicksFor(layout.Plot.height(), labelHeight));
    }
    return layout;
}

void DrawChart(TChartCanvas &canvas, const QRectF &area, const TChartData &chart)
{
    const TChartLayout layout = LayoutChart(canvas, area, chart);
    const QFont titleFont = canvas.Font(10, true);
    const QFont labelFont = canvas.Font(8, false);
    const double labelHeight = canvas.TextHeight(labelFont);
    const QPen black(Qt::black, 1);
    const QPen grid(QColor(192, 192, 192), 1);
    const QRectF &plot = layout.Plot;

    // Painted first, as the background covers whatever is there.
    canvas.Rect(area, QPen(Qt::NoPen), Qt::white);
    double y = area.top() + Margin;
    for (const QString &line : chart.Title) {
        canvas.Text(QRectF(area.left(), y, area.width(), canvas.TextHeight(titleFont)), line,
                    titleFont, Qt::black, Qt::AlignHCenter);
        y += canvas.TextHeight(titleFont);
    }
    if (!chart.Foot.isEmpty())
        canvas.Text(
            QRectF(plot.left(), area.bottom() - Margin - labelHeight, plot.width(), labelHeight),
            chart.Foot, labelFont, Qt::black, Qt::AlignHCenter);

    const TChartSeries empty;
    const TChartSeries &s = chart.Series.empty() ? empty : chart.Series.front();
    const TAxisScale &scale = layout.Scale;
    const bool bars = s.Kind == TChartSeriesKind::HorizontalBar;

    // value axis: grid lines and their labels
    for (double v : scale.Ticks()) {
        const QString text = FormatFloat(s.ValueFormat, v);
        if (bars) {
            const double x = scale.Map(v, plot.left(), plot.right());
            canvas.Line(QPointF(x, plot.top()), QPointF(x, plot.bottom()), grid);
            canvas.Line(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + TickLength), black);
            const double w = canvas.TextWidth(labelFont, text);
            // The text rectangle is 1 wider on each side than the measured text, because a canvas
            // may clip to it, as TPainterChartCanvas does.
            canvas.Text(QRectF(x - w / 2 - 1, plot.bottom() + TickLength + 1, w + 2, labelHeight),
                        text, labelFont, Qt::black, Qt::AlignHCenter);
        } else {
            // Mapped from bottom to top, since y grows downwards while values grow upwards.
            const double yv = scale.Map(v, plot.bottom(), plot.top());
            canvas.Line(QPointF(plot.left(), yv), QPointF(plot.right(), yv), grid);
            canvas.Line(QPointF(plot.left() - TickLength, yv), QPointF(plot.left(), yv), black);
            canvas.Text(QRectF(area.left(), yv - labelHeight / 2,
                               plot.left() - TickLength - 2 - area.left(), labelHeight),
                        text, labelFont, Qt::black, Qt::AlignRight);
        }
    }

    if (bars) {
        const std::vector<QRectF> rects = BarRects(s, plot, scale);
        // a bar's label and mark are left out where they would overlap the ones above
        double lastBottom = -1e300;
        for (size_t i = 0; i < rects.size(); ++i) {
            const double cy = rects[i].center().y();
            canvas.Rect(rects[i], black, PointColor(s, i));
            // The bar itself is drawn before this test, so only its label, tick and mark are
            // skipped. With labels 12 high and bands of 5, the centers 2.5, 7.5, 12.5 and 17.5
            // keep the first and the fourth label.
            if (cy - labelHeight / 2 < lastBottom)
                continue;
            lastBottom = cy + labelHeight / 2;
            canvas.Text(QRectF(area.left(), cy - labelHeight / 2,
                               plot.left() - TickLength - 2 - area.left(), labelHeight),
                        s.Points[i].Label, labelFont, Qt::black, Qt::AlignRight);
            canvas.Line(QPointF(plot.left() - TickLength, cy), QPointF(plot.left(), cy), black);
            if (s.Marks) {
                const double value = Finite(s.Points[i].Y);
                const QString mark = FormatFloat(s.ValueFormat, value);
                const double w = canvas.TextWidth(labelFont, mark);
                const bool negative = value < 0;
                // The mark goes beyond the free end of the bar: left of a negative one, right of
                // the others.
                const double x = negative ? rects[i].left() - w - 3 : rects[i].right() + 3;
                canvas.Text(QRectF(x, cy - labelHeight / 2, w + 1, labelHeight), mark, labelFont,
                            Qt::black, Qt::AlignLeft);
            }
        }
    } else {
        const std::vector<QPointF> points = LinePoints(s, plot, scale);
        // LinePoints sorts in the same way, so points[i] belongs to sorted[i], not to s.Points[i].
        const std::vector<TChartPoint> sorted = SortedByX(s.Points);
        // the labels under the points, leaving out what would overlap the label before
        double lastRight = -1e300;
        for (size_t i = 0; i < points.size(); ++i) {
            const double w = canvas.TextWidth(labelFont, sorted[i].Label);
            const double x = points[i].x();
            canvas.Line(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + TickLength), black);
            // Labels keep a gap of 4. With labels 40 wide and columns of 30, the first ends at 35,
            // the second would start at 25 and is left out, and the third starts at 55 and is
            // drawn. The tick above is drawn for each point regardless.
            if (x - w / 2 < lastRight + 4)
                continue;
            canvas.Text(QRectF(x - w / 2 - 1, plot.bottom() + TickLength + 1, w + 2, labelHeight),
                        sorted[i].Label, labelFont, Qt::black, Qt::AlignHCenter);
            lastRight = x + w / 2;
        }
        const QPen linePen(s.Color, 2);
        // Starts at the second point, so a single point makes no line.
        for (size_t i = 1; i < points.size(); ++i)
            canvas.Line(points[i - 1], points[i], linePen);
        // Drawn after the lines so that the 6 by 6 squares lie on top of them.
        if (s.Pointer)
            for (size_t i = 0; i < points.size(); ++i)
                canvas.Rect(QRectF(points[i] - QPointF(3, 3), QSizeF(6, 6)), black,
                            PointColor(s, i));
    }
    // the axes over the grid
    canvas.Line(plot.bottomLeft(), plot.bottomRight(), black);
    canvas.Line(plot.topLeft(), plot.bottomLeft(), black);

    const std::vector<TLegendEntry> entries = LegendEntries(chart);
    if (!entries.empty() && !layout.Legend.isEmpty()) {
        canvas.Rect(layout.Legend, black, Qt::white);
        double ly = layout.Legend.top() + 4;
        for (const TLegendEntry &e : entries) {
            // Entries beyond the capped height are dropped as whole rows. Uncapped, all fit: three
            // entries with labels 12 high make a box of 50, and the last text ends at 44.
            if (ly + labelHeight > layout.Legend.bottom())
                break;
            canvas.Rect(QRectF(layout.Legend.left() + 4, ly + (labelHeight - LegendBox) / 2,
                               LegendBox, LegendBox),
                        black, e.Color);
            canvas.Text(QRectF(layout.Legend.left() + 8 + LegendBox, ly,
                               layout.Legend.width() - 12 - LegendBox, labelHeight),
                        e.Text, labelFont, Qt::black, Qt::AlignLeft);
            ly += labelHeight + 2;
        }
    }
}

// ---- on a painter ----------------------------------------------------------------------------

QFont TPainterChartCanvas::Font(double pointSize, bool bold) const
{
    // Qt substitutes another family where this one is not installed; text is measured with the
    // same font object it is drawn with, so the layout still fits.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

double TPainterChartCanvas::TextWidth(const QFont &font, const QString &text) const
{
    // Measured for the painter's own device, as a point size takes up a different number of units
    // at another resolution.
    return QFontMetricsF(font, FPainter.device()).horizontalAdvance(text);
}

double TPainterChartCanvas::TextHeight(const QFont &font) const
{
    return QFontMetricsF(font, FPainter.device()).height();
}

void TPainterChartCanvas::Text(const QRectF &rect, const QString &text, const QFont &font,
                               const QColor &color, Qt::Alignment align)
{
    // The clip and the font must not outlast this text. The clip is intersected, so one already
    // set on the painter still holds.
    FPainter.save();
    FPainter.setFont(font);
    FPainter.setPen(color);
    FPainter.setClipRect(rect, Qt::IntersectClip);
    FPainter.drawText(rect, int(align | Qt::AlignTop | Qt::TextSingleLine), text);
    FPainter.restore();
}

void TPainterChartCanvas::Line(QPointF from, QPointF to, const QPen &pen)
{
    // Pen and brush are not restored, so each drawing method sets the ones it needs.
    FPainter.setPen(pen);
    FPainter.drawLine(from, to);
}

void TPainterChartCanvas::Rect(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    FPainter.setPen(pen);
    // An invalid color, such as a default QColor(), means outline only.
    FPainter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    FPainter.drawRect(rect);
}

void TPainterChartCanvas::Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    FPainter.setPen(pen);
    FPainter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    FPainter.drawEllipse(rect);
}

} // namespace orlex::ui

// ---- the control -----------------------------------------------------------------------------

class TChartWidget : public QWidget {
public:
    // Not owned. It is null until TChart's constructor fills it in, which is why paintEvent checks
    // it.
    TChart *FChart = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!FChart)
            return;
        // The layout follows the widget's current size, so a resize needs no work of its own.
        orlex::ui::TPainterChartCanvas canvas(p);
        orlex::ui::DrawChart(canvas, QRectF(rect()), FChart->FData);
    }
};

TChart::TChart(TComponent *owner) : TWinControl(owner, new TChartWidget)
{
    // The widget is created before TChart is complete, so the link back is set here and not passed
    // to it.
    static_cast<TChartWidget *>(Widget())->FChart = this;
}

void TChart::SetData(orlex::ui::TChartData data)
{
    // Taken by value and moved, so a caller that passes a temporary avoids copying the points.
    FData = std::move(data);
    Refresh();
}

void TChart::Refresh()
{
    // Only schedules a paint, so several changes in a row are usually drawn once.
    Widget()->update();
}
