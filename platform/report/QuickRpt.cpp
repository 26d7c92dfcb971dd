/*
 * Runs a banded report: it walks the rows of a dataset or of a handler, lays out bands and their
 * printables, and hands finished pages one at a time to a sink. A layout loader fills the
 * components through SetProperty, which tries a class's own names and then its base's; references
 * between components wait until the layout is complete. ProducePages calls Run, which drives a
 * TReportRun: Rows and Row choose the bands, PrintBand fires their events, Layout turns printables
 * into items, and Body and Place put them on the page. Preparing, printing, previewing and PDF
 * export start from TQuickRep. Page and row counters live in TQuickRep, so system values read them
 * while a band is laid out.
 */
#include "platform/report/QuickRpt.h"

#include "platform/report/ReportChart.h"
#include "platform/report/Viewer.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <typeinfo>

using orlex::ui::Is;
using orlex::ui::TLoadContext;
using orlex::ui::ToBool;
using orlex::ui::ToEnum;
using orlex::ui::ToInt;
using orlex::ui::ToText;

namespace orlex::report {

namespace {

// Text may use a comma as the decimal mark, which is turned into a point before parsing: "12,5"
// gives 12.5. Thousands marks are not understood: "1.234,5" becomes "1.234.5" and raises
// EConvertError, as do empty text and variants that do not convert.
double ToDouble(const QVariant &value)
{
    bool ok = false;
    const double v = value.typeId() == QMetaType::QString
                         ? value.toString().trimmed().replace(u',', u'.').toDouble(&ok)
                         : value.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a number").arg(value.toString()));
    return v;
}

TColor ToColor(const QVariant &value)
{
    return value.typeId() == QMetaType::QColor ? QColorToColor(value.value<QColor>())
                                               : StringToColor(ToText(value));
}

// Shared by printables and bands, which both own a TQRFrame. False means the name is no frame
// property, so the caller goes on to its base class.
bool FrameProperty(TQRFrame &frame, const QString &name, const QVariant &value)
{
    if (Is(name, "Frame.DrawTop"))
        frame.DrawTop = ToBool(value);
    else if (Is(name, "Frame.DrawBottom"))
        frame.DrawBottom = ToBool(value);
    else if (Is(name, "Frame.DrawLeft"))
        frame.DrawLeft = ToBool(value);
    else if (Is(name, "Frame.DrawRight"))
        frame.DrawRight = ToBool(value);
    else if (Is(name, "Frame.Color"))
        frame.Color = ToColor(value);
    else if (Is(name, "Frame.Width"))
        frame.Width = ToInt(value);
    else
        return false;
    return true;
}

// A reference to another component of the layout, resolved once every component exists.
template <class T, class Set>
void Reference(TLoadContext *ctx, const QString &property, const QVariant &value, Set set)
{
    // An empty name clears the reference at once and needs no loading context, so a property can
    // be reset outside a layout.
    const QString name = ToText(value).trimmed();
    if (name.isEmpty()) {
        set(nullptr);
        return;
    }
    if (!ctx)
        throw Exception(QStringLiteral("%1 names a component only in a layout").arg(property));
    // The named component may stand later in the layout, so the lookup and the type check wait in
    // the context's queue. The place in the layout is copied now, so an error raised later still
    // tells where the reference was written. The setter usually holds the component itself, which
    // must live until the queue has run.
    ctx->Defer([ctx, name, property, set, where = ctx->Where] {
        TComponent *c = ctx->Require(name, property);
        T *typed = dynamic_cast<T *>(c);
        if (!typed)
            throw Exception(QStringLiteral("%1: %2 names %3, which is a %4")
                                .arg(where, property, name, c->ClassName()));
        set(typed);
    });
}

// The handler is made on first use, so it can be set or read by code that runs during program
// start, whatever the order of static objects.
TPreviewHandler &PreviewHandler()
{
    static TPreviewHandler handler;
    return handler;
}

} // namespace

// Hands back the handler that was in place, so a caller can put it back later. An empty handler
// brings back DefaultPreview, since Preview tests for one before calling it.
TPreviewHandler SetPreviewHandler(TPreviewHandler handler)
{
    TPreviewHandler previous = std::move(PreviewHandler());
    PreviewHandler() = std::move(handler);
    return previous;
}

// Runs both when the library is loaded and in each TQuickRep constructor; the flag makes every
// call after the first do nothing. A new report component that layouts may name has to be added to
// this list.
void RegisterReportClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    orlex::ui::RegisterComponentClass<TQuickRep>();
    orlex::ui::RegisterComponentClass<TQRBand>();
    orlex::ui::RegisterComponentClass<TQRChildBand>();
    orlex::ui::RegisterComponentClass<TQRGroup>();
    orlex::ui::RegisterComponentClass<TQRSubDetail>();
    orlex::ui::RegisterComponentClass<TQRLabel>();
    orlex::ui::RegisterComponentClass<TQRDBText>();
    orlex::ui::RegisterComponentClass<TQRSysData>();
    orlex::ui::RegisterComponentClass<TQRMemo>();
    orlex::ui::RegisterComponentClass<TQRShape>();
    orlex::ui::RegisterComponentClass<TQRImage>();
    orlex::ui::RegisterComponentClass<TQRDrawing>();
    orlex::ui::RegisterComponentClass<TQRDBImage>();
    orlex::ui::RegisterComponentClass<TQRChart>();
    orlex::ui::RegisterComponentClass<TppViewer>();
}

namespace {
// Layouts may name the report classes as soon as this library is part of the program.
const bool Registered = (RegisterReportClasses(), true);
} // namespace

} // namespace orlex::report

// ---- TQRPage ---------------------------------------------------------------------------------

void TQRPage::SetPaperSize(TQRPaperSize size)
{
    // A named size overwrites width and length, while Custom keeps what they hold. SetWidth and
    // SetLength switch to Custom, so order matters: width 100 followed by A4 ends as 210 x 297 mm,
    // and A4 followed by width 100 ends as a Custom page of 100 x 297 mm.
    FPaperSize = size;
    switch (size) {
    case TQRPaperSize::A4:
        FWidth = 210.0;
        FLength = 297.0;
        break;
    case TQRPaperSize::Letter:
        FWidth = 215.9;
        FLength = 279.4;
        break;
    case TQRPaperSize::Legal:
        FWidth = 215.9;
        FLength = 355.6;
        break;
    case TQRPaperSize::Custom:
        break;
    }
}

void TQRPage::SetWidth(double mm)
{
    FWidth = mm;
    FPaperSize = TQRPaperSize::Custom;
}

void TQRPage::SetLength(double mm)
{
    FLength = mm;
    FPaperSize = TQRPaperSize::Custom;
}

// FWidth and FLength stay as given, and the swap for landscape is made only when the size is read.
// A4 gives 210 x 297 mm upright and 297 x 210 mm in landscape, so changing the orientation twice
// loses nothing.
QSizeF TQRPage::PaperMm() const
{
    return FOrientation == poLandscape ? QSizeF(FLength, FWidth) : QSizeF(FWidth, FLength);
}

// The printable width in pixels, after the orientation is applied. With side margins of 10 mm, A4
// gives the pixels of 190 mm upright and of 277 mm in landscape.
double TQRPage::BandWidth() const
{
    return orlex::report::MmToPixels(PaperMm().width() - FLeft - FRight);
}

// ---- TQRComponent ----------------------------------------------------------------------------

bool TQRComponent::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // End of the SetProperty chain for the report's components: a name that no derived class took
    // arrives here, and false tells the caller that it is unknown.
    if (Is(name, "Tag")) {
        SetTag(ToInt(value));
        return true;
    }
    // The report's events are named BeforePrint and AfterPrint, not On...: bound here.
    if (ctx &&
        (name.startsWith(QLatin1String("Before")) || name.startsWith(QLatin1String("After"))))
        return BindEvent(
            name, orlex::ui::THandlerRef(ctx->Form(), Name(), name, ToText(value).trimmed()));
    return false;
}

// The base has no events. Derived classes match the name, connect the handler and return true;
// false means there is no such event.
bool TQRComponent::BindEvent(const QString &, const orlex::ui::THandlerRef &)
{
    return false;
}

// ---- TQRPrintable ----------------------------------------------------------------------------

TQRPrintable::TQRPrintable(TComponent *owner) : TQRComponent(owner)
{
    // Every printable starts from one shared font object (kept to the end of the process, as
    // the report fonts are): a page of hundreds of labels makes it once, not once a label.
    static const QFont &standard =
        *new QFont(orlex::report::ReportFont(QStringLiteral("Arial"), 10));
    FFont.Assign(standard);
}

