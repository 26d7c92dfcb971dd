/*
 * Shows prepared report pages one at a time on a scrollable grey desk, and prints them or writes
 * them to PDF. TppViewer holds the page set, the current page (from 0, while GotoPage counts from
 * 1) and the zoom; TViewerWidget reads these back whenever it measures or paints. A change of
 * pages, page or zoom ends in Invalidate, which drops the cached picture and adjusts the scroll
 * bars, so that the next paint renders the page again. DefaultPreview puts a viewer into a modal
 * form.
 */
#include "platform/report/Viewer.h"

#include "platform/report/QuickRpt.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

using orlex::ui::Is;

namespace orlex::report {

// The scroll area that paints the current page on the desk.
class TViewerWidget : public QAbstractScrollArea {
public:
    // Runs while the viewer's base class is still being constructed, before the viewer's own
    // members exist: the pointer may be stored here but not used.
    explicit TViewerWidget(TppViewer *viewer) : FViewer(viewer)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setSingleStep(20);
    }

    // Screen pixels per layout pixel. The fitting modes take the dead space off both sides first:
    // an A4 page is 793.7 layout pixels wide, so a viewport of 437 with a dead space of 20 gives
    // 397 / 793.7, about 0.5. The floor of 0.05 keeps the scale positive when the viewport is
    // smaller than the margins.
    double Scale() const
    {
        const TPreparedPages *pages = FViewer->Pages();
        if (!pages || pages->Count() == 0)
            return 1.0;
        const QSizeF page = pages->Page(FViewer->FPage).SizePixels();
        const double dead = 2.0 * FViewer->DeadSpace();
        const double fitWidth = std::max(0.05, (viewport()->width() - dead) / page.width());
        const double fitHeight = std::max(0.05, (viewport()->height() - dead) / page.height());
        switch (FViewer->ZoomSetting()) {
        case zsPageWidth:
            return fitWidth;
        case zsWholePage:
            return std::min(fitWidth, fitHeight);
        case zs100Percent:
            return 1.0;
        case zsPercentage:
            return std::max(1, FViewer->FPercentage) / 100.0;
        }
        return 1.0;
    }

    QSize DeskSize() const
    {
        const TPreparedPages *pages = FViewer->Pages();
        if (!pages || pages->Count() == 0)
            return QSize(0, 0);
        const QSizeF page = pages->Page(FViewer->FPage).SizePixels() * Scale();
        const int dead = FViewer->DeadSpace();
        return QSize(int(std::ceil(page.width())) + 2 * dead,
                     int(std::ceil(page.height())) + 2 * dead);
    }

    // The range is only the part of the desk that does not fit: a desk 1163 high in a view of 600
    // scrolls from 0 to 563. A desk that fits gets the range 0.
    void UpdateScrollBars()
    {
        const QSize desk = DeskSize();
        const QSize view = viewport()->size();
        verticalScrollBar()->setPageStep(view.height());
        horizontalScrollBar()->setPageStep(view.width());
        verticalScrollBar()->setRange(0, std::max(0, desk.height() - view.height()));
        horizontalScrollBar()->setRange(0, std::max(0, desk.width() - view.width()));
        viewport()->update();
    }

    // The cache is keyed by page number and scale, not by page set, so a new set opened at the
    // same page and scale would still show the old picture without this reset.
    void Invalidate()
    {
        FCache = QImage();
        FCachePage = -1;
        UpdateScrollBars();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
        const TPreparedPages *pages = FViewer->Pages();
        if (!pages || pages->Count() == 0)
            return;
        const TPreparedPage &page = pages->Page(FViewer->FPage);
        const double scale = Scale();
        const qreal ratio = devicePixelRatioF();
        if (FCachePage != FViewer->FPage || std::abs(FCacheScale - scale) > 1e-6 ||
            FCache.isNull()) {
            // Rendered in physical pixels for a sharp picture: scale 1.5 on a screen of ratio 2
            // gives 96 * 1.5 * 2 = 288 dpi. Setting the ratio on the picture makes it draw at its
            // logical size again.
            FCache = RenderPage(page, LayoutDpi * scale * ratio);
            FCache.setDevicePixelRatio(ratio);
            FCachePage = FViewer->FPage;
            FCacheScale = scale;
        }
        const QSize desk = DeskSize();
        const int dead = FViewer->DeadSpace();
        int x = dead - horizontalScrollBar()->value();
        // A desk narrower than the view is centred: view 1000, desk 640 and dead space 20 put the
        // page at 180 + 20 = 200. Vertically the page stays at the top.
        if (desk.width() < viewport()->width())
            x = (viewport()->width() - desk.width()) / 2 + dead;
        const int y = dead - verticalScrollBar()->value();
        const QSizeF size = page.SizePixels() * scale;
        // The shadow goes first; the page then covers all of it but a strip of 3 pixels at the
        // right and bottom.
        painter.fillRect(QRectF(x + 3, y + 3, size.width(), size.height()), QColor(64, 64, 64));
        painter.drawImage(QPointF(x, y), FCache);
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(x, y, size.width(), size.height()));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        UpdateScrollBars();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Ctrl must be the only modifier; Ctrl+Shift+Home goes on to the scroll area.
        const bool ctrl = event->modifiers() == Qt::ControlModifier;
        if (ctrl && event->key() == Qt::Key_Home)
            FViewer->FirstPage();
        else if (ctrl && event->key() == Qt::Key_End)
            FViewer->LastPage();
        else
            QAbstractScrollArea::keyPressEvent(event);
    }

