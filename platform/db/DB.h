// The data-set protocol the module's screens and routines are written against: TDataSet with
// its states, navigation, editing, events, filters, bookmarks and calculated and lookup fields;
// the TField family; TParams; TDataSource and TDataLink, through which data-aware controls
// and detail queries follow a data set. Rows live in compact buffers (see RowBuffer.h).
#pragma once

#include "platform/db/RowBuffer.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
struct TFilterExpression;
class TDataLink;
class TField;

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFixedChar,
    ftWideString,
    ftLargeint
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue
};

enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int; // loCaseInsensitive | loPartialKey

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A bookmark names one row of one data set; an empty bookmark names none.
using TBookmark = QByteArray;

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;
using TFieldNotifyEvent = std::function<void(TField *Sender)>;
using TFieldGetTextEvent = std::function<void(TField *Sender, QString &Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField *Sender, const QString &Text)>;
using TDataChangeEvent = std::function<void(TObject *Sender, TField *Field)>;
using TUpdateRecordEvent =
    std::function<void(TDataSet *DataSet, TUpdateKind UpdateKind, TUpdateAction &UpdateAction)>;
using TUpdateErrorEvent = std::function<void(TDataSet *DataSet, EDatabaseError &E,
                                             TUpdateKind UpdateKind, TUpdateAction &UpdateAction)>;

namespace orlex::db {
// A date-time travels in a QVariant as a QDateTime in UTC (no daylight-saving gaps), so that a
// variant still tells a date from a number.
QVariant DateTimeToVariant(TDateTime value);
bool VariantIsDateTime(const QVariant &value);
// Accepts QDateTime, QDate and numbers (days); throws EConvertError for anything else.
TDateTime VariantToDateTime(const QVariant &value);
SlotKind StorageOf(TFieldType type);
} // namespace orlex::db

// One column of a data set's current row (or a calculated or lookup value). Owned by its
// owner component: fields made in code with the data set as owner die with it, fields the
// data set makes on open for its columns are its own.
class TField : public TComponent {
    ORLEX_CLASS(TField)
public:
    explicit TField(TComponent *owner = nullptr);
    ~TField() override;

    TDataSet *DataSet() const { return FDataSet; }
    // Joins a data set (which must be closed); nullptr leaves it.
    void SetDataSet(TDataSet *dataSet);

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name) { FFieldName = name; }
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind) { FFieldKind = kind; }
    bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
    bool Lookup() const { return FFieldKind == fkLookup; }
    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    int Index() const;                       // position in the data set's Fields
    int FieldNo() const { return FFieldNo; } // 1-based column number; 0 for calculated

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &label) { FDisplayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &format) { FDisplayFormat = format; }
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString &format) { FEditFormat = format; }
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask) { FEditMask = mask; }
    int DisplayWidth() const
    {
        return FDisplayWidth > 0 ? FDisplayWidth : (FSize > 0 ? FSize : 10);
    }
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    // TFloatField: show as money.
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool currency) { FCurrency = currency; }

    // Lookup fields: KeyFields of this data set matched against LookupKeyFields of
    // LookupDataSet give LookupResultField.
    TDataSet *LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet *dataSet) { FLookupDataSet = dataSet; }
    QString LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString &names) { FLookupKeyFields = names; }
    QString LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString &name) { FLookupResultField = name; }
    QString KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString &names) { FKeyFields = names; }

    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    ::Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }
    QByteArray AsBytes() const;
    // The value when the row was read (before this edit, or before the pending cached update);
    // Null for a new row.
    QVariant OldValue() const;
    QVariant NewValue() const { return AsVariant(); }
    // Text for display (DisplayFormat, OnGetText) and for editing (EditFormat).
    QString DisplayText() const { return GetText(true); }
    QString Text() const { return GetText(false); }

    void SetAsString(const QString &value);
    void SetAsInteger(int value) { SetAsLargeInt(value); }
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(::Currency value) { SetAsFloat(value.ToDouble()); }
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    void SetAsVariant(const QVariant &value);
    void SetValue(const QVariant &value) { SetAsVariant(value); }
    void SetAsBytes(const QByteArray &value);
    // Typing into a control: OnSetText when set, else parsed as AsString.
    void SetText(const QString &text);
    void Clear();

    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    explicit TField(TComponent *owner, TFieldType type, int size = 0);
    virtual QString GetText(bool displayText) const;
    void SetDataType(TFieldType type) { FDataType = type; }

