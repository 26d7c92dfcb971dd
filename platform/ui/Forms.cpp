/*
 * Runs the life of forms and holds the single application and screen objects. A form creates its
 * window and joins the screen's list in its constructor, reads its layouts and binds its
 * components in AfterConstruction, and is then shown by SetVisible or run by ShowModal. The window
 * passes close requests, activation and unhandled keys back to its form. Since a handler may
 * destroy the form it belongs to, delayed and modal code watches the shared flag FAlive, which the
 * destructor clears first. TApplication sorts exceptions for display, and TScreen answers
 * questions about the open forms.
 */
#include "platform/ui/Forms.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Empty until SetModalHook fills it; ShowModal tests it before use.
orlex::ui::TModalHook &ModalHook()
{
    static orlex::ui::TModalHook hook;
    return hook;
}

// Constructed during static initialisation, before a Qt application exists, so its constructor
// must not need one.
TApplication TheApplication;

// The offscreen platform (tests, machines without a display) cannot raise windows.
bool Offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}
TScreen TheScreen;

} // namespace

// Both pointers hold addresses of static objects and are never null, but the objects themselves
// are usable only once this unit's static initialisation has run.
TApplication *Application = &TheApplication;
TScreen *Screen = &TheScreen;

namespace orlex::ui {

// The window of a form: turns the window's own close, activation and show into the form's.
class TFormWidget : public QWidget {
public:
    // Created without a parent widget, so it is a window of its own whatever owns the form.
    explicit TFormWidget(TForm *form) : QWidget(nullptr, Qt::Window), FForm(form) {}
    // Set to null by the form's destructor, because the window can still receive events after
    // that; the event methods test it for this reason.
    TForm *FForm;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // A key reaches the window only when the focused control ignored it.
        if (FForm && FForm->DialogKey(event->key(), event->modifiers())) {
            // Accepting stops the key here, so it is not handled a second time.
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // Qt is never allowed to close the window itself. The form decides, and hides the window
        // on its own if OnCloseQuery and OnClose agree.
        event->ignore();
        if (FForm)
            Guard(FForm, [this] { FForm->WindowCloseRequested(); });
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::ActivationChange || !FForm)
            return;
        // The lambdas capture this local rather than the widget, so they do not read FForm again.
        TForm *form = FForm;
        if (isActiveWindow()) {
            if (form->OnActivate)
                Guard(form, [form] { form->OnActivate(form); });
        } else if (form->OnDeactivate)
            Guard(form, [form] { form->OnDeactivate(form); });
    }
};

// Hands back the hook that was set, so the caller can restore it later; an empty hook turns the
// feature off.
TModalHook SetModalHook(TModalHook hook)
{
    TModalHook previous = std::move(ModalHook());
    ModalHook() = std::move(hook);
    return previous;
}

// The pointer refers into the table's own storage and holds only while the table is unchanged.
// When two names differ only in case, the first one wins.
const THandler *THandlerTable::Find(const QString &name) const
{
    for (const THandler &h : FHandlers)
        if (h.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &h;
    return nullptr;
}

// Never returns null: a layout that names a handler the class does not have ends in an exception
// with form, component and event in its text.
const THandler *THandlerRef::Lookup() const
{
    if (const THandler *h = FForm->FindHandler(FHandler))
        return h;
    throw Exception(QStringLiteral("%1: %2.%3 names the handler %4, which the class lacks")
                        .arg(FForm->ClassName(), FComponent, FEvent, FHandler));
}

void THandlerRef::WrongSignature() const
{
    throw Exception(QStringLiteral("%1: the handler %2 does not fit the event %3.%4")
                        .arg(FForm->ClassName(), FHandler, FComponent, FEvent));
}

// Reads the layouts in the order of classChain into one shared context. Base classes must come
// first, since a descendant's layout changes the components its bases created.
void LoadFormLayouts(TForm *form, const QStringList &classChain)
{
    TLoadContext ctx(form);
    // Components that exist before the layouts are read are remembered, so that Loaded is called
    // only for those the layouts brought in.
    std::vector<TComponent *> before;
    for (int i = 0; i < form->ComponentCount(); ++i)
        before.push_back(form->Components(i));
    for (const QString &cls : classChain) {
        QFile file(QStringLiteral(":/forms/%1.ui").arg(cls));
        // A class in the chain need not have a layout of its own; only one that exists and cannot
        // be opened is an error.
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot read the layout %1.ui").arg(cls));
        ReadLayout(form, file.readAll(), cls + QStringLiteral(".ui"), ctx);
    }
    // Waits until the last layout is read, because a reference in a base layout may name a
    // component that a descendant's layout adds. Loaded follows, so it finds these references
    // resolved.
    ctx.RunDeferred();
    // The count is read again on each pass, so the loop stays within the list if a Loaded call
    // changes it.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent *c = form->Components(i);
        if (std::find(before.begin(), before.end(), c) != before.end())
            continue;
        if (auto *s = dynamic_cast<TStreamable *>(c))
            s->Loaded();
    }
}

} // namespace orlex::ui

