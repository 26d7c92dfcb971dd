// Prepared report pages: the device-independent drawing of one page (text runs, lines,
// rectangles, ellipses, pictures) in layout pixels at 96 dpi, the units of the report layouts,
// and the painter that draws such a page onto any QPainter (PDF, printer, preview, picture).
// A fixed-geometry page (the boleto) is built here directly with TPageBuilder; band reports
// produce the same pages.
#pragma once

#include "platform/rtl/Export.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace orlex::report {

// Layout units: pixels at 96 dots per inch; 718 pixels are 190 mm.
constexpr double LayoutDpi = 96.0;
inline double MmToPixels(double mm)
{
    return mm * LayoutDpi / 25.4;
}
inline double PixelsToMm(double pixels)
{
    return pixels * 25.4 / LayoutDpi;
}

// The paper of a page in millimetres.
ORLEX_PLATFORM_API QSizeF PaperA4Mm(bool landscape = false);

// The font a report names, with the families of the layouts mapped to the packaged ones of the
// same metrics (Arial -> Liberation Sans, Courier New -> Liberation Mono, Times New Roman ->
// Liberation Serif). Size in points; hinting off, so widths scale with the resolution.
ORLEX_PLATFORM_API QFont ReportFont(const QString &family, double pointSize, bool bold = false,
                                    bool italic = false, bool underline = false,
                                    bool strikeOut = false);
// Text measures in layout pixels, the same on every output device.
ORLEX_PLATFORM_API double TextWidth(const QFont &font, const QString &text);
ORLEX_PLATFORM_API double TextAscent(const QFont &font);
ORLEX_PLATFORM_API double TextLineHeight(const QFont &font);
// The text broken into the lines that fit the width: at line breaks, then at blanks; a word
// longer than the width is broken inside. An empty text is one empty line.
ORLEX_PLATFORM_API QStringList WrapText(const QFont &font, const QString &text, double width);

// Horizontal placement of a text run inside its rectangle.
enum class TTextAlign { Left, Right, Center };

enum class TPageItemKind : unsigned char { Text, Line, Rect, Ellipse, RoundRect, Image };

// One drawing of a page. Geometry in layout pixels from the paper's top left corner.
struct ORLEX_PLATFORM_API TPageItem {
    TPageItemKind Type = TPageItemKind::Text;
    bool Clip = false; // text or picture clipped to ClipRect
    int Style = 0;     // text: index of the page's fonts; lines and shapes: index of its pens
    int Fill = -1;     // shapes: index of the page's brushes (-1: none)
    QRectF Bounds;     // the item's rectangle (a line: from top left to bottom right)
    QRectF ClipRect;   // where a clipped item may draw
    QPointF Origin;    // text: the start of the baseline
    QColor Color;      // text colour
    QString Text;      // one line of text
    int Picture = -1;  // index of the page's pictures
    // Text: the glyphs of the font and their positions from Origin, in layout pixels (the text
    // is laid out once, when the page is made; drawing only places the glyphs).
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
};

// A prepared page. Fonts, pens, brushes and pictures are kept once per page and shared by its
// items (a logo on every page is one picture shared between pages, not a copy per page).
class ORLEX_PLATFORM_API TPreparedPage {
public:
    TPreparedPage() = default;
    explicit TPreparedPage(QSizeF paperMm) : FPaperMm(paperMm) {}

    QSizeF PaperMm() const { return FPaperMm; }
    void SetPaperMm(QSizeF paperMm) { FPaperMm = paperMm; }
    QSizeF SizePixels() const
    {
        return {MmToPixels(FPaperMm.width()), MmToPixels(FPaperMm.height())};
    }
    bool Landscape() const { return FPaperMm.width() > FPaperMm.height(); }

    const std::vector<TPageItem> &Items() const { return FItems; }
    std::vector<TPageItem> &Items() { return FItems; }
    const std::vector<QFont> &Fonts() const { return FFonts; }
    const std::vector<QPen> &Pens() const { return FPens; }
    const std::vector<QColor> &Brushes() const { return FBrushes; }
    const std::vector<QImage> &Pictures() const { return FPictures; }

    int FontIndex(const QFont &font);
    int PenIndex(const QPen &pen);
    int BrushIndex(const QColor &color);
    int PictureIndex(const QImage &picture);

    // Every text of the page, one line per text item in drawing order (for tests and search).
    QStringList Texts() const;

private:
    QSizeF FPaperMm = PaperA4Mm();
    std::vector<TPageItem> FItems;
    std::vector<QFont> FFonts;
    std::vector<QPen> FPens;
    std::vector<QColor> FBrushes;
    std::vector<QImage> FPictures;
};

// A text run of one line in the rectangle, placed by the alignment at its top and clipped to it
// when it does not fit; and a picture stretched to the rectangle or at its own size (at 96 dpi)
// centred or at the top left corner, clipped to it. Their page indexes are left to the caller.
ORLEX_PLATFORM_API TPageItem TextItem(const QRectF &rect, const QString &text, const QFont &font,
                                      const QColor &color, TTextAlign align);
ORLEX_PLATFORM_API TPageItem PictureItem(const QRectF &rect, const QImage &picture, bool stretch,
                                         bool center);

// Adds drawings to a page in layout pixels; what a fixed-geometry page calls.
class ORLEX_PLATFORM_API TPageBuilder {
public:
    explicit TPageBuilder(TPreparedPage &page) : FPage(page) {}

    // One line of text in the rectangle, placed by the alignment at the top of the rectangle;
    // clipped to it when it does not fit.
    void Text(const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color = Qt::black, TTextAlign align = TTextAlign::Left);
    // Text broken into the lines that fit the rectangle's width, one under the other; lines
    // below the rectangle are left out. Returns the height the lines take.
    double WrappedText(const QRectF &rect, const QString &text, const QFont &font,
                       const QColor &color = Qt::black, TTextAlign align = TTextAlign::Left);
    void Line(QPointF from, QPointF to, const QPen &pen);
    void Rect(const QRectF &rect, const QPen &pen, const QColor &fill = QColor());
    void FillRect(const QRectF &rect, const QColor &fill);
    void Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill = QColor());
    void RoundRect(const QRectF &rect, const QPen &pen, const QColor &fill = QColor());
    // The picture stretched to the rectangle, or at its own size (at 96 dpi) centred or at the
    // top left corner, clipped to the rectangle.
    void Picture(const QRectF &rect, const QImage &picture, bool stretch = true,
                 bool center = false);

    TPreparedPage &Page() { return FPage; }

private:
    void Shape(TPageItemKind kind, const QRectF &rect, const QPen &pen, const QColor &fill);
    TPreparedPage &FPage;
};

// Draws the page onto the painter: layout pixel (x, y) lands on device point
// offset + (x, y) * scale. Fonts are sized for the painter's device, so the drawing is the
// same at any resolution. The painter's state is restored afterwards.
ORLEX_PLATFORM_API void DrawPage(QPainter &painter, const TPreparedPage &page, double scale,
                                 QPointF offset = QPointF());
// The page as a picture at the resolution (white paper).
ORLEX_PLATFORM_API QImage RenderPage(const TPreparedPage &page, double dpi,
                                     QImage::Format format = QImage::Format_RGB32);

} // namespace orlex::report