TQRPrintable::~TQRPrintable()
{
    // Leaves the band's list, so the band never walks over a printable that is gone. A band that
    // dies first has already cleared FParent, which makes this call do nothing.
    SetParent(nullptr);
}

// The one place that keeps FParent and the band's list in step: a printable is in the list of the
// band it points to and in no other. It joins at the end of the list, and since Layout walks the
// list in order, the last one prints on top.
void TQRPrintable::SetParent(TQRCustomBand *band)
{
    if (band == FParent)
        return;
    if (FParent) {
        // A printable is once in its band's list; looked for from the end, where the last
        // made (the first freed) stands.
        auto &list = FParent->FPrintables;
        // The search runs on reverse iterators while erase wants a forward one; stepping once and
        // taking the base gives the forward iterator to the same element.
        if (auto it = std::find(list.rbegin(), list.rend(), this); it != list.rend())
            list.erase(std::next(it).base());
    }
    FParent = band;
    if (FParent)
        FParent->FPrintables.push_back(this);
}

TQuickRep *TQRPrintable::ParentReport() const
{
    return FParent ? FParent->ParentReport() : nullptr;
}

void TQRPrintable::SetBounds(double left, double top, double width, double height)
{
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
}

// Leaving the band and joining it again moves the printable to the end of the list, where it is
// laid out last and so covers the others.
void TQRPrintable::BringToFront()
{
    if (!FParent)
        return;
    TQRCustomBand *band = FParent;
    SetParent(nullptr);
    SetParent(band);
}

// Moves the printable to the start of the list, so it is laid out first and the others print over
// it. The parent does not change.
void TQRPrintable::SendToBack()
{
    if (!FParent)
        return;
    auto &list = FParent->FPrintables;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
}

// Keeps the report font made from the last screen font and makes it anew only when that font
// differs, since this is asked at each layout of a text. FFontKept covers the first call, when
// FFontFrom holds no font that was really used. A font sized in pixels has no positive point size
// and falls back to 10 points.
QFont TQRPrintable::ReportFont() const
{
    const QFont &f = FFont.Font();
    if (!FFontKept || !(FFontFrom == f)) {
        FFontMade = orlex::report::ReportFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 10,
                                              f.bold(), f.italic(), f.underline(), f.strikeOut());
        FFontFrom = f;
        FFontKept = true;
    }
    return FFontMade;
}

bool TQRPrintable::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // Takes position and size together from one whole-number rectangle; the four single properties
    // below also accept fractions.
    if (Is(name, "geometry")) {
        const QRect r = value.toRect();
        SetBounds(r.x(), r.y(), r.width(), r.height());
    } else if (Is(name, "Left"))
        FLeft = orlex::report::ToDouble(value);
    else if (Is(name, "Top"))
        FTop = orlex::report::ToDouble(value);
    else if (Is(name, "Width"))
        FWidth = orlex::report::ToDouble(value);
    else if (Is(name, "Height"))
        FHeight = orlex::report::ToDouble(value);
    else if (Is(name, "Enabled"))
        FEnabled = ToBool(value);
    else if (Is(name, "Font") && value.typeId() == QMetaType::QFont)
        FFont.Assign(value.value<QFont>());
    else if (Is(name, "Font.Name"))
        FFont.SetName(ToText(value));
    else if (Is(name, "Font.Size"))
        FFont.SetSize(ToInt(value));
    else if (Is(name, "Font.Color"))
        FFont.SetColor(orlex::report::ToColor(value));
    else if (Is(name, "Font.Style")) {
        // A set such as "[fsBold, fsItalic]" is split at brackets, commas, bars and blanks, and
        // each name sets the bit of its place in the list: bold 1 and italic 2 give 3. An empty
        // set gives 0 and so clears all styles.
        TFontStyles styles = 0;
        for (const QString &s : ToText(value).split(
                 QRegularExpression(QStringLiteral("[\\s,|\\[\\]]+")), Qt::SkipEmptyParts))
            styles |= 1u << ToEnum(s, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
        FFont.SetStyle(styles);
    } else if (Is(name, "Alignment"))
        FAlignment = TAlignment(ToEnum(value, {"taLeftJustify", "taRightJustify", "taCenter"}));
    else if (Is(name, "AlignToBand"))
        FAlignToBand = ToBool(value);
    else if (Is(name, "AutoSize"))
        FAutoSize = ToBool(value);
    else if (Is(name, "AutoStretch"))
        FAutoStretch = ToBool(value);
    else if (Is(name, "WordWrap"))
        FWordWrap = ToBool(value);
    else if (Is(name, "Transparent"))
        FTransparent = ToBool(value);
    else if (Is(name, "Color"))
        FColor = orlex::report::ToColor(value);
    else if (orlex::report::FrameProperty(FFrame, name, value))
        return true;
    else
        return TQRComponent::SetProperty(name, value, ctx);
    return true;
}

// Only a band can hold printables; a parent of another kind is ignored and the present band stays.
void TQRPrintable::SetParentComponent(TComponent *parent)
{
    if (auto *band = dynamic_cast<TQRCustomBand *>(parent))
        SetParent(band);
}

// ---- Labels ----------------------------------------------------------------------------------

QString TQRCustomLabel::PrintText() const
{
    QString text = Value();
    if (OnPrint)
        OnPrint(const_cast<TQRCustomLabel *>(this), text);
    return text;
}

bool TQRCustomLabel::BindEvent(const QString &name, const orlex::ui::THandlerRef &handler)
{
    if (Is(name, "OnPrint")) {
        handler.To(OnPrint);
        return true;
    }
    return TQRPrintable::BindEvent(name, handler);
}

TQRLabel::TQRLabel(TComponent *owner) : TQRCustomLabel(owner) {}

bool TQRLabel::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Caption") || Is(name, "text")) {
        FCaption = ToText(value);
        return true;
    }
    return TQRCustomLabel::SetProperty(name, value, ctx);
}

TQRDBText::TQRDBText(TComponent *owner) : TQRCustomLabel(owner) {}

void TQRDBText::Notification(TComponent *component, TOperation operation)
{
    // When a component is being removed, the reference to the dataset is told, so that the label
    // does not go on reading one that is gone. TQRDBImage, TQRGroup, TQRSubDetail and TQuickRep
    // pass the news on to their references in the same way.
    TQRCustomLabel::Notification(component, operation);
    FDataSet.Removed(component, operation);
}

// The mask counts only for numeric and date fields; on other types it is passed over. Null gives
// empty text before the mask is looked at, so a null number prints nothing where a zero prints as
// the mask shapes it.
QString TQRDBText::FieldText(const TField *field, const QString &mask)
{
    if (!field || field->IsNull())
        return QString();
    if (!mask.isEmpty() && orlex::db::IsNumericType(field->DataType()))
        return FormatFloat(mask, field->AsFloat());
    if (!mask.isEmpty() && orlex::db::IsDateType(field->DataType()))
        return FormatDateTime(mask, field->AsDateTime());
    if (field->DataType() == ftMemo)
        return field->AsString();
    return field->DisplayText();
}

// A missing or closed dataset, or a field name that is not found, prints as empty text and does
// not stop the report.
QString TQRDBText::Value() const
{
    if (!FDataSet || !FDataSet->Active())
        return QString();
    return FieldText(FDataSet->FindField(FDataField), FMask);
}

bool TQRDBText::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "DataSet"))
        orlex::report::Reference<TDataSet>(ctx, name, value,
                                           [this](TDataSet *d) { SetDataSet(d); });
    else if (Is(name, "DataField"))
        FDataField = ToText(value);
    else if (Is(name, "Mask"))
        FMask = ToText(value);
    else
        return TQRCustomLabel::SetProperty(name, value, ctx);
    return true;
}

TQRSysData::TQRSysData(TComponent *owner) : TQRCustomLabel(owner) {}

QString TQRSysData::Value() const
{
    // ProducePages sets the issue moment once for the whole report, so the date and time agree on
    // all pages even when the run takes long or makes two passes. Without a report, or before one
    // has run, the present moment is used.
    const TQuickRep *report = ParentReport();
    const TDateTime moment = report && report->IssueMoment() != 0 ? report->IssueMoment() : Now();
    QString value;
    switch (FData) {
    case qrsTime:
        value = TimeToStr(moment);
        break;
    case qrsDate:
        value = DateToStr(moment);
        break;
    case qrsDateTime:
        value = DateToStr(moment) + u' ' + TimeToStr(moment);
        break;
    case qrsPageNumber:
        value = QString::number(report ? report->PageNumber() : 0);
        break;
    // The count is 0 while the first pass counts the pages and holds the total in the second.
    case qrsPageCount:
        value = QString::number(report ? report->PageCount() : 0);
        break;
    case qrsReportTitle:
        value = report ? report->ReportTitle() : QString();
        break;
    case qrsDetailCount:
        value = QString::number(report ? report->DetailCount() : 0);
        break;
    case qrsDetailNo:
        value = QString::number(report ? report->DetailNumber() : 0);
        break;
    }
    // Text is put in front of the value with nothing between them: "Page " on the third page gives
    // "Page 3".
    return FText + value;
}