using namespace orlex::ui;

// ---- TForm

TForm::TForm(TComponent *owner) : TWinControl(owner, new TFormWidget(this))
{
    // This mark is kept apart from Qt's own visibility: SetVisible sets it before OnShow runs,
    // when the window itself is still hidden.
    Widget()->setProperty("orlexVisible", false);
    // The form keeps using its window after a close, so Qt must not delete it then.
    Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    Widget()->resize(400, 300);
    SetTabStop(false);
    Widget()->setFocusPolicy(Qt::NoFocus); // a click on the bare window keeps the control's focus
    // Joining here, before the layouts are read, lets references of the form "F_Name.Component"
    // find this form too. The list keeps the order of creation.
    Screen->FForms.push_back(this);
}

// The order matters. The alive flag falls first, so that a running ShowModal or a queued Release
// sees that the form is gone. OnDestroy comes while the components still exist, and only then do
// the links from the screen and the window go.
TForm::~TForm()
{
    *FAlive = false;
    // Ends a modal run in progress; ShowModal then sees the cleared flag and returns mrCancel
    // without touching the form.
    if (FLoop)
        FLoop->quit();
    if (OnDestroy)
        Guard(this, [this] { OnDestroy(this); });
    auto &forms = Screen->FForms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (auto *w = FormWidget())
        w->FForm = nullptr;
    FActiveTarget = FEntered = nullptr;
    // The components go while the window still exists, last created first.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TControl *>(Components(i)))
            c->DetachEvents();
    // Deleting a component takes it off the list, perhaps along with others, so the count is asked
    // each time instead of being stored.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}

// The cast holds because TForm's constructor always passes a TFormWidget to its base; a null
// widget stays null.
TFormWidget *TForm::FormWidget() const
{
    return static_cast<TFormWidget *>(Widget());
}

// Second stage of construction, to be run once the object is complete: read the layouts, bind the
// declared components, arrange the controls and call OnCreate.
void TForm::AfterConstruction()
{
    LoadFormLayouts(this, ClassChain());
    // Each component the class declares must exist in the layouts by name; Bind then receives it.
    // A missing one makes the whole construction fail.
    for (const TDeclared &d : FDeclared) {
        TComponent *c = FindComponent(d.Name);
        if (!c)
            throw Exception(
                QStringLiteral("%1: the layout has no component %2").arg(ClassName(), d.Name));
        d.Bind(c);
    }
    AlignControls();
    RebuildTabChain();
    FCreated = true;
    if (OnCreate) {
        // An error in OnCreate is reported and the form lives on, unlike an error in the layouts,
        // which leaves this method and reaches the caller.
        try {
            OnCreate(this);
        } catch (...) {
            Application->HandleException(this);
        }
    }
}

void TForm::WrongComponentClass(const QString &name, TComponent *c, const QString &wanted) const
{
    throw Exception(QStringLiteral("%1: the component %2 is a %3, not a %4")
                        .arg(ClassName(), name, c->ClassName(), wanted));
}

// A plain form has no handlers, so for a class that does not replace this, an event named in its
// layout ends in the exception of THandlerRef::Lookup.
const THandler *TForm::FindHandler(const QString &) const
{
    return nullptr;
}

// A form's text is its window title.
QString TForm::GetText() const
{
    return Widget() ? Widget()->windowTitle() : QString();
}

void TForm::SetTextValue(const QString &text)
{
    if (Widget())
        Widget()->setWindowTitle(text);
}

void TForm::DoKeyDown(int &key, TShiftState shift)
{
    TWinControl::DoKeyDown(key, shift);
}

void TForm::DoKeyPress(QChar &key)
{
    TWinControl::DoKeyPress(key);
}

// Destroys the form later, from the event loop, so that a handler of the form or of one of its
// controls can finish first. A nested event loop can run the deletion as well.
void TForm::Release()
{
    // A weak reference does not keep the flag alive. After two calls, the first deletion clears
    // the flag and the second queued call does nothing.
    std::weak_ptr<bool> alive = FAlive;
    QMetaObject::invokeMethod(
        qApp,
        [this, alive] {
            auto a = alive.lock();
            if (a && *a)
                delete this;
        },
        Qt::QueuedConnection);
}

// Builds the complete set of flags from the border style and icons. Qt hides a visible window when
// its flags change, so SetVisible calls this before showing.
void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    switch (FBorderStyle) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        // Assigned, not added: dialogs and tool windows replace the plain window type, and the
        // border icons have no effect on them.
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        flags |= Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        // The maximize button needs both its icon and a sizeable border, since the other styles
        // get a fixed size in PlaceOnScreen.
        if ((FBorderIcons & biMaximize) && FBorderStyle == bsSizeable)
            flags |= Qt::WindowMaximizeButtonHint;
        break;
    }
    Widget()->setWindowFlags(flags);
}

