#include "platform/report/ReportPage.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace orlex::report {

namespace {

// Text is laid out with the font's own glyphs and unhinted advances at the layout size (exact,
// from the font's metrics table), without shaping (the module prints Latin text): the same
// widths on every device, and the drawing only places the glyphs found here. The glyphs and
// advances of the first 256 characters are kept per font, so that the Latin text of a report is
// laid out without asking the font; and the font at the sizes of the devices drawn on is kept too.
struct TTextFont {
    QFont Font;
    QRawFont Raw;
    double Ascent = 0, LineHeight = 0;
    std::array<quint32, 256> Glyph{};
    std::array<double, 256> Advance{};
    std::vector<std::pair<double, QRawFont>> Sized;
    // The advances of the font's metrics table at the layout size, as exact as the font holds
    // them (the same widths a PDF gives its embedded face); without the table, the font
    // engine's.
    QByteArray Hmtx;
    int HMetrics = 0;
    double Scale = 0;

    QList<QPointF> Advances(const QList<quint32> &glyphs) const
    {
        if (HMetrics <= 0)
            return Raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        QList<QPointF> advances;
        advances.reserve(glyphs.size());
        const auto *table = reinterpret_cast<const uchar *>(Hmtx.constData());
        for (quint32 g : glyphs) {
            const size_t at = size_t(std::min<quint32>(g, quint32(HMetrics - 1))) * 4;
            advances.append(QPointF(((table[at] << 8) | table[at + 1]) * Scale, 0));
        }
        return advances;
    }
};

const TTextFont &TextFont(const QFont &font)
{
    // Kept until the process ends: raw fonts must not be freed after the application object.
    static std::vector<std::unique_ptr<TTextFont>> &cache =
        *new std::vector<std::unique_ptr<TTextFont>>;
    static size_t last = 0;
    if (last < cache.size() && cache[last]->Font.isCopyOf(font))
        return *cache[last];
    // The report fonts are copies of the kept ones (ReportFont): found by identity first.
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i]->Font.isCopyOf(font)) {
            last = i;
            return *cache[i];
        }
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i]->Font == font) {
            last = i;
            return *cache[i];
        }
    if (cache.size() >= 64)
        cache.erase(cache.begin());
    auto entry = std::make_unique<TTextFont>();
    entry->Font = font;
    entry->Raw = QRawFont::fromFont(font);
    entry->Raw.setPixelSize(font.pointSizeF() * LayoutDpi / 72.0);
    entry->Ascent = entry->Raw.ascent();
    entry->LineHeight = entry->Raw.ascent() + entry->Raw.descent();
    const QByteArray hhea = entry->Raw.fontTable("hhea");
    entry->Hmtx = entry->Raw.fontTable("hmtx");
    if (hhea.size() >= 36 && entry->Raw.unitsPerEm() > 0) {
        const int metrics = (uchar(hhea[34]) << 8) | uchar(hhea[35]);
        if (metrics > 0 && entry->Hmtx.size() >= qsizetype(metrics) * 4) {
            entry->HMetrics = metrics;
            entry->Scale = entry->Raw.pixelSize() / entry->Raw.unitsPerEm();
        }
    }
    QString latin(256, QChar());
    for (int c = 0; c < 256; ++c)
        latin[c] = QChar(c);
    const QList<quint32> glyphs = entry->Raw.glyphIndexesForString(latin);
    const QList<QPointF> advances = entry->Advances(glyphs);
    for (qsizetype c = 0; c < 256 && c < glyphs.size() && c < advances.size(); ++c) {
        entry->Glyph[size_t(c)] = glyphs[c];
        entry->Advance[size_t(c)] = advances[c].x();
    }
    cache.push_back(std::move(entry));
    last = cache.size() - 1;
    return *cache.back();
}

// The font at the pixel size (a device's), made once.
QRawFont SizedFont(const QFont &font, double pixelSize)
{
    const TTextFont &f = TextFont(font);
    auto &sized = const_cast<TTextFont &>(f).Sized;
    for (const auto &s : sized)
        if (s.first == pixelSize)
            return s.second;
    if (sized.size() >= 8)
        sized.erase(sized.begin());
    QRawFont raw = f.Raw;
    raw.setPixelSize(pixelSize);
    sized.emplace_back(pixelSize, raw);
    return raw;
}