bool TQRSysData::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // The names follow the order of TQRSysDataType, where qrsPageCount comes last and not beside
    // qrsPageNumber; sorting them would make layouts show the wrong value.
    if (Is(name, "Data"))
        FData = TQRSysDataType(
            ToEnum(value, {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
                           "qrsDetailCount", "qrsDetailNo", "qrsPageCount"}));
    else if (Is(name, "Text"))
        FText = ToText(value);
    else
        return TQRCustomLabel::SetProperty(name, value, ctx);
    return true;
}

TQRMemo::TQRMemo(TComponent *owner) : TQRCustomLabel(owner)
{
    SetWordWrap(true);
}

// The lines are joined with line breaks, which AddText keeps as separate lines when it wraps; with
// WordWrap and AutoStretch both off and no AutoSize, the breaks turn into blanks.
QString TQRMemo::Value() const
{
    QStringList lines;
    for (int i = 0; i < FLines.Count(); ++i)
        lines.append(FLines.Get(i));
    return lines.join(u'\n');
}

bool TQRMemo::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Lines")) {
        FLines.Clear();
        FLines.AddStrings(orlex::ui::ToLines(value));
        return true;
    }
    return TQRCustomLabel::SetProperty(name, value, ctx);
}

// ---- Shapes and pictures ---------------------------------------------------------------------

TQRShape::TQRShape(TComponent *owner) : TQRPrintable(owner) {}

bool TQRShape::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Shape"))
        FShape =
            TQRShapeType(ToEnum(value, {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine",
                                        "qrsTopAndBottom", "qrsRightAndLeft", "qrsRoundRect"}));
    else if (Is(name, "Pen.Color"))
        FPenColor = orlex::report::ToColor(value);
    else if (Is(name, "Pen.Width"))
        FPenWidth = ToInt(value);
    else if (Is(name, "Brush.Color"))
        FBrushColor = orlex::report::ToColor(value);
    else
        return TQRPrintable::SetProperty(name, value, ctx);
    return true;
}

TQRImage::TQRImage(TComponent *owner) : TQRPrintable(owner) {}

void TQRImage::LoadFromFile(const QString &fileName)
{
    // Loaded into a local picture first, so a file that cannot be read raises and leaves the
    // present picture as it was.
    QImage picture;
    if (!picture.load(fileName))
        throw Exception(QStringLiteral("Não foi possível ler a imagem %1").arg(fileName));
    FPicture = picture;
}

bool TQRImage::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Picture"))
        LoadFromFile(ToText(value).trimmed());
    else if (Is(name, "Stretch"))
        FStretch = ToBool(value);
    else if (Is(name, "Center"))
        FCenter = ToBool(value);
    else
        return TQRPrintable::SetProperty(name, value, ctx);
    return true;
}

TQRDrawing::TQRDrawing(TComponent *owner) : TQRPrintable(owner) {}

// The rectangles are given in a space of their own whose size is extent; AddDrawing scales that
// space to the printable's width and height. An extent without width or height prints nothing.
void TQRDrawing::SetRects(std::vector<QRectF> rects, QSizeF extent)
{
    FRects = std::move(rects);
    FExtent = extent;
}

TQRDBImage::TQRDBImage(TComponent *owner) : TQRImage(owner) {}

void TQRDBImage::Notification(TComponent *component, TOperation operation)
{
    TQRImage::Notification(component, operation);
    FDataSet.Removed(component, operation);
}

// Reads the picture from the current row at each layout. A closed dataset, an unknown or null
// field and bytes that are no known picture format all give a null image, for which Layout draws
// the frame alone.
QImage TQRDBImage::PrintPicture() const
{
    if (!FDataSet || !FDataSet->Active())
        return QImage();
    const TField *field = FDataSet->FindField(FDataField);
    if (!field || field->IsNull())
        return QImage();
    return QImage::fromData(field->AsBytes());
}

bool TQRDBImage::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "DataSet"))
        orlex::report::Reference<TDataSet>(ctx, name, value,
                                           [this](TDataSet *d) { SetDataSet(d); });
    else if (Is(name, "DataField"))
        FDataField = ToText(value);
    else
        return TQRImage::SetProperty(name, value, ctx);
    return true;
}

// ---- Bands -----------------------------------------------------------------------------------

TQRCustomBand::TQRCustomBand(TComponent *owner, TQRBandType type)
    : TQRComponent(owner), FBandType(type)
{
}

TQRCustomBand::~TQRCustomBand()
{
    // FParent is cleared directly and not through SetParent, which would erase from the very list
    // this loop walks. The printables themselves are not freed here.
    for (TQRPrintable *p : FPrintables)
        p->FParent = nullptr;
    FPrintables.clear();
    if (FReport)
        FReport->RemoveBand(this);
}

// Accepts only a reordering of the printables the band already has. The order given sets what
// prints on top, the last one covering the others. An order equal to the present one returns
// before any check.
void TQRCustomBand::SetPrintableOrder(const std::vector<TQRPrintable *> &order)
{
    if (order == FPrintables)
        return;
    // Equal length, no printable twice and each one a child of this band together prove that none
    // is missing. Sorting a copy brings repeats side by side; with printables A, B and C, the
    // order A, A, C has the right length but fails here.
    bool same = order.size() == FPrintables.size();
    if (same) {
        std::vector<TQRPrintable *> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        same = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end() &&
               std::all_of(sorted.begin(), sorted.end(),
                           [this](const TQRPrintable *p) { return p && p->FParent == this; });
    }
    if (!same)
        throw Exception(
            QStringLiteral("A ordem dada não tem os componentes da faixa %1.").arg(Name()));
    // Set only after the check, so an order that is refused leaves the old one in place.
    FPrintables = order;
}

// RemoveBand and AddBand set FReport along with the report's list, so both sides stay in step. The
// band joins at the end of the list, and that order decides how groups nest and which of two bands
// with the same type is found.
void TQRCustomBand::SetParentReport(TQuickRep *report)
{
    if (report == FReport)
        return;
    if (FReport)
        FReport->RemoveBand(this);
    if (report)
        report->AddBand(this);
}

void TQRCustomBand::SetBandType(TQRBandType type)
{
    FBandType = type;
}

double TQRCustomBand::Width() const
{
    // A band has no width of its own: it fills the space between the page margins. Without a
    // report it takes the 190 mm of upright A4 with side margins of 10 mm.
    return FReport ? FReport->Page()->BandWidth() : orlex::report::MmToPixels(190.0);
}

bool TQRCustomBand::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Height"))
        FHeight = orlex::report::ToDouble(value);
    else if (Is(name, "geometry"))
        FHeight = value.toRect().height();
    else if (Is(name, "BandType"))
        FBandType =
            TQRBandType(ToEnum(value, {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter",
                                       "rbSummary", "rbGroupHeader", "rbGroupFooter", "rbSubDetail",
                                       "rbColumnHeader", "rbOverlay", "rbChild"}));
    else if (Is(name, "Enabled"))
        FEnabled = ToBool(value);
    else if (Is(name, "ForceNewPage"))
        FForceNewPage = ToBool(value);
    else if (Is(name, "AlignToBottom"))
        FAlignToBottom = ToBool(value);
    else if (Is(name, "Color"))
        FColor = orlex::report::ToColor(value);
    else if (orlex::report::FrameProperty(FFrame, name, value))
        return true;
    else
        return TQRComponent::SetProperty(name, value, ctx);
    return true;
}

bool TQRCustomBand::BindEvent(const QString &name, const orlex::ui::THandlerRef &handler)
{
    if (Is(name, "BeforePrint"))
        handler.To(BeforePrint);
    else if (Is(name, "AfterPrint"))
        handler.To(AfterPrint);
    else
        return false;
    return true;
}

// A parent that is not a report is ignored, and the band stays where it is.
void TQRCustomBand::SetParentComponent(TComponent *parent)
{
    if (auto *report = dynamic_cast<TQuickRep *>(parent))
        SetParentReport(report);
}

TQRChildBand::TQRChildBand(TComponent *owner) : TQRCustomBand(owner, rbChild) {}