void TForm::PlaceOnScreen()
{
    QWidget *w = Widget();
    // Freezes the size the form has at this moment, so the layout's size must already be applied.
    if (FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin)
        w->setFixedSize(w->size());
    QRect area;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        if (QScreen *s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // An owner that is not a form, such as the application, gives null here. Then, as for a
        // hidden form or this form itself, the screen is used instead.
        TForm *other = FPosition == poMainFormCenter ? Application->MainForm()
                                                     : dynamic_cast<TForm *>(Owner());
        if (other && other != this && other->Widget()->isVisible())
            area = other->Widget()->frameGeometry();
        else if (QScreen *s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        break;
    }
    default:
        break;
    }
    // Other positions leave the area empty and the window where it is. For an area of 1920 by 1040
    // at 0,0 the centre is 959,519, so a window of 400 by 300 goes to 759,369.
    if (area.isValid())
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TForm::SetVisible(bool visible)
{
    QWidget *w = Widget();
    // Asking for the present state does nothing, so OnShow and OnHide do not run twice in a row.
    if (visible == w->isVisible())
        return;
    if (!visible) {
        w->setProperty("orlexVisible", false);
        w->hide();
        if (OnHide)
            OnHide(this);
        return;
    }
    w->setProperty("orlexVisible", true);
    // Flags and position are applied at the first showing only, so a form hidden and shown again
    // keeps the place the user gave it. SetBorderStyle on a hidden form makes them apply anew.
    if (!FPlaced) {
        ApplyWindowFlags();
        PlaceOnScreen();
        FPlaced = true;
    }
    // Done before OnShow, so its handler finds the controls in their places.
    AlignControls();
    {
        // If OnShow throws, the window is never shown and the mark is taken back; Dismiss cancels
        // that after a normal return.
        TScopeExit notShown([w] { w->setProperty("orlexVisible", false); });
        DoShow();
        notShown.Dismiss();
    }
    if (!*FAlive || !w->property("orlexVisible").toBool())
        return;
    w->show();
    if (!Offscreen())
        w->raise();
    w->activateWindow();
    // Without a window manager a window shown again is not made active by the platform, so
    // its shortcuts would not fire: make it the active window ourselves.
    if (Offscreen() && QApplication::activeWindow() != w)
        QApplication::setActiveWindow(w);
    // The focus goes to the chosen active control, or, when there is none or it cannot take the
    // focus, to the first tab stop.
    TWinControl *target = FActiveTarget;
    if (!target || !target->CanFocus()) {
        auto list = TabList(true);
        target = list.empty() ? nullptr : list.front();
    }
    if (target && target->Widget())
        target->Widget()->setFocus(Qt::ActiveWindowFocusReason);
}

// SetVisible returns early for a form already visible, so the second call is what brings such a
// form to the front.
void TForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TForm::Hide()
{
    SetVisible(false);
}

void TForm::BringToFront()
{
    if (Widget()->isVisible()) {
        if (!Offscreen())
            Widget()->raise();
        Widget()->activateWindow();
    }
}

// Without a handler the form may close; the handler refuses by setting its reference argument to
// false.
bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction &action)
{
    if (OnClose)
        OnClose(this, action);
}

