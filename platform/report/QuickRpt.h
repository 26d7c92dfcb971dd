// Band reports: the report component TQuickRep with its page set-up and data set, the bands
// (title, page header and footer, column header, detail, group header and footer, sub-detail,
// summary, child bands) and what they print (labels, data-set fields with masks, system
// values, memos that grow and split across pages, shapes and lines, pictures, pictures from a
// blob field). Report forms place them in their layouts (a band nested in its report, a
// printable in its band) or build them at run time; the report prepares its pages and sends
// them to the preview, a PDF file or the printer (see docs/reports.md).
#pragma once

#include "platform/db/DB.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TQuickRep;
class TQRCustomBand;
class TQRPrintable;

enum TQRBandType {
    rbTitle,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbOverlay,
    rbChild
};
enum TPrinterOrientation { poPortrait, poLandscape };
enum class TQRPaperSize { A4, Letter, Legal, Custom };
enum TQRSysDataType {
    qrsTime,
    qrsDate,
    qrsDateTime,
    qrsPageNumber,
    qrsReportTitle,
    qrsDetailCount,
    qrsDetailNo,
    qrsPageCount
};
enum TQRShapeType {
    qrsRectangle,
    qrsCircle,
    qrsVertLine,
    qrsHorLine,
    qrsTopAndBottom,
    qrsRightAndLeft,
    qrsRoundRect
};

// The report's handlers: before the report (PrintReport false prints nothing), before and after
// each band (PrintBand false skips the band), a printable's text before it prints, and the rows
// of a report without a data set (MoreData false ends them).
using TQRReportBeforePrintEvent = std::function<void(TObject *Sender, bool &PrintReport)>;
using TQRBandBeforePrintEvent = std::function<void(TObject *Sender, bool &PrintBand)>;
using TQRBandAfterPrintEvent = std::function<void(TObject *Sender, bool BandPrinted)>;
using TQRLabelOnPrintEvent = std::function<void(TObject *Sender, QString &Value)>;
using TQRNeedDataEvent = std::function<void(TObject *Sender, bool &MoreData)>;

namespace orlex::report {
// A component that a report component refers to (a data set, a band): the referring component
// asks to be told when it is freed, and its Notification passes the news on to Removed, which
// forgets it.
template <class T> class TQRReference {
public:
    explicit TQRReference(TComponent *self) : FSelf(self) {}
    TQRReference(const TQRReference &) = delete;
    TQRReference &operator=(const TQRReference &) = delete;
    T *Get() const { return FTarget; }
    operator T *() const { return FTarget; }
    T *operator->() const { return FTarget; }
    void Set(T *target)
    {
        if (target == FTarget)
            return;
        if (FTarget)
            FSelf->RemoveFreeNotification(FTarget);
        FTarget = target;
        if (FTarget)
            FSelf->FreeNotification(FTarget);
    }
    void Removed(TComponent *component, TOperation operation)
    {
        if (operation == TOperation::opRemove && component == FTarget)
            FTarget = nullptr;
    }

private:
    TComponent *FSelf;
    T *FTarget = nullptr;
};
} // namespace orlex::report

// Lines around a band or printable.
struct ORLEX_PLATFORM_API TQRFrame {
    bool DrawTop = false, DrawBottom = false, DrawLeft = false, DrawRight = false;
    TColor Color = clBlack;
    int Width = 1;
    bool Any() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

// The paper of a report: size and orientation, margins in millimetres.
class ORLEX_PLATFORM_API TQRPage {
public:
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation orientation) { FOrientation = orientation; }
    TQRPaperSize PaperSize() const { return FPaperSize; }
    void SetPaperSize(TQRPaperSize size);
    // Paper width and length in portrait, millimetres (set with PaperSize, or Custom).
    double Width() const { return FWidth; }
    double Length() const { return FLength; }
    void SetWidth(double mm);
    void SetLength(double mm);
    double TopMargin() const { return FTop; }
    double BottomMargin() const { return FBottom; }
    double LeftMargin() const { return FLeft; }
    double RightMargin() const { return FRight; }
    void SetTopMargin(double mm) { FTop = mm; }
    void SetBottomMargin(double mm) { FBottom = mm; }
    void SetLeftMargin(double mm) { FLeft = mm; }
    void SetRightMargin(double mm) { FRight = mm; }
    void SetMargins(double mm) { FTop = FBottom = FLeft = FRight = mm; }

