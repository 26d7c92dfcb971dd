// The data-aware controls: each shows one field of its data source's current row (DataSource,
// DataField), puts the data set into edit when the user changes it and writes the field on exit
// or before a post. Edit, label, memo, check box, combo box, radio group, lookup combo box,
// date edit and image.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/Export.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>

namespace orlex::ui {

// The link of a data-aware control to one field of its data source's data set.
class ORLEX_PLATFORM_API TFieldDataLink : public TDataLink {
public:
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const { return FField; }
    // The user changed the control since it last showed the field.
    bool Modified() const { return FModified; }
    void SetModified() { FModified = true; }
    // Shows the field again, dropping the user's change.
    void Reset();
    // True when the user may change the field now (the data set is put into edit if needed).
    bool CanModify() const;

    std::function<void()> OnDataChange; // show the field
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData; // write the control into the field
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void UpdateField();
    QString FFieldName;
    TField *FField = nullptr;
    bool FModified = false;
};

// The layout properties every data-aware control has; answers false for others.
ORLEX_PLATFORM_API bool SetDataProperty(TFieldDataLink &link, TComponent *self, const QString &name,
                                        const QVariant &value, TLoadContext *ctx);

} // namespace orlex::ui

// The data-aware one-line edits' common part; TDBEdit and TDBDateEdit derive from it
// separately, so that a date edit is no TDBEdit.
class ORLEX_PLATFORM_API TCustomDBEdit : public TCustomMaskEdit {
    ORLEX_CLASS(TCustomDBEdit)
public:
    ~TCustomDBEdit() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool readOnly) override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    TCustomDBEdit(TComponent *owner, QLineEdit *edit);
    void DoKeyDown(int &key, TShiftState shift) override;
    void DoKeyPress(QChar &key) override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponent *component, TOperation operation) override;
    // The field's text as the control shows it (edit text while focused).
    virtual QString FieldText(bool editing) const;
    virtual void WriteField(const QString &text);
    orlex::ui::TFieldDataLink FDataLink;

private:
    void Init();
    void DataChange();
    void UpdateReadOnly();
    bool FReadOnly = false;
    bool FShowing = false;
    bool FFieldMask = false; // the edit's mask is its field's
};

class ORLEX_PLATFORM_API TDBEdit : public TCustomDBEdit {
    ORLEX_CLASS(TDBEdit)
public:
    explicit TDBEdit(TComponent *owner);
};

// A date in "dd/mm/yyyy", bound to a date field; an empty edit clears the field.
class ORLEX_PLATFORM_API TDBDateEdit : public TCustomDBEdit {
    ORLEX_CLASS(TDBDateEdit)
public:
    explicit TDBDateEdit(TComponent *owner);
    TDateTime Date() const;

protected:
    QString FieldText(bool editing) const override;
    void WriteField(const QString &text) override;
};

// The field's display text as a label.
class ORLEX_PLATFORM_API TDBText : public TLabel {
    ORLEX_CLASS(TDBText)
public:
    explicit TDBText(TComponent *owner);
    ~TDBText() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    orlex::ui::TFieldDataLink FDataLink;
};

class ORLEX_PLATFORM_API TDBMemo : public TCustomMemo {
    ORLEX_CLASS(TDBMemo)
public:
    explicit TDBMemo(TComponent *owner);
    ~TDBMemo() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool readOnly) override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void DoKeyPress(QChar &key) override;
    void DoExit() override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    void DataChange();
    orlex::ui::TFieldDataLink FDataLink;
    bool FReadOnly = false;
    bool FShowing = false;
};

// Checked when the field holds ValueChecked (several values may be given, separated by ";").
class ORLEX_PLATFORM_API TDBCheckBox : public TCheckBox {
    ORLEX_CLASS(TDBCheckBox)
public:
    explicit TDBCheckBox(TComponent *owner);
    ~TDBCheckBox() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    QString ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString &value) { FValueChecked = value; }
    QString ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString &value) { FValueUnchecked = value; }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool readOnly) { FDataLink.SetReadOnly(readOnly); }
    void Click() override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    void DataChange();
    orlex::ui::TFieldDataLink FDataLink;
    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
    bool FShowing = false;
};

