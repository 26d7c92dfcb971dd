/*
 * Builds menus as trees of items, with one QAction behind each item for Qt to show and trigger. A
 * menu's root item holds the top entries; inserting, removing, showing or hiding a child refills
 * the Qt menu or bar that shows it. Shortcuts travel separately: the same actions are also added
 * to host widgets, so a shortcut can work while its item is not on display. Parent items only link
 * to their children and do not own them.
 */
#include "platform/ui/Menus.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <algorithm>

using namespace orlex::ui;

TShortCut ShortCut(int key, TShiftState shift)
{
    int mods = 0;
    if (shift.Contains(ssShift))
        mods |= Qt::ShiftModifier;
    if (shift.Contains(ssCtrl))
        mods |= Qt::ControlModifier;
    if (shift.Contains(ssAlt))
        mods |= Qt::AltModifier;
    // Key and modifiers use separate bits, so OR joins them without loss: S (0x53) with Ctrl
    // (0x04000000) gives 0x04000053.
    return key | mods;
}

// Blank text means no shortcut and gives 0; text that Qt cannot read raises EConvertError. Only
// the first chord counts, so "Ctrl+K, Ctrl+C" gives Ctrl+K.
TShortCut TextToShortCut(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Key names of shortcut texts that Qt spells otherwise.
    t.replace(QRegularExpression(QStringLiteral("\\bEnter\\b"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("Return"));
    t.replace(
        QRegularExpression(QStringLiteral("\\bBkSp\\b"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("Backspace"));
    QKeySequence seq = QKeySequence::fromString(t, QKeySequence::PortableText);
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown)
        throw EConvertError(QStringLiteral("'%1' is not a shortcut").arg(text));
    return seq[0].toCombined();
}

QString ShortCutToText(TShortCut shortCut)
{
    if (!shortCut)
        return QString();
    return QKeySequence(shortCut).toString(QKeySequence::PortableText);
}

// ---- TMenuItem

TMenuItem::TMenuItem(TComponent *owner)
    : TComponent(owner), FAction(std::make_unique<QAction>(nullptr))
{
    // A menu choice and a shortcut both emit triggered, so both end in Click. The lambda may
    // capture this because the item owns the action, and the connection ends with it.
    QObject::connect(FAction.get(), &QAction::triggered,
                     [this] { Guard(this, [this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    // Children are only detached, not deleted: Remove clears the child's FParent, which would
    // otherwise point to a destroyed item.
    while (!FItems.empty())
        Remove(FItems.back());
    if (FParent)
        FParent->Remove(this);
    delete FSubMenu.data();
    FAction.reset();
}

void TMenuItem::SetCaption(const QString &caption)
{
    FCaption = caption;
    FAction->setSeparator(IsLine());
    FAction->setText(caption);
}

bool TMenuItem::Enabled() const
{
    return FAction->isEnabled();
}

void TMenuItem::SetEnabled(bool enabled)
{
    FAction->setEnabled(enabled);
}

bool TMenuItem::Visible() const
{
    return FVisible;
}

// A hidden item leaves its menu but keeps its action, so that its shortcut still works.
void TMenuItem::SetVisible(bool visible)
{
    if (FVisible == visible)
        return;
    FVisible = visible;
    if (FParent)
        FParent->Rebuild();
}

bool TMenuItem::Checked() const
{
    return FAction->isChecked();
}

void TMenuItem::SetChecked(bool checked)
{
    // Qt draws a mark only on checkable actions, so the item becomes checkable here and stays so
    // after the mark is cleared. Qt then flips the mark itself when the user picks the item,
    // before OnClick runs.
    FAction->setCheckable(true);
    FAction->setChecked(checked);
}

QString TMenuItem::Hint() const
{
    return FAction->statusTip();
}

void TMenuItem::SetHint(const QString &hint)
{
    FAction->setStatusTip(hint);
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    FShortCut = shortCut;
    QList<QKeySequence> keys;
    if (shortCut) {
        keys << QKeySequence(shortCut);
        // Enter is both the main key and the keypad's.
        if ((shortCut & ~Qt::KeyboardModifierMask) == Qt::Key_Return)
            keys << QKeySequence((shortCut & Qt::KeyboardModifierMask) | Qt::Key_Enter);
    }
    FAction->setShortcuts(keys);
    // Brings a shortcut set after the item joined a menu to that menu's hosts. Without a menu
    // there is nothing to do yet; Insert refreshes later.
    if (TMenu *m = Menu())
        m->RefreshShortCuts();
}

// Climbs to the topmost item. Only a menu's root has FRootOf set, so an item that is in no menu
// gives null.
TMenu *TMenuItem::Menu() const
{
    const TMenuItem *i = this;
    while (i->FParent)
        i = i->FParent;
    return i->FRootOf;
}

QMenu *TMenuItem::SubMenu()
{
    if (!FSubMenu) {
        FSubMenu = new QMenu;
        FAction->setMenu(FSubMenu);
    }
    return FSubMenu;
}

void TMenuItem::Add(TMenuItem *item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem *item)
{
    if (item->FParent)
        item->FParent->Remove(item);
    // Clamped after the removal above, which may have shortened this same list: adding an item
    // again to its parent of three passes 3, but two remain, so it goes in at 2, the end.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    Rebuild();
    if (TMenu *m = Menu())
        m->RefreshShortCuts();
}

void TMenuItem::Remove(TMenuItem *item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    Rebuild();
}

// Empties the widget and adds the visible children again, because addAction appends and would lose
// the order of FItems. The root fills its menu's own widget, other items their submenu. A
// childless item makes no submenu, but one made earlier is still emptied.
void TMenuItem::Rebuild()
{
    QWidget *target = nullptr;
    if (FRootOf)
        target = FRootOf->MenuWidget();
    else if (!FItems.empty())
        target = SubMenu();
    else if (FSubMenu)
        target = FSubMenu;
    if (!target)
        return;
    for (QAction *a : target->actions())
        target->removeAction(a);
    for (TMenuItem *i : FItems)
        if (i->FVisible)
            target->addAction(i->FAction.get());
}

void TMenuItem::Click()
{
    // Qt does not trigger disabled actions, but code can call Click directly, so the state is
    // checked here too.
    if (!Enabled())
        return;
    if (OnClick)
        OnClick(this);
}

QObject *TMenuItem::PropertyObject()
{
    return FAction.get();
}

// Puts the item at the end of a menu's top level or of another item's children. Any other parent,
// null included, raises.
void TMenuItem::SetParentComponent(TComponent *parent)
{
    if (auto *menu = dynamic_cast<TMenu *>(parent))
        menu->Items()->Add(this);
    else if (auto *item = dynamic_cast<TMenuItem *>(parent))
        item->Add(this);
    else
        throw Exception(QStringLiteral("The menu item %1 must stand in a menu").arg(Name()));
}

bool TMenuItem::SetProperty(const QString &name, const QVariant &value, TLoadContext *)
{
    if (Is(name, "Caption") || Is(name, "text"))
        SetCaption(ToText(value));
    else if (Is(name, "ShortCut") || Is(name, "shortcut"))
        SetShortCut(TextToShortCut(ToText(value)));
    else if (Is(name, "Enabled"))
        SetEnabled(ToBool(value));
    else if (Is(name, "Visible"))
        SetVisible(ToBool(value));
    else if (Is(name, "Checked"))
        SetChecked(ToBool(value));
    else if (Is(name, "Hint"))
        SetHint(ToText(value));
    else if (Is(name, "Tag"))
        SetTag(ToInt(value));
    else
        return false;
    return true;
}

bool TMenuItem::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (!Is(name, "OnClick"))
        return false;
    handler.To(OnClick);
    return true;
}

// ---- TMenu

TMenu::TMenu(TComponent *owner) : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr))
{
    FItems->FRootOf = this;
}

TMenu::~TMenu()
{
    // The items are components of the form; they only leave the menu here.
    while (FItems->Count() > 0)
        FItems->Remove(FItems->Items(FItems->Count() - 1));
    for (THost &h : FHosts)
        if (h.Widget)
            for (QAction *a : h.Widget->actions())
                h.Widget->removeAction(a);
    FItems.reset();
}

void TMenu::AddShortCutHost(QWidget *host, bool windowWide)
{
    for (THost &h : FHosts)
        if (h.Widget == host) {
            // A host added twice keeps the wider setting: once window-wide, a later call with
            // false does not narrow it.
            h.WindowWide = h.WindowWide || windowWide;
            RefreshShortCuts();
            return;
        }
    FHosts.push_back({host, windowWide});
    RefreshShortCuts();
}

void TMenu::RemoveShortCutHost(QWidget *host)
{
    for (auto it = FHosts.begin(); it != FHosts.end(); ++it)
        if (it->Widget == host) {
            std::function<void(TMenuItem *)> drop = [&](TMenuItem *i) {
                host->removeAction(i->FAction.get());
                for (TMenuItem *c : i->FItems)
                    drop(c);
            };
            for (TMenuItem *c : FItems->FItems)
                drop(c);
            FHosts.erase(it);
            return;
        }
}

// An action has one shortcut context for all its widgets, so a single live window-wide host makes
// the shortcuts window-wide on the other hosts too. Repeated calls do no harm, as Qt keeps an
// action once per widget. Hidden items are included, since FVisible is not asked.
void TMenu::RefreshShortCuts()
{
    bool windowWide = false;
    for (THost &h : FHosts)
        windowWide = windowWide || (h.Widget && h.WindowWide);
    std::function<void(TMenuItem *)> add = [&](TMenuItem *i) {
        if (i->FShortCut) {
            i->FAction->setShortcutContext(windowWide ? Qt::WindowShortcut
                                                      : Qt::WidgetWithChildrenShortcut);
            for (THost &h : FHosts)
                if (h.Widget)
                    h.Widget->addAction(i->FAction.get());
        }
        for (TMenuItem *c : i->FItems)
            add(c);
    };
    for (TMenuItem *c : FItems->FItems)
        add(c);
}

bool TMenu::SetProperty(const QString &name, const QVariant &value, TLoadContext *)
{
    if (Is(name, "Tag"))
        SetTag(ToInt(value));
    else if (Is(name, "AutoPopup") || Is(name, "Images"))
        return true; // always on / pictures are not shown in menus
    else
        return false;
    return true;
}

bool TMenu::BindEvent(const QString &, const THandlerRef &)
{
    return false;
}

// ---- TPopupMenu

TPopupMenu::TPopupMenu(TComponent *owner) : TMenu(owner), FMenu(new QMenu) {}

TPopupMenu::~TPopupMenu()
{
    delete FMenu.data();
}

QWidget *TPopupMenu::MenuWidget() const
{
    return FMenu;
}

void TPopupMenu::Popup(int x, int y)
{
    // Runs before the menu opens, so that a handler can still change the items about to be shown.
    if (OnPopup)
        OnPopup(this);
    FMenu->exec(QPoint(x, y));
}

bool TPopupMenu::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (!Is(name, "OnPopup"))
        return false;
    handler.To(OnPopup);
    return true;
}

// ---- TMainMenu

TMainMenu::TMainMenu(TComponent *owner) : TMenu(owner), FBar(new QMenuBar) {}

TMainMenu::~TMainMenu()
{
    delete FBar.data();
}

QWidget *TMainMenu::MenuWidget() const
{
    return FBar;
}

void TMainMenu::AttachTo(TForm *form)
{
    // Reparenting hides a widget in Qt, hence the show() below. The form's widget now also deletes
    // the bar along with itself, which the QPointer in FBar notices.
    FBar->setParent(form->Widget());
    FBar->setGeometry(0, 0, form->ClientWidth(), FBar->sizeHint().height());
    FBar->show();
    AddShortCutHost(form->Widget(), true);
}