    // The paper as laid out now (landscape swaps width and length), in millimetres.
    QSizeF PaperMm() const;
    // The width between the margins, in layout pixels: the width of every band.
    double BandWidth() const;

private:
    TPrinterOrientation FOrientation = poPortrait;
    TQRPaperSize FPaperSize = TQRPaperSize::A4;
    double FWidth = 210.0, FLength = 297.0;
    double FTop = 10.0, FBottom = 10.0, FLeft = 10.0, FRight = 10.0;
};

// What a report component of a layout shares: layout properties and events through the
// streaming protocol of the screens platform.
class ORLEX_PLATFORM_API TQRComponent : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TQRComponent)
public:
    using TComponent::TComponent;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    void SetParentComponent(TComponent *parent) override {}
};

// Something a band prints. Geometry in layout pixels from the band's top left corner.
class ORLEX_PLATFORM_API TQRPrintable : public TQRComponent {
    ORLEX_CLASS(TQRPrintable)
public:
    explicit TQRPrintable(TComponent *owner);
    ~TQRPrintable() override;

    TQRCustomBand *Parent() const { return FParent; }
    void SetParent(TQRCustomBand *band);
    // The report of its band (nullptr when it has none).
    TQuickRep *ParentReport() const;

    double Left() const { return FLeft; }
    double Top() const { return FTop; }
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    void SetLeft(double left) { FLeft = left; }
    void SetTop(double top) { FTop = top; }
    void SetWidth(double width) { FWidth = width; }
    void SetHeight(double height) { FHeight = height; }
    void SetBounds(double left, double top, double width, double height);
    double Right() const { return FLeft + FWidth; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    TFont *Font() { return &FFont; }
    const TFont *Font() const { return &FFont; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment) { FAlignment = alignment; }
    // Placed against the band's edges by its alignment instead of its own Left.
    bool AlignToBand() const { return FAlignToBand; }
    void SetAlignToBand(bool align) { FAlignToBand = align; }
    // The width follows the text.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize) { FAutoSize = autoSize; }
    // The height grows with the lines of the text (and the band with it).
    bool AutoStretch() const { return FAutoStretch; }
    void SetAutoStretch(bool stretch) { FAutoStretch = stretch; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap) { FWordWrap = wrap; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    TQRFrame &Frame() { return FFrame; }
    const TQRFrame &Frame() const { return FFrame; }

    // Drawing order inside the band.
    void BringToFront();
    void SendToBack();

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    void SetParentComponent(TComponent *parent) override;

    // The text it prints now (labels, fields, system values); empty for shapes and pictures.
    virtual QString PrintText() const { return QString(); }
    // Whether it prints text (and so stretches, wraps and sizes by it).
    virtual bool IsText() const { return false; }

    QFont ReportFont() const;

private:
    friend class TQRCustomBand;
    TQRCustomBand *FParent = nullptr;
    double FLeft = 0, FTop = 0, FWidth = 65, FHeight = 17;
    bool FEnabled = true, FAlignToBand = false, FAutoSize = false, FAutoStretch = false;
    bool FWordWrap = false, FTransparent = true;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWhite;
    TFont FFont;
    TQRFrame FFrame;
    // The report font made from FFont, kept while FFont is unchanged.
    mutable QFont FFontFrom, FFontMade;
    mutable bool FFontKept = false;
};

// A printable text: OnPrint may change the text just before it prints.
class ORLEX_PLATFORM_API TQRCustomLabel : public TQRPrintable {
    ORLEX_CLASS(TQRCustomLabel)
public:
    using TQRPrintable::TQRPrintable;
    bool IsText() const override { return true; }
    // The text after OnPrint.
    QString PrintText() const override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    TQRLabelOnPrintEvent OnPrint;

protected:
    virtual QString Value() const = 0;
};

class ORLEX_PLATFORM_API TQRLabel : public TQRCustomLabel {
    ORLEX_CLASS(TQRLabel)
public:
    explicit TQRLabel(TComponent *owner);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString Value() const override { return FCaption; }

private:
    QString FCaption;
};

// A field of a data set: its display text, or the value formatted with Mask (FormatFloat for
// numbers, FormatDateTime for dates and times); a Null field prints nothing.
class ORLEX_PLATFORM_API TQRDBText : public TQRCustomLabel {
    ORLEX_CLASS(TQRDBText)
public:
    explicit TQRDBText(TComponent *owner);
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet) { FDataSet.Set(dataSet); }
    QString DataField() const { return FDataField; }
    void SetDataField(const QString &field) { FDataField = field; }
    QString Mask() const { return FMask; }
    void SetMask(const QString &mask) { FMask = mask; }
    // The field's text as it prints; empty when the data set is closed or lacks the field.
    static QString FieldText(const TField *field, const QString &mask);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString Value() const override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    orlex::report::TQRReference<TDataSet> FDataSet{this};
    QString FDataField, FMask;
};

// A value of the run: date, time or both of the issue (the moment the report started), page
// number, page count, the report's title, the detail count or number; Text goes before it.
class ORLEX_PLATFORM_API TQRSysData : public TQRCustomLabel {
    ORLEX_CLASS(TQRSysData)
public:
    explicit TQRSysData(TComponent *owner);
    TQRSysDataType Data() const { return FData; }
    void SetData(TQRSysDataType data) { FData = data; }
    QString Text() const { return FText; }
    void SetText(const QString &text) { FText = text; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString Value() const override;

private:
    TQRSysDataType FData = qrsDate;
    QString FText;
};

// Lines of text; with AutoStretch the band grows and splits across pages with them.
class ORLEX_PLATFORM_API TQRMemo : public TQRCustomLabel {
    ORLEX_CLASS(TQRMemo)
public:
    explicit TQRMemo(TComponent *owner);
    TStringList *Lines() { return &FLines; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString Value() const override;

private:
    TStringList FLines;
};

class ORLEX_PLATFORM_API TQRShape : public TQRPrintable {
    ORLEX_CLASS(TQRShape)
public:
    explicit TQRShape(TComponent *owner);
    TQRShapeType Shape() const { return FShape; }
    void SetShape(TQRShapeType shape) { FShape = shape; }
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor color) { FPenColor = color; }
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int width) { FPenWidth = width; }
    // clNone: not filled.
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor color) { FBrushColor = color; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    TQRShapeType FShape = qrsRectangle;
    TColor FPenColor = clBlack;
    int FPenWidth = 1;
    TColor FBrushColor = clWhite;
};

// A picture: stretched to the rectangle, or at its own size (centred or at the top left).
class ORLEX_PLATFORM_API TQRImage : public TQRPrintable {
    ORLEX_CLASS(TQRImage)
public:
    explicit TQRImage(TComponent *owner);
    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture) { FPicture = picture; }
    // Reads a picture file or resource; raises when it cannot be read.
    void LoadFromFile(const QString &fileName);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch) { FStretch = stretch; }
    bool Center() const { return FCenter; }
    void SetCenter(bool center) { FCenter = center; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    // The picture it prints now.
    virtual QImage PrintPicture() const { return FPicture; }

private:
    QImage FPicture;
    bool FStretch = false, FCenter = false;
};