// The glyphs of the text and their positions from the start of the baseline; the width.
double LayOut(const TTextFont &f, const QString &text, QList<quint32> *glyphs,
              QList<QPointF> *positions)
{
    const bool latin =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
    if (latin) {
        if (glyphs)
            glyphs->resize(text.size());
        if (positions)
            positions->resize(text.size());
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const size_t c = text[i].unicode();
            if (glyphs)
                (*glyphs)[i] = f.Glyph[c];
            if (positions)
                (*positions)[i] = QPointF(x, 0);
            x += f.Advance[c];
        }
        return x;
    }
    const QString normal = text.normalized(QString::NormalizationForm_C);
    QList<quint32> indexes = f.Raw.glyphIndexesForString(normal);
    QList<QPointF> advances = f.Advances(indexes);
    double x = 0;
    if (positions) {
        positions->resize(advances.size());
        for (qsizetype i = 0; i < advances.size(); ++i) {
            (*positions)[i] = QPointF(x, 0);
            x += advances[i].x();
        }
    } else {
        for (const QPointF &a : advances)
            x += a.x();
    }
    if (glyphs)
        *glyphs = std::move(indexes);
    return x;
}

void RegisterSubstitutions()
{
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        return true;
    }();
    (void)done;
}

QString PackagedFamily(const QString &family)
{
    const QString f = family.trimmed();
    if (f.isEmpty() || f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return f;
}

} // namespace

QSizeF PaperA4Mm(bool landscape)
{
    return landscape ? QSizeF(297.0, 210.0) : QSizeF(210.0, 297.0);
}

QFont ReportFont(const QString &family, double pointSize, bool bold, bool italic, bool underline,
                 bool strikeOut)
{
    // The fonts asked for so far, by the family as named and the size and styles: a page of
    // hundreds of labels asks for a handful of fonts hundreds of times.
    struct TAsked {
        QString Family;
        double Size;
        unsigned Styles;
        QFont Font;
    };
    static std::vector<TAsked> &asked = *new std::vector<TAsked>;
    const unsigned styles = unsigned(bold) | unsigned(italic) << 1 | unsigned(underline) << 2 |
                            unsigned(strikeOut) << 3;
    for (const TAsked &a : asked)
        if (a.Size == pointSize && a.Styles == styles && a.Family == family)
            return a.Font;
    RegisterSubstitutions();
    QFont font(PackagedFamily(family));
    font.setPointSizeF(pointSize > 0 ? pointSize : 10.0);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // The kept font itself: equal report fonts share one font object, which compares at once.
    const QFont kept = TextFont(font).Font;
    if (asked.size() >= 64)
        asked.erase(asked.begin());
    asked.push_back({family, pointSize, styles, kept});
    return kept;
}

double TextWidth(const QFont &font, const QString &text)
{
    return LayOut(TextFont(font), text, nullptr, nullptr);
}

double TextAscent(const QFont &font)
{
    return TextFont(font).Ascent;
}

double TextLineHeight(const QFont &font)
{
    return TextFont(font).LineHeight;
}

