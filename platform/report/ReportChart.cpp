/*
 * Lets the shared chart code draw on report pages. DrawChart wraps a page builder in a canvas
 * whose text, line and shape calls go on to that builder, and ChartPage uses it to fill one A4
 * page.
 */
#include "platform/report/ReportChart.h"

namespace orlex::report {

QFont TPageChartCanvas::Font(double pointSize, bool bold) const
{
    return ReportFont(QStringLiteral("Arial"), pointSize, bold);
}

double TPageChartCanvas::TextWidth(const QFont &font, const QString &text) const
{
    // The qualified name reaches the namespace function; a plain TextWidth would find this member
    // first and call itself without end.
    return orlex::report::TextWidth(font, text);
}

double TPageChartCanvas::TextHeight(const QFont &font) const
{
    return TextLineHeight(font);
}

void TPageChartCanvas::Text(const QRectF &rect, const QString &text, const QFont &font,
                            const QColor &color, Qt::Alignment align)
{
    // Right wins over centre when both flags are set; left, justified and purely vertical
    // alignments become Left.
    const TTextAlign a = (align & Qt::AlignRight)     ? TTextAlign::Right
                         : (align & Qt::AlignHCenter) ? TTextAlign::Center
                                                      : TTextAlign::Left;
    FBuilder.Text(rect, text, font, color, a);
}

void TPageChartCanvas::Line(QPointF from, QPointF to, const QPen &pen)
{
    FBuilder.Line(from, to, pen);
}

void TPageChartCanvas::Rect(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    FBuilder.Rect(rect, pen, fill);
}

void TPageChartCanvas::Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    FBuilder.Ellipse(rect, pen, fill);
}

void DrawChart(TPageBuilder &builder, const QRectF &rect, const orlex::ui::TChartData &chart)
{
    TPageChartCanvas canvas(builder);
    orlex::ui::DrawChart(canvas, rect, chart);
}

TPreparedPage ChartPage(const orlex::ui::TChartData &chart, bool landscape)
{
    TPreparedPage page(PaperA4Mm(landscape));
    TPageBuilder builder(page);
    // 10 mm on each side, so portrait A4, 210 by 297 mm, leaves the chart 190 by 277 mm.
    const double margin = MmToPixels(10);
    const QSizeF size = page.SizePixels();
    DrawChart(builder,
              QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin), chart);
    return page;
}

} // namespace orlex::report

TQRChart::TQRChart(TComponent *owner) : TQRPrintable(owner) {}