// A vector drawing: filled rectangles in the drawing's own units (a bar code's bars, in module
// widths), stretched to the printable's rectangle and printed as rectangles, not as a picture.
class ORLEX_PLATFORM_API TQRDrawing : public TQRPrintable {
    ORLEX_CLASS(TQRDrawing)
public:
    explicit TQRDrawing(TComponent *owner);
    // The rectangles and the size of the drawing they lie in (empty: nothing prints).
    void SetRects(std::vector<QRectF> rects, QSizeF extent);
    const std::vector<QRectF> &Rects() const { return FRects; }
    QSizeF Extent() const { return FExtent; }
    void Clear() { SetRects({}, QSizeF()); }
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor color) { FFillColor = color; }

private:
    std::vector<QRectF> FRects;
    QSizeF FExtent;
    TColor FFillColor = clBlack;
};

// The picture held in a blob field of a data set (any format Qt reads); none when Null.
class ORLEX_PLATFORM_API TQRDBImage : public TQRImage {
    ORLEX_CLASS(TQRDBImage)
public:
    explicit TQRDBImage(TComponent *owner);
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet) { FDataSet.Set(dataSet); }
    QString DataField() const { return FDataField; }
    void SetDataField(const QString &field) { FDataField = field; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    QImage PrintPicture() const override;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    orlex::report::TQRReference<TDataSet> FDataSet{this};
    QString FDataField;
};

