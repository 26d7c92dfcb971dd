/*
 * Puts a tool bar, page control, status bar and progress bar on top of Qt widgets, which hold much
 * of their state. Layout values arrive by name through the SetProperty overrides, which turn them
 * into setter calls, answer true for names they know and pass the rest to the base class. A tab
 * sheet and its page control work as a pair: the sheet's SetPageControl starts joining and
 * leaving, and the control keeps its page list and the tabs in step. Choosing the active page
 * during loading is deferred through the load context, because the pages may not have been added
 * yet.
 */
#include "platform/ui/ComCtrls.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

using namespace orlex::ui;

// ---- TToolBar

TToolBar::TToolBar(TComponent *owner) : TWinControl(owner, new QWidget)
{
    SetAlign(alTop);
}

void TToolBar::SetButtonWidth(int width)
{
    FButtonWidth = width;
    AlignControls();
}

void TToolBar::SetButtonHeight(int height)
{
    FButtonHeight = height;
    AlignControls();
}

// Brings the row up to date without disturbing the order already chosen: with FOrder B, A and
// children A, B, C the result is B, A, C. Pointers of controls that have left are compared but not
// dereferenced here.
void TToolBar::SyncOrder()
{
    std::vector<TControl *> children;
    for (int i = 0; i < ControlCount(); ++i)
        children.push_back(Controls(i));
    std::erase_if(FOrder, [&](TControl *c) {
        return std::find(children.begin(), children.end(), c) == children.end();
    });
    for (TControl *c : children)
        if (std::find(FOrder.begin(), FOrder.end(), c) == FOrder.end())
            FOrder.push_back(c);
}

// The moved control goes before the first other control that stands at its new Left or further
// right (the others stand where the last alignment put them).
void TToolBar::ControlMoved(TControl *child)
{
    // Syncing first means the others are all in the row; the moved control is then taken out so
    // that it is not compared with its own Left.
    SyncOrder();
    std::erase(FOrder, child);
    const int left = child->Left();
    // With controls at 0, 23 and 46, giving the third a Left of 23 puts it before the second, as
    // 23 >= 23. When nothing stands that far right, the search gives end() and the control goes
    // last.
    const auto at = std::find_if(FOrder.begin(), FOrder.end(),
                                 [left](TControl *c) { return c->Left() >= left; });
    FOrder.insert(at, child);
}

void TToolBar::AlignControls()
{
    SyncOrder();
    // Hidden controls take no room here but stay in FOrder, so they come back at their old place
    // when shown.
    std::vector<TControl *> row;
    for (TControl *c : FOrder)
        if (c->Visible() && c->Widget())
            row.push_back(c);
    // The x positions follow from the widths alone: a 23 wide button, an 8 wide separator and
    // another button stand at 0, 23 and 31.
    int x = 0;
    for (TControl *c : row) {
        int w = c->Width(), h = c->Height();
        if (auto *b = dynamic_cast<TToolButton *>(c)) {
            if (b->Style() == tbsSeparator || b->Style() == tbsDivider)
                h = FButtonHeight;
            else {
                // With captions shown a button is as wide as its caption needs.
                w = FButtonWidth;
                // FButtonWidth is the least width: at 23, a caption that needs 61 gives 61 and one
                // that needs 18 gives 23.
                if (FShowCaptions && !b->Caption().isEmpty())
                    w = std::max(w, b->Button()->sizeHint().width());
                h = FButtonHeight;
            }
        }
        c->Widget()->setGeometry(x, 0, w, h);
        x += w;
    }
    // Nested controls are aligned after the whole row has its geometry, so they lay out their
    // children in their new size.
    for (TControl *c : row)
        if (auto *w = dynamic_cast<TWinControl *>(c))
            w->AlignControls();
}

bool TToolBar::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "ButtonWidth"))
        SetButtonWidth(ToInt(value));
    else if (Is(name, "ButtonHeight"))
        SetButtonHeight(ToInt(value));
    else if (Is(name, "Flat"))
        SetFlat(ToBool(value));
    else if (Is(name, "ShowCaptions"))
        SetShowCaptions(ToBool(value));
    else if (Is(name, "Images") || Is(name, "EdgeBorders") || Is(name, "AutoSize") ||
             Is(name, "Wrapable") || Is(name, "List"))
        return true; // the row is laid out by the rule above
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TToolButton

TToolButton::TToolButton(TComponent *owner) : TGraphicControl(owner, new QToolButton)
{
    Button()->setAutoRaise(true);
    Button()->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(Button(), &QToolButton::clicked, [this] { Guard(this, [this] { Click(); }); });
}

