// The TField family: one column of a data set's current row, or a calculated or lookup value,
// read and written in any of its conversions; CreateField and the field definitions a data
// set opens with.
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Export.h"

#include <vector>

// One column of a data set's current row (or a calculated or lookup value). Owned by its
// owner component: fields made in code with the data set as owner die with it, fields the
// data set makes on open for its columns are its own.
class ORLEX_PLATFORM_API TField : public TComponent {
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
    // A change of either format shows at once in the controls of an open data set.
    void SetDisplayFormat(const QString &format);
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString &format);
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask) { FEditMask = mask; }
    int DisplayWidth() const
    {
        return FDisplayWidth > 0 ? FDisplayWidth : (FSize > 0 ? FSize : 10);
    }
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    // A change shows in the grids that show the data set's fields.
    void SetVisible(bool visible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags flags) { FProviderFlags = flags; }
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
    orlex::db::RowView Buffer() const;
    // Whether this is a data field of a data set that keeps its current row (see
    // TDataSet::FKeptRow), and the bytes of its value there (their number; 0 for NULL).
    [[gnu::always_inline]] bool ReadsKeptRow() const;
    [[gnu::always_inline]] uint32_t KeptBytes(const char *&value, bool *utf16) const;
    // The bytes of this field's value in the row the fields read and whether it is a UTF-16
    // text; Size 0 for NULL, for no row and for a field without a slot.
    struct ValueSpan {
        const char *Data;
        uint32_t Size;
        bool Utf16;
    };
    ValueSpan ValueBytesOfActiveRow() const;
    // AsString, AsFloat and AsLargeInt of a value's bytes.
    QString StringOf(const char *value, uint32_t size, bool utf16) const;
    double FloatOf(const char *value, uint32_t size) const;
    int64_t IntOf(const char *value, uint32_t size) const;
    // AsFloat and AsLargeInt of a text or blob field.
    double FloatOfText() const;
    int64_t IntOfText() const;
    QVariant ReadVariant(orlex::db::RowView row) const;
    // Writes through the data set: edit state checks, OnValidate, OnChange.
    template <typename Fn> void Write(Fn &&store);
    void CheckWritable() const;

    TDataSet *FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    int FSize = 0;
    int FFieldNo = 0;
    int FSlot = -1; // slot in the data row, or in the calculated row
    orlex::db::SlotKind FKind = orlex::db::SlotKind::Int; // of that slot, in its layout
    bool FDefault = false;                                // made by the data set for a column
    QString FDisplayLabel, FDisplayFormat, FEditFormat, FEditMask;
    int FDisplayWidth = 0;
    bool FVisible = true, FReadOnly = false, FRequired = false, FCurrency = false;
    TProviderFlags FProviderFlags = pfInUpdate | pfInWhere;
    TDataSet *FLookupDataSet = nullptr;
    QString FLookupKeyFields, FLookupResultField, FKeyFields;
};

class ORLEX_PLATFORM_API TStringField : public TField {
    ORLEX_CLASS(TStringField)
public:
    explicit TStringField(TComponent *owner = nullptr) : TField(owner, ftString, 20) {}
};
class ORLEX_PLATFORM_API TIntegerField : public TField {
    ORLEX_CLASS(TIntegerField)
public:
    explicit TIntegerField(TComponent *owner = nullptr) : TField(owner, ftInteger) {}
};
class ORLEX_PLATFORM_API TSmallintField : public TField {
    ORLEX_CLASS(TSmallintField)
public:
    explicit TSmallintField(TComponent *owner = nullptr) : TField(owner, ftSmallint) {}
};
class ORLEX_PLATFORM_API TLargeintField : public TField {
    ORLEX_CLASS(TLargeintField)
public:
    explicit TLargeintField(TComponent *owner = nullptr) : TField(owner, ftLargeint) {}
};
class ORLEX_PLATFORM_API TBooleanField : public TField {
    ORLEX_CLASS(TBooleanField)
public:
    explicit TBooleanField(TComponent *owner = nullptr) : TField(owner, ftBoolean) {}
};
class ORLEX_PLATFORM_API TFloatField : public TField {
    ORLEX_CLASS(TFloatField)
public:
    explicit TFloatField(TComponent *owner = nullptr) : TField(owner, ftFloat) {}

protected:
    TFloatField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};
class ORLEX_PLATFORM_API TCurrencyField : public TFloatField {
    ORLEX_CLASS(TCurrencyField)
public:
    explicit TCurrencyField(TComponent *owner = nullptr) : TFloatField(owner, ftCurrency)
    {
        SetCurrency(true);
    }
};
// Kept as a double, as the suite's numbers are; AsCurrency gives the four-decimal value.
class ORLEX_PLATFORM_API TBCDField : public TFloatField {
    ORLEX_CLASS(TBCDField)
public:
    explicit TBCDField(TComponent *owner = nullptr) : TFloatField(owner, ftBCD) {}
};
class ORLEX_PLATFORM_API TDateTimeField : public TField {
    ORLEX_CLASS(TDateTimeField)
public:
    explicit TDateTimeField(TComponent *owner = nullptr) : TField(owner, ftDateTime) {}

protected:
    TDateTimeField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};
class ORLEX_PLATFORM_API TDateField : public TDateTimeField {
    ORLEX_CLASS(TDateField)
public:
    explicit TDateField(TComponent *owner = nullptr) : TDateTimeField(owner, ftDate) {}
};
class ORLEX_PLATFORM_API TTimeField : public TDateTimeField {
    ORLEX_CLASS(TTimeField)
public:
    explicit TTimeField(TComponent *owner = nullptr) : TDateTimeField(owner, ftTime) {}
};
class ORLEX_PLATFORM_API TBlobField : public TField {
    ORLEX_CLASS(TBlobField)
public:
    explicit TBlobField(TComponent *owner = nullptr) : TField(owner, ftBlob) {}

protected:
    TBlobField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};
class ORLEX_PLATFORM_API TMemoField : public TBlobField {
    ORLEX_CLASS(TMemoField)
public:
    explicit TMemoField(TComponent *owner = nullptr) : TBlobField(owner, ftMemo) {}
};
class ORLEX_PLATFORM_API TGraphicField : public TBlobField {
    ORLEX_CLASS(TGraphicField)
public:
    explicit TGraphicField(TComponent *owner = nullptr) : TBlobField(owner, ftGraphic) {}
};

// Makes the field class that fits a type.
ORLEX_PLATFORM_API TField *CreateField(TFieldType type, TComponent *owner, int size = 0);

struct ORLEX_PLATFORM_API TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
};

class ORLEX_PLATFORM_API TFieldDefs {
public:
    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    int Count() const { return int(FDefs.size()); }
    const TFieldDef &Items(int index) const { return FDefs.at(size_t(index)); }
    int IndexOf(const QString &name) const;
    void Clear() { FDefs.clear(); }

private:
    std::vector<TFieldDef> FDefs;
};