// A band: a strip of the page of the report's width that prints its printables in order.
class ORLEX_PLATFORM_API TQRCustomBand : public TQRComponent {
    ORLEX_CLASS(TQRCustomBand)
public:
    explicit TQRCustomBand(TComponent *owner, TQRBandType type = rbDetail);
    ~TQRCustomBand() override;

    TQuickRep *ParentReport() const { return FReport; }
    void SetParentReport(TQuickRep *report);
    TQRBandType BandType() const { return FBandType; }
    void SetBandType(TQRBandType type);
    double Height() const { return FHeight; }
    void SetHeight(double height) { FHeight = height; }
    // The band's width (the report's band width); bands have no own width.
    double Width() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    // Starts a new page before it prints (unless the page is still empty).
    bool ForceNewPage() const { return FForceNewPage; }
    void SetForceNewPage(bool force) { FForceNewPage = force; }
    // The summary band printed at the bottom of the last page.
    bool AlignToBottom() const { return FAlignToBottom; }
    void SetAlignToBottom(bool align) { FAlignToBottom = align; }
    // clWhite or clNone: no background.
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    TQRFrame &Frame() { return FFrame; }
    // The band printed right after this one, when it prints.
    TQRCustomBand *ChildBand() const { return FChild; }

    int PrintableCount() const { return int(FPrintables.size()); }
    TQRPrintable *Printables(int index) const { return FPrintables.at(size_t(index)); }
    // The printables in drawing order, and that order set again: the list must hold the
    // band's printables, each once (anything else raises and leaves the order as it was).
    const std::vector<TQRPrintable *> &PrintableOrder() const { return FPrintables; }
    void SetPrintableOrder(const std::vector<TQRPrintable *> &order);

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    void SetParentComponent(TComponent *parent) override;

    TQRBandBeforePrintEvent BeforePrint;
    TQRBandAfterPrintEvent AfterPrint;

private:
    friend class TQRPrintable;
    friend class TQRChildBand;
    friend class TQuickRep;
    TQuickRep *FReport = nullptr;
    TQRBandType FBandType;
    double FHeight = 40;
    bool FEnabled = true, FForceNewPage = false, FAlignToBottom = false;
    TColor FColor = clWhite;
    TQRFrame FFrame;
    TQRCustomBand *FChild = nullptr;
    std::vector<TQRPrintable *> FPrintables;
};

class ORLEX_PLATFORM_API TQRBand : public TQRCustomBand {
    ORLEX_CLASS(TQRBand)
public:
    explicit TQRBand(TComponent *owner, TQRBandType type = rbDetail) : TQRCustomBand(owner, type) {}
};

// A band that follows its parent band (and prints only when the parent printed).
class ORLEX_PLATFORM_API TQRChildBand : public TQRCustomBand {
    ORLEX_CLASS(TQRChildBand)
public:
    explicit TQRChildBand(TComponent *owner);
    ~TQRChildBand() override;
    TQRCustomBand *ParentBand() const { return FParentBand; }
    void SetParentBand(TQRCustomBand *band);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    TQRCustomBand *FParentBand = nullptr;
};