private:
    TppViewer *FViewer;
    QImage FCache;
    int FCachePage = -1;
    double FCacheScale = 0;
};

} // namespace orlex::report

using orlex::report::TViewerWidget;

TppViewer::TppViewer(TComponent *owner) : TWinControl(owner, new TViewerWidget(this)) {}

TppViewer::~TppViewer() = default;

TViewerWidget *TppViewer::View() const
{
    return static_cast<TViewerWidget *>(Widget());
}

// The viewer shows its own copy of the pages, so they stay visible after the report is freed. The
// report itself is kept for the printer settings in Print, and the free notification is what keeps
// that pointer from dangling.
void TppViewer::SetReport(TQuickRep *report)
{
    if (FReport)
        RemoveFreeNotification(FReport);
    FReport = report;
    if (!report) {
        SetPages(nullptr);
        return;
    }
    FreeNotification(report);
    report->Prepare();
    auto pages = std::make_shared<orlex::report::TPreparedPages>(report->PreparedPages());
    SetPages(std::move(pages), report->ReportTitle());
}

void TppViewer::SetPages(std::shared_ptr<const orlex::report::TPreparedPages> pages,
                         const QString &title)
{
    // The page returns to the first before anything repaints, since the old index may lie outside
    // the new set.
    FPages = std::move(pages);
    FTitle = title;
    FPage = 0;
    if (View())
        View()->Invalidate();
    PageChanged();
}

void TppViewer::Notification(TComponent *component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FReport)
        FReport = nullptr;
}

void TppViewer::FirstPage()
{
    GotoPage(1);
}

void TppViewer::PriorPage()
{
    GotoPage(AbsolutePageNo() - 1);
}

void TppViewer::NextPage()
{
    GotoPage(AbsolutePageNo() + 1);
}

void TppViewer::LastPage()
{
    GotoPage(FPageCount());
}

// Out of range numbers are clamped, which lets PriorPage and NextPage ask for 0 or for one past
// the end without a check. Staying on the same page raises no event.
void TppViewer::GotoPage(int pageNo)
{
    // Must come before the clamp, whose bounds would be 1 and 0 for an empty set, which std::clamp
    // does not allow.
    if (FPageCount() == 0)
        return;
    const int page = std::clamp(pageNo, 1, FPageCount()) - 1;
    if (page == FPage)
        return;
    FPage = page;
    View()->Invalidate();
    PageChanged();
}

// The status is updated first, so an OnPageChange handler already sees the new text. Without pages
// the status is empty.
void TppViewer::PageChanged()
{
    SetStatus(FPageCount() ? QStringLiteral("Página %1 de %2").arg(FPage + 1).arg(FPageCount())
                           : QString());
    if (OnPageChange)
        OnPageChange(this);
}

void TppViewer::SetStatus(const QString &status)
{
    if (status == FStatus)
        return;
    FStatus = status;
    if (OnStatusChange)
        OnStatusChange(this);
}

void TppViewer::SetZoomSetting(TppZoomSettingType setting)
{
    FZoomSetting = setting;
    View()->Invalidate();
}

// The scale in effect, not the stored percentage: a page fitted at 0.504 reports 50.
int TppViewer::ZoomPercentage() const
{
    return int(std::lround(View()->Scale() * 100.0));
}

