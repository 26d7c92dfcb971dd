// Menus: TMainMenu (the form's menu bar), TPopupMenu (context menus, whose shortcuts work while
// the form or control that carries it has the focus) and TMenuItem, plus shortcut values.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

class QAction;

// A shortcut: a Qt key with its modifiers (ShortCut(VK_INSERT, 0), TextToShortCut("Ctrl+S")).
using TShortCut = int;
ORLEX_PLATFORM_API TShortCut ShortCut(int key, TShiftState shift);
// "Ins", "Ctrl+S", "Esc", "Alt+Enter", "Ctrl+Del", "Alt+F4", "F2"; 0 for an empty text.
ORLEX_PLATFORM_API TShortCut TextToShortCut(const QString &text);
ORLEX_PLATFORM_API QString ShortCutToText(TShortCut shortCut);

class TMenu;

class ORLEX_PLATFORM_API TMenuItem : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent *owner);
    ~TMenuItem() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption); // "-" makes a separator
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Checked() const;
    void SetChecked(bool checked);
    QString Hint() const;
    void SetHint(const QString &hint);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    bool IsLine() const { return FCaption == QLatin1String("-"); }

    int Count() const { return int(FItems.size()); }
    TMenuItem *Items(int index) const { return FItems.at(size_t(index)); }
    void Add(TMenuItem *item);
    void Insert(int index, TMenuItem *item);
    void Remove(TMenuItem *item);
    TMenuItem *Parent() const { return FParent; }
    TMenu *Menu() const;

    virtual void Click();
    TNotifyEvent OnClick;

    QAction *Action() const { return FAction.get(); }
    QMenu *SubMenu();

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    void SetParentComponent(TComponent *parent) override;
    QObject *PropertyObject() override;

private:
    friend class TMenu;
    void Rebuild(); // re-adds the children's actions in order
    QString FCaption;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    std::unique_ptr<QAction> FAction;
    QPointer<QMenu> FSubMenu;
    TMenuItem *FParent = nullptr;
    TMenu *FRootOf = nullptr; // set on a menu's root item
    std::vector<TMenuItem *> FItems;
};

// The base of both menus: a root item whose children are the menu's entries.
class ORLEX_PLATFORM_API TMenu : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TMenu)
public:
    ~TMenu() override;
    TMenuItem *Items() const { return FItems.get(); }

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    void SetParentComponent(TComponent *) override {}

    // Widgets where the items' shortcuts work (the form for window-wide ones).
    void AddShortCutHost(QWidget *host, bool windowWide);
    void RemoveShortCutHost(QWidget *host);
    void RefreshShortCuts();

protected:
    explicit TMenu(TComponent *owner);
    // The Qt widget that shows the root's children.
    virtual QWidget *MenuWidget() const = 0;

private:
    friend class TMenuItem;
    std::unique_ptr<TMenuItem> FItems;
    struct THost {
        QPointer<QWidget> Widget;
        bool WindowWide;
    };
    std::vector<THost> FHosts;
};

class ORLEX_PLATFORM_API TPopupMenu : public TMenu {
    ORLEX_CLASS(TPopupMenu)
public:
    explicit TPopupMenu(TComponent *owner);
    ~TPopupMenu() override;
    // Shows the menu at the screen point and returns when it closes.
    void Popup(int x, int y);
    QMenu *Menu() const { return FMenu; }
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    TNotifyEvent OnPopup;

protected:
    QWidget *MenuWidget() const override;

private:
    QPointer<QMenu> FMenu;
};

class ORLEX_PLATFORM_API TMainMenu : public TMenu {
    ORLEX_CLASS(TMainMenu)
public:
    explicit TMainMenu(TComponent *owner);
    ~TMainMenu() override;
    QMenuBar *MenuBar() const { return FBar; }
    // Puts the menu bar at the top of the form (TForm::SetMenu calls it).
    void AttachTo(TForm *form);

protected:
    QWidget *MenuWidget() const override;

private:
    QPointer<QMenuBar> FBar;
};