private:
    friend class TDataSet;
    const QByteArray *Buffer() const;
    QVariant ReadVariant(const QByteArray &row) const;
    // Writes through the data set: edit state checks, OnValidate, OnChange.
    template <typename Fn> void Write(Fn &&store);
    void CheckWritable() const;

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    int FSize = 0;
    int FFieldNo = 0;
    int FSlot = -1;        // slot in the data row, or in the calculated row
    bool FDefault = false; // made by the data set for a column
    QString FDisplayLabel, FDisplayFormat, FEditFormat, FEditMask;
    int FDisplayWidth = 0;
    bool FVisible = true, FReadOnly = false, FRequired = false, FCurrency = false;
    TDataSet *FLookupDataSet = nullptr;
    QString FLookupKeyFields, FLookupResultField, FKeyFields;
};

class TStringField : public TField {
    ORLEX_CLASS(TStringField)
public:
    explicit TStringField(TComponent *owner = nullptr) : TField(owner, ftString, 20) {}
};
class TIntegerField : public TField {
    ORLEX_CLASS(TIntegerField)
public:
    explicit TIntegerField(TComponent *owner = nullptr) : TField(owner, ftInteger) {}
};
class TSmallintField : public TField {
    ORLEX_CLASS(TSmallintField)
public:
    explicit TSmallintField(TComponent *owner = nullptr) : TField(owner, ftSmallint) {}
};
class TLargeintField : public TField {
    ORLEX_CLASS(TLargeintField)
public:
    explicit TLargeintField(TComponent *owner = nullptr) : TField(owner, ftLargeint) {}
};
class TBooleanField : public TField {
    ORLEX_CLASS(TBooleanField)
public:
    explicit TBooleanField(TComponent *owner = nullptr) : TField(owner, ftBoolean) {}
};
class TFloatField : public TField {
    ORLEX_CLASS(TFloatField)
public:
    explicit TFloatField(TComponent *owner = nullptr) : TField(owner, ftFloat) {}

protected:
    TFloatField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};
class TCurrencyField : public TFloatField {
    ORLEX_CLASS(TCurrencyField)
public:
    explicit TCurrencyField(TComponent *owner = nullptr) : TFloatField(owner, ftCurrency)
    {
        SetCurrency(true);
    }
};
// Kept as a double, as the suite's numbers are; AsCurrency gives the four-decimal value.
class TBCDField : public TFloatField {
    ORLEX_CLASS(TBCDField)
public:
    explicit TBCDField(TComponent *owner = nullptr) : TFloatField(owner, ftBCD) {}
};
class TDateTimeField : public TField {
    ORLEX_CLASS(TDateTimeField)
public:
    explicit TDateTimeField(TComponent *owner = nullptr) : TField(owner, ftDateTime) {}

protected:
    TDateTimeField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};
class TDateField : public TDateTimeField {
    ORLEX_CLASS(TDateField)
public:
    explicit TDateField(TComponent *owner = nullptr) : TDateTimeField(owner, ftDate) {}
};
class TTimeField : public TDateTimeField {
    ORLEX_CLASS(TTimeField)
public:
    explicit TTimeField(TComponent *owner = nullptr) : TDateTimeField(owner, ftTime) {}
};
class TBlobField : public TField {
    ORLEX_CLASS(TBlobField)
public:
    explicit TBlobField(TComponent *owner = nullptr) : TField(owner, ftBlob) {}

protected:
    TBlobField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};
class TMemoField : public TBlobField {
    ORLEX_CLASS(TMemoField)
public:
    explicit TMemoField(TComponent *owner = nullptr) : TBlobField(owner, ftMemo) {}
};
class TGraphicField : public TBlobField {
    ORLEX_CLASS(TGraphicField)
public:
    explicit TGraphicField(TComponent *owner = nullptr) : TBlobField(owner, ftGraphic) {}
};

// Makes the field class that fits a type.
TField *CreateField(TFieldType type, TComponent *owner, int size = 0);

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    int Count() const { return int(FDefs.size()); }
    const TFieldDef &Items(int index) const { return FDefs.at(size_t(index)); }
    int IndexOf(const QString &name) const;
    void Clear() { FDefs.clear(); }

private:
    std::vector<TFieldDef> FDefs;
};

// A bind value of a statement. Any setter (Clear included, which binds Null) binds it; a
// statement refuses to run with a parameter left unbound.
class TParam {
public:
    TParam() = default;
    TParam(const QString &name, TFieldType type, TParamType paramType)
        : FName(name), FDataType(type), FParamType(paramType)
    {
    }