TQRChildBand::~TQRChildBand()
{
    SetParentBand(nullptr);
}

void TQRChildBand::SetParentBand(TQRCustomBand *band)
{
    // The old parent's link is cleared only while it still points here, as another child may have
    // taken the place since. A band holds one child at a time, and the last one set is the one
    // that prints.
    if (FParentBand && FParentBand->FChild == this)
        FParentBand->FChild = nullptr;
    FParentBand = band;
    if (FParentBand)
        FParentBand->FChild = this;
}

bool TQRChildBand::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "ParentBand")) {
        orlex::report::Reference<TQRCustomBand>(ctx, name, value,
                                                [this](TQRCustomBand *b) { SetParentBand(b); });
        return true;
    }
    return TQRCustomBand::SetProperty(name, value, ctx);
}

TQRGroup::TQRGroup(TComponent *owner) : TQRCustomBand(owner, rbGroupHeader) {}

bool TQRGroup::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Expression"))
        FExpression = ToText(value);
    else if (Is(name, "FooterBand"))
        orlex::report::Reference<TQRCustomBand>(ctx, name, value,
                                                [this](TQRCustomBand *b) { SetFooterBand(b); });
    else
        return TQRCustomBand::SetProperty(name, value, ctx);
    return true;
}

void TQRGroup::Notification(TComponent *component, TOperation operation)
{
    TQRCustomBand::Notification(component, operation);
    FFooterBand.Removed(component, operation);
}

TQRSubDetail::TQRSubDetail(TComponent *owner) : TQRCustomBand(owner, rbSubDetail) {}

bool TQRSubDetail::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "DataSet"))
        orlex::report::Reference<TDataSet>(ctx, name, value,
                                           [this](TDataSet *d) { SetDataSet(d); });
    else if (Is(name, "HeaderBand"))
        orlex::report::Reference<TQRCustomBand>(ctx, name, value,
                                                [this](TQRCustomBand *b) { SetHeaderBand(b); });
    else if (Is(name, "FooterBand"))
        orlex::report::Reference<TQRCustomBand>(ctx, name, value,
                                                [this](TQRCustomBand *b) { SetFooterBand(b); });
    else if (Is(name, "PrintIfEmpty"))
        FPrintIfEmpty = ToBool(value);
    else
        return TQRCustomBand::SetProperty(name, value, ctx);
    return true;
}

void TQRSubDetail::Notification(TComponent *component, TOperation operation)
{
    TQRCustomBand::Notification(component, operation);
    FDataSet.Removed(component, operation);
    FHeaderBand.Removed(component, operation);
    FFooterBand.Removed(component, operation);
}

// ---- The run ---------------------------------------------------------------------------------

namespace orlex::report {

namespace {

// The sink asked for no more pages.
struct TStopRun {};

QColor ColorOf(TColor color)
{
    return ColorToQColor(color);
}

// White counts as nothing to paint, as the paper is taken to be white. So a white band or label
// does not cover what was printed under it. Shapes do not use this test, and a white brush there
// does fill.
bool Paints(TColor color)
{
    return color != clNone && color != clDefault && color != clWhite;
}

// A band laid out: its items relative to the band's top (x from the paper's left edge), its
// height, and where it may be cut across two pages (between the lines of stretching texts).
struct TBandItem {
    // The style, fill and picture indexes inside Item belong to one page's tables, and while a
    // band is laid out its page is not yet settled. The real font, pen, fill and picture travel
    // beside it until Place looks up the indexes on the page that gets the item.
    TPageItem Item;
    QFont Font;
    QPen Pen;
    // An invalid colour means no fill; Place then writes -1 as the brush index.
    QColor Fill;
    QImage Picture;
};
struct TBandLayout {
    double Height = 0;
    std::vector<TBandItem> Items;
    // Distances from the band's top at which one text line ends and the next begins. Empty when no
    // stretching text has more than one line.
    std::vector<double> Cuts;
};

} // namespace

// One pass over the report, made by TQuickRep::Run and used once. It holds the page being filled
// and the place on it, while the page and row numbers are kept in the report, where labels and
// handlers read them.
class TReportRun {
public:
    TReportRun(TQuickRep &report, const TPageSink &sink) : R(report), Sink(sink) {}
    void Execute();

private:
    void Rows();
    void Row();
    void SubDetails();
    void GroupKeys(std::vector<std::vector<QVariant>> &keys);
    void NewPage();
    void FinishPage(bool last);
    bool PrintBand(TQRCustomBand *band);
    TBandLayout Layout(TQRCustomBand *band);
    void Place(const TBandLayout &layout, double y, TQRCustomBand *band, bool top, bool bottom);
    void Body(TQRCustomBand *band, TBandLayout layout);
    void AddText(TBandLayout &layout, TQRPrintable *p, double x0);
    void AddShape(TBandLayout &layout, TQRShape *p, double x0);
    void AddDrawing(TBandLayout &layout, TQRDrawing *p, double x0);
    void AddFrame(TBandLayout &layout, const TQRFrame &frame, const QRectF &rect);

