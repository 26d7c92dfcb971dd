/*
 * Ties component objects to the Qt widgets they wrap. An event filter on the widget hands Qt
 * events to WidgetEvent, which runs clicks, keys, focus changes and resizes as handler calls
 * inside Guard. In the other direction, properties set by code or a layout are applied to the
 * widget. The control tree is kept in step with Qt's widget tree, and a change of bounds,
 * alignment or visibility leads back to the parent's AlignControls. Controls share FActiveTarget
 * and FEntered on their form, so a dying control has to clear them. A widget can go before its
 * control, which is why FWidget is tested before use.
 */
#include "platform/ui/Controls.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include <algorithm>

namespace {

// Dynamic property that holds the TControl pointer of a wrapped widget; ControlOf reads it, and
// the destructor clears it before the widget is deleted.
const char *const ControlProperty = "orlexControl";
const char *const WatchedProperty = "orlexWatched"; // a widget of a control's own (an editor)

struct TColorName {
    const char *Name;
    TColor Value;
};
// StringToColor scans this table from the top, ignoring case, before it tries any number format.
const TColorName ColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clBtnFace", clBtnFace},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clMenu", clMenu},
    {"clInfoBk", clInfoBk},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clGrayText", clGrayText},
    {"clBtnShadow", clBtnShadow},
    {"clCaptionText", clCaptionText},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

// While this is set, TWinControl::WidgetEvent lets key presses through without calling HandleKey,
// so a replaced character does not run the handlers a second time.
bool Resending = false; // a key event re-sent with the character a handler changed

} // namespace

