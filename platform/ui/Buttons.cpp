/*
 * Wraps Qt buttons as form controls whose properties can be set by name. A user's click reaches
 * TSpeedButton::Click after Qt has changed the checked state; Click settles the group first and
 * then hands over to the base class. The down state is kept in the Qt button alone, and the group
 * index decides whether it can be used. SetProperty routes each name to a setter and passes names
 * it does not know to the base class.
 */
#include "platform/ui/Buttons.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

using namespace orlex::ui;

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TComponent *owner) : TGraphicControl(owner, new QToolButton)
{
    Button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Button()->setFocusPolicy(Qt::NoFocus);
    // Click is virtual, so an override runs from here too, inside Guard.
    QObject::connect(Button(), &QToolButton::clicked, [this] { Guard(this, [this] { Click(); }); });
}

QToolButton *TSpeedButton::Button() const
{
    // The cast holds because the constructor hands the base class a QToolButton.
    return static_cast<QToolButton *>(Widget());
}

QString TSpeedButton::GetText() const
{
    return Button() ? Button()->text() : QString();
}

void TSpeedButton::SetTextValue(const QString &text)
{
    Button()->setText(text);
}

bool TSpeedButton::Flat() const
{
    return Button()->autoRaise();
}

void TSpeedButton::SetFlat(bool flat)
{
    Button()->setAutoRaise(flat);
}

bool TSpeedButton::Down() const
{
    return Button()->isChecked();
}

void TSpeedButton::SetDown(bool down)
{
    // Outside a group there is no down state, so GroupIndex has to be set before Down for Down to
    // take effect.
    if (FGroupIndex == 0)
        return;
    // setChecked does not emit clicked(), so setting the state from code does not run Click.
    Button()->setChecked(down);
    // Releasing a button leaves the others alone. Pressing one searches the owner's components for
    // buttons with the same group index and the same parent, so equal indexes on two panels are
    // separate groups.
    if (!down || !Owner())
        return;
    // Only one button of a group is down.
    for (int i = 0; i < Owner()->ComponentCount(); ++i)
        if (auto *other = dynamic_cast<TSpeedButton *>(Owner()->Components(i)))
            if (other != this && other->FGroupIndex == FGroupIndex && other->Parent() == Parent())
                other->Button()->setChecked(false);
}

void TSpeedButton::SetGroupIndex(int index)
{
    FGroupIndex = index;
    Button()->setCheckable(index != 0);
}

void TSpeedButton::Click()
{
    if (FGroupIndex != 0) {
        // clicked() has toggled the Qt button already; a group keeps one button down.
        const bool down = Button()->isChecked();
        // Clicking the button that is already down makes Qt release it; without AllowAllUp it is
        // pressed again here. A newly pressed button goes through SetDown, which releases the rest
        // of its group.
        if (!down && !FAllowAllUp)
            Button()->setChecked(true);
        else
            SetDown(down);
    }
    TGraphicControl::Click();
}

void TSpeedButton::SetGlyph(const QString &fileName)
{
    Button()->setIcon(QIcon(fileName));
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    // Qt's tool button styles place text beside or under the icon, so blGlyphRight is shown like
    // blGlyphLeft and blGlyphBottom like blGlyphTop.
    Button()->setToolButtonStyle(layout == blGlyphTop || layout == blGlyphBottom
                                     ? Qt::ToolButtonTextUnderIcon
                                     : Qt::ToolButtonTextBesideIcon);
}

bool TSpeedButton::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Flat"))
        SetFlat(ToBool(value));
    else if (Is(name, "GroupIndex"))
        SetGroupIndex(ToInt(value));
    else if (Is(name, "Down"))
        SetDown(ToBool(value));
    else if (Is(name, "AllowAllUp"))
        SetAllowAllUp(ToBool(value));
    else if (Is(name, "Glyph") || Is(name, "icon"))
        SetGlyph(ToText(value));
    else if (Is(name, "Layout"))
        SetLayout(TButtonLayout(
            ToEnum(value, {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})));
    else if (Is(name, "NumGlyphs") || Is(name, "Spacing") || Is(name, "Margin"))
        return true; // picture strips and glyph spacing: accepted, nothing to draw
    else
        return TGraphicControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TBitBtn

TBitBtn::TBitBtn(TComponent *owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    // Indexed by TBitBtnKind, so the rows must keep the order of the enum, and a new kind needs a
    // row at the same position.
    static const struct {
        TModalResult Result;
        const char *Caption;
    } kinds[] = {{mrNone, ""},           {mrOk, "OK"},         {mrCancel, "Cancelar"},
                 {mrNone, "A&juda"},     {mrYes, "&Sim"},      {mrNo, "&Não"},
                 {mrNone, "&Fechar"},    {mrAbort, "Abortar"}, {mrRetry, "&Repetir"},
                 {mrIgnore, "&Ignorar"}, {mrAll, "&Todos"}};
    FKind = kind;
    SetModalResult(kinds[kind].Result);
    // OK answers Enter and Cancel answers Esc.
    if (kind == bkOK)
        SetDefault(true);
    else if (kind == bkCancel)
        SetCancel(true);
    // A caption that is already there wins, so a button captioned "Gravar" keeps that text when it
    // becomes bkOK.
    if (Caption().isEmpty())
        SetCaption(QString::fromUtf8(kinds[kind].Caption));
}

void TBitBtn::SetGlyph(const QString &fileName)
{
    Button()->setIcon(QIcon(fileName));
}

bool TBitBtn::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // The names are listed in the order of TBitBtnKind because the result is cast straight to it.
    if (Is(name, "Kind"))
        SetKind(
            TBitBtnKind(ToEnum(value, {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                       "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"})));
    else if (Is(name, "Glyph") || Is(name, "icon"))
        SetGlyph(ToText(value));
    else if (Is(name, "NumGlyphs") || Is(name, "Spacing") || Is(name, "Margin") ||
             Is(name, "Layout"))
        return true;
    else
        return TButton::SetProperty(name, value, ctx);
    return true;
}
