// The report viewer: a control that shows one prepared page at a time on a grey desk, with
// page navigation, zoom (page width, whole page, per cent), scrolling and printing of the pages
// it shows. Preview windows place it (the frame's preview window names it ppViewer1).
#pragma once

#include "platform/report/ReportOutput.h"
#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <memory>

class TQuickRep;

namespace orlex::report {
class TViewerWidget;
}

enum TppZoomSettingType { zsWholePage, zsPageWidth, zs100Percent, zsPercentage };

class ORLEX_PLATFORM_API TppViewer : public TWinControl {
    ORLEX_CLASS(TppViewer)
public:
    explicit TppViewer(TComponent *owner);
    ~TppViewer() override;

    // The report whose pages it shows: prepared now (the run's progress window may cancel it,
    // raising EAbort). nullptr shows nothing.
    TQuickRep *Report() const { return FReport; }
    void SetReport(TQuickRep *report);
    // Pages built by hand (a fixed-geometry page), shown as they are.
    void SetPages(std::shared_ptr<const orlex::report::TPreparedPages> pages,
                  const QString &title = QString());
    const orlex::report::TPreparedPages *Pages() const { return FPages.get(); }

    // Pages from 1; 0 when there is none.
    int AbsolutePageNo() const { return FPageCount() ? FPage + 1 : 0; }
    int AbsolutePageCount() const { return FPageCount(); }
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // Keeps to the pages there are.
    void GotoPage(int pageNo);

    TppZoomSettingType ZoomSetting() const { return FZoomSetting; }
    void SetZoomSetting(TppZoomSettingType setting);
    // The zoom in use, per cent of the page's natural size.
    int ZoomPercentage() const;
    void SetZoomPercentage(int percentage);
    int DeadSpace() const { return FDeadSpace; }
    void SetDeadSpace(int pixels);

    // The scroll box: positions, ranges (the whole height or width of the desk), the visible
    // height or width and the increment of one step.
    int VertPosition() const;
    void SetVertPosition(int position);
    int VertRange() const;
    int VisibleHeight() const;
    int VertIncrement() const;
    int HorzPosition() const;
    void SetHorzPosition(int position);
    int HorzIncrement() const;

    // Prints the pages shown through the print dialog (printer or PDF file); false when the
    // user cancels.
    bool Print();

    QString Status() const { return FStatus; }

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;

    TNotifyEvent OnPageChange;
    TNotifyEvent OnStatusChange;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class orlex::report::TViewerWidget;
    int FPageCount() const { return FPages ? FPages->Count() : 0; }
    void PageChanged();
    void SetStatus(const QString &status);
    orlex::report::TViewerWidget *View() const;

    TQuickRep *FReport = nullptr;
    std::shared_ptr<const orlex::report::TPreparedPages> FPages;
    QString FTitle;
    int FPage = 0;
    TppZoomSettingType FZoomSetting = zsPageWidth;
    int FPercentage = 100;
    int FDeadSpace = 30;
    QString FStatus;
};

namespace orlex::report {
// The plain preview window (a viewer and its buttons), shown modally.
ORLEX_PLATFORM_API void DefaultPreview(TQuickRep *report);
} // namespace orlex::report