// A modal form only gets mrCancel here. ShowModal then asks OnCloseQuery and OnClose itself, so
// they are not run twice. Otherwise the form hides unless OnClose picks another action.
void TForm::Close()
{
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        Widget()->showMinimized();
        break;
    case caFree:
        // Not deleted at once, because Close is often called from a handler of this very form.
        Release();
        break;
    case caNone:
        break;
    }
}

void TForm::WindowCloseRequested()
{
    Close();
}

// Gives Enter to the default button and Escape to the cancel button, and returns true when a
// button was clicked. False lets the window treat the key as usual.
bool TForm::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The Enter key of the number pad counts as the main one.
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Shift and the keypad mark are tolerated; with Ctrl or Alt the key is not a dialog key.
    if ((key != Qt::Key_Return && key != Qt::Key_Escape) ||
        (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)))
        return false;
    // A focused control that wants the key for itself keeps it.
    TWinControl *active = ActiveControl();
    if (active && active->Focused() && active->WantsKey(key))
        return false;
    TButton *target = nullptr;
    // Enter on a focused button clicks that one, not the default.
    if (key == Qt::Key_Return && active && active->Focused())
        target = dynamic_cast<TButton *>(active);
    // Searches depth first in the order of the controls and stops at the first match. A default
    // button that cannot take the focus is passed over, so a later one may serve.
    std::function<void(const TWinControl *)> find = [&](const TWinControl *parent) {
        for (TControl *c : parent->FControls) {
            if (target)
                return;
            if (auto *b = dynamic_cast<TButton *>(c))
                if (key == Qt::Key_Return ? b->Default() : b->Cancel())
                    if (b->CanFocus()) {
                        target = b;
                        return;
                    }
            if (auto *w = dynamic_cast<TWinControl *>(c))
                find(w);
        }
    };
    if (!target)
        find(this);
    if (!target || !target->CanFocus())
        return false;
    Guard(target, [target] { target->Click(); });
    return true;
}

// Ends the waiting, not yet the modal run: ShowModal may still refuse and reset the result.
// Outside a modal run the value is merely stored, and the next ShowModal clears it.
void TForm::SetModalResult(TModalResult result)
{
    FModalResult = result;
    if (FModal && result != mrNone && FLoop)
        FLoop->quit();
}

// Runs a nested event loop until the modal result is set and OnCloseQuery and OnClose let the
// window close; the result is the modal result. An exception of a close handler goes to the
// application's handler and keeps the window open.
TModalResult TForm::ShowModal()
{
    if (Widget()->isVisible() || FModal)
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    // A copy of the shared pointer held on the stack, so the flag can still be read after the form
    // has been deleted during the loop.
    std::shared_ptr<bool> alive = FAlive;
    FModalResult = mrNone;
    FModal = true;
    // Set before the window is shown, because Qt applies a change of modality only at the next
    // showing.
    Widget()->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Points to a local object, so it has to be cleared before this method returns while the form
    // lives.
    FLoop = &loop;
    {
        // If Show throws, the form must not stay marked as modal with a pointer to a loop that no
        // longer exists.
        TScopeExit notModal([this] {
            FModal = false;
            FLoop = nullptr;
            Widget()->setWindowModality(Qt::NonModal);
        });
        Show();
        notModal.Dismiss();
    }
    if (ModalHook()) {
        std::weak_ptr<bool> weak = alive;
        // A zero timer fires only once the event loop runs, so the hook meets the form in its
        // modal state. By then the form may be gone or finished, hence the tests.
        QTimer::singleShot(0, qApp, [this, weak] {
            auto a = weak.lock();
            if (a && *a && FModal && ModalHook())
                Guard(this, [this] { ModalHook()(this); });
        });
    }
    TCloseAction action = caHide;
    for (;;) {
        // OnShow may already have set a result. The loop is then not entered, since a quit sent
        // before exec would not stop it.
        if (FModalResult == mrNone && Widget()->isVisible())
            loop.exec();
        // Nothing of the form may be touched from here on if it was destroyed meanwhile.
        if (!*alive)
            return mrCancel;
        if (FModalResult == mrNone) {
            if (!Widget()->isVisible())
                FModalResult = mrCancel; // hidden by code: the modal run ends
            else
                continue;
        }
        // Stays false when a handler throws, because it is assigned last; that keeps the window
        // open. An action other than caNone ends the run, caMinimize included.
        bool closes = false;
        Guard(this, [&] {
            action = caNone;
            if (CloseQuery()) {
                action = caHide;
                DoClose(action);
            }
            closes = action != caNone;
        });
        if (!*alive)
            return mrCancel;
        if (closes)
            break;
        // Closing was refused: the result is cleared so the loop waits again, and a window hidden
        // in the meantime is shown again.
        FModalResult = mrNone;
        if (!Widget()->isVisible())
            Widget()->show();
    }
    // The modal state ends before OnHide, so its handler meets an ordinary hidden form.
    FLoop = nullptr;
    FModal = false;
    Widget()->hide();
    Widget()->setProperty("orlexVisible", false);
    Widget()->setWindowModality(Qt::NonModal);
    if (OnHide)
        Guard(this, [this] { OnHide(this); });
    // Read after OnHide, so a result set by that handler is the one returned.
    const TModalResult result = FModalResult;
    if (action == caFree)
        Release();
    return result;
}