    QString Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }
    bool Bound() const { return FBound; }
    void SetBound(bool bound) { FBound = bound; }
    bool IsNull() const { return FValue.isNull(); }

    QVariant Value() const { return FValue; }
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    ::Currency AsCurrency() const { return ::Currency::FromDouble(AsFloat()); }

    void SetValue(const QVariant &value); // the type follows the value when none was set
    void SetAsVariant(const QVariant &value) { SetValue(value); }
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(::Currency value);
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    void SetAsBoolean(bool value);
    void SetAsBlob(const QByteArray &value);
    void SetAsMemo(const QString &value);
    void Clear();
    // Type and value of a field (the field's current value).
    void AssignField(const TField *field);
    void AssignFieldValue(const TField *field, const QVariant &value);
    void Assign(const TParam &other);

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptUnknown;
    QVariant FValue;
    bool FBound = false;
};

class TParams : public TObject {
public:
    TParams() = default;
    TParams(const TParams &) = delete;
    TParams &operator=(const TParams &) = delete;

    int Count() const { return int(FItems.size()); }
    TParam *Items(int index) const { return FItems.at(size_t(index)).get(); }
    TParam *operator[](int index) const { return Items(index); }
    // Case-insensitive; ParamByName raises EDatabaseError "Parameter 'X' not found".
    TParam *FindParam(const QString &name) const;
    TParam *ParamByName(const QString &name) const;
    TParam *CreateParam(TFieldType type, const QString &name, TParamType paramType);
    void Clear() { FItems.clear(); }
    // Values of the parameters of the same name in the other list.
    void AssignValues(const TParams &other);
    void Assign(const TParams &other);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

// The base of every data set. A subclass supplies the rows (InternalOpen) and, for a data
// set that writes to a database, the writing of a posted or deleted row (WriteRow).
class TDataSet : public TComponent {
    ORLEX_CLASS(TDataSet)
public:
    explicit TDataSet(TComponent *owner = nullptr);
    ~TDataSet() override;

    // Open and close.
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active);
    // dsCalcFields while OnCalcFields runs, dsFilter while OnFilterRecord runs.
    TDataSetState State() const;

    // Fields.
    int FieldCount() const { return int(FFields.size()); }
    TField *Fields(int index) const { return FFields.at(size_t(index)); }
    TField *FindField(const QString &name) const;
    TField *FieldByName(const QString &name) const; // raises "Field 'X' not found"
    TFieldDefs &FieldDefs() { return FFieldDefs; }
    const TFieldDefs &FieldDefs() const { return FFieldDefs; }
    QStringList FieldNames() const;

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const; // 1-based; 0 when there is no current row
    void SetRecNo(int recNo);

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    // Asks the linked controls to write their pending edits into the fields.
    void UpdateRecord();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return !FReadOnly; }
    void Refresh();

    // Searching: several fields as "A;B" with a QVariantList of values.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = 0);
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultFields);

    // Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);
    void FreeBookmark(TBookmark &bookmark) { bookmark.clear(); }
    bool BookmarkValid(const TBookmark &bookmark) const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark &bookmark) { GotoBookmark(bookmark); }

    // Filter (the Filter expression and OnFilterRecord decide; Filtered switches it). The
    // expression compares fields and constants ("(ATRASO >= 10) and (30 >= ATRASO)",
    // "NOME = 'Ana'", "DATA IS NULL") with =, <>, <, >, <=, >=, AND, OR, NOT and parentheses;
    // a malformed one raises when it is set.
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString &expression);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Cached updates and the status of the current row.
    TUpdateStatus UpdateStatus() const;
    bool UpdatesPending() const;

    // A value of another row without moving (for grids): recNo is 1-based; the current row
    // while it is edited gives the values being typed.
    QVariant RowValue(int recNo, const TField *field) const;
    QString RowDisplayText(int recNo, const TField *field) const;

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

protected:
    struct RowEntry {
        QByteArray Cur;
        QByteArray Old; // as read (or as last written); empty for an inserted row
        TUpdateStatus Status = usUnmodified;
        uint32_t Id = 0;
    };

    // Subclass hooks.
    virtual void InternalOpen() = 0; // define fields (BindFields) and add rows (AddRow)
    virtual void InternalClose() {}
    virtual void InternalRefresh(); // default: reopen through InternalOpen
    // Writes a posted (ukModify/ukInsert) or deleted row of a data set without cached
    // updates; the row is the active one while this runs. Raise to refuse.
    virtual void WriteRow(TUpdateKind kind) {}
    virtual void CheckActivate() {}

    // Makes the fields for FieldDefs (keeping fields made in code and matching them by name)
    // and the row layouts.
    void BindFields();
    void AddRow(QByteArray row);
    // Where the fetch loop writes its rows (then AddRow(Arena().Finish())).
    orlex::db::RowArena &Arena() { return FArena; }
    const orlex::db::RowLayout &DataLayout() const { return FLayout; }
    // The data fields in slot order.
    const std::vector<TField *> &DataFields() const { return FDataFields; }

    // Cached updates.
    bool FCachedUpdates = false;
    bool FReadOnly = false;
    std::vector<RowEntry> FRows;
    orlex::db::RowArena FArena; // the bytes of the fetched rows
    // Runs fn with the entry as the active row (fields read its Cur, OldValue its Old).
    void WithActiveEntry(int rowIndex, const std::function<void()> &fn);
    void CommitCache();
    void CancelCache();
    void RevertCurrent();
    void DataEvent(TDataEvent event, TField *field = nullptr);
    void CheckActive() const;
    void CheckInactive() const;
    void Resync();
    void RebuildView();
    void SortView(const QStringList &fieldNames);
    virtual QStringList SortFields() const { return {}; }
    void ClearRows();