QToolButton *TToolButton::Button() const
{
    // The cast relies on the constructor having created the widget as a QToolButton.
    return static_cast<QToolButton *>(Widget());
}

QString TToolButton::GetText() const
{
    return Button() ? Button()->text() : QString();
}

void TToolButton::SetTextValue(const QString &text)
{
    Button()->setText(text);
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    FStyle = style;
    Button()->setCheckable(style == tbsCheck);
    const bool line = style == tbsSeparator || style == tbsDivider;
    Button()->setEnabled(!line);
    // A divider is a thin vertical line between groups of buttons; a separator is blank.
    Button()->setStyleSheet(
        style == tbsDivider ? QStringLiteral("QToolButton { border: none; border-left: 1px solid "
                                             "palette(mid); margin: 4px 3px; }")
                            : QString());
    // A line style shrinks the button to 8 but leaves a narrower one as it is. The tool bar keeps
    // this width, since it applies its button width to the other styles.
    if (line && Width() > 8)
        SetWidth(8);
}

bool TToolButton::Down() const
{
    return Button()->isChecked();
}

void TToolButton::SetDown(bool down)
{
    // Qt ignores setChecked on a button that is not checkable, so this comes first, whatever the
    // style. The button stays checkable after SetDown(false) too.
    Button()->setCheckable(true);
    Button()->setChecked(down);
}

void TToolButton::Click()
{
    // Disabling the widget stops the user's clicks; this check also stops a Click() called from
    // code.
    if (FStyle == tbsSeparator || FStyle == tbsDivider)
        return;
    TGraphicControl::Click();
}