QColor ColorToQColor(TColor color)
{
    // Red sits in the low byte: clNavy, 0x800000, gives red 0, green 0, blue 128. The top byte is
    // dropped, so clNone and clDefault would come out as ordinary colours and must be tested for
    // before the conversion.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor QColorToColor(const QColor &color)
{
    // Alpha is not carried over; the top byte of the result is 0.
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

TColor StringToColor(const QString &text)
{
    const QString t = text.trimmed();
    for (const TColorName &c : ColorNames)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return c.Value;
    bool ok = false;
    TColor value = 0;
    // The two notations order their bytes differently: "$00FF8000" is read as the TColor value
    // itself (blue FF, green 80, red 00), while "#0080FF" is red, green, blue. Both give
    // 0x00FF8000.
    if (t.startsWith(u'$'))
        value = t.mid(1).toUInt(&ok, 16);
    else if (t.startsWith(u'#')) {
        QColor c(t);
        ok = c.isValid();
        value = QColorToColor(c);
    } else
        value = t.toUInt(&ok, 10);
    // An empty text, a bad digit and a number too large for 32 bits all end here, because toUInt
    // reports each of them through ok.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
    return value;
}

Qt::CursorShape CursorShape(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crCross:
        return Qt::CrossCursor;
    // crDefault lands here too, but SetCursor handles it earlier by unsetting the cursor.
    default:
        return Qt::ArrowCursor;
    }
}

// ---- TFont

void TFont::SetName(const QString &name)
{
    FFont.setFamily(name);
    Changed();
}

void TFont::SetSize(int size)
{
    FFont.setPointSize(size);
    Changed();
}

void TFont::SetColor(TColor color)
{
    FColor = color;
    // From here on FontChanged also writes the palette. Until a colour is set, FColor is only the
    // default value and the widget keeps the text colours of its style.
    FColorSet = true;
    Changed();
}

TFontStyles TFont::Style() const
{
    TFontStyles s = 0;
    if (FFont.bold())
        s |= fsBold;
    if (FFont.italic())
        s |= fsItalic;
    if (FFont.underline())
        s |= fsUnderline;
    if (FFont.strikeOut())
        s |= fsStrikeOut;
    return s;
}

void TFont::SetStyle(TFontStyles style)
{
    // The whole set is replaced: a style missing from the argument is switched off. With 5 (fsBold
    // and fsUnderline), italic and strike-out are cleared.
    FFont.setBold(style & fsBold);
    FFont.setItalic(style & fsItalic);
    FFont.setUnderline(style & fsUnderline);
    FFont.setStrikeOut(style & fsStrikeOut);
    Changed();
}

void TFont::Assign(const QFont &font)
{
    // A QFont has no colour, so FColor and FColorSet stay as they were.
    FFont = font;
    Changed();
}

void TFont::Changed()
{
    // Empty until TControl::Font installs it; a TFont that belongs to no control changes only
    // itself.
    if (FOnChange)
        FOnChange();
}

namespace orlex::ui {

// The event filter between a widget and its control. It is a QObject child of the widget and so is
// deleted with it. Setting FControl to null cuts the control off while the widget lives on.
class TEventBridge : public QObject {
public:
    TEventBridge(TControl *control, QWidget *widget) : QObject(widget), FControl(control)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Answering true stops the event before the widget sees it; with no control attached,
        // every event passes through.
        return FControl && FControl->WidgetEvent(watched, event);
    }
    TControl *FControl;
};

void Guard(TObject *sender, const std::function<void()> &action)
{
    try {
        action();
    } catch (...) {
        try {
            // Called inside the catch block, so the exception is still the current one while the
            // application handles it.
            Application->HandleException(sender);
        } catch (const Exception &e) {
            // The exception handler itself failed: nothing above Qt's dispatch can take it.
            Application->ShowException(e);
        } catch (const std::exception &e) {
            Application->ShowException(Exception(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            Application->ShowException(Exception(QStringLiteral("Unknown error")));
        }
    }
}

TControl *ControlOf(const QWidget *widget)
{
    // Inner widgets that Qt creates inside a control carry no property of their own, so the climb
    // ends at the control around them. A property cleared by the destructor is passed over in the
    // same way.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(ControlProperty);
        if (v.isValid() && v.value<void *>())
            return static_cast<TControl *>(v.value<void *>());
    }
    return nullptr;
}

} // namespace orlex::ui

using namespace orlex::ui;

// ---- TControl

TControl::TControl(TComponent *owner, QWidget *widget) : TComponent(owner), FWidget(widget)
{
    // The pointer is stored as a TControl pointer turned into void and must be read back as
    // exactly that type: the class has several bases, and the address of another base can differ.
    widget->setProperty(ControlProperty, QVariant::fromValue(static_cast<void *>(this)));
    FBridge = new TEventBridge(this, widget);
}

TControl::~TControl()
{
    // This has to come before the control leaves its parent, since ParentForm finds the form by
    // following FParent.
    if (TForm *form = ParentForm(); form && form != this) {
        if (form->FEntered == this)
            form->FEntered = nullptr;
        if (form->FActiveTarget == this)
            form->FActiveTarget = nullptr;
    }
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    if (FParent) {
        auto &list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FParent = nullptr;
    }
    // FWidget is a QPointer and is already null if Qt deleted the widget along with its parent
    // widget. The bridge went with it then, so neither may be touched.
    if (FWidget) {
        // Deleting a widget can still send events; with the bridge cut first, none of them reaches
        // this half-destroyed control.
        FBridge->FControl = nullptr;
        FWidget->setProperty(ControlProperty, QVariant());
        delete FWidget.data();
    }
}

void TControl::WatchWidget(QWidget *widget)
{
    if (widget && FBridge) {
        widget->installEventFilter(FBridge);
        // The mark lets HandleKey recognise this widget as the place where a key starts, although
        // it carries no control pointer.
        widget->setProperty(WatchedProperty, true);
    }
}

void TControl::DetachEvents()
{
    if (FWidget && FBridge)
        FBridge->FControl = nullptr;
}

void TControl::SetParent(TWinControl *parent)
{
    if (parent == FParent)
        return;
    // The old parent lays out its remaining children again, so that the space this control took is
    // given back.
    if (FParent) {
        auto &list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FParent->AlignControls();
    }
    FParent = parent;
    if (!FWidget)
        return;
    // Qt hides a widget whenever its parent changes, so the wanted visibility is read from the
    // property and applied again below. A control that never had it set counts as visible.
    const bool visible = FWidget->property("orlexVisible").isValid()
                             ? FWidget->property("orlexVisible").toBool()
                             : true;
    if (parent) {
        // The control must be in the list before AlignControls runs, or it would get no place in
        // the layout.
        parent->FControls.push_back(this);
        FWidget->setParent(parent->ClientWidget());
        FWidget->setVisible(visible);
        parent->AlignControls();
    } else {
        FWidget->setParent(nullptr);
    }
}

TForm *TControl::ParentForm() const
{
    // The search starts at the control itself, so a form answers with itself; this is why callers
    // also compare the result with this.
    for (const TControl *c = this; c; c = c->FParent)
        if (auto *f = dynamic_cast<TForm *>(const_cast<TControl *>(c)))
            return f;
    // A control with no form among its parents still belongs to the form that owns it, if its
    // owner is one.
    return dynamic_cast<TForm *>(Owner());
}

void TControl::SetText(const QString &text)
{
    SetTextValue(text);
}

QString TControl::GetText() const
{
    return FText;
}

void TControl::SetTextValue(const QString &text)
{
    FText = text;
}

bool TControl::Enabled() const
{
    // WA_ForceDisabled marks a widget that was disabled itself. QWidget::isEnabled would also be
    // false under a disabled parent, which Showing and CanFocus check for themselves by walking
    // up.
    return FWidget && !FWidget->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled)
{
    if (FWidget)
        FWidget->setEnabled(enabled);
}

bool TControl::Visible() const
{
    if (!FWidget)
        return false;
    // The wanted state, not QWidget::isVisible, which stays false as long as the window around the
    // control is not shown.
    QVariant v = FWidget->property("orlexVisible");
    return v.isValid() ? v.toBool() : true;
}

void TControl::SetVisible(bool visible)
{
    if (!FWidget)
        return;
    FWidget->setProperty("orlexVisible", visible);
    // Without a parent the state is only remembered, because showing a parentless widget would
    // open it as a window of its own. SetParent applies it later.
    if (FParent)
        FWidget->setVisible(visible);
    // Hidden children take no part in the alignment, so the siblings have to be placed again after
    // either change.
    RequestRealign();
}

bool TControl::Showing() const
{
    for (const TControl *c = this; c; c = c->FParent)
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    if (!FWidget)
        return;
    QPalette pal = FWidget->palette();
    // Neither value is a paintable colour. Both give the role back the brush that the
    // application's palette has for this kind of widget and stop the background fill.
    if (color == clDefault || color == clNone) {
        pal.setBrush(ColorRole(), QApplication::palette(FWidget).brush(ColorRole()));
        FWidget->setAutoFillBackground(false);
    } else {
        pal.setColor(ColorRole(), ColorToQColor(color));
        FWidget->setAutoFillBackground(true);
    }
    FWidget->setPalette(pal);
}

TFont *TControl::Font()
{
    if (!FFont) {
        FFont.reset(new TFont);
        // Starting from the widget's present font means that setting only the size, for example,
        // keeps its family and style.
        if (FWidget)
            FFont->FFont = FWidget->font();
        FFont->FOnChange = [this] { FontChanged(); };
    }
    return FFont.get();
}

void TControl::FontChanged()
{
    if (!FWidget || !FFont)
        return;
    FWidget->setFont(FFont->Font());
    if (FFont->FColorSet) {
        // The font's colour is the text's while the control is enabled; a disabled control
        // keeps the style's disabled text, so that it looks disabled whatever its colour.
        QPalette pal = FWidget->palette();
        const QColor c = ColorToQColor(FFont->Color());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setColor(group, role, c);
        FWidget->setPalette(pal);
    }
}

QString TControl::Hint() const
{
    return FWidget ? FWidget->toolTip() : QString();
}

void TControl::SetHint(const QString &hint)
{
    if (FWidget)
        FWidget->setToolTip(hint);
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    if (!FWidget)
        return;
    // An unset cursor makes the widget show its parent's cursor, which an explicit arrow would
    // not.
    if (cursor == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorShape(cursor));
}

void TControl::SetPopupMenu(TPopupMenu *menu)
{
    // The old menu has to forget this control before the pointer changes: both the notification
    // and the shortcuts registered on the widget would otherwise stay behind.
    if (FPopupMenu) {
        FPopupMenu->RemoveFreeNotification(this);
        if (FWidget)
            FPopupMenu->RemoveShortCutHost(FWidget);
    }
    FPopupMenu = menu;
    if (menu) {
        menu->FreeNotification(this);
        // The menu's shortcuts work while this control (the whole window for a form) has the focus.
        if (FWidget)
            menu->AddShortCutHost(FWidget, dynamic_cast<TForm *>(this) != nullptr);
    }
}

int TControl::Left() const
{
    return FWidget ? FWidget->geometry().left() : 0;
}

int TControl::Top() const
{
    return FWidget ? FWidget->geometry().top() : 0;
}

int TControl::Width() const
{
    return FWidget ? FWidget->geometry().width() : 0;
}

int TControl::Height() const
{
    return FWidget ? FWidget->geometry().height() : 0;
}

void TControl::SetLeft(int left)
{
    SetBounds(left, Top(), Width(), Height());
}

void TControl::SetTop(int top)
{
    SetBounds(Left(), top, Width(), Height());
}

void TControl::SetWidth(int width)
{
    SetBounds(Left(), Top(), width, Height());
}

void TControl::SetHeight(int height)
{
    SetBounds(Left(), Top(), Width(), height);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (!FWidget)
        return;
    // Negative sizes become 0: a width of -5 is stored as 0.
    FWidget->setGeometry(left, top, std::max(0, width), std::max(0, height));
    if (FParent)
        FParent->ControlMoved(this);
    // For an aligned control the parent decides most of the bounds, so it lays out again: an alTop
    // child asked for (10, 10, 50, 30) keeps only the height 30. An unaligned one has just its own
    // children to place, and this is done here because Qt holds back the resize event of a hidden
    // widget.
    if (FAlign != alNone)
        RequestRealign();
    else if (auto *w = dynamic_cast<TWinControl *>(this))
        w->AlignControls();
}

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    RequestRealign();
}

