/*
 * Converts field values between the bytes of a data set's row and the types a caller asks for.
 * Reading takes the active row, finds the field's slot in the data or the calculated layout and
 * converts from the kind it is kept in, with NULL giving an empty or zero value. Setters convert
 * until the value fits the column's storage and then pass a small store function to Write, which
 * checks the state, runs OnValidate and reports the change to the data set. Field objects are also
 * created here from column types, and field definitions are looked up by name.
 */
#include "platform/db/Fields.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cmath>

using orlex::db::DatabaseError;
using orlex::db::IsDateType;
using orlex::db::IsFloatType;
using orlex::db::IsIntType;
using orlex::db::RowLayout;
using orlex::db::SlotKind;

// ---- TField -------------------------------------------------------------------------------

TField::TField(TComponent *owner) : TComponent(owner) {}

TField::TField(TComponent *owner, TFieldType type, int size)
    : TComponent(owner), FDataType(type), FSize(size)
{
}

TField::~TField()
{
    if (FDataSet)
        FDataSet->RemoveField(this);
}

void TField::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    if (FDataSet && FDataSet->Active())
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayFormat(const QString &format)
{
    if (format == FDisplayFormat)
        return;
    FDisplayFormat = format;
    // A format changes only the text shown, so an open data set tells its links to read their
    // values again; a closed one has nothing on show.
    if (FDataSet && FDataSet->Active())
        FDataSet->DataEvent(deDataSetChange);
}

void TField::SetEditFormat(const QString &format)
{
    if (format == FEditFormat)
        return;
    FEditFormat = format;
    if (FDataSet && FDataSet->Active())
        FDataSet->DataEvent(deDataSetChange);
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        // Fields may join or leave only a closed data set, so both the old and the new one are
        // checked before their field lists change.
        FDataSet->CheckInactive();
        FDataSet->RemoveField(this);
    }
    if (dataSet) {
        dataSet->CheckInactive();
        dataSet->AddField(this);
    }
}

int TField::Index() const
{
    if (!FDataSet)
        return -1;
    auto &f = FDataSet->FFields;
    auto it = std::find(f.begin(), f.end(), this);
    return it == f.end() ? -1 : int(it - f.begin());
}

// Every kind except fkData, fkInternalCalc included, has its slot in the calculated layout. The
// row passed along with the layout must be of the same sort, or the slot number points at another
// value.
static const RowLayout &LayoutOf(const TField *f, const TDataSet *ds, const RowLayout &data,
                                 const RowLayout &calc)
{
    return f->FieldKind() == fkData ? data : calc;
}

bool TField::IsNull() const
{
    const orlex::db::RowView row = Buffer();
    // A field without a current row or without a slot counts as NULL, so callers that test IsNull
    // first need no separate check for an empty data set.
    if (!row || FSlot < 0)
        return true;
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    return l.IsNull(row, FSlot);
}