    TQuickRep &R;
    // Held by reference, so the sink must outlive the run.
    const TPageSink &Sink;
    std::unique_ptr<TPreparedPage> FPage;
    // All in pixels of the page. FY is where the next band begins and grows downwards; FBottom is
    // the lowest place a band may reach, above the bottom margin and the page footer.
    double FY = 0, FBottom = 0, FLeft = 0, FTop = 0;
    // Tells whether the page holds more than its headers and title. Turning an otherwise empty
    // page would gain no room, so ForceNewPage and Body look here first.
    bool FBodyOnPage = false;
    std::vector<TQRGroup *> FGroups;
    // One entry per group, at the same index as in FGroups; FKeys runs in step with them too.
    std::vector<std::vector<QString>> FGroupFields;
    std::vector<std::vector<QVariant>> FKeys;
    // Set by the first row. Until then there are no keys to compare and no groups to close.
    bool FAnyRow = false;
};

void TReportRun::Execute()
{
    // Only groups enabled at the start take part, and their order in the report is their nesting,
    // the first being the outermost. An expression is a list of field names joined by plus signs,
    // not a formula: "CITY + STREET" gives the fields CITY and STREET. With no fields the key
    // stays empty and never changes by itself.
    for (int i = 0; i < R.BandCount(); ++i)
        if (auto *g = dynamic_cast<TQRGroup *>(R.Bands(i)))
            if (g->Enabled()) {
                FGroups.push_back(g);
                QStringList names = g->Expression().split(u'+', Qt::SkipEmptyParts);
                std::vector<QString> fields;
                for (const QString &n : names)
                    fields.push_back(n.trimmed());
                FGroupFields.push_back(std::move(fields));
            }
    const QSizeF paper = R.Page()->PaperMm();
    FLeft = MmToPixels(R.Page()->LeftMargin());
    FTop = MmToPixels(R.Page()->TopMargin());
    (void)paper;
    try {
        Rows();
    } catch (const TStopRun &) {
        // The sink has the pages it asked for: the run ends here, not as a failure.
    }
}

// Chooses where rows come from: the dataset if there is one, else OnNeedData, else a single row
// for a report of fixed content. Without rows and without PrintIfEmpty no page is begun, so the
// sink is not called.
void TReportRun::Rows()
{
    TDataSet *data = R.DataSet();
    bool hasRows = true;
    bool more = true;
    if (data) {
        if (!data->Active())
            data->Open();
        data->First();
        hasRows = !data->Eof();
    } else if (R.OnNeedData) {
        // The first call comes with more already true, so a handler that leaves it alone gets a
        // first row. Later calls come with it false, and the handler must set it true for each
        // further row.
        R.OnNeedData(&R, more);
        hasRows = more;
    }
    if (!hasRows && !R.PrintIfEmpty())
        return;

    // Begun only once there is something to print, and with the dataset on its first row, so
    // fields in the title and headers read that row.
    NewPage();
    if (hasRows) {
        if (data) {
            for (; !data->Eof(); data->Next())
                Row();
        } else if (R.OnNeedData) {
            while (more) {
                Row();
                more = false;
                R.OnNeedData(&R, more);
            }
        } else {
            Row();
        }
        // After the last row every group is still open. The footers close them from the innermost
        // outwards, the mirror of the order in which the headers were printed.
        for (size_t g = FGroups.size(); g-- > 0;)
            if (FAnyRow)
                PrintBand(FGroups[g]->FooterBand());
    } else {
        // A report printed without rows still prints its sub-details once.
        SubDetails();
    }
    if (TQRCustomBand *summary = R.BandOfType(rbSummary)) {
        if (summary->AlignToBottom() && summary->Enabled()) {
            // Laid out once just for its height, then again by PrintBand, so OnPrint handlers in
            // this band run twice. With FY at 300, FBottom at 1000 and a height of 150, the band
            // starts at 850. If it does not fit, FY stays and PrintBand turns the page.
            TBandLayout probe = Layout(summary);
            if (FY + probe.Height <= FBottom)
                FY = FBottom - probe.Height;
        }
        PrintBand(summary);
    }
    FinishPage(true);
}

// Reads the key of each group from the current row. Without a dataset all values are empty
// variants, which compare equal, so groups fed by OnNeedData open once and close at the end.
void TReportRun::GroupKeys(std::vector<std::vector<QVariant>> &keys)
{
    TDataSet *data = R.DataSet();
    keys.clear();
    for (const auto &fields : FGroupFields) {
        std::vector<QVariant> key;
        for (const QString &f : fields)
            key.push_back(data ? data->FieldByName(f)->AsVariant() : QVariant());
        keys.push_back(std::move(key));
    }
}

void TReportRun::Row()
{
    // Counted before any band is printed, so the group bands printed for this row already see its
    // number.
    ++R.FDetailNumber;
    if (!FGroups.empty()) {
        std::vector<std::vector<QVariant>> keys;
        GroupKeys(keys);
        // Index of the outermost group whose key changed; it and all groups inside it end, even if
        // their own keys are the same. With three groups and a change in the second, changed is 1:
        // footers print for 2 then 1, headers for 1 then 2, and group 0 stays open. On the first
        // row it stays 0, so all headers print and no footers.
        size_t changed = 0;
        if (FAnyRow) {
            changed = FGroups.size();
            for (size_t g = 0; g < FGroups.size(); ++g)
                if (keys[g] != FKeys[g]) {
                    changed = g;
                    break;
                }
            // The rows of the groups that end are printed; their footers read the new row.
            for (size_t g = FGroups.size(); g-- > changed;)
                PrintBand(FGroups[g]->FooterBand());
        }
        FKeys = keys;
        for (size_t g = changed; g < FGroups.size(); ++g)
            PrintBand(FGroups[g]);
    }
    FAnyRow = true;
    PrintBand(R.BandOfType(rbDetail));
    SubDetails();
}

// Prints every enabled sub-detail in band order, once for each detail row. Its header and footer
// bands come in through its references and frame its own rows.
void TReportRun::SubDetails()
{
    for (int i = 0; i < R.BandCount(); ++i) {
        auto *sub = dynamic_cast<TQRSubDetail *>(R.Bands(i));
        if (!sub || !sub->Enabled())
            continue;
        TDataSet *data = sub->DataSet();
        // A sub-detail without a dataset counts as one row, framed by its header and footer.
        if (!data) {
            PrintBand(sub->HeaderBand());
            PrintBand(sub);
            PrintBand(sub->FooterBand());
            continue;
        }
        if (!data->Active())
            data->Open();
        // Rewound each time, because the previous detail row left the dataset at its end. Without
        // rows the sub-detail is left out whole, or with PrintIfEmpty prints its header and footer
        // with nothing between.
        data->First();
        if (data->Eof() && !sub->PrintIfEmpty())
            continue;
        PrintBand(sub->HeaderBand());
        for (; !data->Eof(); data->Next())
            PrintBand(sub);
        PrintBand(sub->FooterBand());
    }
}

// Closes the page in hand and opens the next with its header, title and column header, in that
// order. It goes through PrintBand and is also called from there, when a band does not fit or asks
// for a new page.
void TReportRun::NewPage()
{
    if (FPage)
        FinishPage(false);
    // Raised after the old page is finished, so the old footer still shows its own number, and
    // before OnStartPage and the headers, which show the new one.
    ++R.FPageNumber;
    FPage = std::make_unique<TPreparedPage>(R.Page()->PaperMm());
    FY = FTop;
    FBottom = FPage->SizePixels().height() - MmToPixels(R.Page()->BottomMargin());
    // Room for the footer is kept on every page, by the footer's set height. Which page is the
    // last is not known yet, so the room is kept even where the last footer will be left out.
    if (TQRCustomBand *footer = R.BandOfType(rbPageFooter); footer && footer->Enabled())
        FBottom -= footer->Height();
    FBodyOnPage = false;
    if (R.OnStartPage)
        R.OnStartPage(&R);
    if (R.FPageNumber > 1 || R.FirstPageHeader())
        PrintBand(R.BandOfType(rbPageHeader));
    if (R.FPageNumber == 1)
        PrintBand(R.BandOfType(rbTitle));
    PrintBand(R.BandOfType(rbColumnHeader));
    // Cleared a second time because child bands of the headers count as body bands in PrintBand;
    // without this a page holding only headers would be taken for one with rows.
    FBodyOnPage = false;
}

void TReportRun::FinishPage(bool last)
{
    if (!FPage)
        return;
    TQRCustomBand *footer = R.BandOfType(rbPageFooter);
    if (footer && footer->Enabled() && (!last || R.LastPageFooter())) {
        bool print = true;
        if (footer->BeforePrint)
            footer->BeforePrint(footer, print);
        if (print) {
            // The footer has a fixed place above the bottom margin, so it goes straight to Place.
            // Body would move FY and might turn the page that is just being finished.
            const TBandLayout layout = Layout(footer);
            Place(layout,
                  FPage->SizePixels().height() - MmToPixels(R.Page()->BottomMargin()) -
                      footer->Height(),
                  footer, true, true);
        }
        if (footer->AfterPrint)
            footer->AfterPrint(footer, print);
    }
    if (R.OnEndPage)
        R.OnEndPage(&R);
    // The page leaves FPage before the sink sees it, so a sink that stops or raises leaves no
    // half-finished page behind, and a second FinishPage would return at once.
    std::unique_ptr<TPreparedPage> page = std::move(FPage);
    // False from the sink ends the run from any depth of bands by an exception that Execute
    // catches. Run then goes on as after a full report, restoring the dataset and calling
    // AfterPrint.
    if (!Sink(*page))
        throw TStopRun();
}

// Prints one band with its events, then its chain of child bands. A null or disabled band does
// nothing and fires no events, so callers pass optional bands without testing them. BeforePrint
// may refuse the band: AfterPrint is still called, with false, and the children are left out.
bool TReportRun::PrintBand(TQRCustomBand *band)
{
    if (!band || !band->Enabled())
        return false;
    bool print = true;
    if (band->BeforePrint)
        band->BeforePrint(band, print);
    if (print) {
        const bool body = band->BandType() != rbPageHeader && band->BandType() != rbColumnHeader &&
                          band->BandType() != rbTitle;
        // Comes before Layout, so page numbers in the band are those of the new page. A page with
        // no body yet is kept, which spares an empty page when the first band asks for a new one.
        if (band->ForceNewPage() && FBodyOnPage)
            NewPage();
        Body(band, Layout(band));
        // Set after Body, which reads the flag to learn whether something else already stands on
        // the page.
        if (body)
            FBodyOnPage = true;
    }
    if (band->AfterPrint)
        band->AfterPrint(band, print);
    if (print && band->ChildBand())
        PrintBand(band->ChildBand());
    return print;
}

// Puts a laid-out band at the current place, turning the page (and cutting the band between
// lines of its stretching texts) when it does not fit.
void TReportRun::Body(TQRCustomBand *band, TBandLayout layout)
{
    bool first = true;
    for (;;) {
        // The hundredth of a pixel takes up rounding, so a band that fills the page exactly is not
        // pushed to the next.
        if (FY + layout.Height <= FBottom + 0.01) {
            Place(layout, FY, band, first, true);
            FY += layout.Height;
            return;
        }
        if (FBodyOnPage || !first) {
            NewPage();
            if (FY + layout.Height <= FBottom + 0.01)
                continue;
        }
        // Taller than what is left of an empty page: cut it.
        const double room = FBottom - FY;
        double cut = 0;
        for (double c : layout.Cuts)
            if (c <= room + 0.01 && c > cut)
                cut = c;
        // No line ends within the room, so the cut falls at the page's end. With a pixel or less
        // of room the band is placed whole, running past the bottom; a cut there would move almost
        // nothing.
        if (cut <= 0)
            cut = room > 1 ? room : layout.Height;
        TBandLayout head, rest;
        head.Height = cut;
        rest.Height = layout.Height - cut;
        for (const TBandItem &item : layout.Items) {
            const QRectF b = item.Item.Bounds.normalized();
            const bool isText = item.Item.Type == TPageItemKind::Text;
            // A text line is never split: it goes whole to the piece in which its top lies. A line
            // starting exactly at the cut goes to the rest.
            if (b.top() < cut - 0.01 || (isText && b.top() < cut)) {
                TBandItem h = item;
                // Lines and filled shapes crossing the cut are divided in two. A rectangle from 10
                // to 90 cut at 40 becomes 10 to 40 here and 0 to 50 in the rest.
                if (!isText && b.bottom() > cut + 0.01 && item.Item.Type != TPageItemKind::Image) {
                    QRectF r = item.Item.Bounds;
                    // A line item keeps its two end points in Bounds, and one drawn upwards has
                    // its top below its bottom. The edge beyond the cut is therefore picked by
                    // comparing the two, both here and for the second half.
                    if (r.top() <= r.bottom())
                        r.setBottom(cut);
                    else
                        r.setTop(cut);
                    h.Item.Bounds = r;
                    TBandItem t = item;
                    QRectF s = item.Item.Bounds;
                    if (s.top() <= s.bottom())
                        s.setTop(cut);
                    else
                        s.setBottom(cut);
                    t.Item.Bounds = s.translated(0, -cut);
                    rest.Items.push_back(std::move(t));
                } else if (item.Item.Type == TPageItemKind::Image && b.bottom() > cut + 0.01) {
                    h.Item.Clip = true;
                    // A picture is not scaled to the shorter height: it keeps its bounds and is
                    // clipped at the cut, within any clip it already had.
                    h.Item.ClipRect = h.Item.ClipRect.isNull() ? b : h.Item.ClipRect;
                    h.Item.ClipRect.setBottom(std::min(h.Item.ClipRect.bottom(), cut));
                }
                head.Items.push_back(std::move(h));
            } else {
                TBandItem t = item;
                // Bounds, text origin and clip are all measured from the band's top and must move
                // together. A null clip stays null, since moving it does not change its empty
                // size.
                t.Item.Bounds.translate(0, -cut);
                t.Item.Origin -= QPointF(0, cut);
                t.Item.ClipRect.translate(0, -cut);
                rest.Items.push_back(std::move(t));
            }
        }
        for (double c : layout.Cuts)
            if (c > cut + 0.01)
                rest.Cuts.push_back(c - cut);
        // The head may draw the top line of the band's frame but not the bottom one, which is left
        // to the last piece. So a band cut in two shows one frame open at the page break.
        Place(head, FY, band, first, false);
        FY += head.Height;
        FBodyOnPage = true;
        first = false;
        layout = std::move(rest);
        if (layout.Height <= 0.01)
            return;
        NewPage();
    }
}

// Moves a laid-out piece down to y and writes it to the current page: background first, then the
// items in order, then the band's frame over them. The layout is not changed; each item is copied
// and given the font, pen, brush or picture index of this page.
void TReportRun::Place(const TBandLayout &layout, double y, TQRCustomBand *band, bool top,
                       bool bottom)
{
    TPageBuilder builder(*FPage);
    const QRectF area(FLeft, y, band->Width(), layout.Height);
    if (Paints(band->Color()))
        builder.FillRect(area, ColorOf(band->Color()));
    for (const TBandItem &b : layout.Items) {
        TPageItem item = b.Item;
        item.Bounds.translate(0, y);
        item.Origin += QPointF(0, y);
        item.ClipRect.translate(0, y);
        switch (item.Type) {
        case TPageItemKind::Text:
            item.Style = FPage->FontIndex(b.Font);
            break;
        case TPageItemKind::Image:
            item.Picture = FPage->PictureIndex(b.Picture);
            break;
        default:
            item.Style = FPage->PenIndex(b.Pen);
            item.Fill = b.Fill.isValid() ? FPage->BrushIndex(b.Fill) : -1;
            break;
        }
        FPage->Items().push_back(std::move(item));
    }
    const TQRFrame &frame = band->Frame();
    if (frame.Any()) {
        QPen pen(ColorOf(frame.Color), frame.Width);
        if (frame.DrawTop && top)
            builder.Line(area.topLeft(), area.topRight(), pen);
        if (frame.DrawBottom && bottom)
            builder.Line(area.bottomLeft(), area.bottomRight(), pen);
        if (frame.DrawLeft)
            builder.Line(area.topLeft(), area.bottomLeft(), pen);
        if (frame.DrawRight)
            builder.Line(area.topRight(), area.bottomRight(), pen);
    }
}

// Adds the chosen sides as four separate lines, so a frame crossing a page break is cut like any
// other line. Being added after the content, it prints over it.
void TReportRun::AddFrame(TBandLayout &layout, const TQRFrame &frame, const QRectF &r)
{
    if (!frame.Any())
        return;
    const QPen pen(ColorOf(frame.Color), frame.Width);
    auto line = [&](QPointF a, QPointF b) {
        TBandItem item;
        item.Item.Type = TPageItemKind::Line;
        item.Item.Bounds = QRectF(a, b);
        item.Pen = pen;
        layout.Items.push_back(std::move(item));
    };
    if (frame.DrawTop)
        line(r.topLeft(), r.topRight());
    if (frame.DrawBottom)
        line(r.bottomLeft(), r.bottomRight());
    if (frame.DrawLeft)
        line(r.topLeft(), r.bottomLeft());
    if (frame.DrawRight)
        line(r.topRight(), r.bottomRight());
}

void TReportRun::AddText(TBandLayout &layout, TQRPrintable *p, double x0)
{
    // Asked before the font, size and colours are read, so what an OnPrint handler changes on the
    // label already holds for this printing. Enabled was tested earlier, in Layout, so switching
    // it off here works only from the next layout on.
    const QString text = p->PrintText();
    const QFont font = p->ReportFont();
    const double lineHeight = TextLineHeight(font);
    const double bandWidth = p->Parent()->Width();
    // A stretching text also wraps, as its height follows from the number of lines. Wrapping
    // switches AutoSize off, since the width is then fixed.
    const bool wrap = p->WordWrap() || p->AutoStretch();
    double width = p->Width();
    QStringList lines;
    if (p->AutoSize() && !wrap) {
        lines = text.split(u'\n');
        double widest = 0;
        for (const QString &l : lines)
            widest = std::max(widest, TextWidth(font, l));
        width = widest;
    } else {
        // Without wrapping or AutoSize the text is one line, with its line breaks turned into
        // blanks.
        lines =
            wrap ? WrapText(font, text, width) : QStringList{QString(text).replace(u'\n', u' ')};
    }
    double left = p->Left();
    // The box now has the width of the text, so it is moved to keep its right edge or its centre.
    // With Left 100, Width 80 and a text 50 wide, a centred label starts at 100 + (80 - 50) / 2 =
    // 115.
    if (p->AutoSize() && !wrap) {
        if (p->Alignment() == taRightJustify)
            left = p->Right() - width;
        else if (p->Alignment() == taCenter)
            left = p->Left() + (p->Width() - width) / 2;
    }
    // Replaces the label's own left edge: the alignment now refers to the whole band width.
    if (p->AlignToBand()) {
        if (p->Alignment() == taRightJustify)
            left = bandWidth - width;
        else if (p->Alignment() == taCenter)
            left = (bandWidth - width) / 2;
        else
            left = 0;
    }
    const double height =
        p->AutoStretch() ? std::max(p->Height(), lineHeight * double(lines.size())) : p->Height();
    const QRectF rect(x0 + left, p->Top(), width, height);
    // The band grows by as much as the text grew, so the space below the text is kept. Band 40,
    // text at 10 with height 20, stretched to 80: it would end at 90, and the band becomes 40 +
    // (80 - 20) = 100. With several stretching texts the tallest result wins.
    if (p->AutoStretch() && p->Top() + height > layout.Height)
        layout.Height = std::max(layout.Height, p->Parent()->Height() + (height - p->Height()));
    if (!p->Transparent() && Paints(p->Color())) {
        TBandItem fill;
        fill.Item.Type = TPageItemKind::Rect;
        fill.Item.Bounds = rect;
        fill.Pen = QPen(Qt::NoPen);
        fill.Fill = ColorOf(p->Color());
        layout.Items.push_back(std::move(fill));
    }
    // The default text colour follows the desktop on screen; on paper it prints black.
    const QColor color = ColorOf(p->Font()->Color() == clWindowText ? clBlack : p->Font()->Color());
    const TTextAlign align = p->Alignment() == taRightJustify ? TTextAlign::Right
                             : p->Alignment() == taCenter     ? TTextAlign::Center
                                                              : TTextAlign::Left;
    double y = p->Top();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line prints even when the box is lower than one line; later lines that would
        // pass the box's lower edge are dropped.
        if (i > 0 && y + lineHeight > p->Top() + height + 0.01)
            break;
        if (!lines[i].isEmpty()) {
            TBandItem item;
            item.Item =
                TextItem(QRectF(rect.left(), y, width, std::min(lineHeight, p->Top() + height - y)),
                         lines[i], font, color, align);
            item.Font = font;
            layout.Items.push_back(std::move(item));
        }
        // Empty lines add no item but still take their height.
        y += lineHeight;
        // The end of each line but the last is a place to cut. The next line starts at this same
        // value, so Body sends it to the rest.
        if (p->AutoStretch() && i + 1 < lines.size())
            layout.Cuts.push_back(y);
    }
    AddFrame(layout, p->Frame(), rect);
}