class ORLEX_PLATFORM_API TDBComboBox : public TCustomComboBox {
    ORLEX_CLASS(TDBComboBox)
public:
    explicit TDBComboBox(TComponent *owner);
    ~TDBComboBox() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void UserChanged() override;
    void DoExit() override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    void DataChange();
    orlex::ui::TFieldDataLink FDataLink;
};

// The chosen item writes its entry of Values (its own text when Values is empty).
class ORLEX_PLATFORM_API TDBRadioGroup : public TCustomRadioGroup {
    ORLEX_CLASS(TDBRadioGroup)
public:
    explicit TDBRadioGroup(TComponent *owner);
    ~TDBRadioGroup() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    QStringList Values() const { return FValues; }
    void SetValues(const QStringList &values);
    QString Value() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Changed() override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    void DataChange();
    orlex::ui::TFieldDataLink FDataLink;
    QStringList FValues;
    bool FShowing = false;
};

// Chooses a row of ListSource by the text of ListField and writes its KeyField into DataField.
class ORLEX_PLATFORM_API TDBLookupComboBox : public TWinControl {
    ORLEX_CLASS(TDBLookupComboBox)
public:
    explicit TDBLookupComboBox(TComponent *owner);
    ~TDBLookupComboBox() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    TDataSource *ListSource() const;
    void SetListSource(TDataSource *source);
    QString KeyField() const { return FKeyField; }
    void SetKeyField(const QString &name);
    QString ListField() const { return FListField; }
    void SetListField(const QString &names);
    QVariant KeyValue() const { return FKeyValue; }
    void SetKeyValue(const QVariant &value);
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool readOnly) { FDataLink.SetReadOnly(readOnly); }
    QComboBox *ComboBox() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    TNotifyEvent OnCloseUp;

protected:
    QString GetText() const override;
    void Notification(TComponent *component, TOperation operation) override;

private:
    class TListLink;
    void DataChange();
    void FillList();
    void Select();
    void UserChose(int index);
    orlex::ui::TFieldDataLink FDataLink;
    std::unique_ptr<TListLink> FListLink;
    QString FKeyField, FListField;
    QVariant FKeyValue;
    std::vector<QVariant> FKeys;
};

// The picture held in a blob field.
class ORLEX_PLATFORM_API TDBImage : public TWinControl {
    ORLEX_CLASS(TDBImage)
public:
    explicit TDBImage(TComponent *owner);
    ~TDBImage() override;
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TField *Field() const { return FDataLink.Field(); }
    QPixmap Picture() const { return FPicture; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Notification(TComponent *component, TOperation operation) override;
    bool WidgetEvent(QObject *watched, QEvent *event) override;

private:
    void DataChange();
    void Paint();
    orlex::ui::TFieldDataLink FDataLink;
    QPixmap FPicture;
    bool FStretch = false;
};

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
using TNavButtonSet = unsigned; // bits 1 << TNavigateBtn

// A row of buttons that move through and edit its data source's data set: first, prior,
// next, last, insert, delete, edit, post, cancel, refresh (VisibleButtons chooses them). Each
// is enabled while its action makes sense in the data set's state; delete asks "Excluir
// registro?" first unless ConfirmDelete is off.
class ORLEX_PLATFORM_API TDBNavigator : public TWinControl {
    ORLEX_CLASS(TDBNavigator)
public:
    explicit TDBNavigator(TComponent *owner);
    ~TDBNavigator() override;
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TNavButtonSet VisibleButtons() const { return FVisible; }
    void SetVisibleButtons(TNavButtonSet buttons);
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool confirm) { FConfirmDelete = confirm; }
    // The button's action, as its click runs it.
    void BtnClick(TNavigateBtn button);
    TControl *Buttons(TNavigateBtn button) const { return FButtons[button]; }
    void AlignControls() override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    class TNavigatorLink;
    friend class TNavigatorLink;
    void UpdateButtons();
    std::unique_ptr<TNavigatorLink> FLink;
    TControl *FButtons[nbRefresh + 1] = {};
    TNavButtonSet FVisible = (1u << (nbRefresh + 1)) - 1;
    bool FConfirmDelete = true;
};