// Needs a field attached to a data set and a row that exists; AsVariant and OldValue check both
// before calling. NULL gives an invalid QVariant.
QVariant TField::ReadVariant(orlex::db::RowView row) const
{
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    if (FSlot < 0 || l.IsNull(row, FSlot))
        return QVariant();
    switch (l.Kind(FSlot)) {
    case SlotKind::Int: {
        const int64_t v = l.Int(row, FSlot);
        if (FDataType == ftBoolean)
            return QVariant(v != 0);
        // The variant is an int when the value fits 32 bits, except for ftLargeint, which keeps
        // one type for the whole column: 5 is an int from ftInteger but a qlonglong from
        // ftLargeint, and 3000000000 is a qlonglong from either.
        if (v >= INT32_MIN && v <= INT32_MAX && FDataType != ftLargeint)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SlotKind::Float:
        if (IsDateType(FDataType))
            return orlex::db::DateTimeToVariant(l.Float(row, FSlot));
        return QVariant(l.Float(row, FSlot));
    case SlotKind::Text:
        return QVariant(l.Text(row, FSlot));
    case SlotKind::Bytes:
        return QVariant(l.Bytes(row, FSlot));
    }
    return QVariant();
}

QVariant TField::AsVariant() const
{
    const orlex::db::RowView row = Buffer();
    return row ? ReadVariant(row) : QVariant();
}

QVariant TField::OldValue() const
{
    // Only data fields have an earlier value to return; calculated and lookup fields give an
    // invalid variant.
    if (!FDataSet || FFieldKind != fkData)
        return QVariant();
    const orlex::db::RowView row = FDataSet->ActiveOld();
    return row ? ReadVariant(row) : QVariant();
}

TField::ValueSpan TField::ValueBytesOfActiveRow() const
{
    // Starts as an empty span, and a size of 0 is what StringOf, FloatOf and IntOf take as NULL. A
    // field without data set or slot therefore reads as an empty text or 0 instead of raising an
    // error.
    ValueSpan v{nullptr, 0, false};
    if (!FDataSet || FSlot < 0)
        return v;
    if (FFieldKind == fkData)
        v.Size = FDataSet->FLayout.Span(FDataSet->TakeActiveRow(), FSlot, v.Data, &v.Utf16);
    else
        v.Size = FDataSet->FCalcLayout.Span(*FDataSet->CalcRow(), FSlot, v.Data, &v.Utf16);
    return v;
}

QString TField::AsString() const
{
    const char *value;
    bool utf16 = false;
    // Two ways to the same bytes: the kept row when ReadsKeptRow allows it, otherwise the active
    // row through ValueBytesOfActiveRow. A change to the conversion has to hold for both.
    if (ReadsKeptRow()) {
        const uint32_t size = KeptBytes(value, &utf16);
        if (FKind == SlotKind::Text && !utf16 && size) // as nearly every text is kept
            return QString::fromLatin1(value, qsizetype(size));
        return StringOf(value, size, utf16);
    }
    const ValueSpan v = ValueBytesOfActiveRow();
    return StringOf(v.Data, v.Size, v.Utf16);
}

QString TField::StringOf(const char *value, uint32_t size, bool utf16) const
{
    if (size == 0)
        return QString();
    switch (FKind) {
    case SlotKind::Text:
        if (!utf16) // one byte per character, as nearly every text is kept
            return QString::fromLatin1(value, qsizetype(size));
        return RowLayout::TextOf(value, size, utf16);
    case SlotKind::Bytes:
        return QString::fromUtf8(value, qsizetype(size));
    // Booleans are kept as integers, and any value but 0 reads "True". SetAsString recognises the
    // same words by their first letter, so the text can be written back.
    case SlotKind::Int:
        if (FDataType == ftBoolean)
            return RowLayout::ReadInt(value, size) ? QStringLiteral("True")
                                                   : QStringLiteral("False");
        return IntToStr((long long)RowLayout::ReadInt(value, size));
    // Dates and times are kept as doubles like other numbers, so only FDataType tells which text
    // form applies.
    case SlotKind::Float: {
        const double v = RowLayout::ReadFloat(value, size);
        if (FDataType == ftDate)
            return DateToStr(v);
        if (FDataType == ftTime)
            return TimeToStr(v);
        if (FDataType == ftDateTime)
            return DateTimeToStr(v);
        return FloatToStr(v);
    }
    }
    return QString();
}

// The kept row's path and the other one each with a copy of the conversion, so that neither
// passes its value through memory.
double TField::AsFloat() const
{
    const char *value;
    if (ReadsKeptRow()) {
        const uint32_t size = KeptBytes(value, nullptr);
        return FloatOf(value, size);
    }
    const ValueSpan v = ValueBytesOfActiveRow();
    return FloatOf(v.Data, v.Size);
}

inline double TField::FloatOf(const char *value, uint32_t size) const
{
    if (size == 0)
        return 0;
    if (FKind == SlotKind::Float)
        return RowLayout::ReadFloat(value, size);
    if (FKind == SlotKind::Int)
        return double(RowLayout::ReadInt(value, size));
    return FloatOfText();
}

// Out of the way of AsFloat, which then needs no stack frame of its own.
[[gnu::noinline]] double TField::FloatOfText() const
{
    // Text is fetched again through AsString, which decodes either encoding, rather than from the
    // bytes FloatOf was given. A Bytes field has no numeric reading and raises the error below.
    if (FKind == SlotKind::Text)
        return StrToFloat(AsString());
    throw EConvertError(
        QStringLiteral("Invalid conversion of field '%1' to a number").arg(FFieldName));
}

int64_t TField::AsLargeInt() const
{
    const char *value;
    if (ReadsKeptRow()) {
        const uint32_t size = KeptBytes(value, nullptr);
        return IntOf(value, size);
    }
    const ValueSpan v = ValueBytesOfActiveRow();
    return IntOf(v.Data, v.Size);
}

inline int64_t TField::IntOf(const char *value, uint32_t size) const
{
    if (size == 0)
        return 0;
    if (FKind == SlotKind::Int)
        return RowLayout::ReadInt(value, size);
    // Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3. A plain cast would cut the fraction off.
    if (FKind == SlotKind::Float)
        return int64_t(std::llround(RowLayout::ReadFloat(value, size)));
    return IntOfText();
}

[[gnu::noinline]] int64_t TField::IntOfText() const
{
    if (FKind == SlotKind::Text)
        return StrToInt64(AsString());
    throw EConvertError(
        QStringLiteral("Invalid conversion of field '%1' to an integer").arg(FFieldName));
}

int TField::AsInteger() const
{
    return int(AsLargeInt());
}

Currency TField::AsCurrency() const
{
    return ::Currency::FromDouble(AsFloat());
}

TDateTime TField::AsDateTime() const
{
    if (FKind != SlotKind::Text) // a date, or a number (a date type is kept as a Float)
        return AsFloat();        // 0 for NULL
    // Tested for text only: NULL would otherwise reach StrToDateTime as an empty string, while the
    // numeric path above already gives 0 for it.
    if (IsNull())
        return 0;
    return StrToDateTime(AsString());
}

bool TField::AsBoolean() const
{
    if (IsNull())
        return false;
    // In a text column the first character after trimming decides, in either case: "sim" is true
    // and "não" is false. Text starting with anything else, or holding only blanks, raises an
    // error instead of counting as false.
    if (orlex::db::StorageOf(FDataType) == SlotKind::Text) {
        const QString s = AsString().trimmed();
        const QChar c = s.isEmpty() ? QChar() : s[0].toUpper();
        if (c == u'T' || c == u'Y' || c == u'S' || c == u'1')
            return true;
        if (c == u'F' || c == u'N' || c == u'0')
            return false;
        throw EConvertError(QStringLiteral("'%1' não é um valor lógico válido").arg(s));
    }
    return AsFloat() != 0;
}

QByteArray TField::AsBytes() const
{
    const orlex::db::RowView row = Buffer();
    if (!row || FSlot < 0)
        return QByteArray();
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    // Only a Bytes slot is returned unchanged. Other kinds give the UTF-8 form of their text, so
    // the integer 12 becomes the two bytes of "12".
    if (l.Kind(FSlot) == SlotKind::Bytes)
        return l.Bytes(row, FSlot);
    return AsString().toUtf8();
}

QString TField::GetText(bool displayText) const
{
    // The handler replaces all the formatting below and is asked before the NULL test, so it can
    // also supply a text for NULL.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField *>(this), text, displayText);
        return text;
    }
    if (IsNull())
        return QString();
    // The editor uses FEditFormat and falls back to FDisplayFormat when that is empty; display
    // text never uses FEditFormat.
    const QString fmt = displayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
    if (IsFloatType(FDataType) || IsIntType(FDataType)) {
        if (!fmt.isEmpty())
            return FormatFloat(fmt, AsFloat());
        if (FCurrency && IsFloatType(FDataType)) // money: its decimals in the editor too
            return FloatToStrF(AsFloat(), displayText ? ffCurrency : ffFixed, 15,
                               orlex::rtl::CurrentFormatSettings().CurrencyDecimals);
        return AsString();
    }
    // The display format of a date applies to shown text only. An editor gets the plain AsString
    // form.
    if (IsDateType(FDataType) && !FDisplayFormat.isEmpty() && displayText)
        return FormatDateTime(FDisplayFormat, AsFloat());
    if ((FDataType == ftMemo || FDataType == ftBlob || FDataType == ftGraphic) && displayText)
        return FDataType == ftMemo ? QStringLiteral("(MEMO)") : QStringLiteral("(BLOB)");
    return AsString();
}