// Also switches the mode to zsPercentage, so when both zoom properties are loaded the one applied
// last decides.
void TppViewer::SetZoomPercentage(int percentage)
{
    FPercentage = std::max(1, percentage);
    FZoomSetting = zsPercentage;
    View()->Invalidate();
}

void TppViewer::SetDeadSpace(int pixels)
{
    FDeadSpace = std::max(0, pixels);
    View()->Invalidate();
}

int TppViewer::VertPosition() const
{
    return View()->verticalScrollBar()->value();
}

void TppViewer::SetVertPosition(int position)
{
    View()->verticalScrollBar()->setValue(position);
}

// The full height of the desk, as maximum plus page step: 563 + 600 = 1163. When the desk fits, it
// is the height of the view.
int TppViewer::VertRange() const
{
    return View()->verticalScrollBar()->maximum() + View()->verticalScrollBar()->pageStep();
}

int TppViewer::VisibleHeight() const
{
    return View()->verticalScrollBar()->pageStep();
}

int TppViewer::VertIncrement() const
{
    return View()->verticalScrollBar()->singleStep();
}

int TppViewer::HorzPosition() const
{
    return View()->horizontalScrollBar()->value();
}

void TppViewer::SetHorzPosition(int position)
{
    View()->horizontalScrollBar()->setValue(position);
}

int TppViewer::HorzIncrement() const
{
    return View()->horizontalScrollBar()->singleStep();
}

// False means there was nothing to print or the user cancelled. The report's printer and copies
// only prefill the choice; once the report is freed the defaults of TPrintChoice stand.
bool TppViewer::Print()
{
    if (!FPages || FPages->Count() == 0)
        return false;
    orlex::report::TPrintChoice choice;
    choice.Job.Title = FTitle;
    if (FReport) {
        choice.Job.Printer = FReport->PrinterName();
        choice.Job.Copies = FReport->Copies();
    }
    if (!orlex::report::ChoosePrint(choice, FPages->Count()))
        return false;
    orlex::report::TPreparedPages pages = *FPages;
    if (!choice.PdfFile.isEmpty())
        orlex::report::WritePdf(pages, choice.PdfFile, FTitle);
    else
        orlex::report::PrintPages(pages, choice.Job);
    return true;
}

bool TppViewer::SetProperty(const QString &name, const QVariant &value,
                            orlex::ui::TLoadContext *ctx)
{
    if (Is(name, "ZoomSetting"))
        SetZoomSetting(TppZoomSettingType(orlex::ui::ToEnum(
            value, {"zsWholePage", "zsPageWidth", "zs100Percent", "zsPercentage"})));
    else if (Is(name, "ZoomPercentage"))
        SetZoomPercentage(orlex::ui::ToInt(value));
    else if (Is(name, "DeadSpace"))
        SetDeadSpace(orlex::ui::ToInt(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

bool TppViewer::BindEvent(const QString &name, const orlex::ui::THandlerRef &handler)
{
    if (Is(name, "OnPageChange"))
        handler.To(OnPageChange);
    else if (Is(name, "OnStatusChange"))
        handler.To(OnStatusChange);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}

namespace orlex::report {

// The zoom mode is set before the report, so the pages arrive with the right mode in place. The
// form owns the viewer and is destroyed when ShowModal returns.
void DefaultPreview(TQuickRep *report)
{
    std::unique_ptr<TForm> form(TForm::Create(nullptr));
    form->SetCaption(QStringLiteral("Visualização"));
    form->SetClientWidth(800);
    form->SetClientHeight(600);
    auto *viewer = new TppViewer(form.get());
    viewer->SetName(QStringLiteral("ppViewer1"));
    viewer->SetParent(form.get());
    viewer->SetAlign(alClient);
    viewer->SetZoomSetting(report->PreviewZoomToFit() ? zsWholePage : zsPageWidth);
    viewer->SetReport(report);
    form->SetKeyPreview(true);
    // The handler captures the plain pointer because the unique_ptr keeps ownership, and the form
    // outlives the modal loop.
    form->OnKeyDown = [f = form.get()](TObject *, int &key, TShiftState) {
        if (key == VK_ESCAPE)
            f->Close();
    };
    if (report->PreviewMaximized())
        form->SetWindowState(wsMaximized);
    form->ShowModal();
}

} // namespace orlex::report