// Qt remembers a window's focus widget even while the window is inactive, so the answer need not
// have the keyboard focus; DialogKey also tests Focused() for that reason. Before any control had
// the focus, the stored target is given.
TWinControl *TForm::ActiveControl() const
{
    if (QWidget *f = Widget()->focusWidget())
        if (auto *c = dynamic_cast<TWinControl *>(ControlOf(f)))
            if (c != this)
                return c;
    return FActiveTarget;
}

// On a hidden form the choice is only stored, and SetVisible gives it the focus later.
void TForm::SetActiveControl(TWinControl *control)
{
    FActiveTarget = control;
    if (!Widget()->isVisible())
        return;
    if (control && control->CanFocus())
        control->Widget()->setFocus(Qt::OtherFocusReason);
    else if (!control)
        Widget()->setFocus(Qt::OtherFocusReason); // the focus leaves the controls: OnExit runs
}

// Lists the controls in tab order, a container ahead of its contents. A hidden or disabled
// container is left out with everything in it, while one that merely takes no focus is still
// searched.
std::vector<TWinControl *> TForm::TabList(bool checkTabStop) const
{
    std::vector<TWinControl *> list;
    std::function<void(const TWinControl *)> walk = [&](const TWinControl *parent) {
        std::vector<TWinControl *> children;
        for (TControl *c : parent->FControls)
            if (auto *w = dynamic_cast<TWinControl *>(c))
                children.push_back(w);
        std::stable_sort(children.begin(), children.end(), [](TWinControl *a, TWinControl *b) {
            // Negative orders go last and equal ones keep their order in the parent: 2, -1, 0 is
            // sorted to 0, 2, -1.
            const int ka = a->FTabOrder < 0 ? INT_MAX : a->FTabOrder;
            const int kb = b->FTabOrder < 0 ? INT_MAX : b->FTabOrder;
            return ka < kb;
        });
        for (TWinControl *w : children) {
            if (!w->Visible() || !w->Enabled())
                continue;
            if (w->TabFocusPolicy() != Qt::NoFocus && (!checkTabStop || w->FTabStop))
                list.push_back(w);
            walk(w);
        }
    };
    walk(this);
    return list;
}

// Links neighbours in pairs, A to B and then B to C, which must go from front to back for Qt to
// build one chain. Controls that are not tab stops are included here.
void TForm::RebuildTabChain()
{
    auto list = TabList(false);
    for (size_t i = 1; i < list.size(); ++i)
        QWidget::setTabOrder(list[i - 1]->Widget(), list[i]->Widget());
}

// Wraps at both ends: in A, B, C the step forward from C is A and the step back from A is C. A
// control not in the list leads to the first or the last one.
void TForm::SelectNext(TWinControl *current, bool goForward, bool checkTabStop)
{
    auto list = TabList(checkTabStop);
    if (list.empty())
        return;
    auto it = std::find(list.begin(), list.end(), current);
    TWinControl *next = nullptr;
    if (it == list.end())
        next = goForward ? list.front() : list.back();
    else if (goForward)
        next = (it + 1 == list.end()) ? list.front() : *(it + 1);
    else
        next = (it == list.begin()) ? list.back() : *(it - 1);
    if (next && next->CanFocus())
        next->SetFocus();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    // On a hidden form this makes the next showing apply flags and placement again; a visible form
    // keeps its present frame.
    FPlaced = FPlaced && Widget()->isVisible();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    // Only stored; ApplyWindowFlags reads it when the form is next prepared for showing.
    FBorderIcons = icons;
}