bool TToolButton::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // The names must stand in the order of TToolButtonStyle, because the result is cast straight
    // to it.
    if (Is(name, "Style"))
        SetStyle(TToolButtonStyle(
            ToEnum(value, {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"})));
    else if (Is(name, "ImageIndex"))
        SetImageIndex(ToInt(value));
    else if (Is(name, "Down"))
        SetDown(ToBool(value));
    else
        return TGraphicControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent *owner) : TWinControl(owner, new QWidget) {}

TTabSheet::~TTabSheet()
{
    // Leaves the page control while the sheet's widget can still be looked up there; otherwise
    // FPages would keep a pointer to a destroyed sheet.
    SetPageControl(nullptr);
}

void TTabSheet::SetParent(TWinControl *parent)
{
    // A parent of another kind is refused before anything changes; a null parent takes the sheet
    // out of its page control.
    auto *pc = dynamic_cast<TPageControl *>(parent);
    if (parent && !pc)
        throw Exception(
            QStringLiteral("The tab sheet %1 must stand in a page control").arg(Name()));
    SetPageControl(pc);
}

void TTabSheet::SetPageControl(TPageControl *control)
{
    // Returning here keeps the page's place; leaving and joining the same control again would move
    // it to the end.
    if (control == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    // The base method is named explicitly: the sheet's own SetParent would call back into this
    // method while FPageControl still holds the old value, without end.
    TWinControl::SetParent(control);
    FPageControl = control;
    if (control)
        control->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    auto &pages = FPageControl->FPages;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTextValue(const QString &text)
{
    // The caption is kept here as well as on the tab, so a sheet captioned before it joins a
    // control gets its text in InsertPage.
    FCaption = text;
    if (FPageControl) {
        const int i = FPageControl->TabWidget()->indexOf(Widget());
        if (i >= 0)
            FPageControl->TabWidget()->setTabText(i, text);
    }
}

void TTabSheet::SetTabVisible(bool visible)
{
    FTabVisible = visible;
    // This stays true even for a hidden page: the hiding is done on the tab, and FTabVisible
    // carries the choice over to InsertPage.
    Widget()->setProperty("orlexVisible", true);
    if (FPageControl) {
        const int i = FPageControl->TabWidget()->indexOf(Widget());
        if (i >= 0)
            FPageControl->TabWidget()->setTabVisible(i, visible);
    }
}

bool TTabSheet::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "TabVisible"))
        SetTabVisible(ToBool(value));
    else if (Is(name, "PageIndex") || Is(name, "ImageIndex"))
        return true; // pages keep their layout order
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TPageControl

TPageControl::TPageControl(TComponent *owner) : TWinControl(owner, new QTabWidget)
{
    SetTabStop(true);
    // A sheet's OnShow runs whenever it comes to the front; OnChange only on the user's choice.
    QObject::connect(TabWidget(), &QTabWidget::currentChanged, [this] {
        // The flag is used up on every change, even one that is then passed over, so a later
        // switch made by code is not taken for the user's.
        const bool user = FUserChoice;
        FUserChoice = false;
        if (FChanging)
            return;
        if (TTabSheet *page = ActivePage(); page && page->OnShow)
            Guard(page, [page] { page->OnShow(page); });
        if (user && OnChange)
            Guard(this, [this] { OnChange(this); });
    });
    // A user's tab click asks OnChanging first; a refusal keeps the page.
    QObject::connect(TabWidget(), &QTabWidget::tabBarClicked,
                     [this](int index) { TabBarClicked(index); });
}

QTabWidget *TPageControl::TabWidget() const
{
    return static_cast<QTabWidget *>(Widget());
}

QWidget *TPageControl::ClientWidget() const
{
    return Widget();
}

void TPageControl::TabBarClicked(int index)
{
    // The index is -1 for a click beside the tabs. A click on the current tab switches nothing, so
    // OnChanging is not asked.
    if (index < 0 || index == TabWidget()->currentIndex())
        return;
    bool allow = true;
    if (OnChanging)
        Guard(this, [&] { OnChanging(this, allow); });
    // Qt reports the click before it switches, so this flag is waiting when the currentChanged
    // handler runs.
    FUserChoice = allow;
    if (!allow) {
        // Put the current page back once the tab bar has switched.
        const int keep = TabWidget()->currentIndex();
        FChanging = true; // the refused page shows nothing of its own
        QMetaObject::invokeMethod(
            TabWidget(),
            [this, keep] {
                TabWidget()->setCurrentIndex(keep);
                FChanging = false;
            },
            Qt::QueuedConnection);
    }
}

void TPageControl::InsertPage(TTabSheet *page)
{
    // Listed before the tab is added: the first tab becomes current at once, and the
    // currentChanged handler finds its sheet through FPages.
    FPages.push_back(page);
    TabWidget()->addTab(page->Widget(), page->FCaption);
    TabWidget()->setTabVisible(TabWidget()->indexOf(page->Widget()), page->FTabVisible);
}

void TPageControl::RemovePage(TTabSheet *page)
{
    // The page leaves the list first, so a currentChanged raised by removeTab no longer finds it.
    // removeTab does not delete the page's widget.
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    const int i = TabWidget()->indexOf(page->Widget());
    if (i >= 0)
        TabWidget()->removeTab(i);
}

TTabSheet *TPageControl::ActivePage() const
{
    // Pages are matched by widget, not by position. Without any tab the current widget is null and
    // so is the result.
    QWidget *current = TabWidget()->currentWidget();
    for (TTabSheet *p : FPages)
        if (p->Widget() == current)
            return p;
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet *page)
{
    if (page && page->Widget())
        TabWidget()->setCurrentWidget(page->Widget());
}

int TPageControl::ActivePageIndex() const
{
    TTabSheet *p = ActivePage();
    return p ? p->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index)
{
    // An index out of range is ignored and the current page stays.
    if (index >= 0 && index < PageCount())
        SetActivePage(Pages(index));
}

void TPageControl::AlignControls()
{
    for (TTabSheet *p : FPages)
        p->AlignControls();
}

bool TPageControl::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "ActivePage") && ctx) {
        const QString target = ToText(value);
        // The name may belong to a sheet that is created later in the layout, so it is looked up
        // when the deferred call runs; ctx must still exist then. A component that is not a tab
        // sheet becomes null in the cast, which SetActivePage ignores.
        ctx->Defer([this, ctx, target] {
            SetActivePage(
                dynamic_cast<TTabSheet *>(ctx->Require(target, QStringLiteral("ActivePage"))));
        });
    } else if (Is(name, "currentIndex") || Is(name, "ActivePageIndex")) {
        const int index = ToInt(value);
        // Applied at once, an index of 2 would be dropped by SetActivePageIndex while fewer than
        // three pages exist.
        if (ctx)
            ctx->Defer([this, index] { SetActivePageIndex(index); });
        else
            SetActivePageIndex(index);
    } else if (Is(name, "Images") || Is(name, "MultiLine") || Is(name, "Style"))
        return true;
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

bool TPageControl::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnChange"))
        handler.To(OnChange);
    else if (Is(name, "OnChanging"))
        handler.To(OnChanging);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}

// ---- TStatusBar