void TField::CheckWritable() const
{
    if (!FDataSet)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
    const TDataSetState st = FDataSet->FState;
    // Computed fields may be written while the data set calculates, whatever its state, and these
    // early returns also pass over FReadOnly. An fkInternalCalc field may be written during edit
    // or insert as well.
    if (Calculated() || Lookup()) {
        if (st == dsCalcFields)
            return;
        if (FFieldKind == fkInternalCalc && (st == dsEdit || st == dsInsert))
            return;
        if (FDataSet->FCalculating)
            return;
    }
    if (st != dsEdit && st != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (FReadOnly)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FFieldName));
    // A calculated or lookup field that gets this far is being set outside a calculation, which is
    // refused even while the data set is editing.
    if (FFieldKind == fkCalculated || FFieldKind == fkLookup)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FFieldName));
}

template <typename Fn> void TField::Write(Fn &&store)
{
    TDataSet *ds = FDataSet;
    // On the scratch row the value is only converted: no state check, no OnValidate and no change
    // event, so the record being edited stays untouched.
    if (ds && ds->FScratchRow && FFieldKind == fkData) { // a value converted for its bytes
        store(ds->FLayout, *ds->FScratchRow);
        return;
    }
    // Raises an error when there is no data set, so ds can be used without a test from here on.
    CheckWritable();
    const bool data = FFieldKind == fkData || FFieldKind == fkInternalCalc;
    const bool inCalc = ds->FState == dsCalcFields || ds->FCalculating;
    QByteArray *row = (FFieldKind == fkData) ? &ds->FEditRow : ds->CalcRow();
    if (!row)
        return;
    const RowLayout &l = FFieldKind == fkData ? ds->FLayout : ds->FCalcLayout;
    // A calculated or lookup value set during calculation is stored without validation or change
    // event. An fkInternalCalc field counts as data here and takes the full path below even then.
    if (inCalc && !data) {
        store(l, *row);
        return;
    }
    if (!OnValidate) {
        store(l, *row);
        ds->FieldChanged(this);
        return;
    }
    const QByteArray before = *row; // given back when OnValidate refuses the value
    store(l, *row);
    {
        // OnValidate runs with the new value already in the row, so it can read it through the
        // field. With 10 in the row and 99 assigned, the handler sees 99; if it throws, the whole
        // row is put back and the field holds 10 again. Dismiss keeps the new row once the handler
        // returns, and FieldChanged follows only after that, so a refused value is never reported.
        TScopeExit refused([&] { *row = before; });
        OnValidate(this);
        refused.Dismiss();
    }
    ds->FieldChanged(this);
}