QStringList WrapText(const QFont &font, const QString &text, double width)
{
    QStringList lines;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    for (const QString &paragraph : normal.split(u'\n')) {
        if (TextWidth(font, paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        QString line;
        const QStringList words = paragraph.split(u' ');
        for (qsizetype w = 0; w < words.size(); ++w) {
            const QString candidate = line.isEmpty() && w == 0 ? words[w] : line + u' ' + words[w];
            if (TextWidth(font, candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty() || w > 0) {
                if (!line.isEmpty())
                    lines.append(line);
                line.clear();
            }
            // The word alone: broken inside when it is wider than the line.
            QString word = words[w];
            while (TextWidth(font, word) > width && word.size() > 1) {
                qsizetype n = 1;
                while (n < word.size() && TextWidth(font, word.left(n + 1)) <= width)
                    ++n;
                lines.append(word.left(n));
                word = word.mid(n);
            }
            line = word;
        }
        lines.append(line);
    }
    return lines;
}

// ---- TPreparedPage ---------------------------------------------------------------------------

int TPreparedPage::FontIndex(const QFont &font)
{
    for (size_t i = FFonts.size(); i-- > 0;)
        if (FFonts[i] == font)
            return int(i);
    FFonts.push_back(font);
    return int(FFonts.size() - 1);
}

int TPreparedPage::PenIndex(const QPen &pen)
{
    for (size_t i = 0; i < FPens.size(); ++i)
        if (FPens[i] == pen)
            return int(i);
    FPens.push_back(pen);
    return int(FPens.size() - 1);
}

int TPreparedPage::BrushIndex(const QColor &color)
{
    for (size_t i = 0; i < FBrushes.size(); ++i)
        if (FBrushes[i] == color)
            return int(i);
    FBrushes.push_back(color);
    return int(FBrushes.size() - 1);
}

int TPreparedPage::PictureIndex(const QImage &picture)
{
    for (size_t i = 0; i < FPictures.size(); ++i)
        if (FPictures[i].cacheKey() == picture.cacheKey())
            return int(i);
    FPictures.push_back(picture);
    return int(FPictures.size() - 1);
}

QStringList TPreparedPage::Texts() const
{
    QStringList texts;
    for (const TPageItem &item : FItems)
        if (item.Type == TPageItemKind::Text)
            texts.append(item.Text);
    return texts;
}

// ---- TPageBuilder ----------------------------------------------------------------------------

TPageItem TextItem(const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                   TTextAlign align)
{
    TPageItem item;
    const TTextFont &f = TextFont(font);
    const double width = LayOut(f, text, &item.Glyphs, &item.Positions);
    item.Type = TPageItemKind::Text;
    item.Bounds = rect;
    item.Color = color;
    item.Text = text;
    double x = rect.left();
    if (align == TTextAlign::Right)
        x = rect.right() - width;
    else if (align == TTextAlign::Center)
        x = rect.left() + (rect.width() - width) / 2.0;
    item.Origin = QPointF(x, rect.top() + f.Ascent);
    item.Clip = width > rect.width() + 0.01 || f.LineHeight > rect.height() + 0.01;
    item.ClipRect = rect;
    return item;
}

TPageItem PictureItem(const QRectF &rect, const QImage &picture, bool stretch, bool center)
{
    TPageItem item;
    item.Type = TPageItemKind::Image;
    if (stretch) {
        item.Bounds = rect;
        return item;
    }
    // The picture's own size at the layout resolution.
    const double dpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96;
    const QSizeF size(picture.width() * LayoutDpi / dpiX, picture.height() * LayoutDpi / dpiY);
    QPointF at = rect.topLeft();
    if (center)
        at += QPointF((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
    item.Bounds = QRectF(at, size);
    item.Clip = !rect.contains(item.Bounds);
    item.ClipRect = rect;
    return item;
}

void TPageBuilder::Text(const QRectF &rect, const QString &text, const QFont &font,
                        const QColor &color, TTextAlign align)
{
    if (text.isEmpty())
        return;
    TPageItem item = TextItem(rect, text, font, color, align);
    item.Style = FPage.FontIndex(font);
    FPage.Items().push_back(std::move(item));
}

double TPageBuilder::WrappedText(const QRectF &rect, const QString &text, const QFont &font,
                                 const QColor &color, TTextAlign align)
{
    const double lineHeight = TextLineHeight(font);
    double y = rect.top();
    for (const QString &line : WrapText(font, text, rect.width())) {
        if (y + lineHeight > rect.bottom() + 0.01)
            break;
        Text(QRectF(rect.left(), y, rect.width(), lineHeight), line, font, color, align);
        y += lineHeight;
    }
    return y - rect.top();
}

void TPageBuilder::Line(QPointF from, QPointF to, const QPen &pen)
{
    TPageItem item;
    item.Type = TPageItemKind::Line;
    item.Style = FPage.PenIndex(pen);
    item.Bounds = QRectF(from, to);
    FPage.Items().push_back(std::move(item));
}

void TPageBuilder::Shape(TPageItemKind kind, const QRectF &rect, const QPen &pen,
                         const QColor &fill)
{
    TPageItem item;
    item.Type = kind;
    item.Style = FPage.PenIndex(pen);
    item.Fill = fill.isValid() && fill.alpha() > 0 ? FPage.BrushIndex(fill) : -1;
    item.Bounds = rect;
    FPage.Items().push_back(std::move(item));
}

void TPageBuilder::Rect(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    Shape(TPageItemKind::Rect, rect, pen, fill);
}

void TPageBuilder::FillRect(const QRectF &rect, const QColor &fill)
{
    Shape(TPageItemKind::Rect, rect, QPen(Qt::NoPen), fill);
}

void TPageBuilder::Ellipse(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    Shape(TPageItemKind::Ellipse, rect, pen, fill);
}

void TPageBuilder::RoundRect(const QRectF &rect, const QPen &pen, const QColor &fill)
{
    Shape(TPageItemKind::RoundRect, rect, pen, fill);
}

void TPageBuilder::Picture(const QRectF &rect, const QImage &picture, bool stretch, bool center)
{
    if (picture.isNull())
        return;
    TPageItem item = PictureItem(rect, picture, stretch, center);
    item.Picture = FPage.PictureIndex(picture);
    FPage.Items().push_back(std::move(item));
}

// ---- Drawing ---------------------------------------------------------------------------------

void DrawPage(QPainter &painter, const TPreparedPage &page, double scale, QPointF offset)
{
    painter.save();
    // The page's fonts at the device's size: a font of p points takes p * 96 / 72 * scale
    // device pixels.
    std::vector<QRawFont> fonts;
    fonts.reserve(page.Fonts().size());
    for (const QFont &f : page.Fonts())
        fonts.push_back(SizedFont(f, f.pointSizeF() * LayoutDpi / 72.0 * scale));
    std::vector<QPen> pens;
    pens.reserve(page.Pens().size());
    for (QPen p : page.Pens()) {
        if (p.style() != Qt::NoPen)
            p.setWidthF(std::max(p.widthF(), 0.5) * scale);
        pens.push_back(p);
    }
    // One brush object per fill colour of the page: the painter sees the same brush again and
    // changes no state between shapes of one colour.
    std::vector<QBrush> brushes;
    brushes.reserve(page.Brushes().size());
    for (const QColor &c : page.Brushes())
        brushes.emplace_back(c);
    const QBrush noBrush(Qt::NoBrush);
    auto map = [&](QPointF p) { return offset + p * scale; };
    auto mapRect = [&](const QRectF &r) { return QRectF(map(r.topLeft()), r.size() * scale); };

    // The painter's pen and brush as last set here (-1: not set, or a text colour's pen).
    int painterPen = -1, painterBrush = -2;
    auto usePen = [&](int index) {
        if (painterPen != index) {
            painter.setPen(pens[size_t(index)]);
            painterPen = index;
        }
    };
    auto useBrush = [&](int index) {
        if (painterBrush != index) {
            painter.setBrush(index >= 0 ? brushes[size_t(index)] : noBrush);
            painterBrush = index;
        }
    };

    // Runs of text of one font, colour and baseline are drawn as one glyph run (a line of a
    // listing is one run, not one per column).
    QList<quint32> glyphs;
    QList<QPointF> positions;
    int runFont = -1;
    QColor runColor;
    bool runDecorated = false;
    auto flush = [&] {
        if (glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(fonts[size_t(runFont)]);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        if (runDecorated) {
            const QFont &f = page.Fonts()[size_t(runFont)];
            run.setUnderline(f.underline());
            run.setStrikeOut(f.strikeOut());
        }
        painter.setPen(QPen(runColor));
        painterPen = -1;
        painter.drawGlyphRun(QPointF(0, 0), run);
        glyphs.clear();
        positions.clear();
    };
    // On devices of 600 dots per inch and more (PDF files, printers) a glyph stands on a whole
    // device dot (1/1200 inch in a PDF), as near its place as that allows: the PDF's content
    // stream then holds short whole numbers instead of nine-digit fractions, less to write and
    // to compress, and no error adds up along a line.
    const bool whole = scale * LayoutDpi >= 600;
    auto grid = [whole](double v) { return whole ? std::round(v) : v; };
    auto addRun = [&](const TPageItem &item) {
        const QPointF origin = map(item.Origin);
        const double y = grid(origin.y());
        glyphs.append(item.Glyphs);
        for (const QPointF &p : item.Positions)
            positions.append(QPointF(grid(origin.x() + p.x() * scale), y));
    };
    // Lines of one pen, and rectangles of one pen and fill, that follow each other are drawn in
    // one call (the bars of a bar code, the rules of a grid): the same drawing in one painting
    // operation instead of one per item.
    std::vector<QLineF> lines;
    std::vector<QRectF> rects;
    const std::vector<TPageItem> &items = page.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const TPageItem &item = items[i];
        if (item.Type != TPageItemKind::Text)
            flush();
        switch (item.Type) {
        case TPageItemKind::Text: {
            if (item.Glyphs.isEmpty())
                break;
            const QFont &f = page.Fonts()[size_t(item.Style)];
            const bool decorated = f.underline() || f.strikeOut();
            if (!glyphs.isEmpty() &&
                (item.Style != runFont || item.Color != runColor || item.Clip ||
                 std::abs(grid(map(item.Origin).y()) - positions.front().y()) > 0.01))
                flush();
            runFont = item.Style;
            runColor = item.Color;
            runDecorated = decorated;
            addRun(item);
            if (item.Clip) {
                painter.setClipRect(mapRect(item.ClipRect));
                flush();
                painter.setClipping(false);
            }
            break;
        }
        case TPageItemKind::Line: {
            lines.clear();
            lines.emplace_back(map(item.Bounds.topLeft()), map(item.Bounds.bottomRight()));
            while (i + 1 < items.size() && items[i + 1].Type == TPageItemKind::Line &&
                   items[i + 1].Style == item.Style) {
                ++i;
                lines.emplace_back(map(items[i].Bounds.topLeft()),
                                   map(items[i].Bounds.bottomRight()));
            }
            usePen(item.Style);
            useBrush(-1); // a PDF fills the path of lines with the brush
            painter.drawLines(lines.data(), int(lines.size()));
            break;
        }
        case TPageItemKind::Rect: {
            rects.clear();
            rects.push_back(mapRect(item.Bounds));
            while (i + 1 < items.size() && items[i + 1].Type == TPageItemKind::Rect &&
                   items[i + 1].Style == item.Style && items[i + 1].Fill == item.Fill) {
                ++i;
                rects.push_back(mapRect(items[i].Bounds));
            }
            usePen(item.Style);
            useBrush(item.Fill);
            painter.drawRects(rects.data(), int(rects.size()));
            break;
        }
        case TPageItemKind::Ellipse:
        case TPageItemKind::RoundRect: {
            usePen(item.Style);
            useBrush(item.Fill);
            const QRectF r = mapRect(item.Bounds);
            if (item.Type == TPageItemKind::Ellipse)
                painter.drawEllipse(r);
            else
                painter.drawRoundedRect(r, 25, 25, Qt::RelativeSize);
            break;
        }
        case TPageItemKind::Image: {
            const QImage &picture = page.Pictures()[size_t(item.Picture)];
            if (item.Clip) {
                painter.setClipRect(mapRect(item.ClipRect));
                painter.drawImage(mapRect(item.Bounds), picture);
                painter.setClipping(false);
            } else {
                painter.drawImage(mapRect(item.Bounds), picture);
            }
            break;
        }
        }
    }
    flush();
    painter.restore();
}

QImage RenderPage(const TPreparedPage &page, double dpi, QImage::Format format)
{
    const double scale = dpi / LayoutDpi;
    const QSizeF size = page.SizePixels() * scale;
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), format);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawPage(painter, page, scale);
    painter.end();
    return image;
}

} // namespace orlex::report
