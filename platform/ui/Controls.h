// The roots of every screen control: TControl (a component that wraps one Qt widget and carries
// the properties and events screens set), TWinControl (a control that can hold others and lays
// them out by Align) and TGraphicControl (a control that never takes the focus), with the
// shared value types (colours, fonts, key codes, shift states, modal results, cursors).
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Export.h"

#include <QChar>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TControl;
class TWinControl;
class TForm;
class TPopupMenu;

// Colours as the module writes them: 0x00BBGGRR, plus the system colours the screens name.
using TColor = quint32;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0;
// System colours: fixed values, the same on every desktop theme (layouts name them).
constexpr TColor clBtnFace = 0xF0F0F0, clWindow = 0xFFFFFF, clWindowText = 0x000000,
                 clMenu = 0xF0F0F0, clInfoBk = 0xE1FFFF, clHighlight = 0xD77800,
                 clHighlightText = 0xFFFFFF, clGrayText = 0x6D6D6D, clBtnShadow = 0xA0A0A0,
                 clCaptionText = 0x000000;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

ORLEX_PLATFORM_API QColor ColorToQColor(TColor color);
ORLEX_PLATFORM_API TColor QColorToColor(const QColor &color);
// "clWhite", "$00FF8000", "#0080FF" or a decimal number; throws EConvertError otherwise.
ORLEX_PLATFORM_API TColor StringToColor(const QString &text);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A control's font. Changes apply to the control at once.
class ORLEX_PLATFORM_API TFont {
public:
    QString Name() const { return FFont.family(); }
    void SetName(const QString &name);
    int Size() const { return FFont.pointSize(); }
    void SetSize(int size);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    const QFont &Font() const { return FFont; }
    void Assign(const QFont &font);

private:
    friend class TControl;
    void Changed();
    QFont FFont;
    TColor FColor = clWindowText;
    bool FColorSet = false;
    std::function<void()> FOnChange;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The shift keys and mouse buttons held during a key or mouse event.
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
class ORLEX_PLATFORM_API TShiftState {
public:
    TShiftState(unsigned bits = 0) : FBits(bits) {}
    bool Contains(TShiftStateFlag flag) const { return (FBits & flag) != 0; }
    bool Empty() const { return FBits == 0; }
    unsigned Bits() const { return FBits; }
    bool operator==(const TShiftState &o) const = default;

private:
    unsigned FBits;
};

// Key codes of OnKeyDown: Qt's key values under the names the module's code uses.
enum : int {
    VK_BACK = Qt::Key_Backspace,
    VK_TAB = Qt::Key_Tab,
    VK_RETURN = Qt::Key_Return,
    VK_ESCAPE = Qt::Key_Escape,
    VK_SPACE = Qt::Key_Space,
    VK_PRIOR = Qt::Key_PageUp,
    VK_NEXT = Qt::Key_PageDown,
    VK_END = Qt::Key_End,
    VK_HOME = Qt::Key_Home,
    VK_LEFT = Qt::Key_Left,
    VK_UP = Qt::Key_Up,
    VK_RIGHT = Qt::Key_Right,
    VK_DOWN = Qt::Key_Down,
    VK_INSERT = Qt::Key_Insert,
    VK_DELETE = Qt::Key_Delete,
    VK_F1 = Qt::Key_F1,
    VK_F2 = Qt::Key_F2,
    VK_F3 = Qt::Key_F3,
    VK_F4 = Qt::Key_F4,
    VK_F5 = Qt::Key_F5,
    VK_F6 = Qt::Key_F6,
    VK_F7 = Qt::Key_F7,
    VK_F8 = Qt::Key_F8,
    VK_F9 = Qt::Key_F9,
    VK_F10 = Qt::Key_F10,
    VK_F11 = Qt::Key_F11,
    VK_F12 = Qt::Key_F12
};

// Modal results of forms and buttons; the dialog service answers with the same values.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum TCursor { crDefault, crArrow, crHourGlass, crHandPoint, crIBeam, crSQLWait, crCross };
ORLEX_PLATFORM_API Qt::CursorShape CursorShape(TCursor cursor);

using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;
using TKeyEvent = std::function<void(TObject *Sender, int &Key, TShiftState Shift)>;

namespace orlex::ui {

class TLoadContext;
class THandlerRef;

// What the layout reader needs of every component of the screens platform: set a property by
// its layout name, bind an event to a handler of the form, and join a parent component.
class ORLEX_PLATFORM_API TStreamable {
public:
    virtual ~TStreamable() = default;
    // Answers false for a property the class does not know. ctx is null when the call does not
    // come from a layout (the multilingual texts set captions the same way).
    virtual bool SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx) = 0;
    virtual bool BindEvent(const QString &name, const THandlerRef &handler) = 0;
    // A layout element nested in another: a control joins its parent, a menu item its menu.
    virtual void SetParentComponent(TComponent *parent) = 0;
    // The Qt object that unknown layout properties are tried on (its own Qt properties).
    virtual QObject *PropertyObject() { return nullptr; }
    // Called once the whole layout of the form has been read.
    virtual void Loaded() {}
};

// Case-insensitive comparison of a property or event name.
inline bool Is(const QString &name, const char *wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// Runs an event handler called from Qt's event dispatch: an exception never crosses Qt; it goes
// to Application->HandleException (EAbort silently).
ORLEX_PLATFORM_API void Guard(TObject *sender, const std::function<void()> &action);

// The control that wraps a widget (the widget itself or its nearest wrapped ancestor).
ORLEX_PLATFORM_API TControl *ControlOf(const QWidget *widget);

class TEventBridge;

} // namespace orlex::ui

// A component shown on a screen: it wraps one Qt widget, created by the class, parented to the
// widget of its Parent.
class ORLEX_PLATFORM_API TControl : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TControl)
public:
    ~TControl() override;

    QWidget *Widget() const { return FWidget; }
    // A further widget whose key, focus and mouse events reach the control (a grid's editor).
    void WatchWidget(QWidget *widget);

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *parent);
    // The form the control stands on (nullptr when it has none yet).
    TForm *ParentForm() const;

    // Caption and Text are two names of one text (layouts and code use either).
    QString Caption() const { return GetText(); }
    void SetCaption(const QString &text) { SetText(text); }
    QString Text() const { return GetText(); }
    void SetText(const QString &text);

    bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    bool Visible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // True when the control and all its parents are visible and enabled.
    bool Showing() const;

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor color);
    TFont *Font();
    QString Hint() const;
    void SetHint(const QString &hint);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu *menu);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    virtual void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    // Runs OnClick (and what the class does on a click: a button sets its form's modal result).
    virtual void Click();

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    void SetParentComponent(TComponent *parent) override;
    QObject *PropertyObject() override { return FWidget; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    // The class creates its widget and hands it over (the control owns it).
    TControl(TComponent *owner, QWidget *widget);
    virtual QString GetText() const;
    virtual void SetTextValue(const QString &text);
    // Which palette role Color paints (the window for containers, the base for edits).
    virtual QPalette::ColorRole ColorRole() const { return QPalette::Window; }
    // Controls that have no click signal of their own take the click from the mouse.
    virtual bool ClicksFromMouse() const { return false; }
    virtual void FontChanged();
    void Notification(TComponent *component, TOperation operation) override;
    // Key, focus and mouse events of the widget; answer true to swallow the event.
    virtual bool WidgetEvent(QObject *watched, QEvent *event);

private:
    friend class TWinControl;
    friend class TForm;
    friend class orlex::ui::TEventBridge;
    void RequestRealign();
    // The widget's events stop reaching the control (while the form is being destroyed).
    void DetachEvents();
    QPointer<QWidget> FWidget;
    orlex::ui::TEventBridge *FBridge = nullptr;
    TWinControl *FParent = nullptr;
    TAlign FAlign = alNone;
    TColor FColor = clDefault;
    TCursor FCursor = crDefault;
    std::unique_ptr<TFont> FFont; // made on first use
    TPopupMenu *FPopupMenu = nullptr;
    QString FText;
};