void TField::SetAsString(const QString &value)
{
    // The branch follows the storage of the declared type. Blank input becomes NULL for numbers,
    // dates and booleans, whereas a text column keeps a string of spaces and turns only a truly
    // empty one into NULL.
    switch (orlex::db::StorageOf(FDataType)) {
    case SlotKind::Text:
        if (value.isEmpty()) {
            Clear(); // an empty text is NULL in the suite's database
            return;
        }
        Write([&](const RowLayout &l, QByteArray &row) { l.SetText(row, FSlot, value); });
        return;
    case SlotKind::Bytes:
        SetAsBytes(value.toUtf8());
        return;
    case SlotKind::Int:
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        if (FDataType == ftBoolean) {
            // Any first letter other than these four stores false, so "x" gives false here
            // although AsBoolean raises an error for it in a text column. The blank test above
            // guarantees that there is a first character.
            const QChar c = value.trimmed()[0].toUpper();
            SetAsBoolean(c == u'T' || c == u'Y' || c == u'S' || c == u'1');
            return;
        }
        SetAsLargeInt(StrToInt64(value.trimmed()));
        return;
    case SlotKind::Float:
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        // A time column takes a time alone, the other date types a date with or without time, and
        // the rest a plain number.
        if (IsDateType(FDataType))
            SetAsDateTime(FDataType == ftTime ? StrToTime(value) : StrToDateTime(value));
        else
            SetAsFloat(StrToFloat(value.trimmed()));
        return;
    }
}

void TField::SetAsLargeInt(int64_t value)
{
    switch (orlex::db::StorageOf(FDataType)) {
    case SlotKind::Int:
        Write([&](const RowLayout &l, QByteArray &row) { l.SetInt(row, FSlot, value); });
        return;
    case SlotKind::Float:
        Write([&](const RowLayout &l, QByteArray &row) { l.SetFloat(row, FSlot, double(value)); });
        return;
    default:
        // Text and Bytes columns get the number as decimal text, and SetAsString takes care of the
        // write.
        SetAsString(IntToStr((long long)value));
    }
}

void TField::SetAsFloat(double value)
{
    switch (orlex::db::StorageOf(FDataType)) {
    case SlotKind::Int: // rounded, as a whole-number column stores it
        Write([&](const RowLayout &l, QByteArray &row) {
            l.SetInt(row, FSlot, int64_t(std::llround(value)));
        });
        return;
    case SlotKind::Float:
        Write([&](const RowLayout &l, QByteArray &row) { l.SetFloat(row, FSlot, value); });
        return;
    default:
        SetAsString(FloatToStr(value));
    }
}

