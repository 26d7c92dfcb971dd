/*
 * Puts a date edit and a number edit on a QLineEdit each. The date edit stores no date: its masked
 * text is the value, parsed anew at each read. The number edit keeps FValue and switches on
 * FEditing: entering shows the plain number to type over, and leaving parses that text, limits it,
 * stores it and shows it formatted.
 */
#include "platform/ui/ToolEdit.h"

#include "platform/rtl/SysUtils.h"

#include <QLineEdit>
#include <QTimer>

#include <cmath>

// ---- TDateEdit

TDateEdit::TDateEdit(TComponent *owner) : TCustomMaskEdit(owner, new QLineEdit)
{
    // The "1" saves the literals, so Text() carries the slashes that StrToDate reads and IsEmpty
    // takes out.
    SetEditMask(QStringLiteral("!99/99/9999;1;_"));
}

TDateTime TDateEdit::Date() const
{
    return IsEmpty() ? 0 : StrToDate(Text().trimmed());
}

// A refused text leaves by exception, so the base DoExit is not reached; the refocus must
// therefore be queued before the raise.
void TDateEdit::DoExit()
{
    TDateTime d = 0;
    if (!IsEmpty() && !TryStrToDate(Text().trimmed(), d)) {
        // The focus comes back once the move that left the edit has ended (taken back inside
        // the move, the move would leave the edit again, and again).
        QTimer::singleShot(0, Widget(), [this] {
            // Asked when the timer fires, as the edit may have been disabled or hidden meanwhile.
            if (CanFocus()) {
                Widget()->setFocus(Qt::OtherFocusReason);
                SelectAll();
            }
        });
        StrToDate(Text().trimmed()); // raises the refusal
    }
    TCustomMaskEdit::DoExit();
}

void TDateEdit::SetDate(TDateTime date)
{
    SetText(date == 0 ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), date));
}

bool TDateEdit::IsEmpty() const
{
    // "12/05/____" keeps its digits once the slashes are gone, so a half-typed date is not empty.
    QString t = Text();
    t.remove(u'/');
    return t.trimmed().isEmpty();
}

bool TDateEdit::SetProperty(const QString &name, const QVariant &value,
                            orlex::ui::TLoadContext *ctx)
{
    if (name == u"Date") {
        SetDate(StrToDate(value.toString()));
        return true;
    }
    return TCustomMaskEdit::SetProperty(name, value, ctx);
}

// ---- TCurrencyEdit

TCurrencyEdit::TCurrencyEdit(TComponent *owner) : TCustomLineEdit(owner, new QLineEdit)
{
    SetAlignment(taRightJustify);
    SetTextValue(Shown(0, false));
}

QString TCurrencyEdit::Shown(double value, bool editing) const
{
    if (editing) {
        // With 2 places the format is "0.##": 1234.5 is edited as "1234,5", without grouping.
        QString text = FormatFloat(QStringLiteral("0.") + QString(FDecimalPlaces, u'#'), value);
        if (text.endsWith(FormatSettings.DecimalSeparator))
            text.chop(1);
        return text;
    }
    if (!FDisplayFormat.isEmpty())
        return FormatFloat(FDisplayFormat, value);
    // With 2 places the format is ",0.00", so 1234.5 shows as "1.234,50".
    return FormatFloat(FDecimalPlaces > 0 ? QStringLiteral(",0.") + QString(FDecimalPlaces, u'0')
                                          : QStringLiteral(",0"),
                       value);
}

double TCurrencyEdit::Value() const
{
    if (!FEditing)
        return FValue;
    double v = 0;
    QString t = Text().trimmed();
    // Grouping is dropped before parsing; empty or unreadable text counts as 0.
    t.remove(FormatSettings.ThousandSeparator);
    return t.isEmpty() || !TryStrToFloat(t, v) ? 0 : v;
}

void TCurrencyEdit::SetValue(double value)
{
    // Stored as given: the limits apply only in DoExit.
    FValue = value;
    SetTextValue(Shown(value, FEditing));
}

int TCurrencyEdit::AsInteger() const
{
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    return int(std::llround(Value()));
}

void TCurrencyEdit::SetDecimalPlaces(int places)
{
    FDecimalPlaces = std::max(0, places);
    SetTextValue(Shown(FValue, FEditing));
}

void TCurrencyEdit::SetDisplayFormat(const QString &format)
{
    FDisplayFormat = format;
    SetTextValue(Shown(FValue, FEditing));
}

void TCurrencyEdit::DoEnter()
{
    FEditing = true;
    // The text is replaced before the base call, which selects all of it.
    SetTextValue(Shown(FValue, true));
    TCustomLineEdit::DoEnter();
}

void TCurrencyEdit::DoExit()
{
    // Read while FEditing is still true, since Value() would otherwise answer the old FValue.
    double v = Value();
    if (FMaxValue > FMinValue)
        v = std::clamp(v, FMinValue, FMaxValue);
    FEditing = false;
    SetValue(v);
    TCustomLineEdit::DoExit();
}

void TCurrencyEdit::DoKeyPress(QChar &key)
{
    // The base runs first; the key it leaves is the one filtered here.
    TCustomLineEdit::DoKeyPress(key);
    if (key.isNull() || key.unicode() < 32 || key.isDigit())
        return;
    const QChar comma = FormatSettings.DecimalSeparator;
    if (key == u'.' || key == u',')
        key = comma;
    const QString text = Text();
    if (key == comma && FDecimalPlaces > 0 && !text.contains(comma))
        return;
    if (key == u'-' && FMinValue < 0 && !text.contains(u'-') && SelStart() == 0)
        return;
    // A null key swallows the keystroke.
    key = QChar();
}

bool TCurrencyEdit::SetProperty(const QString &name, const QVariant &value,
                                orlex::ui::TLoadContext *ctx)
{
    if (name == u"Value") {
        SetValue(value.toDouble());
        return true;
    }
    if (name == u"DecimalPlaces") {
        SetDecimalPlaces(value.toInt());
        return true;
    }
    if (name == u"DisplayFormat") {
        SetDisplayFormat(value.toString());
        return true;
    }
    if (name == u"MinValue") {
        SetMinValue(value.toDouble());
        return true;
    }
    if (name == u"MaxValue") {
        SetMaxValue(value.toDouble());
        return true;
    }
    return TCustomLineEdit::SetProperty(name, value, ctx);
}