TStatusBar::TStatusBar(TComponent *owner)
    : TWinControl(owner, new QStatusBar), FSimpleLabel(new QLabel)
{
    auto *bar = static_cast<QStatusBar *>(Widget());
    bar->setSizeGripEnabled(false);
    // The stretch of 1 lets the simple text take the spare width, while the panels have fixed
    // widths. The bar becomes the label's parent and so its owner.
    bar->addWidget(FSimpleLabel, 1);
    Widget()->resize(Widget()->width(), 19);
    SetAlign(alBottom);
    Rebuild();
}

void TStatusBar::SetSimplePanel(bool simple)
{
    FSimplePanel = simple;
    Rebuild();
}

void TStatusBar::SetSimpleText(const QString &text)
{
    FSimpleText = text;
    FSimpleLabel->setText(text);
}

void TStatusBar::AddPanel(int width, const QString &text)
{
    auto *label = new QLabel(text);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFixedWidth(width);
    static_cast<QStatusBar *>(Widget())->addWidget(label);
    FPanels.push_back({width, text, label});
    // The first panel makes the bar change from the simple text to the panels, unless SimplePanel
    // is set.
    Rebuild();
}

QString TStatusBar::PanelText(int index) const
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
    // caught the same way.
    return FPanels.at(size_t(index)).Text;
}

void TStatusBar::SetPanelText(int index, const QString &text)
{
    TPanelInfo &p = FPanels.at(size_t(index));
    p.Text = text;
    p.Label->setText(text);
}

void TStatusBar::Rebuild()
{
    // A bar without panels shows the simple text even when SimplePanel is off.
    const bool simple = FSimplePanel || FPanels.empty();
    FSimpleLabel->setVisible(simple);
    for (TPanelInfo &p : FPanels)
        p.Label->setVisible(!simple);
}

bool TStatusBar::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "SimplePanel"))
        SetSimplePanel(ToBool(value));
    else if (Is(name, "SimpleText"))
        SetSimpleText(ToText(value));
    else if (Is(name, "Panels")) {
        // One line per panel: "width" or "width:text".
        for (const QString &line : ToLines(value)) {
            // The first colon divides the line: "120:Time: 5" gives width 120 and text "Time: 5",
            // and "80" gives an empty panel. The panels are added after those already there.
            const int colon = line.indexOf(u':');
            AddPanel(ToInt(colon < 0 ? line : line.left(colon)),
                     colon < 0 ? QString() : line.mid(colon + 1));
        }
    } else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent *owner) : TWinControl(owner, new QProgressBar)
{
    ProgressBar()->setRange(0, 100);
    ProgressBar()->setValue(0);
    ProgressBar()->setTextVisible(false);
}

QProgressBar *TProgressBar::ProgressBar() const
{
    return static_cast<QProgressBar *>(Widget());
}

int TProgressBar::Min() const
{
    return ProgressBar()->minimum();
}

void TProgressBar::SetMin(int min)
{
    ProgressBar()->setMinimum(min);
}

int TProgressBar::Max() const
{
    return ProgressBar()->maximum();
}

void TProgressBar::SetMax(int max)
{
    ProgressBar()->setMaximum(max);
}

int TProgressBar::Position() const
{
    return ProgressBar()->value();
}

void TProgressBar::SetPosition(int position)
{
    // QProgressBar ignores a value outside its range, so without the clamp the bar would stay
    // where it was. It also keeps its maximum from falling below its minimum, as std::clamp
    // requires.
    ProgressBar()->setValue(std::clamp(position, Min(), Max()));
}

void TProgressBar::StepIt()
{
    // Past the end it starts again from the minimum.
    int next = Position() + FStep;
    // The overshoot is carried over: in 0 to 100, a step of 10 from 95 gives 105 and then 5.
    // Landing exactly on 100 stays there until the next step.
    if (next > Max())
        next = Min() + (next - Max());
    SetPosition(next);
}

void TProgressBar::StepBy(int delta)
{
    // Unlike StepIt this does not wrap: 95 plus 10 stops at a maximum of 100, and a negative delta
    // stops at the minimum.
    SetPosition(Position() + delta);
}

bool TProgressBar::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Min"))
        SetMin(ToInt(value));
    else if (Is(name, "Max"))
        SetMax(ToInt(value));
    else if (Is(name, "Position"))
        SetPosition(ToInt(value));
    else if (Is(name, "Step"))
        SetStep(ToInt(value));
    else if (Is(name, "Smooth"))
        return true;
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}