void TReportRun::AddShape(TBandLayout &layout, TQRShape *p, double x0)
{
    const QRectF r(x0 + p->Left(), p->Top(), p->Width(), p->Height());
    const QPen pen(ColorOf(p->PenColor()), p->PenWidth());
    // An invalid colour leaves the shape unfilled; any other brush colour, white included, is
    // painted.
    const QColor fill = p->BrushColor() == clNone ? QColor() : ColorOf(p->BrushColor());
    auto add = [&](TPageItemKind kind, QRectF bounds, QColor brush) {
        TBandItem item;
        item.Item.Type = kind;
        item.Item.Bounds = bounds;
        item.Pen = pen;
        item.Fill = brush;
        layout.Items.push_back(std::move(item));
    };
    switch (p->Shape()) {
    case qrsRectangle:
        add(TPageItemKind::Rect, r, fill);
        break;
    case qrsRoundRect:
        add(TPageItemKind::RoundRect, r, fill);
        break;
    case qrsCircle:
        add(TPageItemKind::Ellipse, r, fill);
        break;
    // Single lines run through the middle of the shape's box, not along its edge: a horizontal
    // line in a box at 10 with height 6 prints at 13.
    case qrsHorLine:
        add(TPageItemKind::Line,
            QRectF(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())), {});
        break;
    case qrsVertLine:
        add(TPageItemKind::Line,
            QRectF(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())), {});
        break;
    case qrsTopAndBottom:
        add(TPageItemKind::Line, QRectF(r.topLeft(), r.topRight()), {});
        add(TPageItemKind::Line, QRectF(r.bottomLeft(), r.bottomRight()), {});
        break;
    case qrsRightAndLeft:
        add(TPageItemKind::Line, QRectF(r.topLeft(), r.bottomLeft()), {});
        add(TPageItemKind::Line, QRectF(r.topRight(), r.bottomRight()), {});
        break;
    }
}