TWindowState TForm::WindowState() const
{
    // Asked first, because a minimized window can be marked as maximized at the same time.
    if (Widget()->isMinimized())
        return wsMinimized;
    if (Widget()->isMaximized())
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    // Clears just these two bits, so other states of the window survive, and wsNormal needs
    // nothing more.
    Qt::WindowStates s = Widget()->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized)
        s |= Qt::WindowMinimized;
    else if (state == wsMaximized)
        s |= Qt::WindowMaximized;
    Widget()->setWindowState(s);
}

int TForm::ClientWidth() const
{
    return Widget()->width();
}

int TForm::ClientHeight() const
{
    return Widget()->height();
}

void TForm::SetClientWidth(int width)
{
    Widget()->resize(width, Widget()->height());
    AlignControls();
}

void TForm::SetClientHeight(int height)
{
    Widget()->resize(Widget()->width(), height);
    AlignControls();
}

void TForm::SetMenu(TMainMenu *menu)
{
    FMenu = menu;
    if (menu)
        menu->AttachTo(this);
    // The menu bar takes space from the controls, and a null menu gives it back.
    AlignControls();
}

// Moves only the top edge, so the height shrinks with it: in a window of 400 by 300 with a bar 22
// high, the controls get 400 by 278 starting at 22.
QRect TForm::ClientRectForAlign() const
{
    QRect r = Widget()->rect();
    if (FMenu && FMenu->MenuBar())
        r.setTop(FMenu->MenuBar()->sizeHint().height());
    return r;
}

// Arranges the controls first, as a form that was never shown may not have been laid out. The
// format is PNG whatever the file's ending, and false means the file was not written.
bool TForm::SaveImage(const QString &fileName)
{
    AlignControls();
    return Widget()->grab().save(fileName, "PNG");
}

// Handles the form's own properties and leaves the rest to TWinControl; true means the name was
// taken. The name lists must keep the order of their enums, because ToEnum returns a position.
bool TForm::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "KeyPreview"))
        SetKeyPreview(ToBool(value));
    else if (Is(name, "BorderStyle"))
        SetBorderStyle(
            TFormBorderStyle(ToEnum(value, {"bsNone", "bsSingle", "bsSizeable", "bsDialog",
                                            "bsToolWindow", "bsSizeToolWin"})));
    else if (Is(name, "BorderIcons")) {
        // Splits at spaces, commas, bars and square brackets, and each name sets the bit of its
        // position: "[biSystemMenu, biMaximize]" gives 1 | 4 = 5. Empty text means no icons.
        TBorderIcons icons = 0;
        for (const QString &s : ToText(value).split(
                 QRegularExpression(QStringLiteral("[\\s,|\\[\\]]+")), Qt::SkipEmptyParts))
            icons |= 1u << ToEnum(s, {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
        SetBorderIcons(icons);
    } else if (Is(name, "Position"))
        SetPosition(
            TPosition(ToEnum(value, {"poDesigned", "poDefault", "poDefaultPosOnly",
                                     "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
                                     "poMainFormCenter", "poOwnerFormCenter"})));
    else if (Is(name, "ClientWidth"))
        SetClientWidth(ToInt(value));
    else if (Is(name, "ClientHeight"))
        SetClientHeight(ToInt(value));
    else if (Is(name, "WindowState"))
        SetWindowState(TWindowState(ToEnum(value, {"wsNormal", "wsMinimized", "wsMaximized"})));
    else if (Is(name, "ActiveControl") && ctx) {
        const QString target = ToText(value);
        // The control may come later in the layout, so the lookup waits for RunDeferred; ctx must
        // live until then. The form is not shown yet, so storing the target is enough.
        ctx->Defer([this, ctx, target] {
            auto *c =
                dynamic_cast<TWinControl *>(ctx->Require(target, QStringLiteral("ActiveControl")));
            FActiveTarget = c;
        });
    } else if (Is(name, "Menu") && ctx) {
        const QString target = ToText(value);
        ctx->Defer([this, ctx, target] {
            auto *m = dynamic_cast<TMainMenu *>(ctx->Require(target, QStringLiteral("Menu")));
            if (!m)
                throw Exception(
                    QStringLiteral("%1: Menu %2 is not a TMainMenu").arg(ctx->Where, target));
            SetMenu(m);
        });
    } else if (Is(name, "Visible"))
        return true; // a form is shown by code, never by its layout
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// The form's own events are tried first. A false from TWinControl makes the layout reader report
// that there is no such event.
bool TForm::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnCreate"))
        handler.To(OnCreate);
    else if (Is(name, "OnShow"))
        handler.To(OnShow);
    else if (Is(name, "OnHide"))
        handler.To(OnHide);
    else if (Is(name, "OnActivate"))
        handler.To(OnActivate);
    else if (Is(name, "OnDeactivate"))
        handler.To(OnDeactivate);
    else if (Is(name, "OnClose"))
        handler.To(OnClose);
    else if (Is(name, "OnCloseQuery"))
        handler.To(OnCloseQuery);
    else if (Is(name, "OnDestroy"))
        handler.To(OnDestroy);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}

// ---- TApplication

TApplication::TApplication()
{
    SetName(QStringLiteral("Application"));
    // Qt runs this routine while the application object is being destroyed. It takes a plain
    // function, so the lambda captures nothing and goes through the global pointer.
    qAddPostRoutine([] {
        // Forms still owned by the application go while Qt is still there.
        while (Application->ComponentCount() > 0)
            delete Application->Components(Application->ComponentCount() - 1);
    });
}

TApplication::~TApplication()
{
    // The application object ends with the process's static objects, after Qt's own and the
    // module's (a Qt application that is never destroyed does not run the post routine):
    // windows cannot be destroyed then, so what remains is left to the process's end.
    while (ComponentCount() > 0)
        RemoveComponent(Components(ComponentCount() - 1));
}

// Clears the pointer to a main form that is going away, so MainForm() does not return a destroyed
// form.
void TApplication::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FMainForm)
        FMainForm = nullptr;
}

