// Charts on report pages: the chart of platform/ui/Chart.h drawn with the page's own items
// (text runs, lines, rectangles), so a PDF keeps its labels as text; and the printable TQRChart
// that a band prints.
#pragma once

#include "platform/report/QuickRpt.h"
#include "platform/report/ReportPage.h"
#include "platform/ui/Chart.h"

namespace orlex::report {

// A chart canvas that adds to a page, in layout pixels, with the report fonts.
class ORLEX_PLATFORM_API TPageChartCanvas : public orlex::ui::TChartCanvas {
public:
    explicit TPageChartCanvas(TPageBuilder &builder) : FBuilder(builder) {}
    QFont Font(double pointSize, bool bold) const override;
    double TextWidth(const QFont &font, const QString &text) const override;
    double TextHeight(const QFont &font) const override;
    void Text(const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment align) override;
    void Line(QPointF from, QPointF to, const QPen &pen) override;
    void Rect(const QRectF &rect, const QPen &pen, const QColor &fill) override;
    void Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill) override;

private:
    TPageBuilder &FBuilder;
};

// The chart drawn on the page in the rectangle (layout pixels).
ORLEX_PLATFORM_API void DrawChart(TPageBuilder &builder, const QRectF &rect,
                                  const orlex::ui::TChartData &chart);
// A page of A4 paper (landscape unless asked otherwise) with the chart filling it inside
// margins of 10 mm: what a chart window prints.
ORLEX_PLATFORM_API TPreparedPage ChartPage(const orlex::ui::TChartData &chart,
                                           bool landscape = true);

} // namespace orlex::report

// A chart printed in its rectangle of the band, from the data it holds when the band prints
// (set it in the band's BeforePrint).
class ORLEX_PLATFORM_API TQRChart : public TQRPrintable {
    ORLEX_CLASS(TQRChart)
public:
    explicit TQRChart(TComponent *owner);
    orlex::ui::TChartData &Data() { return FData; }
    const orlex::ui::TChartData &Data() const { return FData; }
    void SetData(orlex::ui::TChartData data) { FData = std::move(data); }

private:
    orlex::ui::TChartData FData;
};