// Scales the rectangles from the drawing's own space to the printable's box, each axis by itself.
// With extent 100 x 50 in a box of 200 x 200, the factors are 2 and 4, and a rectangle at 10, 5 of
// 20 x 10 lands at 20, 20 within the box with size 40 x 40.
void TReportRun::AddDrawing(TBandLayout &layout, TQRDrawing *p, double x0)
{
    const QSizeF extent = p->Extent();
    if (extent.width() <= 0 || extent.height() <= 0)
        return;
    const double sx = p->Width() / extent.width(), sy = p->Height() / extent.height();
    const QColor fill = ColorOf(p->FillColor());
    for (const QRectF &r : p->Rects()) {
        TBandItem item;
        item.Item.Type = TPageItemKind::Rect;
        item.Item.Bounds = QRectF(x0 + p->Left() + r.x() * sx, p->Top() + r.y() * sy,
                                  r.width() * sx, r.height() * sy);
        // Filled without an outline, so rectangles that touch do not grow by a pen's width.
        item.Pen = QPen(Qt::NoPen);
        item.Fill = fill;
        layout.Items.push_back(std::move(item));
    }
    AddFrame(layout, p->Frame(), QRectF(x0 + p->Left(), p->Top(), p->Width(), p->Height()));
}

// The chart's drawing, made on a page of its own and moved into the band with its fonts, pens
// and brushes.
static void AddChart(TBandLayout &layout, TQRChart *p, double x0)
{
    TPreparedPage scratch;
    TPageBuilder builder(scratch);
    DrawChart(builder, QRectF(x0 + p->Left(), p->Top(), p->Width(), p->Height()), p->Data());
    for (const TPageItem &item : scratch.Items()) {
        TBandItem band;
        band.Item = item;
        if (item.Type == TPageItemKind::Text) {
            // The indexes point into the scratch page's tables, which end with this function, so
            // the real font, pen and brush are taken out here. Style and Fill are then reset, and
            // Place gives them the indexes of the page printed on.
            band.Font = scratch.Fonts().at(size_t(item.Style));
        } else {
            band.Pen = scratch.Pens().at(size_t(item.Style));
            if (item.Fill >= 0)
                band.Fill = scratch.Brushes().at(size_t(item.Fill));
        }
        band.Item.Style = 0;
        band.Item.Fill = -1;
        layout.Items.push_back(std::move(band));
    }
}

// Builds the band's items from its printables in list order, with x already measured from the
// paper's edge and y from the band's top. It writes nothing to a page, which is why Rows can call
// it only to measure.
TBandLayout TReportRun::Layout(TQRCustomBand *band)
{
    TBandLayout layout;
    layout.Height = band->Height();
    const double x0 = FLeft;
    for (int i = 0; i < band->PrintableCount(); ++i) {
        TQRPrintable *p = band->Printables(i);
        // What lies below the band's height prints only when it stretches the band.
        if (!p->Enabled() || (p->Top() >= band->Height() && !p->AutoStretch()))
            continue;
        if (p->IsText()) {
            AddText(layout, p, x0);
        } else if (auto *shape = dynamic_cast<TQRShape *>(p)) {
            AddShape(layout, shape, x0);
        } else if (auto *chart = dynamic_cast<TQRChart *>(p)) {
            AddChart(layout, chart, x0);
        } else if (auto *drawing = dynamic_cast<TQRDrawing *>(p)) {
            AddDrawing(layout, drawing, x0);
        } else if (auto *image = dynamic_cast<TQRImage *>(p)) {
            // PrintPicture supplies the picture, so a TQRDBImage, being a TQRImage, comes through
            // here with the picture of the current row. The frame is drawn even when there is
            // none.
            const QImage picture = image->PrintPicture();
            if (!picture.isNull()) {
                TBandItem item;
                item.Item = PictureItem(QRectF(x0 + p->Left(), p->Top(), p->Width(), p->Height()),
                                        picture, image->Stretch(), image->Center());
                item.Picture = picture;
                layout.Items.push_back(std::move(item));
            }
            AddFrame(layout, p->Frame(), QRectF(x0 + p->Left(), p->Top(), p->Width(), p->Height()));
        }
    }
    // Texts side by side add their cuts one text after the other, so the list is put in order from
    // top to bottom.
    std::sort(layout.Cuts.begin(), layout.Cuts.end());
    return layout;
}

} // namespace orlex::report

// ---- TQuickRep -------------------------------------------------------------------------------

TQuickRep::TQuickRep(TComponent *owner) : TQRComponent(owner)
{
    orlex::report::RegisterReportClasses();
}

TQuickRep::~TQuickRep()
{
    // Clears only the links back, so bands that outlive the report do not call RemoveBand on it.
    // Their memory is not freed here.
    for (TQRCustomBand *band : FBands)
        band->FReport = nullptr;
    FBands.clear();
}

// Called by SetParentReport, which first takes the band out of its old report; calling it directly
// would leave the band in two lists.
void TQuickRep::AddBand(TQRCustomBand *band)
{
    band->FReport = this;
    FBands.push_back(band);
}

void TQuickRep::RemoveBand(TQRCustomBand *band)
{
    FBands.erase(std::remove(FBands.begin(), FBands.end(), band), FBands.end());
    band->FReport = nullptr;
}

void TQuickRep::Notification(TComponent *component, TOperation operation)
{
    TQRComponent::Notification(component, operation);
    FDataSet.Removed(component, operation);
}

// The first band of the type in list order, enabled or not. A disabled one in front therefore
// hides an enabled one of the same type behind it.
TQRCustomBand *TQuickRep::BandOfType(TQRBandType type) const
{
    for (TQRCustomBand *band : FBands)
        if (band->BandType() == type)
            return band;
    return nullptr;
}