// Must be called from within a catch block; elsewhere there is no current exception and nothing
// happens.
void TApplication::HandleException(TObject *Sender)
{
    HandleException(Sender, std::current_exception());
}

void TApplication::HandleException(TObject *Sender, std::exception_ptr error)
{
    if (!error)
        return;
    // A handler in OnException replaces the message box entirely.
    auto route = [&](Exception &e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    };
    try {
        // Throwing the stored exception again is the way to sort it by type. EAbort ends quietly,
        // and foreign exceptions are wrapped so that OnException always receives an Exception.
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (Exception &e) {
        route(e);
    } catch (const std::exception &e) {
        Exception wrapped(QString::fromLocal8Bit(e.what()));
        route(wrapped);
    } catch (...) {
        Exception wrapped(QStringLiteral("Unknown error"));
        route(wrapped);
    }
}

// Adds a full stop where the message has none; empty text stays empty.
void TApplication::ShowException(const Exception &E)
{
    QString text = E.Message();
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

// Handlers can run inside this call, so the caller must expect that a form was closed or released
// when it returns.
void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int TApplication::MessageBox(const QString &text, const QString &caption, int flags)
{
    return orlex::ui::ShowMessageBox(text, caption, flags);
}

quintptr TApplication::Handle()
{
    CreateHandle();
    // The object's own address: a unique number that is not zero, but not a window handle of the
    // system.
    return reinterpret_cast<quintptr>(this);
}

// Without a title of its own the application uses its program name up to the last dot:
// "Sales.v2.exe" gives "Sales.v2".
QString TApplication::Title() const
{
    if (!FTitle.isEmpty())
        return FTitle;
    return QFileInfo(ExeName()).completeBaseName();
}

QString TApplication::ExeName() const
{
    // Qt knows the path only while an application object exists, and Title can be asked earlier.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// ---- TScreen

TForm *TScreen::FindForm(const QString &name) const
{
    for (TForm *f : FForms)
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// When no window is active, as when another program is in front, the most recently created visible
// form stands in.
TForm *TScreen::ActiveForm() const
{
    for (TForm *f : FForms)
        if (f->Widget() && f->Widget()->isActiveWindow())
            return f;
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it)
        if ((*it)->Widget() && (*it)->Widget()->isVisible())
            return *it;
    return nullptr;
}

TWinControl *TScreen::ActiveControl() const
{
    TForm *f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

// Qt stacks override cursors, so the earlier one is removed before a new one is set; at most one
// comes from here, and crDefault leaves none.
void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    if (qApp) {
        if (FCursor != crDefault)
            QApplication::restoreOverrideCursor();
        if (cursor != crDefault)
            QApplication::setOverrideCursor(CursorShape(cursor));
    }
    FCursor = cursor;
}

// The whole primary screen, including areas such as a task bar that PlaceOnScreen leaves out; 0
// when there is no screen.
int TScreen::Width() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}