private:
    friend class TField;
    friend class TDataSource;

    void SetState(TDataSetState state);
    template <typename Move> void DoScrollEvents(Move &&move); // no std::function per move
    bool RowVisible(int rowIndex);
    const QByteArray *ActiveRow() const;
    const QByteArray *ActiveOld() const;
    QByteArray *CalcRow();
    void CalculateFields();
    void ComputeCalc(QByteArray &calcRow);
    int FindRow(const QString &keyFields, const QVariant &keyValues, TLocateOptions options);
    void FieldChanged(TField *field);
    void AddField(TField *field);
    void RemoveField(TField *field);
    void DestroyDefaultFields();
    void InsertOrAppend(bool append);
    void Fire(const TDataSetNotifyEvent &event)
    {
        if (event)
            event(this);
    }
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);
    int ViewPosOfId(uint32_t id) const;
    QVariant ValueAtView(int viewPos, const TField *field) const;

    TDataSetState FState = dsInactive;
    std::vector<TField *> FFields;
    std::vector<TField *> FDataFields;
    std::vector<TField *> FCalcFields;
    TFieldDefs FFieldDefs;
    orlex::db::RowLayout FLayout, FCalcLayout;
    std::vector<int> FView; // visible rows in order: indexes into FRows
    int FCur = -1;          // position in FView
    bool FBof = true, FEof = true;
    bool FModified = false, FFiltered = false;
    QByteArray FEditRow; // the row being edited or inserted
    QByteArray FCalcRow; // calculated values of the active row
    int FInsertPos = 0;  // view position of the row being inserted
    uint32_t FNextId = 1;
    int FDisableCount = 0;
    bool FEnableEvent = false;
    TDataSetState FDisableState = dsInactive;
    std::vector<TDataSource *> FDataSources;
    // While set, fields read this row instead of the active one.
    const QByteArray *FOverrideRow = nullptr;
    const QByteArray *FOverrideOld = nullptr;
    QByteArray *FOverrideCalc = nullptr;
    bool FCalculating = false;
    bool FFiltering = false;
    QString FFilterText;
    std::shared_ptr<const TFilterExpression> FFilterExpr;
};

// The row the fields read: the override of a row being filtered, calculated or written, the
// row being edited, else the current row. Inline: every field read goes through it.
inline const QByteArray *TDataSet::ActiveRow() const
{
    if (FOverrideRow)
        return FOverrideRow;
    if (FState == dsEdit || FState == dsInsert)
        return &FEditRow;
    if (FCur >= 0 && size_t(FCur) < FView.size())
        return &FRows[size_t(FView[size_t(FCur)])].Cur;
    return nullptr;
}

inline const QByteArray *TField::Buffer() const
{
    if (!FDataSet)
        return nullptr;
    return FFieldKind == fkData ? FDataSet->ActiveRow() : FDataSet->CalcRow();
}

// Connects data-aware controls and detail data sets to a data set.
class TDataSource : public TComponent {
    ORLEX_CLASS(TDataSource)
public:
    explicit TDataSource(TComponent *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool autoEdit) { FAutoEdit = autoEdit; }

    TDataSetState State() const { return FState; }
    // Puts the data set into edit when AutoEdit allows it.
    void Edit();

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField *field);
    void NotifyState();
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);

    TDataSet *FDataSet = nullptr;
    bool FEnabled = true, FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink *> FLinks;
};

// What a data-aware control (or a detail query) overrides to follow its data source.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // Puts the data set into edit (when the source allows); true when it is then editing.
    bool Edit();
    // Called before a post: the control writes its text into the field.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void RecordChanged(TField *field) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField *field) {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, TField *field);
    void UpdateState();

    TDataSource *FDataSource = nullptr;
    bool FActive = false, FEditing = false, FReadOnly = false, FUpdating = false;
};