// A group header: prints when the values of the Expression's fields change (the first row
// too); its FooterBand prints after the group's last row. Expression names fields of the
// report's data set joined by "+" ("CODIGO_REPRESENTANTE", "SEQ_A + SEQ_B"); the break is on
// any of them. Groups nest in creation order, the first the outermost.
class ORLEX_PLATFORM_API TQRGroup : public TQRCustomBand {
    ORLEX_CLASS(TQRGroup)
public:
    explicit TQRGroup(TComponent *owner);
    QString Expression() const { return FExpression; }
    void SetExpression(const QString &expression) { FExpression = expression; }
    TQRCustomBand *FooterBand() const { return FFooterBand; }
    void SetFooterBand(TQRCustomBand *band) { FFooterBand.Set(band); }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    QString FExpression;
    orlex::report::TQRReference<TQRCustomBand> FFooterBand{this};
};

// A band printed after each detail row (or once, in a report without rows) for each row of its
// own data set (once when it has none); HeaderBand and FooterBand around them.
class ORLEX_PLATFORM_API TQRSubDetail : public TQRCustomBand {
    ORLEX_CLASS(TQRSubDetail)
public:
    explicit TQRSubDetail(TComponent *owner);
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet) { FDataSet.Set(dataSet); }
    TQRCustomBand *HeaderBand() const { return FHeaderBand; }
    void SetHeaderBand(TQRCustomBand *band) { FHeaderBand.Set(band); }
    TQRCustomBand *FooterBand() const { return FFooterBand; }
    void SetFooterBand(TQRCustomBand *band) { FFooterBand.Set(band); }
    // Header and footer also when the data set is empty.
    bool PrintIfEmpty() const { return FPrintIfEmpty; }
    void SetPrintIfEmpty(bool print) { FPrintIfEmpty = print; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    orlex::report::TQRReference<TDataSet> FDataSet{this};
    orlex::report::TQRReference<TQRCustomBand> FHeaderBand{this}, FFooterBand{this};
    bool FPrintIfEmpty = true;
};

namespace orlex::report {
class TReportRun;
}

// The report. Rows come from DataSet (first to last; it is opened when closed), else from
// OnNeedData, else there is one. Pages: page header (also on the first page with
// FirstPageHeader), title on the first page, column header on every page, groups, details and
// sub-details, summary at the end, page footer at the bottom of every page (also the last with
// LastPageFooter). A report that shows the page count runs twice: handlers that add up values
// reset them in BeforePrint.
class ORLEX_PLATFORM_API TQuickRep : public TQRComponent, public orlex::report::TPageSource {
    ORLEX_CLASS(TQuickRep)
public:
    explicit TQuickRep(TComponent *owner);
    ~TQuickRep() override;