void TField::SetAsDateTime(TDateTime value)
{
    if (orlex::db::StorageOf(FDataType) == SlotKind::Text) {
        SetAsString(DateTimeToStr(value));
        return;
    }
    // A date column keeps whole days only: 45000.75 is stored as 45000, so equal days compare
    // equal whatever time came with them.
    if (FDataType == ftDate)
        value = std::floor(value);
    SetAsFloat(value);
}

void TField::SetAsBoolean(bool value)
{
    if (orlex::db::StorageOf(FDataType) == SlotKind::Text)
        SetAsString(value ? QStringLiteral("True") : QStringLiteral("False"));
    else
        SetAsLargeInt(value ? 1 : 0);
}

void TField::SetAsBytes(const QByteArray &value)
{
    // SetAsString passes Bytes columns back to this method and this method passes the others to
    // SetAsString. The two cannot call each other endlessly, because each one writes the storage
    // kind that the other hands over.
    if (orlex::db::StorageOf(FDataType) != SlotKind::Bytes) {
        SetAsString(QString::fromUtf8(value));
        return;
    }
    // Empty bytes are stored as NULL, just as SetAsString does with an empty text.
    if (value.isEmpty()) {
        Clear();
        return;
    }
    Write([&](const RowLayout &l, QByteArray &row) { l.SetBytes(row, FSlot, value); });
}

void TField::SetAsVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        Clear();
        return;
    }
    // Dates are picked out before the switch, which has no case for them; they would otherwise go
    // through toString and be parsed again.
    if (orlex::db::VariantIsDateTime(value)) {
        SetAsDateTime(orlex::db::VariantToDateTime(value));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        SetAsBoolean(value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        SetAsLargeInt(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        SetAsFloat(value.toDouble());
        return;
    case QMetaType::QByteArray:
        SetAsBytes(value.toByteArray());
        return;
    // Types without a case, such as unsigned long long, travel as text, and SetAsString parses
    // them for the column's storage.
    default:
        SetAsString(value.toString());
    }
}

void TField::SetText(const QString &text)
{
    // With a handler set nothing is stored here; the handler has to assign the value itself.
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

void TField::Clear()
{
    // NULL goes through Write like any other value, so clearing needs the same state, runs
    // OnValidate and reports the change.
    Write([&](const RowLayout &l, QByteArray &row) { l.SetNull(row, FSlot); });
}

TField *CreateField(TFieldType type, TComponent *owner, int size)
{
    TField *f = nullptr;
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        f = new TStringField(owner);
        break;
    case ftSmallint:
        f = new TSmallintField(owner);
        break;
    // Word and auto-increment columns share the integer field class with ftInteger.
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        f = new TIntegerField(owner);
        break;
    case ftLargeint:
        f = new TLargeintField(owner);
        break;
    case ftBoolean:
        f = new TBooleanField(owner);
        break;
    case ftFloat:
        f = new TFloatField(owner);
        break;
    case ftCurrency:
        f = new TCurrencyField(owner);
        break;
    case ftBCD:
        f = new TBCDField(owner);
        break;
    case ftDate:
        f = new TDateField(owner);
        break;
    case ftTime:
        f = new TTimeField(owner);
        break;
    case ftDateTime:
        f = new TDateTimeField(owner);
        break;
    case ftMemo:
        f = new TMemoField(owner);
        break;
    case ftGraphic:
        f = new TGraphicField(owner);
        break;
    case ftBlob:
    case ftBytes:
    case ftUnknown:
        f = new TBlobField(owner);
        break;
    }
    // A size of 0 is applied only to ftString. For the other types it leaves the size that the
    // field's own constructor chose.
    if (size > 0 || type == ftString)
        f->SetSize(size);
    return f;
}

// ---- TFieldDefs ---------------------------------------------------------------------------

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    // IndexOf ignores case, so adding "ID" after "Id" is refused as a duplicate.
    if (IndexOf(name) >= 0)
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    FDefs.push_back(TFieldDef{name, type, size, required});
    return FDefs.back();
}

int TFieldDefs::IndexOf(const QString &name) const
{
    for (size_t i = 0; i < FDefs.size(); ++i)
        if (FDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
