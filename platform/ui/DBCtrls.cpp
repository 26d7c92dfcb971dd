/*
 * Binds form controls to the fields of a data set through a link object held by each control. Data
 * reaches the screen through the link's OnDataChange, which makes the control show its field
 * again. It goes back either at once, as in the check box and radio group, or by marking the link
 * modified and letting UpdateRecord call OnUpdateData. A control that takes input asks CanModify
 * and Edit before it accepts a change, and shows the field again or drops the key when refused.
 * Data sources are followed by free notification, so a link lets go when its source is destroyed.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace orlex::ui;

namespace orlex::ui {

// ---- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString &name)
{
    FFieldName = name;
    // The lookup runs even when the name is unchanged, so setting the same name again works as a
    // refresh; Forget uses this to drop a stale field pointer.
    UpdateField();
}

// The field pointer is null while the link is inactive, has no data set or has an empty name. The
// control is told in every case, also when the pointer comes out the same, and any pending change
// is no longer counted as one.
void TFieldDataLink::UpdateField()
{
    TDataSet *ds = DataSet();
    FField = Active() && ds && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

// Gives up a pending change without writing it. The flag must fall before the callback: TDBMemo's
// DataChange keeps its text for as long as the link is modified, so the other order would leave
// the typed text on screen.
void TFieldDataLink::Reset()
{
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

// Needs a writable link, a field that was found, a writable field and a data set that can change.
// A missing field already gives false, so callers that test this need no null check of their own.
bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && !FField->ReadOnly() && DataSet() && DataSet()->CanModify();
}

void TFieldDataLink::ActiveChanged()
{
    // The field is looked up before OnActiveChange runs, so that handler already sees the new
    // field, and OnDataChange has fired by then.
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::LayoutChanged()
{
    // A new layout can leave the old field pointer behind, so the field is found again by name
    // instead of being kept.
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A null field stands for the whole record and refreshes this link whatever it is bound to; a
    // given field matters only to the link that shows it.
    if (field && field != FField)
        return;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::UpdateData()
{
    // Without the modified test, leaving a control that was never touched would write its shown
    // text back into the field.
    if (FModified && FField && OnUpdateData) {
        OnUpdateData();
        // Cleared only after the write. If OnUpdateData throws, this line is not reached and the
        // change stays pending.
        FModified = false;
    }
}

// Handles the two properties shared by the field-bound controls while a form loads. The result
// says whether the name was used up, so each SetProperty calls this first and goes on to its own
// names on false. DataSource without a load context counts as not handled.
bool SetDataProperty(TFieldDataLink &link, TComponent *self, const QString &name,
                     const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "DataField")) {
        link.SetFieldName(ToText(value));
        return true;
    }
    if (!Is(name, "DataSource"))
        return false;
    const QString target = ToText(value);
    if (!ctx)
        return false;
    // The source may be created after this control, so its name is resolved when the context runs
    // its deferred work. The name is captured by value, but the link, the control and the context
    // must all still exist at that point.
    ctx->Defer([&link, self, ctx, target] {
        auto *source =
            dynamic_cast<TDataSource *>(ctx->Require(target, QStringLiteral("DataSource")));
        if (!source)
            throw Exception(
                QStringLiteral("%1: DataSource %2 is not a TDataSource").arg(ctx->Where, target));
        // Has the source tell self when it is freed; self's Notification then passes it to Forget.
        source->FreeNotification(self);
        link.SetDataSource(source);
    });
    return true;
}

} // namespace orlex::ui

namespace {

// The data source a control follows: asks to hear of its end.
void Follow(TFieldDataLink &link, TComponent *self, TDataSource *source)
{
    // The old registration is withdrawn before the new one is made. Were the order reversed,
    // setting the same source again would end with no registration. A null source simply detaches.
    if (link.DataSource())
        link.DataSource()->RemoveFreeNotification(self);
    if (source)
        source->FreeNotification(self);
    link.SetDataSource(source);
}

// The data source was freed: the link has lost it (and its field).
void Forget(TFieldDataLink &link, TComponent *component)
{
    // The second test catches a source that has already taken itself out of the link: there is no
    // source any more, yet a field pointer is still held.
    if (component == link.DataSource() || (!link.DataSource() && link.Field()))
        link.SetDataSource(nullptr);
    // Setting the unchanged name runs UpdateField, which finds no data set, nulls the field and
    // makes the control show itself as empty.
    if (!link.DataSource())
        link.SetFieldName(link.FieldName());
}

// Compares with each entry of a semicolon list, ignoring case: for "S;Sim" the value "sim" matches
// and "Si" does not. Entries are not trimmed, so in "S; Sim" the second one matches only with its
// leading space.
bool ValueMatches(const QString &list, const QString &value)
{
    for (const QString &v : list.split(u';'))
        if (v.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// ---- TDBEdit

TDBEdit::TDBEdit(TComponent *owner) : TCustomDBEdit(owner, new QLineEdit) {}

TCustomDBEdit::TCustomDBEdit(TComponent *owner, QLineEdit *edit) : TCustomMaskEdit(owner, edit)
{
    Init();
}

void TCustomDBEdit::Init()
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { UpdateReadOnly(); };
    FDataLink.OnActiveChange = [this] { UpdateReadOnly(); };
    FDataLink.OnUpdateData = [this] { WriteField(Text()); };
    // Qt sends textEdited for the user's typing but not for text set by code, so showing a field
    // does not mark the link modified.
    QObject::connect(LineEdit(), &QLineEdit::textEdited, [this] { FDataLink.SetModified(); });
    // No field is bound yet, so the edit starts out read-only.
    UpdateReadOnly();
}

TCustomDBEdit::~TCustomDBEdit()
{
    // Taken away before the source is detached, because detaching makes the link refresh and would
    // call DataChange on a control that is being destroyed.
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TCustomDBEdit::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TCustomDBEdit::Notification(TComponent *component, TOperation operation)
{
    TCustomMaskEdit::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

void TCustomDBEdit::SetReadOnly(bool readOnly)
{
    // Only the wish is stored here; UpdateReadOnly works out the real state. Passing false
    // therefore does not open an edit whose field is missing or cannot change.
    FReadOnly = readOnly;
    FDataLink.SetReadOnly(readOnly);
    UpdateReadOnly();
}

void TCustomDBEdit::UpdateReadOnly()
{
    // Must call the base class's version: this class's own SetReadOnly would overwrite FReadOnly
    // with the computed state and call back here without end.
    TCustomMaskEdit::SetReadOnly(FReadOnly || !FDataLink.Field() || !FDataLink.CanModify());
}

// With the focus the edit shows the field's Text, the form meant for editing, and otherwise
// DisplayText. TDBDateEdit replaces this together with WriteField, and the two must agree on the
// format.
QString TCustomDBEdit::FieldText(bool editing) const
{
    TField *f = FDataLink.Field();
    if (!f)
        return QString();
    return editing ? f->Text() : f->DisplayText();
}

void TCustomDBEdit::WriteField(const QString &text)
{
    if (TField *f = FDataLink.Field())
        f->SetText(text);
}

void TCustomDBEdit::DataChange()
{
    if (!LineEdit())
        return;
    TField *f = FDataLink.Field();
    // The field's mask, also when the field gives it up (a document that takes a CNPJ's mask,
    // then none for a foreign party's): a mask the control has of its own (a date edit's)
    // stays.
    const QString mascara = f ? f->EditMask() : QString();
    // FFieldMask records that the mask came from the field, so the branch below removes that one
    // and no other. If the field's mask equals the one already set, the flag is not raised and the
    // control keeps that mask later on.
    if (!mascara.isEmpty() && mascara != EditMask()) {
        SetEditMask(mascara);
        FFieldMask = true;
    } else if (mascara.isEmpty() && FFieldMask) {
        SetEditMask(QString());
        FFieldMask = false;
    }
    // Only a string field with a positive size limits the typing; a size of 0 is not taken as a
    // limit.
    if (f && f->DataType() == ftString && f->Size() > 0)
        SetMaxLength(f->Size());
    FShowing = true;
    SetTextValue(FieldText(Focused()));
    FShowing = false;
    UpdateReadOnly();
}

void TCustomDBEdit::DoKeyDown(int &key, TShiftState shift)
{
    TCustomMaskEdit::DoKeyDown(key, shift);
    // Delete and Shift+Insert change the text but are not ordinary characters, so they get here
    // the same check that DoKeyPress gives to typed ones. Zeroing the key refuses it.
    if ((key == VK_DELETE || (key == Qt::Key_Insert && shift.Contains(ssShift))) &&
        !FDataLink.Edit())
        key = 0;
    // Escape first takes back unsaved typing and is then used up. With nothing pending it keeps
    // its value and can act elsewhere.
    if (key == VK_ESCAPE && FDataLink.Modified()) {
        FDataLink.Reset();
        SelectAll();
        key = 0;
    }
}

// A key that changes the text first puts the data set into edit; when it cannot be, the key
// is refused.
void TCustomDBEdit::DoKeyPress(QChar &key)
{
    // The base class goes first and may null the key; a key refused there must not put the data
    // set into edit.
    TCustomMaskEdit::DoKeyPress(key);
    // Enter, Escape and Tab add no text to a single-line edit, so they pass without starting an
    // edit.
    if (key.isNull() || key == u'\r' || key == u'\x1b' || key == u'\t')
        return;
    // Edit comes last because it changes the data set's state, while the tests before it only
    // look.
    if (!FDataLink.Field() || !FDataLink.CanModify() || !FDataLink.Edit())
        key = QChar();
}

void TCustomDBEdit::DoEnter()
{
    // Switches from the display form to the editing form. Unsaved typing is left alone, since
    // DataChange would replace it.
    if (FDataLink.Field() && !FDataLink.Modified())
        DataChange();
    TCustomMaskEdit::DoEnter();
}

// Leaving writes the text into the field; when the field refuses it the focus stays.
void TCustomDBEdit::DoExit()
{
    if (FDataLink.Modified() && FDataLink.Editing()) {
        // Runs only if UpdateRecord throws, as Dismiss disarms it on success. The exception
        // carries on past the rest of this method, so the base class's DoExit does not run either.
        TScopeExit keepFocus([this] {
            SelectAll();
            if (CanFocus())
                Widget()->setFocus(Qt::OtherFocusReason);
        });
        FDataLink.UpdateRecord();
        keepFocus.Dismiss();
    }
    // After a write the field is shown again, in the form the field gives it. Typing that could
    // not be written because the data set was not in edit is still marked modified and stays on
    // screen.
    if (!FDataLink.Modified())
        DataChange();
    TCustomMaskEdit::DoExit();
}

bool TCustomDBEdit::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    return TCustomMaskEdit::SetProperty(name, value, ctx);
}

// ---- TDBDateEdit

TDBDateEdit::TDBDateEdit(TComponent *owner) : TCustomDBEdit(owner, new QLineEdit)
{
    // The 1 in the middle keeps the slashes as part of the text, which WriteField has to allow
    // for. This mask is the control's own, so DataChange does not remove it for a field without
    // one.
    SetEditMask(QStringLiteral("!99/99/9999;1;_"));
}

// The argument is ignored: a date looks the same with and without the focus, and a null field
// gives empty text rather than the date for 0.
QString TDBDateEdit::FieldText(bool) const
{
    TField *f = FDataLink.Field();
    if (!f || f->IsNull())
        return QString();
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), f->AsDateTime());
}

void TDBDateEdit::WriteField(const QString &text)
{
    TField *f = FDataLink.Field();
    if (!f)
        return;
    // A mask with nothing typed still holds its slashes, as in "  /  /    ". They are removed
    // before the test for emptiness, so a blanked date clears the field instead of failing as a
    // bad date.
    QString t = text;
    t.remove(u'/');
    if (t.trimmed().isEmpty()) {
        f->Clear();
        return;
    }
    // Text that is no date makes StrToDate throw; the exception passes up through UpdateRecord to
    // DoExit, which keeps the focus here.
    f->SetAsDateTime(StrToDate(text.trimmed()));
}

// Reads the text on screen and not the field, so a date typed but not yet written counts. The
// result is 0 both for an empty edit and for text that is no date.
TDateTime TDBDateEdit::Date() const
{
    TDateTime d = 0;
    return TryStrToDate(Text().trimmed(), d) ? d : 0;
}

// ---- TDBText

TDBText::TDBText(TComponent *owner) : TLabel(owner)
{
    SetAutoSize(false);
    // Field values may hold an ampersand, which would otherwise be taken as the mark of a shortcut
    // letter.
    SetShowAccelChar(false);
    FDataLink.OnDataChange = [this] {
        TField *f = FDataLink.Field();
        SetTextValue(f ? f->DisplayText() : QString());
    };
}

TDBText::~TDBText()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBText::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TDBText::Notification(TComponent *component, TOperation operation)
{
    TLabel::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

bool TDBText::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    return TLabel::SetProperty(name, value, ctx);
}

// ---- TDBMemo

TDBMemo::TDBMemo(TComponent *owner) : TCustomMemo(owner, new QPlainTextEdit)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    // Going into or out of edit can change whether typing is allowed, and DataChange works that
    // out again. Pending text survives, because DataChange does not touch it while the link is
    // modified.
    FDataLink.OnEditingChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] {
        if (TField *f = FDataLink.Field())
            f->SetAsString(Text());
    };
    // Unlike QLineEdit's textEdited, textChanged also fires when code sets the text. FShowing
    // tells the two apart; without it, showing a record would count as typing.
    QObject::connect(Editor(), &QPlainTextEdit::textChanged, [this] {
        if (!FShowing)
            FDataLink.SetModified();
    });
}

TDBMemo::~TDBMemo()
{
    FDataLink.OnDataChange = FDataLink.OnEditingChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBMemo::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TDBMemo::Notification(TComponent *component, TOperation operation)
{
    TCustomMemo::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

void TDBMemo::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    FDataLink.SetReadOnly(readOnly);
    DataChange();
}

void TDBMemo::DataChange()
{
    if (!Editor())
        return;
    TField *f = FDataLink.Field();
    FShowing = true;
    // Unsaved typing is not overwritten. Calls that do mean to replace it, such as Reset or
    // RecordChanged in the link, clear the modified flag before they get here.
    if (!FDataLink.Modified())
        SetTextValue(f ? f->AsString() : QString());
    FShowing = false;
    TCustomMemo::SetReadOnly(FReadOnly || !FDataLink.CanModify());
}

void TDBMemo::DoKeyPress(QChar &key)
{
    TCustomMemo::DoKeyPress(key);
    // Enter is not let through here as it is in TCustomDBEdit: in a memo it adds a line, so it
    // needs the data set in edit like any other text.
    if (key.isNull() || key == u'\x1b' || key == u'\t')
        return;
    if (!FDataLink.CanModify() || !FDataLink.Edit())
        key = QChar();
}

void TDBMemo::DoExit()
{
    if (FDataLink.Modified() && FDataLink.Editing())
        FDataLink.UpdateRecord();
    TCustomMemo::DoExit();
}

bool TDBMemo::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    return TCustomMemo::SetProperty(name, value, ctx);
}

// ---- TDBCheckBox

TDBCheckBox::TDBCheckBox(TComponent *owner) : TCheckBox(owner)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    // Click has already written the field, so nothing is left to do when the link asks for pending
    // data.
    FDataLink.OnUpdateData = [] {};
}

TDBCheckBox::~TDBCheckBox()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBCheckBox::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TDBCheckBox::Notification(TComponent *component, TOperation operation)
{
    TCheckBox::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

void TDBCheckBox::DataChange()
{
    if (!CheckBox())
        return;
    TField *f = FDataLink.Field();
    // Changing the box from code can lead to Click, which would write back the value just read;
    // FShowing makes Click skip the write.
    FShowing = true;
    // A null value looks different from an unchecked one only when AllowGrayed is on; otherwise
    // both show an empty box.
    if (!f || f->IsNull())
        SetState(AllowGrayed() ? cbGrayed : cbUnchecked);
    else if (f->DataType() == ftBoolean)
        SetChecked(f->AsBoolean());
    else
        SetChecked(ValueMatches(FValueChecked, f->AsString()));
    FShowing = false;
}

// The user's click writes the field at once; a field that cannot change keeps the box as it was.
void TDBCheckBox::Click()
{
    if (!FShowing) {
        // The choice is taken first: going into edit shows the row again.
        const bool checked = Checked();
        TField *f = FDataLink.Field();
        // A refused click ends here, before the base class's Click, so it is not passed on as a
        // change.
        if (!f || !FDataLink.CanModify() || !FDataLink.Edit()) {
            DataChange();
            return;
        }
        // Going into edit may have put the stored value back into the box. The user's choice is
        // set again under FShowing, so that a nested Click does not write a second time.
        FShowing = true;
        SetChecked(checked);
        // A refused value shows the field again, once FShowing is cleared.
        TScopeExit refused([this] { DataChange(); });
        // Declared second, so it is destroyed first: FShowing falls before the guard above runs.
        // It is never dismissed and so acts on success and on failure.
        TScopeExit shown([this] { FShowing = false; });
        // Of a value list only the first entry is written: with FValueChecked as "S;Sim" a checked
        // box stores "S", while DataChange accepts either when reading.
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(checked);
        else
            f->SetAsString((checked ? FValueChecked : FValueUnchecked).section(u';', 0, 0));
        refused.Dismiss();
    }
    TCheckBox::Click();
}

bool TDBCheckBox::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    if (Is(name, "ValueChecked"))
        SetValueChecked(ToText(value));
    else if (Is(name, "ValueUnchecked"))
        SetValueUnchecked(ToText(value));
    else if (Is(name, "ReadOnly"))
        SetReadOnly(ToBool(value));
    else
        return TCheckBox::SetProperty(name, value, ctx);
    return true;
}

// ---- TDBComboBox

TDBComboBox::TDBComboBox(TComponent *owner) : TCustomComboBox(owner, new QComboBox)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] {
        if (TField *f = FDataLink.Field())
            f->SetText(Text());
    };
}

TDBComboBox::~TDBComboBox()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBComboBox::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TDBComboBox::Notification(TComponent *component, TOperation operation)
{
    TCustomComboBox::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

void TDBComboBox::DataChange()
{
    if (!ComboBox())
        return;
    TField *f = FDataLink.Field();
    SetTextValue(f ? f->Text() : QString());
    SetReadOnly(!FDataLink.CanModify());
}

void TDBComboBox::UserChanged()
{
    Guard(this, [this] {
        // Kept before Edit, which can run DataChange and replace the text with the field's old
        // value; the choice is put back below.
        const QString chosen = Text();
        if (!FDataLink.CanModify() || !FDataLink.Edit()) {
            DataChange();
            return;
        }
        SetTextValue(chosen);
        FDataLink.SetModified();
        // In the other styles the text may still be in the middle of typing, so it stays pending
        // until DoExit writes it.
        if (Style() == csDropDownList)
            FDataLink.UpdateRecord(); // a choice from the list is final
    });
    // Also runs after a refusal, since the return above leaves only the lambda.
    TCustomComboBox::UserChanged();
}

void TDBComboBox::DoExit()
{
    if (FDataLink.Modified() && FDataLink.Editing())
        FDataLink.UpdateRecord();
    TCustomComboBox::DoExit();
}

bool TDBComboBox::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    return TCustomComboBox::SetProperty(name, value, ctx);
}

// ---- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(TComponent *owner) : TCustomRadioGroup(owner)
{
    // Sets no OnUpdateData, because Changed writes the field at once and nothing stays pending.
    FDataLink.OnDataChange = [this] { DataChange(); };
}

TDBRadioGroup::~TDBRadioGroup()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBRadioGroup::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TDBRadioGroup::Notification(TComponent *component, TOperation operation)
{
    TCustomRadioGroup::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

void TDBRadioGroup::SetValues(const QStringList &values)
{
    FValues = values;
    // The same field value can belong to a different button under the new list.
    DataChange();
}

// A button beyond the end of FValues stands for its own caption. With items Sim, Não, Talvez and
// values S, N, index 1 gives "N" and index 2 gives "Talvez".
QString TDBRadioGroup::Value() const
{
    const int i = ItemIndex();
    if (i < 0)
        return QString();
    return i < FValues.size() ? FValues.at(i) : Items().value(i);
}

void TDBRadioGroup::DataChange()
{
    TField *f = FDataLink.Field();
    const QString v = f ? f->Text() : QString();
    // Stays -1, with no button chosen, when there is no field, when it is null or when its value
    // fits no button.
    int index = -1;
    for (int i = 0; i < Items().size() && f && !f->IsNull(); ++i) {
        // Must pair values with buttons as Value does, or a stored choice would come back on
        // another button. Case is ignored and the first match wins.
        const QString candidate = i < FValues.size() ? FValues.at(i) : Items().at(i);
        if (candidate.compare(v, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    // Setting the index from code can lead to Changed; the flag keeps that from writing the field.
    FShowing = true;
    SetItemIndex(index);
    FShowing = false;
}

void TDBRadioGroup::Changed()
{
    if (!FShowing) {
        // Read before Edit, which can run DataChange and move the index back to the stored value.
        const int chosen = ItemIndex();
        TField *f = FDataLink.Field();
        if (!f || !FDataLink.CanModify() || !FDataLink.Edit()) {
            DataChange();
            return;
        }
        // Value reads the current index, so the user's choice has to be in place again before the
        // field is written.
        FShowing = true;
        SetItemIndex(chosen);
        // A refused value shows the field again, once FShowing is cleared.
        TScopeExit refused([this] { DataChange(); });
        TScopeExit shown([this] { FShowing = false; });
        f->SetText(Value());
        refused.Dismiss();
    }
    TCustomRadioGroup::Changed();
}

bool TDBRadioGroup::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    if (Is(name, "Values"))
        SetValues(ToLines(value));
    else
        return TCustomRadioGroup::SetProperty(name, value, ctx);
    return true;
}

// ---- TDBLookupComboBox

class TDBLookupComboBox::TListLink : public TDataLink {
public:
    explicit TListLink(TDBLookupComboBox *owner) : FOwner(owner) {}

protected:
    void ActiveChanged() override { FOwner->FillList(); }
    void DataSetChanged() override { FOwner->FillList(); }
    // Moving the cursor changes no row, and FillList reads rows by position, so a rebuild would be
    // wasted work.
    void DataSetScrolled(int) override {}
    void LayoutChanged() override { FOwner->FillList(); }

private:
    TDBLookupComboBox *FOwner;
};

// Two links work side by side: FDataLink leads to the field that stores the key, FListLink to the
// data set whose rows fill the list. FKeyValue connects them and is what OnUpdateData writes.
TDBLookupComboBox::TDBLookupComboBox(TComponent *owner)
    : TWinControl(owner, new QComboBox), FListLink(std::make_unique<TListLink>(this))
{
    SetTabStop(true);
    ComboBox()->setEditable(false);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] {
        if (TField *f = FDataLink.Field())
            f->SetAsVariant(FKeyValue);
    };
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so Select does
    // not set off a write.
    QObject::connect(ComboBox(), &QComboBox::activated,
                     [this](int index) { Guard(this, [this, index] { UserChose(index); }); });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
    // The list link calls FillList on this object, so it is detached here, while the members that
    // FillList uses still exist.
    FListLink->SetDataSource(nullptr);
}

QComboBox *TDBLookupComboBox::ComboBox() const
{
    return static_cast<QComboBox *>(Widget());
}

void TDBLookupComboBox::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

TDataSource *TDBLookupComboBox::ListSource() const
{
    return FListLink->DataSource();
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    if (ListSource())
        ListSource()->RemoveFreeNotification(this);
    if (source)
        source->FreeNotification(this);
    FListLink->SetDataSource(source);
    FillList();
}

void TDBLookupComboBox::Notification(TComponent *component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != TOperation::opRemove)
        return;
    Forget(FDataLink, component);
    // If the source has already left the link, leftover keys are the sign that the list still
    // shows its rows and must be emptied.
    if (component == FListLink->DataSource() || (!FListLink->DataSource() && !FKeys.empty())) {
        FListLink->SetDataSource(nullptr);
        FillList();
    }
}

void TDBLookupComboBox::SetKeyField(const QString &name)
{
    FKeyField = name;
    // Each of the setters for source, key field and list field refills the list, so they may come
    // in any order; until the key field is known the list stays empty.
    FillList();
}

void TDBLookupComboBox::SetListField(const QString &names)
{
    FListField = names;
    FillList();
}

// The list shows every row of the list data set, read by position without moving its cursor.
void TDBLookupComboBox::FillList()
{
    if (!ComboBox())
        return;
    // The combo's items and FKeys run in parallel, and both Select and UserChose rely on equal
    // indexes. Each row adds one entry to both; rows count from 1 and indexes from 0, so row 1 is
    // index 0.
    QSignalBlocker block(ComboBox());
    ComboBox()->clear();
    FKeys.clear();
    TDataSet *ds = FListLink->DataSet();
    if (ds && ds->Active() && !FKeyField.isEmpty()) {
        TField *key = ds->FindField(FKeyField);
        // Only the first name of the list field is shown: "NOME;CIDADE" shows NOME. When that name
        // is empty the key itself is shown.
        TField *shown = ds->FindField(
            FListField.section(u';', 0, 0).isEmpty() ? FKeyField : FListField.section(u';', 0, 0));
        if (key && shown) {
            const int n = ds->RecordCount();
            for (int r = 1; r <= n; ++r) {
                FKeys.push_back(ds->RowValue(r, key));
                ComboBox()->addItem(ds->RowDisplayText(r, shown));
            }
        }
    }
    // Clearing the combo lost its current item, but FKeyValue still holds the key, so the choice
    // is found again among the new rows.
    Select();
}

void TDBLookupComboBox::Select()
{
    QSignalBlocker block(ComboBox());
    int index = -1;
    // A null key selects nothing, even if a row has a null key. Comparing as text too lets a
    // number 7 in the field find a "7" in the list.
    if (!FKeyValue.isNull())
        for (size_t i = 0; i < FKeys.size(); ++i)
            if (FKeys[i] == FKeyValue || FKeys[i].toString() == FKeyValue.toString()) {
                index = int(i);
                break;
            }
    ComboBox()->setCurrentIndex(index);
}

void TDBLookupComboBox::DataChange()
{
    TField *f = FDataLink.Field();
    FKeyValue = f && !f->IsNull() ? f->AsVariant() : QVariant();
    Select();
}

// Moves only the selection; unlike UserChose, it does not write the field.
void TDBLookupComboBox::SetKeyValue(const QVariant &value)
{
    FKeyValue = value;
    Select();
}

void TDBLookupComboBox::UserChose(int index)
{
    if (index < 0 || size_t(index) >= FKeys.size())
        return;
    // With a data source the choice goes straight into the field; without one the control is a
    // plain picker that just keeps the key.
    if (FDataLink.DataSource()) {
        if (!FDataLink.CanModify() || !FDataLink.Edit()) {
            DataChange();
            return;
        }
        // Set after Edit, because DataChange may run during it and reload FKeyValue from the
        // field, and UpdateRecord would then write the old key.
        FKeyValue = FKeys[size_t(index)];
        FDataLink.SetModified();
        FDataLink.UpdateRecord();
    } else
        FKeyValue = FKeys[size_t(index)];
    // Handlers run after the key is set and, with a data source, after the field is written, so
    // they see the new value.
    if (OnCloseUp)
        OnCloseUp(this);
    Click();
}

QString TDBLookupComboBox::GetText() const
{
    return ComboBox() ? ComboBox()->currentText() : QString();
}

bool TDBLookupComboBox::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    if (Is(name, "ListSource") && ctx) {
        const QString target = ToText(value);
        ctx->Defer([this, ctx, target] {
            auto *s =
                dynamic_cast<TDataSource *>(ctx->Require(target, QStringLiteral("ListSource")));
            if (!s)
                throw Exception(QStringLiteral("%1: ListSource %2 is not a TDataSource")
                                    .arg(ctx->Where, target));
            SetListSource(s);
        });
    } else if (Is(name, "KeyField"))
        SetKeyField(ToText(value));
    else if (Is(name, "ListField"))
        SetListField(ToText(value));
    else if (Is(name, "ReadOnly"))
        SetReadOnly(ToBool(value));
    else if (Is(name, "DropDownRows"))
        ComboBox()->setMaxVisibleItems(ToInt(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

bool TDBLookupComboBox::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnCloseUp"))
        handler.To(OnCloseUp);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}

// ---- TDBImage

TDBImage::TDBImage(TComponent *owner) : TWinControl(owner, new QLabel)
{
    SetTabStop(true);
    static_cast<QLabel *>(Widget())->setAlignment(Qt::AlignCenter);
    // Sets no OnUpdateData: the control shows the field and does not write to it.
    FDataLink.OnDataChange = [this] { DataChange(); };
}

TDBImage::~TDBImage()
{
    FDataLink.OnDataChange = nullptr;
    FDataLink.SetDataSource(nullptr);
}

void TDBImage::SetDataSource(TDataSource *source)
{
    Follow(FDataLink, this, source);
}

void TDBImage::Notification(TComponent *component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove)
        Forget(FDataLink, component);
}

void TDBImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    Paint();
}

void TDBImage::DataChange()
{
    TField *f = FDataLink.Field();
    // Emptied first, so a null field or bytes that cannot be read as an image do not leave the
    // previous record's picture on screen.
    FPicture = QPixmap();
    if (f && !f->IsNull())
        FPicture.loadFromData(f->AsBytes());
    Paint();
}

void TDBImage::Paint()
{
    auto *l = static_cast<QLabel *>(Widget());
    if (!l)
        return;
    // Scaling starts from the full FPicture each time, so repeated resizing does not wear the
    // image down. The proportions are kept: 400 by 200 in a 100 by 100 label becomes 100 by 50. An
    // empty label gets the picture unscaled, as scaling to no size would give none.
    if (FPicture.isNull() || !FStretch || l->size().isEmpty())
        l->setPixmap(FPicture);
    else
        l->setPixmap(FPicture.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TDBImage::WidgetEvent(QObject *watched, QEvent *event)
{
    // Only a stretched picture depends on the label's size; an unstretched one is centred by the
    // label itself.
    if (event->type() == QEvent::Resize && watched == Widget() && FStretch)
        Paint();
    return TWinControl::WidgetEvent(watched, event);
}

bool TDBImage::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (SetDataProperty(FDataLink, this, name, value, ctx))
        return true;
    if (Is(name, "Stretch"))
        SetStretch(ToBool(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TDBNavigator

class TDBNavigator::TNavigatorLink : public TDataLink {
public:
    explicit TNavigatorLink(TDBNavigator *navigator) : FNavigator(navigator) {}

protected:
    void ActiveChanged() override { FNavigator->UpdateButtons(); }
    void DataSetChanged() override { FNavigator->UpdateButtons(); }
    void EditingChanged() override { FNavigator->UpdateButtons(); }

private:
    TDBNavigator *FNavigator;
};

TDBNavigator::TDBNavigator(TComponent *owner)
    : TWinControl(owner, new QWidget), FLink(std::make_unique<TNavigatorLink>(this))
{
    SetTabStop(false);
    struct TDesenho {
        const char *Texto;
        const char *Dica;
    };
    // The order must follow TNavigateBtn, because the enum value is the index into this table,
    // into FButtons and into the list of states in UpdateButtons.
    static const TDesenho desenhos[] = {
        {"|\u25C0", "Primeiro registro"}, {"\u25C0", "Registro anterior"},
        {"\u25B6", "Próximo registro"},   {"\u25B6|", "Último registro"},
        {"+", "Inserir registro"},        {"\u2212", "Excluir registro"},
        {"\u25B2", "Editar registro"},    {"\u2714", "Gravar registro"},
        {"\u2716", "Cancelar edição"},    {"\u21BB", "Atualizar dados"},
    };
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        auto *botao = new TSpeedButton(this);
        botao->SetCaption(QString::fromUtf8(desenhos[i].Texto));
        botao->SetHint(QString::fromUtf8(desenhos[i].Dica));
        botao->SetParent(this);
        // A copy for each button: the lambda outlives the loop and has to keep its own action.
        const auto acao = TNavigateBtn(i);
        botao->OnClick = [this, acao](TObject *) { BtnClick(acao); };
        FButtons[i] = botao;
    }
    SetBounds(0, 0, 240, 25);
    UpdateButtons();
}

TDBNavigator::~TDBNavigator()
{
    FLink->SetDataSource(nullptr);
}

TDataSource *TDBNavigator::DataSource() const
{
    return FLink->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    if (FLink->DataSource())
        FLink->DataSource()->RemoveFreeNotification(this);
    if (source)
        source->FreeNotification(this);
    FLink->SetDataSource(source);
    UpdateButtons();
}

void TDBNavigator::Notification(TComponent *component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FLink->DataSource())
        FLink->SetDataSource(nullptr);
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons)
{
    FVisible = buttons;
    // Bit i stands for button i, so a set of 0x0F shows the four movement buttons and hides the
    // rest.
    for (int i = nbFirst; i <= nbRefresh; ++i)
        FButtons[i]->SetVisible(FVisible & (1u << i));
    AlignControls();
}

// The visible buttons share the width evenly.
void TDBNavigator::AlignControls()
{
    std::vector<TControl *> visiveis;
    // The null test skips slots not yet filled, should a layout run while the buttons are still
    // being created.
    for (TControl *b : FButtons)
        if (b && b->Visible())
            visiveis.push_back(b);
    if (visiveis.empty() || !Widget())
        return;
    const int largura = Width() / int(visiveis.size());
    int x = 0;
    for (TControl *b : visiveis) {
        // The last button takes what the division leaves over. At width 240 with seven buttons
        // each gets 34, and the last starts at 204 and gets 36, so no gap remains at the right
        // edge.
        b->Widget()->setGeometry(x, 0, b == visiveis.back() ? Width() - x : largura, Height());
        x += largura;
    }
}

void TDBNavigator::UpdateButtons()
{
    TDataSet *ds = FLink->DataSet();
    // A data set is reached through a source, so DataSource can be used here once ds is known not
    // to be null.
    const bool ativo = ds && ds->Active() && DataSource()->Enabled();
    const bool editando = ativo && (ds->State() == dsEdit || ds->State() == dsInsert);
    const bool altera = ativo && ds->CanModify();
    const bool vazio = !ativo || ds->IsEmpty();
    // An empty data set that can change offers Insert but neither Delete nor Edit, which need a
    // row. Post and Cancel are on only during an edit, when Edit and Refresh are off.
    const bool habilita[] = {
        ativo && !ds->Bof(),
        ativo && !ds->Bof(),
        ativo && !ds->Eof(),
        ativo && !ds->Eof(),
        altera,
        altera && !vazio,
        altera && !editando && !vazio,
        editando,
        editando,
        ativo && !editando,
    };
    for (int i = nbFirst; i <= nbRefresh; ++i)
        FButtons[i]->SetEnabled(habilita[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet *ds = FLink->DataSet();
    if (!ds || !ds->Active())
        return;
    switch (button) {
    case nbFirst:
        ds->First();
        break;
    case nbPrior:
        ds->Prior();
        break;
    case nbNext:
        ds->Next();
        break;
    case nbLast:
        ds->Last();
        break;
    case nbInsert:
        ds->Insert();
        break;
    case nbDelete:
        // With FConfirmDelete off the question is skipped and the row goes at once; otherwise any
        // answer but Yes keeps it.
        if (!FConfirmDelete || MessageDlg(QStringLiteral("Excluir registro?"), mtConfirmation,
                                          {mbYes, mbNo}, 0) == mrYes)
            ds->Delete();
        break;
    case nbEdit:
        ds->Edit();
        break;
    case nbPost:
        ds->Post();
        break;
    case nbCancel:
        ds->Cancel();
        break;
    case nbRefresh:
        ds->Refresh();
        break;
    }
    // The call may have changed the position, the row count or the edit state, so the buttons are
    // worked out again. A call that throws does not get this far.
    UpdateButtons();
}

bool TDBNavigator::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "DataSource") && ctx) {
        const QString target = ToText(value);
        // Resolved late because the source may be loaded after the navigator; SetDataSource then
        // also registers for the notice of its end.
        ctx->Defer([this, ctx, target] {
            auto *s =
                dynamic_cast<TDataSource *>(ctx->Require(target, QStringLiteral("DataSource")));
            if (!s)
                throw Exception(QStringLiteral("%1: DataSource %2 is not a TDataSource")
                                    .arg(ctx->Where, target));
            SetDataSource(s);
        });
    } else if (Is(name, "VisibleButtons")) {
        TNavButtonSet botoes = 0;
        // Takes a set as text: "[nbFirst, nbLast]" is split at brackets, commas, bars and blanks
        // into two names, which give bits 0 and 3, a set of 9. The names must stay in enum order,
        // since the position found is the shift.
        for (const QString &b : ToText(value).split(
                 QRegularExpression(QStringLiteral("[\\s,|\\[\\]]+")), Qt::SkipEmptyParts))
            botoes |= 1u << ToEnum(b, {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                       "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"});
        SetVisibleButtons(botoes);
    } else if (Is(name, "ConfirmDelete"))
        SetConfirmDelete(ToBool(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}