void TControl::RequestRealign()
{
    if (FParent)
        FParent->AlignControls();
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The menu was freed first; dropping the pointer keeps the destructor and SetPopupMenu from
    // calling into it.
    if (operation == TOperation::opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
}

bool TControl::WidgetEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (OnDblClick && watched == FWidget) {
            Guard(this, [this] { OnDblClick(this); });
            // Controls that take their clicks from the mouse swallow the double click; others let
            // their widget handle it as well.
            return ClicksFromMouse();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (ClicksFromMouse() && watched == FWidget) {
            auto *me = static_cast<QMouseEvent *>(event);
            // Only a left button released inside the widget counts, so the user can cancel a click
            // by dragging off the control first.
            if (me->button() == Qt::LeftButton &&
                FWidget->rect().contains(me->position().toPoint()))
                Guard(this, [this] { Click(); });
        }
        break;
    case QEvent::ContextMenu:
        if (FPopupMenu && watched == FWidget) {
            auto *ce = static_cast<QContextMenuEvent *>(event);
            FPopupMenu->Popup(ce->globalPos().x(), ce->globalPos().y());
            // The event is swallowed so that the widget does not open a context menu of its own on
            // top, such as an editor's Copy and Paste.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TControl::SetParentComponent(TComponent *parent)
{
    // A null parent fails the cast as well and is reported as "(none)".
    auto *p = dynamic_cast<TWinControl *>(parent);
    if (!p)
        throw Exception(QStringLiteral("%1 cannot hold the control %2")
                            .arg(parent ? parent->Name() : QStringLiteral("(none)"), Name()));
    SetParent(p);
}

bool TControl::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // The first matching name wins, and an unknown name falls to the end and answers false. "Font"
    // as a whole is taken only from a QFont value; any other type under that name counts as
    // unknown.
    if (Is(name, "Caption") || Is(name, "Text") || Is(name, "windowTitle") || Is(name, "title"))
        SetText(ToText(value));
    else if (Is(name, "Hint") || Is(name, "toolTip"))
        SetHint(ToText(value));
    else if (Is(name, "Enabled"))
        SetEnabled(ToBool(value));
    else if (Is(name, "Visible"))
        SetVisible(ToBool(value));
    else if (Is(name, "Color"))
        SetColor(value.typeId() == QMetaType::QColor ? QColorToColor(value.value<QColor>())
                                                     : StringToColor(ToText(value)));
    else if (Is(name, "Font") && value.typeId() == QMetaType::QFont)
        Font()->Assign(value.value<QFont>());
    else if (Is(name, "Font.Name"))
        Font()->SetName(ToText(value));
    else if (Is(name, "Font.Size"))
        Font()->SetSize(ToInt(value));
    else if (Is(name, "Font.Color"))
        Font()->SetColor(value.typeId() == QMetaType::QColor ? QColorToColor(value.value<QColor>())
                                                             : StringToColor(ToText(value)));
    else if (Is(name, "Font.Style")) {
        TFontStyles styles = 0;
        // The list in ToEnum must stay in the bit order of TFontStyle, since the position becomes
        // the shift: "[fsBold, fsUnderline]" gives positions 0 and 2, so 1 | 4 = 5. An empty set
        // "[]" leaves 0 and clears all four styles.
        for (const QString &s : ToText(value).split(
                 QRegularExpression(QStringLiteral("[\\s,|\\[\\]]+")), Qt::SkipEmptyParts))
            styles |= 1u << ToEnum(s, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
        Font()->SetStyle(styles);
    } else if (Is(name, "geometry")) {
        const QRect r = value.toRect();
        SetBounds(r.x(), r.y(), r.width(), r.height());
    } else if (Is(name, "Left"))
        SetLeft(ToInt(value));
    else if (Is(name, "Top"))
        SetTop(ToInt(value));
    else if (Is(name, "Width"))
        SetWidth(ToInt(value));
    else if (Is(name, "Height"))
        SetHeight(ToInt(value));
    else if (Is(name, "Align"))
        SetAlign(TAlign(
            ToEnum(value, {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"})));
    else if (Is(name, "Cursor"))
        SetCursor(TCursor(ToEnum(value, {"crDefault", "crArrow", "crHourGlass", "crHandPoint",
                                         "crIBeam", "crSQLWait", "crCross"})));
    else if (Is(name, "Tag"))
        SetTag(ToInt(value));
    else if (Is(name, "PopupMenu")) {
        // The menu is named, not passed, and only a load context can look the name up.
        if (!ctx)
            return false;
        const QString target = ToText(value);
        // The lookup is put off because the menu may stand later in the layout than the control.
        // The action keeps raw pointers to the control and the context, so both must still exist
        // when it runs.
        ctx->Defer([this, ctx, target] {
            auto *menu =
                dynamic_cast<TPopupMenu *>(ctx->Require(target, QStringLiteral("PopupMenu")));
            if (!menu)
                throw Exception(
                    QStringLiteral("%1: PopupMenu %2 is not a TPopupMenu").arg(ctx->Where, target));
            SetPopupMenu(menu);
        });
    } else
        return false;
    return true;
}

bool TControl::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnClick"))
        handler.To(OnClick);
    else if (Is(name, "OnDblClick"))
        handler.To(OnDblClick);
    else
        return false;
    return true;
}

// ---- TGraphicControl

TGraphicControl::TGraphicControl(TComponent *owner, QWidget *widget) : TControl(owner, widget)
{
    // A click on such a control leaves the focus where it was.
    widget->setFocusPolicy(Qt::NoFocus);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent *owner, QWidget *widget) : TControl(owner, widget)
{
    // Set directly, overriding the member's default of true: a virtual call from this constructor
    // would not reach a derived class's TabFocusPolicy. The control takes no focus by Tab or click
    // until SetTabStop applies a policy.
    FTabStop = false;
    widget->setFocusPolicy(Qt::NoFocus);
}

TWinControl::~TWinControl()
{
    // The children may outlive this object, and each one's destructor removes itself from its
    // parent's list. Clearing FParent keeps them from reaching into a list that is gone.
    for (TControl *c : FControls)
        c->FParent = nullptr;
    FControls.clear();
}

void TWinControl::SetTabOrder(int order)
{
    FTabOrder = order;
    if (TForm *form = ParentForm())
        if (form->FCreated)
            form->RebuildTabChain();
}

void TWinControl::SetTabStop(bool tabStop)
{
    FTabStop = tabStop;
    // Switching the tab stop off still leaves focus by mouse click, unless the class takes no
    // focus at all. With the default StrongFocus, true gives Tab and click, false gives click
    // only.
    if (Widget())
        Widget()->setFocusPolicy(
            tabStop ? TabFocusPolicy()
                    : (TabFocusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus));
}

bool TWinControl::Focused() const
{
    QWidget *w = Widget();
    if (!w)
        return false;
    // This is the focus widget the window remembers, so the answer can be true while another
    // window is active. An inner widget or editor counts as its control.
    QWidget *f = w->window()->focusWidget();
    return f && ControlOf(f) == this;
}

bool TWinControl::CanFocus() const
{
    QWidget *w = Widget();
    // TabStop plays no part here: a control that Tab skips can still be focused by code.
    if (!w || TabFocusPolicy() == Qt::NoFocus)
        return false;
    for (const TControl *c = this; c; c = c->FParent)
        if (!c->Enabled() || !c->Visible())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    QWidget *w = Widget();
    if (!w)
        return;
    if (!CanFocus())
        throw Exception(QStringLiteral("Cannot focus a disabled or invisible window"));
    // Recorded before the call to Qt, because in a window that is not active setFocus brings no
    // FocusIn event yet that would record it.
    if (TForm *form = ParentForm())
        if (form != this)
            form->FActiveTarget = this;
    w->setFocus(Qt::OtherFocusReason);
}

QRect TWinControl::ClientRectForAlign() const
{
    QWidget *w = ClientWidget();
    return w ? w->contentsRect() : QRect();
}

void TWinControl::AlignControls()
{
    // A child's resize handler can move its siblings and so call back in here. Such a nested call
    // does nothing, which keeps the rectangle being shared out below consistent.
    if (FAligning || !ClientWidget())
        return;
    FAligning = true;
    QRect r = ClientRectForAlign();
    std::vector<TControl *> tops, bottoms, lefts, rights, clients;
    for (TControl *c : FControls) {
        // A hidden child gives up its strip, and the others close the gap.
        if (!c->Visible() || !c->Widget())
            continue;
        switch (c->FAlign) {
        case alTop:
            tops.push_back(c);
            break;
        case alBottom:
            bottoms.push_back(c);
            break;
        case alLeft:
            lefts.push_back(c);
            break;
        case alRight:
            rights.push_back(c);
            break;
        case alClient:
            clients.push_back(c);
            break;
        default:
            break;
        }
    }
    auto byTop = [](TControl *a, TControl *b) { return a->Top() < b->Top(); };
    auto byLeft = [](TControl *a, TControl *b) { return a->Left() < b->Left(); };
    // Present position, not creation order, decides who is placed first: the outermost control on
    // each edge goes first. The sort is stable, so children at the same position keep their list
    // order.
    std::stable_sort(tops.begin(), tops.end(), byTop);
    std::stable_sort(bottoms.begin(), bottoms.end(), [&](auto *a, auto *b) { return byTop(b, a); });
    std::stable_sort(lefts.begin(), lefts.end(), byLeft);
    std::stable_sort(rights.begin(), rights.end(), [&](auto *a, auto *b) { return byLeft(b, a); });
    // Each strip is cut off the remaining rectangle r. In a 200 by 100 area, a top child of height
    // 20 gets y 0 and a bottom one of height 10 gets y 90, leaving y 20 to 89. A left child of
    // width 50 is then 70 high, and the client gets (50, 20, 150, 70). Geometry goes straight to
    // the widget, since SetBounds would ask for another alignment and report ControlMoved.
    for (TControl *c : tops) {
        const int h = c->Height();
        c->Widget()->setGeometry(r.left(), r.top(), r.width(), h);
        r.setTop(r.top() + h);
    }
    for (TControl *c : bottoms) {
        const int h = c->Height();
        // QRect's bottom is the last row inside it, hence the + 1: with bottom 99 and height 10
        // the strip starts at 90. The same holds for right further down.
        c->Widget()->setGeometry(r.left(), r.bottom() - h + 1, r.width(), h);
        r.setBottom(r.bottom() - h);
    }
    for (TControl *c : lefts) {
        const int w = c->Width();
        c->Widget()->setGeometry(r.left(), r.top(), w, std::max(0, r.height()));
        r.setLeft(r.left() + w);
    }
    for (TControl *c : rights) {
        const int w = c->Width();
        c->Widget()->setGeometry(r.right() - w + 1, r.top(), w, std::max(0, r.height()));
        r.setRight(r.right() - w);
    }
    // Several client children all get the same rectangle and lie on top of each other, as pages
    // do.
    for (TControl *c : clients)
        c->Widget()->setGeometry(r.left(), r.top(), std::max(0, r.width()),
                                 std::max(0, r.height()));
    // Children whose size did not change, or that are hidden, get no resize event now, so their
    // own children are placed by this explicit call.
    for (TControl *c : FControls)
        if (auto *w = dynamic_cast<TWinControl *>(c))
            w->AlignControls();
    FAligning = false;
}

void TWinControl::DoKeyDown(int &key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::DoKeyPress(QChar &key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

// Whether a Tab typed into the widget is text for it (a multi-line editor that does not pass
// the focus on with Tab).
static bool TakesTabs(const QWidget *widget)
{
    // qobject_cast passes null through, so a missing widget answers false.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->tabChangesFocus();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->tabChangesFocus();
    return false;
}

// The keys of the focused control: the form previews them (KeyPreview), then the control's own
// OnKeyDown and OnKeyPress run; a handler that sets the key to 0 swallows it, one that changes
// the character has the control receive the new one.
bool TWinControl::HandleKey(QObject *watched, QKeyEvent *event)
{
    QWidget *focus = Widget()->window()->focusWidget();
    // Only where the key starts: a key that a child ignored climbs to its parents' widgets, and
    // one that a control's editor ignored reaches the control's other watched widgets too.
    if (focus ? ControlOf(focus) != this : watched != Widget())
        return false;
    if (focus) {
        // Climbs from the focused widget to the nearest one the bridge filters. If a grid's
        // watched editor has the focus, the editor is the origin; when the ignored key then climbs
        // to the grid's own widget, watched differs from it and the handlers do not run again.
        QWidget *origin = focus;
        while (origin && !origin->property(ControlProperty).isValid() &&
               !origin->property(WatchedProperty).toBool())
            origin = origin->parentWidget();
        if (watched != origin)
            return false;
    }
    TForm *form = ParentForm();
    // When the form itself has the key, it is not its own previewer, or its handlers would run
    // twice.
    const bool preview = form && form != this && form->KeyPreview();
    // The Enter key of the number pad is reported as Return, so handlers need to test only
    // VK_RETURN.
    int key = event->key() == Qt::Key_Enter ? Qt::Key_Return : event->key();
    unsigned bits = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        bits |= ssShift;
    if (event->modifiers() & Qt::AltModifier)
        bits |= ssAlt;
    if (event->modifiers() & Qt::ControlModifier)
        bits |= ssCtrl;
    bool swallow = false;
    // If a handler throws, swallow is still false and the widget receives the key as usual.
    Guard(this, [&] {
        if (preview)
            form->DoKeyDown(key, TShiftState(bits));
        // The control sees the key as the form's handler left it. A change to another non-zero
        // code reaches only the handlers; the widget still gets the original event.
        if (key != 0)
            DoKeyDown(key, TShiftState(bits));
        if (key == 0) {
            swallow = true;
            return;
        }
        QString text = event->text();
        if (key == Qt::Key_Return)
            text = QStringLiteral("\r");
        // Tab moves the focus on: it is no character for the key-press handlers (a handler
        // that lets only digits through would otherwise hold the focus in its edit), unless
        // the focused text editor takes tabs as text.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(bits & ssCtrl) && !TakesTabs(focus))
            return;
        // Arrows, function keys and the like carry no text, so they end after OnKeyDown.
        if (text.isEmpty())
            return;
        QChar ch = text.at(0);
        const QChar original = ch;
        if (preview)
            form->DoKeyPress(ch);
        if (!ch.isNull())
            DoKeyPress(ch);
        if (ch.isNull())
            swallow = true;
        else if (ch != original) {
            // The new event carries only the text and no key code, which is what text editors
            // insert from. If a handler turns "a" into "A", the widget gets "A" here and the
            // original "a" is swallowed, so just one character arrives.
            QKeyEvent changed(QEvent::KeyPress, 0, event->modifiers(), QString(ch));
            Resending = true;
            QCoreApplication::sendEvent(watched, &changed);
            Resending = false;
            swallow = true;
        }
    });
    return swallow;
}

bool TWinControl::WidgetEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!Resending)
            return HandleKey(watched, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusIn:
        if (watched == Widget()) {
            TForm *form = ParentForm();
            if (form && form != this) {
                form->FActiveTarget = this;
                // Back from a window switch, a pop-up or the control's own editor: no new entry.
                if (form->FEntered != this) {
                    // FEntered names the control whose OnEnter has run without an OnExit yet. It
                    // is set before the handler, so that a focus change made inside the handler
                    // finds the new state.
                    form->FEntered = this;
                    Guard(this, [this] { DoEnter(); });
                }
            }
        }
        break;
    case QEvent::FocusOut:
        if (watched == Widget()) {
            auto reason = static_cast<QFocusEvent *>(event)->reason();
            TForm *form = ParentForm();
            QWidget *now = QApplication::focusWidget();
            // Moving into a widget inside this one, such as its own editor, is not leaving the
            // control.
            const bool inside = now && Widget()->isAncestorOf(now);
            // A window switch or a pop-up leaves FEntered in place, and the FocusIn that follows
            // then raises no second OnEnter. Without this test each switch would run OnExit, and
            // validation in it, while the user is still in the control.
            if (form && form != this && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason && form->FEntered == this && !inside) {
                form->FEntered = nullptr;
                Guard(this, [this] { DoExit(); });
            }
        }
        break;
    case QEvent::Resize:
        // The bridge filters only Widget() by itself; a class with a separate client widget has to
        // pass that to WatchWidget for its resizes to arrive here.
        if (watched == ClientWidget()) {
            // Children are placed first, so an OnResize handler already reads their new bounds.
            AlignControls();
            if (OnResize)
                Guard(this, [this] { OnResize(this); });
        }
        break;
    default:
        break;
    }
    return TControl::WidgetEvent(watched, event);
}

bool TWinControl::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "TabOrder"))
        SetTabOrder(ToInt(value));
    else if (Is(name, "TabStop"))
        SetTabStop(ToBool(value));
    else
        return TControl::SetProperty(name, value, ctx);
    return true;
}

bool TWinControl::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnEnter"))
        handler.To(OnEnter);
    else if (Is(name, "OnExit"))
        handler.To(OnExit);
    else if (Is(name, "OnKeyPress"))
        handler.To(OnKeyPress);
    else if (Is(name, "OnKeyDown"))
        handler.To(OnKeyDown);
    else if (Is(name, "OnResize"))
        handler.To(OnResize);
    else
        return TControl::BindEvent(name, handler);
    return true;
}