    TQRPage *Page() { return &FPage; }
    const TQRPage *Page() const { return &FPage; }
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet) { FDataSet.Set(dataSet); }
    QString ReportTitle() const { return FReportTitle; }
    void SetReportTitle(const QString &title) { FReportTitle = title; }
    // Pages (with header, title, summary and footer) also without rows.
    bool PrintIfEmpty() const { return FPrintIfEmpty; }
    void SetPrintIfEmpty(bool print) { FPrintIfEmpty = print; }
    bool FirstPageHeader() const { return FFirstPageHeader; }
    void SetFirstPageHeader(bool print) { FFirstPageHeader = print; }
    bool LastPageFooter() const { return FLastPageFooter; }
    void SetLastPageFooter(bool print) { FLastPageFooter = print; }
    // The printer queue (empty: the system's default) and copies of Print.
    QString PrinterName() const { return FPrinterName; }
    void SetPrinterName(const QString &name) { FPrinterName = name; }
    int Copies() const { return FCopies; }
    void SetCopies(int copies) { FCopies = copies; }
    // How the preview opens: maximised; the whole page (else the page's width).
    bool PreviewMaximized() const { return FPreviewMaximized; }
    void SetPreviewMaximized(bool maximized) { FPreviewMaximized = maximized; }
    bool PreviewZoomToFit() const { return FPreviewZoomToFit; }
    void SetPreviewZoomToFit(bool fit) { FPreviewZoomToFit = fit; }

    // The bands, in the order they were added.
    int BandCount() const { return int(FBands.size()); }
    TQRCustomBand *Bands(int index) const { return FBands.at(size_t(index)); }
    // The first enabled or disabled band of the kind, nullptr when none.
    TQRCustomBand *BandOfType(TQRBandType type) const;

    // While the report runs: the page being filled (from 1) and the moment the run began.
    int PageNumber() const { return FPageNumber; }
    int PageCount() const { return FPageCount; }
    TDateTime IssueMoment() const { return FIssueMoment; }
    int DetailNumber() const { return FDetailNumber; }
    int DetailCount() const;
    // True in the counting run of a report that shows the page count.
    bool FirstPass() const { return FFirstPass; }

    // Lays the pages out and keeps them (the preview's pages); answers their count.
    int Prepare();
    const orlex::report::TPreparedPages &PreparedPages() const { return FPrepared; }
    // Runs the report, handing each page to the sink as soon as it is laid out (none is kept).
    void ProducePages(const orlex::report::TPageSink &sink) override;
    // The preview window (through the preview handler), modal.
    void Preview();
    // Prints on PrinterName (the default printer when empty), no dialog.
    void Print();
    // The print dialog, then the printer or the PDF file chosen; false when cancelled.
    bool PrintWithDialog();
    // Writes the pages to a PDF file (written whole or not at all).
    void ExportToPdf(const QString &fileName);

    // The devices of a report of the other kind: "Screen" (preview), "Printer" (with the print
    // dialog when ShowPrintDialog) or "PDFFile" (into TextFileName); PrintToDevices sends the
    // report there.
    QString DeviceType() const { return FDeviceType; }
    void SetDeviceType(const QString &type) { FDeviceType = type; }
    QString TextFileName() const { return FTextFileName; }
    void SetTextFileName(const QString &fileName) { FTextFileName = fileName; }
    bool ShowPrintDialog() const { return FShowPrintDialog; }
    void SetShowPrintDialog(bool show) { FShowPrintDialog = show; }
    void PrintToDevices();

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;

    TQRReportBeforePrintEvent BeforePrint;
    TNotifyEvent AfterPrint;
    TQRNeedDataEvent OnNeedData;
    TNotifyEvent OnStartPage;
    TNotifyEvent OnEndPage;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TQRCustomBand;
    friend class orlex::report::TReportRun;
    void AddBand(TQRCustomBand *band);
    void RemoveBand(TQRCustomBand *band);
    bool ShowsPageCount() const;
    void Run(const orlex::report::TPageSink &sink, bool firstPass);

    TQRPage FPage;
    orlex::report::TQRReference<TDataSet> FDataSet{this};
    QString FReportTitle;
    bool FPrintIfEmpty = false, FFirstPageHeader = true, FLastPageFooter = true;
    bool FPreviewMaximized = true, FPreviewZoomToFit = false;
    QString FPrinterName;
    int FCopies = 1;
    QString FDeviceType = QStringLiteral("Printer"), FTextFileName;
    bool FShowPrintDialog = false;
    std::vector<TQRCustomBand *> FBands;
    orlex::report::TPreparedPages FPrepared;
    int FPageNumber = 0, FPageCount = 0, FDetailNumber = 0;
    TDateTime FIssueMoment = 0;
    bool FFirstPass = false, FRunning = false;
};

// The reports written in the vocabulary of the other report kind are the same component.
using TppReport = TQuickRep;

namespace orlex::report {

// Shows a report's preview modally; the frame installs its preview window, the default is a
// plain window with the viewer. Answers the previous handler (empty restores the default).
using TPreviewHandler = std::function<void(TQuickRep *report)>;
ORLEX_PLATFORM_API TPreviewHandler SetPreviewHandler(TPreviewHandler handler);

// Makes the report classes known to layouts (done once, on the first report created).
ORLEX_PLATFORM_API void RegisterReportClasses();

} // namespace orlex::report