// A control that never takes the focus (labels, speed buttons, bevels, images).
class ORLEX_PLATFORM_API TGraphicControl : public TControl {
    ORLEX_CLASS(TGraphicControl)
protected:
    TGraphicControl(TComponent *owner, QWidget *widget);
};

// A control that can take the focus and hold other controls, which it lays out by their Align
// (top, bottom, left, right, then the client rest) or leaves where Left/Top put them.
class ORLEX_PLATFORM_API TWinControl : public TControl {
    ORLEX_CLASS(TWinControl)
public:
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    TControl *Controls(int index) const { return FControls.at(size_t(index)); }

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);
    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();

    // The widget that child controls are parented to (a page, a group box's inside).
    virtual QWidget *ClientWidget() const { return Widget(); }
    // The area that aligned children share.
    virtual QRect ClientRectForAlign() const;
    // Places the aligned children; runs on every resize of the client widget.
    virtual void AlignControls();
    // A child control was moved or resized by code or by its layout (not by the alignment).
    virtual void ControlMoved(TControl *child) {}

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnResize;

protected:
    TWinControl(TComponent *owner, QWidget *widget);
    bool WidgetEvent(QObject *watched, QEvent *event) override;
    // Key events after the form's preview; the defaults run OnKeyDown and OnKeyPress.
    virtual void DoKeyDown(int &key, TShiftState shift);
    virtual void DoKeyPress(QChar &key);
    virtual void DoEnter();
    virtual void DoExit();
    // Focus policy the class has when TabStop is on.
    virtual Qt::FocusPolicy TabFocusPolicy() const { return Qt::StrongFocus; }
    // Whether the control keeps Enter or Esc (VK_RETURN, VK_ESCAPE) for itself while it has the
    // focus, so that the form's default or cancel button does not take it (a memo's Enter).
    virtual bool WantsKey(int key) const { return false; }

private:
    friend class TControl;
    friend class TForm;
    bool HandleKey(QObject *watched, QKeyEvent *event);
    std::vector<TControl *> FControls;
    int FTabOrder = -1;
    bool FTabStop = true;
    bool FAligning = false;
};