// The record count of the report's dataset, or 0 without an open one. Rows given by OnNeedData are
// not counted.
int TQuickRep::DetailCount() const
{
    return FDataSet && FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

// Decides whether ProducePages needs a pass just for counting. Disabled system values are passed
// over, but the band's own state is not looked at, so a page count on a disabled band still costs
// the extra pass.
bool TQuickRep::ShowsPageCount() const
{
    // Labels, shapes and pictures, most of a band, are told apart by their exact class first
    // (cheaper than the cast that finds system values among the others).
    const std::type_info &label = typeid(TQRLabel), &shape = typeid(TQRShape),
                         &image = typeid(TQRImage);
    for (TQRCustomBand *band : FBands)
        for (TQRPrintable *p : band->PrintableOrder()) {
            const std::type_info &type = typeid(*p);
            if (type == label || type == shape || type == image)
                continue;
            if (auto *s = dynamic_cast<TQRSysData *>(p);
                s && s->Enabled() && s->Data() == qrsPageCount)
                return true;
        }
    return false;
}

// One full pass. The counters are reset before BeforePrint, so each pass numbers pages and rows
// alike. If BeforePrint refuses, no page is made and AfterPrint is not called.
void TQuickRep::Run(const orlex::report::TPageSink &sink, bool firstPass)
{
    FFirstPass = firstPass;
    FPageNumber = 0;
    FDetailNumber = 0;
    bool print = true;
    if (BeforePrint)
        BeforePrint(this, print);
    if (!print)
        return;
    // Read after BeforePrint, so that handler can still choose or open the dataset.
    TDataSet *data = FDataSet;
    TBookmark mark;
    if (data && data->Active()) {
        mark = data->GetBookmark();
        data->DisableControls();
    }
    // Remembered before the run, which may itself open the dataset: EnableControls must be called
    // only where DisableControls was.
    const bool disabled = data && data->Active();
    {
        // Puts the dataset back on the user's row even when the run raises. The inner block ends
        // before AfterPrint, so that handler sees the dataset already restored.
        TScopeExit restore([&] {
            if (disabled) {
                if (data->BookmarkValid(mark))
                    data->GotoBookmark(mark);
                data->EnableControls();
            }
        });
        orlex::report::TReportRun(*this, sink).Execute();
    }
    if (AfterPrint)
        AfterPrint(this);
}

void TQuickRep::ProducePages(const orlex::report::TPageSink &sink)
{
    // A handler of the report may not start the same report again, as both runs would share the
    // counters. The test stands before the restore guard is made, so a refused call does not clear
    // the outer run's flag.
    if (FRunning)
        throw Exception(QStringLiteral("O relatório já está sendo gerado."));
    FRunning = true;
    TScopeExit restore([&] {
        FRunning = false;
        FFirstPass = false;
    });
    FIssueMoment = Now();
    FPageCount = 0;
    // The total is needed while pages are being written, so the report runs once with a sink that
    // only counts. Handlers fire in both passes, and those that add up values must start afresh in
    // BeforePrint.
    if (ShowsPageCount()) {
        int pages = 0;
        Run([&pages](const orlex::report::TPreparedPage &) { return ++pages, true; }, true);
        FPageCount = pages;
    }
    Run(sink, false);
}

// Runs the report into FPrepared, from which dialogs and printing take the pages. If the run
// raises, the guard empties the list so that no part of a report is left; Dismiss keeps it when
// all went well.
int TQuickRep::Prepare()
{
    FPrepared.Clear();
    orlex::report::TProgress progress;
    TScopeExit forget([this] { FPrepared.Clear(); });
    ProducePages([this, &progress](const orlex::report::TPreparedPage &page) {
        FPrepared.Add(page);
        progress.Step();
        return true;
    });
    forget.Dismiss();
    return FPrepared.Count();
}

void TQuickRep::Preview()
{
    if (orlex::report::PreviewHandler())
        orlex::report::PreviewHandler()(this);
    else
        orlex::report::DefaultPreview(this);
}

void TQuickRep::Print()
{
    orlex::report::PrintPages(*this, {FPrinterName, FCopies, 0, 0, FReportTitle});
}

// Prepared first, since the dialog needs the number of pages; the same pages are then printed or
// written, without a second run. False means the choice was not confirmed. A PDF file name takes
// precedence over the printer.
bool TQuickRep::PrintWithDialog()
{
    Prepare();
    orlex::report::TPrintChoice choice;
    choice.Job = {FPrinterName, FCopies, 0, 0, FReportTitle};
    if (!orlex::report::ChoosePrint(choice, FPrepared.Count()))
        return false;
    if (!choice.PdfFile.isEmpty())
        orlex::report::WritePdf(FPrepared, choice.PdfFile, FReportTitle);
    else
        orlex::report::PrintPages(FPrepared, choice.Job);
    return true;
}

// Gives the report itself to WritePdf, not FPrepared, so pages prepared earlier are neither used
// nor replaced.
void TQuickRep::ExportToPdf(const QString &fileName)
{
    orlex::report::WritePdf(*this, fileName, FReportTitle);
}

// Sends the report where DeviceType says, without regard to case; other names raise.
// ShowPrintDialog counts only for the printer.
void TQuickRep::PrintToDevices()
{
    if (FDeviceType.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0)
        Preview();
    else if (FDeviceType.compare(QLatin1String("PDFFile"), Qt::CaseInsensitive) == 0)
        ExportToPdf(FTextFileName);
    else if (FDeviceType.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
        if (FShowPrintDialog)
            PrintWithDialog();
        else
            Print();
    } else
        throw Exception(
            QStringLiteral("Dispositivo de impressão desconhecido: %1").arg(FDeviceType));
}

bool TQuickRep::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    using orlex::report::ToDouble;
    if (Is(name, "Page.Orientation"))
        FPage.SetOrientation(TPrinterOrientation(ToEnum(value, {"poPortrait", "poLandscape"})));
    else if (Is(name, "Page.PaperSize"))
        FPage.SetPaperSize(TQRPaperSize(ToEnum(value, {"A4", "Letter", "Legal", "Custom"})));
    else if (Is(name, "Page.Width"))
        FPage.SetWidth(ToDouble(value));
    else if (Is(name, "Page.Length"))
        FPage.SetLength(ToDouble(value));
    else if (Is(name, "Page.TopMargin"))
        FPage.SetTopMargin(ToDouble(value));
    else if (Is(name, "Page.BottomMargin"))
        FPage.SetBottomMargin(ToDouble(value));
    else if (Is(name, "Page.LeftMargin"))
        FPage.SetLeftMargin(ToDouble(value));
    else if (Is(name, "Page.RightMargin"))
        FPage.SetRightMargin(ToDouble(value));
    else if (Is(name, "DataSet"))
        orlex::report::Reference<TDataSet>(ctx, name, value,
                                           [this](TDataSet *d) { SetDataSet(d); });
    else if (Is(name, "ReportTitle"))
        FReportTitle = ToText(value);
    else if (Is(name, "PrintIfEmpty"))
        FPrintIfEmpty = ToBool(value);
    else if (Is(name, "Options")) {
        // Each option is on if its name occurs in the text and off if not, so both are set anew
        // every time: "[FirstPageHeader]" also turns the last page's footer off.
        const QString options = ToText(value);
        FFirstPageHeader = options.contains(QLatin1String("FirstPageHeader"), Qt::CaseInsensitive);
        FLastPageFooter = options.contains(QLatin1String("LastPageFooter"), Qt::CaseInsensitive);
    } else if (Is(name, "PreviewInitialState"))
        FPreviewMaximized = ToEnum(value, {"wsNormal", "wsMinimized", "wsMaximized"}) == 2;
    else if (Is(name, "PreviewZoomToFit"))
        FPreviewZoomToFit = ToBool(value);
    else if (Is(name, "PrinterName"))
        FPrinterName = ToText(value);
    else if (Is(name, "Copies"))
        FCopies = ToInt(value);
    else if (Is(name, "DeviceType"))
        FDeviceType = ToText(value);
    else if (Is(name, "TextFileName"))
        FTextFileName = ToText(value);
    else if (Is(name, "ShowPrintDialog"))
        FShowPrintDialog = ToBool(value);
    else
        return TQRComponent::SetProperty(name, value, ctx);
    return true;
}

// Stands beside SetProperty: names starting with Before or After reach it through
// TQRComponent::SetProperty. False tells the caller that the report has no such event.
bool TQuickRep::BindEvent(const QString &name, const orlex::ui::THandlerRef &handler)
{
    if (Is(name, "BeforePrint"))
        handler.To(BeforePrint);
    else if (Is(name, "AfterPrint"))
        handler.To(AfterPrint);
    else if (Is(name, "OnNeedData"))
        handler.To(OnNeedData);
    else if (Is(name, "OnStartPage"))
        handler.To(OnStartPage);
    else if (Is(name, "OnEndPage"))
        handler.To(OnEndPage);
    else
        return false;
    return true;
}
