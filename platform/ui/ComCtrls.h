// The common controls: tool bar with tool buttons, page control with tab sheets, status bar
// and progress bar.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QStringList>

class QToolButton;
class QTabWidget;
class QStatusBar;
class QLabel;
class QProgressBar;
class TPageControl;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// Lays its controls out in one row, left to right; tool buttons take ButtonWidth × ButtonHeight
// (separators keep their own width). A control joins the row at its end; giving it a Left
// (in a layout or in code) moves it before the first control that stands there or further right, so
// a descendant's layout places its buttons among its base's by their Left.
class ORLEX_PLATFORM_API TToolBar : public TWinControl {
    ORLEX_CLASS(TToolBar)
public:
    explicit TToolBar(TComponent *owner);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int height);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat) { FFlat = flat; }
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool show) { FShowCaptions = show; }
    void AlignControls() override;
    void ControlMoved(TControl *child) override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    // FOrder follows the children: new ones at the end, those that left removed.
    void SyncOrder();
    std::vector<TControl *> FOrder; // the row, left to right
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    bool FFlat = true;
    bool FShowCaptions = false;
};

class ORLEX_PLATFORM_API TToolButton : public TGraphicControl {
    ORLEX_CLASS(TToolButton)
public:
    explicit TToolButton(TComponent *owner);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle style);
    bool Down() const;
    void SetDown(bool down);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    void Click() override;
    QToolButton *Button() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;

private:
    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
};

// One page of a page control; its Caption is the tab's text.
class ORLEX_PLATFORM_API TTabSheet : public TWinControl {
    ORLEX_CLASS(TTabSheet)
public:
    explicit TTabSheet(TComponent *owner);
    ~TTabSheet() override;
    TPageControl *PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl *control);
    void SetParent(TWinControl *parent) override;
    int PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool visible);
    void SetVisible(bool visible) override { SetTabVisible(visible); }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    TNotifyEvent OnShow;

protected:
    QString GetText() const override { return FCaption; }
    void SetTextValue(const QString &text) override;

private:
    friend class TPageControl;
    QString FCaption;
    TPageControl *FPageControl = nullptr;
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;

class ORLEX_PLATFORM_API TPageControl : public TWinControl {
    ORLEX_CLASS(TPageControl)
public:
    explicit TPageControl(TComponent *owner);
    int PageCount() const { return int(FPages.size()); }
    TTabSheet *Pages(int index) const { return FPages.at(size_t(index)); }
    TTabSheet *ActivePage() const;
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    QTabWidget *TabWidget() const;
    QWidget *ClientWidget() const override;
    void AlignControls() override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet *page);
    void RemovePage(TTabSheet *page);
    void TabBarClicked(int index);
    std::vector<TTabSheet *> FPages;
    bool FChanging = false;
    bool FUserChoice = false;
};

class ORLEX_PLATFORM_API TStatusBar : public TWinControl {
    ORLEX_CLASS(TStatusBar)
public:
    explicit TStatusBar(TComponent *owner);
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool simple);
    QString SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString &text);
    int PanelCount() const { return int(FPanels.size()); }
    void AddPanel(int width, const QString &text = QString());
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    void Rebuild();
    struct TPanelInfo {
        int Width;
        QString Text;
        QLabel *Label;
    };
    std::vector<TPanelInfo> FPanels;
    QLabel *FSimpleLabel;
    bool FSimplePanel = false;
    QString FSimpleText;
};

class ORLEX_PLATFORM_API TProgressBar : public TWinControl {
    ORLEX_CLASS(TProgressBar)
public:
    explicit TProgressBar(TComponent *owner);
    int Min() const;
    void SetMin(int min);
    int Max() const;
    void SetMax(int max);
    int Position() const;
    void SetPosition(int position);
    int Step() const { return FStep; }
    void SetStep(int step) { FStep = step; }
    void StepIt();
    void StepBy(int delta);
    QProgressBar *ProgressBar() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    int FStep = 10;
};
