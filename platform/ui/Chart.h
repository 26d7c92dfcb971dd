// Charts drawn on QPainter: a horizontal bar series (one bar per point, its label on the left
// axis, its value on the bottom axis) and a line series (points in ascending x order, equally
// spaced, their labels on the bottom axis, the value on the left axis), with title lines, foot,
// legend and colours. The drawing goes through TChartCanvas, so the same chart is drawn on a
// control (TChart) and on a report page (platform/report/ReportChart.h). The scales and the
// geometry are plain functions.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class TDataSet;

namespace orlex::ui {

enum class TChartSeriesKind { HorizontalBar, Line };

struct TChartPoint {
    QString Label;
    double X = 0; // line series: the order of the points
    double Y = 0; // the value
};

struct ORLEX_PLATFORM_API TChartSeries {
    TChartSeriesKind Kind = TChartSeriesKind::HorizontalBar;
    QString Title;
    QColor Color = QColor(255, 0, 0);
    bool ColorEachPoint = false;   // one palette colour per point; the legend lists the points
    bool Pointer = false;          // line: a marker on every point
    QString ValueFormat = "#,##0"; // the value axis and the marks (FormatFloat)
    bool Marks = true;             // bars: the value printed at the bar's end
    std::vector<TChartPoint> Points;
};

struct ORLEX_PLATFORM_API TChartData {
    QStringList Title; // lines at the top, centred
    QString Foot;      // under the bottom axis, centred
    bool Legend = true;
    std::vector<TChartSeries> Series;
};

// The points of the data set's rows, from the first row to the last: the label from labelField,
// the value from valueField and the order from xField (none: the row's number); a null value
// is 0. The data set is left on the row it was on, its controls not told of the moves.
ORLEX_PLATFORM_API std::vector<TChartPoint> PointsOf(TDataSet *data, const QString &labelField,
                                                     const QString &valueField,
                                                     const QString &xField = QString());

// The colour of the n-th point when every point has its own.
ORLEX_PLATFORM_API QColor ChartPaletteColor(int index);

// A value axis: from Min to Max by Step; Max - Min is a whole number of steps.
struct ORLEX_PLATFORM_API TAxisScale {
    double Min = 0;
    double Max = 1;
    double Step = 1;
    std::vector<double> Ticks() const;
    // Where the value lies between from (Min) and to (Max).
    double Map(double value, double from, double to) const;
};

// A scale that holds lo..hi and zero, with at most maxTicks steps of 1, 2 or 5 times a power of
// ten (whole steps only when wholeSteps: a format without decimals). lo == hi gets one step.
ORLEX_PLATFORM_API TAxisScale NiceScale(double lo, double hi, int maxTicks, bool wholeSteps);
// The scale of a series' values (an empty series: 0 to 1).
ORLEX_PLATFORM_API TAxisScale SeriesScale(const TChartSeries &series, int maxTicks);

// The points in ascending X; equal X keep their order.
ORLEX_PLATFORM_API std::vector<TChartPoint> SortedByX(const std::vector<TChartPoint> &points);
// The bars of a horizontal bar series in the plot: the first point on top, each in its band of
// plot height / points, 70% of the band high, from the value zero to the value.
ORLEX_PLATFORM_API std::vector<QRectF> BarRects(const TChartSeries &series, const QRectF &plot,
                                                const TAxisScale &scale);
// The points of a line series in the plot, in ascending X, each in the middle of its column.
ORLEX_PLATFORM_API std::vector<QPointF> LinePoints(const TChartSeries &series, const QRectF &plot,
                                                   const TAxisScale &scale);

// Where a chart is drawn: measures and drawings in the canvas's own units.
class ORLEX_PLATFORM_API TChartCanvas {
public:
    virtual ~TChartCanvas() = default;
    virtual QFont Font(double pointSize, bool bold) const = 0;
    virtual double TextWidth(const QFont &font, const QString &text) const = 0;
    virtual double TextHeight(const QFont &font) const = 0;
    // One line in the rectangle, at its top; Qt::AlignLeft, AlignRight or AlignHCenter.
    virtual void Text(const QRectF &rect, const QString &text, const QFont &font,
                      const QColor &color, Qt::Alignment align) = 0;
    virtual void Line(QPointF from, QPointF to, const QPen &pen) = 0;
    // fill invalid: not filled.
    virtual void Rect(const QRectF &rect, const QPen &pen, const QColor &fill) = 0;
    virtual void Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill) = 0;
};

// A canvas on a painter (its device's pixels).
class ORLEX_PLATFORM_API TPainterChartCanvas : public TChartCanvas {
public:
    explicit TPainterChartCanvas(QPainter &painter) : FPainter(painter) {}
    QFont Font(double pointSize, bool bold) const override;
    double TextWidth(const QFont &font, const QString &text) const override;
    double TextHeight(const QFont &font) const override;
    void Text(const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment align) override;
    void Line(QPointF from, QPointF to, const QPen &pen) override;
    void Rect(const QRectF &rect, const QPen &pen, const QColor &fill) override;
    void Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill) override;

private:
    QPainter &FPainter;
};

// Where the parts of a chart go in the area (what DrawChart uses; for tests).
struct ORLEX_PLATFORM_API TChartLayout {
    QRectF Plot;   // inside the axes
    QRectF Legend; // empty without a legend
    TAxisScale Scale;
    double TitleBottom = 0;
};
ORLEX_PLATFORM_API TChartLayout LayoutChart(const TChartCanvas &canvas, const QRectF &area,
                                            const TChartData &chart);
// The chart drawn in the area on a white ground. Only the first series is drawn.
ORLEX_PLATFORM_API void DrawChart(TChartCanvas &canvas, const QRectF &area,
                                  const TChartData &chart);

} // namespace orlex::ui

// A chart control: draws its data filling its client area.
class ORLEX_PLATFORM_API TChart : public TWinControl {
    ORLEX_CLASS(TChart)
public:
    explicit TChart(TComponent *owner);
    orlex::ui::TChartData &Data() { return FData; }
    const orlex::ui::TChartData &Data() const { return FData; }
    void SetData(orlex::ui::TChartData data);
    // Draws again after Data() was changed in place.
    void Refresh();

private:
    orlex::ui::TChartData FData;
    friend class TChartWidget;
};
