/*
 * Keeps a result set in memory and links it to the controls that show it. BindFields gives the
 * fields their slots in a packed row, AddRow stores rows in FRows, and FView lists the indices of
 * the visible rows in display order; the cursor FCur is a position in FView, not in FRows. Fields
 * read through the active row and write through Write, which puts data fields in FEditRow, and
 * Post then copies that buffer into the stored row. Changes travel as data events from the data
 * set to its data sources and from these to their links. The attached fields, their slots and the
 * layouts belong together, so SetDataSet refuses an open data set.
 */
#include "platform/db/DB.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>

using orlex::db::RowLayout;
using orlex::db::SlotKind;

namespace {

// Marked noreturn so that callers such as ParamByName can use a pointer right after the test that
// raised for null.
[[noreturn]] void DatabaseError(const QString &message)
{
    throw EDatabaseError(message);
}

QString NotFound(const QString &name)
{
    return QStringLiteral("Field '%1' not found").arg(name);
}

// A static, because ActiveOld hands out its address for a row being inserted, which has no stored
// values yet; a local would be gone by the time the field reads it.
const QByteArray &EmptyRow()
{
    static const QByteArray empty;
    return empty;
}

// Trims each name and drops the blank ones, so "Code; ;Name" gives Code and Name. FindRow counts
// the result against the key values, and a stray semicolon must not add a key.
QStringList SplitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool IsDateType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}

// Boolean is left out although StorageOf keeps it in an Int slot; GetText relies on this to show
// True or False instead of applying a number format.
bool IsIntType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}

// Dates are left out although they share the Float slot, so code that reads a Float slot has to
// ask IsDateType as well to tell a day number from a plain number.
bool IsFloatType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}

bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo;
}

// Numeric comparison of two variants, else text (case as asked).
int CompareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    // Null ranks below any value: Null against 5 gives 0 - 1 = -1, 5 against Null gives 1, and two
    // Nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    // Dates count as numbers and are compared by their day number, so a date can be compared with
    // a date of another variant type or with a plain number.
    auto numeric = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return true;
        default:
            return false;
        }
    };
    // Both sides must be numeric. The number 10 against the text "9" falls through to the text
    // comparison, where "10" comes before "9".
    if (numeric(a) && numeric(b)) {
        const double x =
            orlex::db::VariantIsDateTime(a) ? orlex::db::VariantToDateTime(a) : a.toDouble();
        const double y =
            orlex::db::VariantIsDateTime(b) ? orlex::db::VariantToDateTime(b) : b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace

namespace orlex::db {

// Turns a day count, with 1899-12-30 as day 0, into a UTC date and time. Below zero the fraction
// still runs forward from midnight: -1.25 has -1 whole day and a fraction of 0.25, which is
// 1899-12-29 06:00.
QVariant DateTimeToVariant(TDateTime value)
{
    // UTC has no clock changes, so adding milliseconds cannot land an hour off on a day when local
    // time shifts.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double days = std::floor(value);
    double frac = std::fabs(value - days);
    // floor(-1.25) is -2, which would leave a fraction of 0.75, so a negative value is split by
    // its magnitude instead.
    if (value < 0)
        frac = std::fabs(value) - std::floor(std::fabs(value));
    // Rounded to the nearest millisecond, because a time of day is seldom exact as a binary
    // fraction and cutting it off could show a second too few. For a positive value that rounds up
    // to a full day, addMSecs carries into the next date.
    const qint64 ms = qint64(std::llround(frac * 86400000.0));
    const qint64 wholeDays = value < 0 ? -qint64(std::floor(std::fabs(value))) : qint64(days);
    return QVariant(base.addDays(wholeDays).addMSecs(ms));
}

bool VariantIsDateTime(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

// The reverse of DateTimeToVariant for dates. Text is parsed and other types are taken as a day
// count, so a numeric variant passes through unchanged.
TDateTime VariantToDateTime(const QVariant &value)
{
    const QDate base(1899, 12, 30);
    if (value.typeId() == QMetaType::QDate)
        return double(base.daysTo(value.toDate()));
    if (value.typeId() == QMetaType::QDateTime) {
        // Values made by DateTimeToVariant are already UTC and keep their clock time. One given in
        // local time is converted first, so its hour, and even its date, can change here.
        const QDateTime dt = value.toDateTime().toUTC();
        const qint64 days = base.daysTo(dt.date());
        const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
        // Before day 0 the time is subtracted: 1899-12-29 06:00 gives -1 - 0.25 = -1.25, the
        // number DateTimeToVariant started from.
        return days >= 0 ? double(days) + frac : double(days) - frac;
    }
    if (value.typeId() == QMetaType::QString)
        return StrToDateTime(value.toString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    // An invalid variant has no number and ends here too, which is why TParam::AsDateTime and
    // SetAsVariant test for Null beforehand.
    if (!ok)
        throw EConvertError(QStringLiteral("Could not convert variant to a date"));
    return d;
}

// Decides how a value lies in the packed row. BindFields builds the layouts from it and the
// setters choose their store call by it, so both must agree for a type: a Boolean is a 0 or 1 in
// an Int slot, a date is a day count in a Float slot, and types not named here are text.
SlotKind StorageOf(TFieldType type)
{
    if (IsIntType(type) || type == ftBoolean)
        return SlotKind::Int;
    if (IsFloatType(type) || IsDateType(type))
        return SlotKind::Float;
    if (type == ftBlob || type == ftGraphic || type == ftBytes)
        return SlotKind::Bytes;
    return SlotKind::Text;
}

} // namespace orlex::db

// ---- TField -------------------------------------------------------------------------------

TField::TField(TComponent *owner) : TComponent(owner) {}

TField::TField(TComponent *owner, TFieldType type, int size)
    : TComponent(owner), FDataType(type), FSize(size)
{
}

// Leaves the data set's lists so that they keep no pointer to a dead field. When the data set dies
// first it sets FDataSet to null, and there is nothing to leave.
TField::~TField()
{
    if (FDataSet)
        FDataSet->RemoveField(this);
}

// Moves the field to another data set, or to none when given null. The field gets its slot at the
// next BindFields.
void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        // Slots and row layouts are fixed while rows exist; taking a field out of an open data set
        // would leave its rows described by a field that is gone.
        FDataSet->CheckInactive();
        FDataSet->RemoveField(this);
    }
    if (dataSet) {
        dataSet->CheckInactive();
        dataSet->AddField(this);
    }
}

// Gives -1 without a data set. The number can change at an open, since BindFields puts data fields
// first, in definition order, and the other kinds after them.
int TField::Index() const
{
    if (!FDataSet)
        return -1;
    auto &f = FDataSet->FFields;
    auto it = std::find(f.begin(), f.end(), this);
    return it == f.end() ? -1 : int(it - f.begin());
}

// Data fields and the other kinds live in two separate rows with two layouts, each numbering its
// slots from 0. A slot number means something only together with the layout chosen here.
static const RowLayout &LayoutOf(const TField *f, const TDataSet *ds, const RowLayout &data,
                                 const RowLayout &calc)
{
    return f->FieldKind() == fkData ? data : calc;
}

// A closed data set, an empty one or a field that has no slot yet reads as Null rather than
// raising.
bool TField::IsNull() const
{
    const QByteArray *row = Buffer();
    if (!row || FSlot < 0)
        return true;
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    return l.IsNull(*row, FSlot);
}

// Takes the row as an argument so that OldValue and ValueAtView can read a row other than the
// active one. The row must belong to the layout of this field's kind.
QVariant TField::ReadVariant(const QByteArray &row) const
{
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    if (FSlot < 0 || l.IsNull(row, FSlot))
        return QVariant();
    switch (l.Kind(FSlot)) {
    case SlotKind::Int: {
        const int64_t v = l.Int(row, FSlot);
        if (FDataType == ftBoolean)
            return QVariant(v != 0);
        // A value that fits 32 bits comes out as int, but a Largeint field keeps its 64-bit type
        // whatever the value: 5 is an int from an Integer field and a qlonglong from a Largeint
        // one.
        if (v >= INT32_MIN && v <= INT32_MAX && FDataType != ftLargeint)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SlotKind::Float:
        // The stored day count becomes a date variant, so that VariantIsDateTime recognises it
        // later, for example in TParam or in a comparison.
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
    const QByteArray *row = Buffer();
    return row ? ReadVariant(*row) : QVariant();
}

// Reads the row as it was before the changes still pending. Calculated and lookup values have no
// such earlier copy and give Null.
QVariant TField::OldValue() const
{
    if (!FDataSet || FFieldKind != fkData)
        return QVariant();
    const QByteArray *row = FDataSet->ActiveOld();
    return row ? ReadVariant(*row) : QVariant();
}

// Gives the plain value, without the field's display or edit format; GetText adds those. Null and
// an empty text both come back as an empty string, so use IsNull to tell them apart.
QString TField::AsString() const
{
    const QByteArray *row = Buffer();
    if (!row || FSlot < 0)
        return QString();
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    if (l.IsNull(*row, FSlot))
        return QString();
    switch (l.Kind(FSlot)) {
    case SlotKind::Text:
        return l.Text(*row, FSlot);
    case SlotKind::Bytes:
        return QString::fromUtf8(l.Bytes(*row, FSlot));
    case SlotKind::Int:
        if (FDataType == ftBoolean)
            return l.Int(*row, FSlot) ? QStringLiteral("True") : QStringLiteral("False");
        return IntToStr((long long)l.Int(*row, FSlot));
    case SlotKind::Float:
        if (FDataType == ftDate)
            return DateToStr(l.Float(*row, FSlot));
        if (FDataType == ftTime)
            return TimeToStr(l.Float(*row, FSlot));
        if (FDataType == ftDateTime)
            return DateTimeToStr(l.Float(*row, FSlot));
        return FloatToStr(l.Float(*row, FSlot));
    }
    return QString();
}

// Null reads as 0, so a caller that must tell the two apart has to ask IsNull. A date gives its
// day count, and text is parsed and raises when it is no number.
double TField::AsFloat() const
{
    const QByteArray *row = Buffer();
    if (!row || FSlot < 0)
        return 0;
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    if (l.IsNull(*row, FSlot))
        return 0;
    switch (l.Kind(FSlot)) {
    case SlotKind::Int:
        return double(l.Int(*row, FSlot));
    case SlotKind::Float:
        return l.Float(*row, FSlot);
    case SlotKind::Text:
        return StrToFloat(l.Text(*row, FSlot));
    case SlotKind::Bytes:
        break;
    }
    throw EConvertError(
        QStringLiteral("Invalid conversion of field '%1' to a number").arg(FFieldName));
}

int64_t TField::AsLargeInt() const
{
    const QByteArray *row = Buffer();
    if (!row || FSlot < 0)
        return 0;
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    if (l.IsNull(*row, FSlot))
        return 0;
    switch (l.Kind(FSlot)) {
    case SlotKind::Int:
        return l.Int(*row, FSlot);
    case SlotKind::Float:
        // Rounds halves away from zero instead of cutting off: 2.5 gives 3 and -2.5 gives -3.
        return int64_t(std::llround(l.Float(*row, FSlot)));
    case SlotKind::Text:
        return StrToInt64(l.Text(*row, FSlot));
    case SlotKind::Bytes:
        break;
    }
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

// Null gives 0, which as a date is 1899-12-30, so test IsNull before showing the result.
TDateTime TField::AsDateTime() const
{
    if (IsNull())
        return 0;
    if (orlex::db::StorageOf(FDataType) == SlotKind::Text)
        return StrToDateTime(AsString());
    return AsFloat();
}

// Text is judged by its first letter after trimming, in either case: "sim" is true by its S and
// "no" is false by its N. Other text raises, blank text included; any non-zero number is true.
bool TField::AsBoolean() const
{
    if (IsNull())
        return false;
    if (orlex::db::StorageOf(FDataType) == SlotKind::Text) {
        const QString s = AsString().trimmed();
        const QChar c = s.isEmpty() ? QChar() : s[0].toUpper();
        if (c == u'T' || c == u'Y' || c == u'S' || c == u'1')
            return true;
        if (c == u'F' || c == u'N' || c == u'0')
            return false;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
    }
    return AsFloat() != 0;
}

QByteArray TField::AsBytes() const
{
    const QByteArray *row = Buffer();
    if (!row || FSlot < 0)
        return QByteArray();
    const RowLayout &l = LayoutOf(this, FDataSet, FDataSet->FLayout, FDataSet->FCalcLayout);
    // Other storage kinds fall through to their text form in UTF-8, so a number yields its digits
    // and not its binary value.
    if (l.Kind(FSlot) == SlotKind::Bytes)
        return l.Bytes(*row, FSlot);
    return AsString().toUtf8();
}

QString TField::GetText(bool displayText) const
{
    // The handler replaces all the formatting below and is called for Null too, so it can show a
    // text of its own for a missing value.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField *>(this), text, displayText);
        return text;
    }
    if (IsNull())
        return QString();
    // The condition groups as (displayText or no edit format): the display format serves for
    // display and also for the editor when no edit format is set.
    const QString fmt = displayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
    if (IsFloatType(FDataType) || IsIntType(FDataType)) {
        if (!fmt.isEmpty())
            return FormatFloat(fmt, AsFloat());
        if (FCurrency && IsFloatType(FDataType)) // money: its decimals in the editor too
            return FloatToStrF(AsFloat(), displayText ? ffCurrency : ffFixed, 15,
                               orlex::rtl::CurrentFormatSettings().CurrencyDecimals);
        return AsString();
    }
    // The date format applies to display only; an editor gets the plain text of AsString.
    if (IsDateType(FDataType) && !FDisplayFormat.isEmpty() && displayText)
        return FormatDateTime(FDisplayFormat, AsFloat());
    // A grid cell shows a placeholder instead of a long memo or raw bytes, while an editor goes on
    // to the real content.
    if ((FDataType == ftMemo || FDataType == ftBlob || FDataType == ftGraphic) && displayText)
        return FDataType == ftMemo ? QStringLiteral("(MEMO)") : QStringLiteral("(BLOB)");
    return AsString();
}

// Raises unless the field may be changed now. State alone is not enough for calculated fields:
// ComputeCalc sets FCalculating and leaves FState as it was, so both are looked at.
void TField::CheckWritable() const
{
    if (!FDataSet)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
    const TDataSetState st = FDataSet->FState;
    // Calculated and lookup fields are let through before the read-only test, because their values
    // are filled in by the data set itself and not by the user.
    if (Calculated() || Lookup()) {
        if (st == dsCalcFields)
            return;
        if (FFieldKind == fkInternalCalc && (st == dsEdit || st == dsInsert))
            return;
        if (FDataSet->FCalculating)
            return;
    }
    // Also stops OnCalcFields from changing a data field of a row that is merely being browsed.
    if (st != dsEdit && st != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (FReadOnly)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FFieldName));
    if (FFieldKind == fkCalculated || FFieldKind == fkLookup)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FFieldName));
}

// The setters that store a value meet here. It picks the row and layout for the field's kind, lets
// the passed function store the value, then validates it and reports the change; the store
// function itself checks nothing.
template <typename Fn> void TField::Write(Fn &&store)
{
    CheckWritable();
    TDataSet *ds = FDataSet;
    const bool data = FFieldKind == fkData || FFieldKind == fkInternalCalc;
    const bool inCalc = ds->FState == dsCalcFields || ds->FCalculating;
    // Data goes to the edit buffer, so the stored row stays as it was until Post. The other kinds
    // go to the calculated row now in use, which may be a temporary one set by ComputeCalc.
    QByteArray *row = (FFieldKind == fkData) ? &ds->FEditRow : ds->CalcRow();
    if (!row)
        return;
    const RowLayout &l = FFieldKind == fkData ? ds->FLayout : ds->FCalcLayout;
    // Values filled in during a calculation skip validation and FieldChanged; otherwise each
    // recalculation would fire OnChange and send a field event for every calculated value.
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
    // Stored before the handler runs, so that OnValidate reads the proposed value through the
    // field itself. Restoring the whole row afterwards also undoes what the handler wrote to other
    // fields in it.
    store(l, *row);
    try {
        OnValidate(this);
    } catch (...) {
        *row = before;
        throw;
    }
    ds->FieldChanged(this);
}

// Parses the text by storage kind. Blank text clears numbers, dates and Booleans, while a text
// field is cleared only by a truly empty string and keeps one made of spaces.
void TField::SetAsString(const QString &value)
{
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
        // More lenient than AsBoolean: a first letter other than T, Y, S or 1 means false here and
        // does not raise.
        if (FDataType == ftBoolean) {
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
        // A time field parses a time alone; date and date-time fields both take a date with an
        // optional time, and SetAsDateTime then drops the time for a plain date.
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
    // Text and Bytes slots take the digits through SetAsString, which does not come back here for
    // those kinds, so the two cannot call each other without end.
    default:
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
    // A date field holds no time of day: 45000.75 is stored as 45000. Without this, two values
    // showing the same date could compare as different.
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
    if (orlex::db::StorageOf(FDataType) != SlotKind::Bytes) {
        SetAsString(QString::fromUtf8(value));
        return;
    }
    // Empty content becomes Null, in line with the rule for empty text in SetAsString.
    if (value.isEmpty()) {
        Clear();
        return;
    }
    Write([&](const RowLayout &l, QByteArray &row) { l.SetBytes(row, FSlot, value); });
}

// Dispatches on the variant's own type, and the setter chosen then converts to the field's type.
// Null has to be sorted out first, since a typed Null would otherwise be stored as zero or empty
// text.
void TField::SetAsVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        Clear();
        return;
    }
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
    // Types without a case, such as ULongLong, go through their text and are parsed again for a
    // numeric field.
    default:
        SetAsString(value.toString());
    }
}

// With OnSetText set, nothing is stored here: the handler has to assign the value itself, and if
// it does nothing the field stays as it was.
void TField::SetText(const QString &text)
{
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

// Goes through Write like any value, so clearing is checked, validated and marks the record as
// modified.
void TField::Clear()
{
    Write([&](const RowLayout &l, QByteArray &row) { l.SetNull(row, FSlot); });
}

// Builds the field object for a column type; several types share a class, such as the three
// integer kinds. BindFields calls it for columns that have no field yet.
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
    // A text field gets its size even when it is 0; for other types 0 means that no size was
    // given, and the class keeps its own.
    if (size > 0 || type == ftString)
        f->SetSize(size);
    return f;
}

// ---- TFieldDefs ---------------------------------------------------------------------------

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    // Names are compared without regard to case because FindField and BindFields match that way;
    // two columns differing only in case could not be told apart.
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

// ---- TParam / TParams ---------------------------------------------------------------------

QString TParam::AsString() const
{
    if (FValue.isNull())
        return QString();
    if (orlex::db::VariantIsDateTime(FValue))
        return DateTimeToStr(orlex::db::VariantToDateTime(FValue));
    if (FValue.typeId() == QMetaType::Double)
        return FloatToStr(FValue.toDouble());
    return FValue.toString();
}

int TParam::AsInteger() const
{
    if (FValue.typeId() == QMetaType::QString)
        return StrToInt(FValue.toString());
    return FValue.isNull() ? 0 : int(std::llround(FValue.toDouble()));
}

double TParam::AsFloat() const
{
    if (FValue.typeId() == QMetaType::QString)
        return StrToFloat(FValue.toString());
    if (orlex::db::VariantIsDateTime(FValue))
        return orlex::db::VariantToDateTime(FValue);
    return FValue.toDouble();
}

TDateTime TParam::AsDateTime() const
{
    return FValue.isNull() ? 0 : orlex::db::VariantToDateTime(FValue);
}

bool TParam::AsBoolean() const
{
    return FValue.toBool();
}

// Marks the parameter as bound even for Null, and guesses a type only when none is set. The typed
// setters set FDataType before calling this, so a Currency parameter does not turn into a Float
// one through its double value. A Null leaves an unknown type unknown.
void TParam::SetValue(const QVariant &value)
{
    FValue = value.isValid() ? value : QVariant();
    FBound = true;
    if (FDataType != ftUnknown || value.isNull())
        return;
    if (orlex::db::VariantIsDateTime(value))
        FDataType = ftDateTime;
    else
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
            FDataType = ftInteger;
            break;
        case QMetaType::LongLong:
            FDataType = ftLargeint;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            FDataType = ftFloat;
            break;
        case QMetaType::Bool:
            FDataType = ftBoolean;
            break;
        case QMetaType::QByteArray:
            FDataType = ftBlob;
            break;
        default:
            FDataType = ftString;
        }
}

void TParam::SetAsString(const QString &value)
{
    FDataType = ftString;
    // Empty text is bound as Null, as TField::SetAsString stores it, so a parameter and a field
    // given the same text agree.
    SetValue(value.isEmpty() ? QVariant() : QVariant(value));
}

void TParam::SetAsInteger(int value)
{
    FDataType = ftInteger;
    SetValue(value);
}

void TParam::SetAsLargeInt(int64_t value)
{
    FDataType = ftLargeint;
    SetValue(qlonglong(value));
}

void TParam::SetAsFloat(double value)
{
    FDataType = ftFloat;
    SetValue(value);
}

void TParam::SetAsCurrency(::Currency value)
{
    FDataType = ftCurrency;
    SetValue(value.ToDouble());
}

void TParam::SetAsDateTime(TDateTime value)
{
    FDataType = ftDateTime;
    SetValue(orlex::db::DateTimeToVariant(value));
}

void TParam::SetAsDate(TDateTime value)
{
    FDataType = ftDate;
    // The time is cut off before the conversion: 45000.75 is bound as midnight of day 45000.
    SetValue(orlex::db::DateTimeToVariant(std::floor(value)));
}

void TParam::SetAsBoolean(bool value)
{
    FDataType = ftBoolean;
    SetValue(value);
}

void TParam::SetAsBlob(const QByteArray &value)
{
    FDataType = ftBlob;
    SetValue(value.isEmpty() ? QVariant() : QVariant(value));
}

void TParam::SetAsMemo(const QString &value)
{
    FDataType = ftMemo;
    SetValue(value.isEmpty() ? QVariant() : QVariant(value));
}

// Binds an explicit Null and keeps the type, which differs from a parameter that was never given a
// value.
void TParam::Clear()
{
    FValue = QVariant();
    FBound = true;
}

void TParam::AssignField(const TField *field)
{
    AssignFieldValue(field, field->AsVariant());
}

// Takes the type from the field but the value separately, so a caller can bind another value of
// the same column, for instance its OldValue. The type is set even when the value is Null.
void TParam::AssignFieldValue(const TField *field, const QVariant &value)
{
    FDataType = field->DataType();
    FValue = value;
    FBound = true;
}

void TParam::Assign(const TParam &other)
{
    FName = other.FName;
    FDataType = other.FDataType;
    FParamType = other.FParamType;
    FValue = other.FValue;
    FBound = other.FBound;
}

TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &p : FItems)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    TParam *p = FindParam(name);
    if (!p)
        DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return p;
}

// The pointer stays good while more parameters are added, since the list holds pointers to the
// items and not the items themselves.
TParam *TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    FItems.push_back(std::make_unique<TParam>(name, type, paramType));
    return FItems.back().get();
}

// Copies by name and leaves parameters without a match untouched, so the two lists may differ in
// length and order.
void TParams::AssignValues(const TParams &other)
{
    for (const auto &p : FItems)
        if (const TParam *o = other.FindParam(p->Name())) {
            // Assign overwrites the name and the direction too. This list's spelling of the name
            // is put back, and so is its direction when the other side does not know one.
            const TParamType keep = p->ParamType();
            const QString name = p->Name();
            p->Assign(*o);
            p->SetName(name);
            if (keep != ptUnknown && o->ParamType() == ptUnknown)
                p->SetParamType(keep);
        }
}

// Makes separate copies of the items. The old ones are destroyed, so pointers obtained earlier
// from ParamByName on this list no longer hold.
void TParams::Assign(const TParams &other)
{
    FItems.clear();
    for (const auto &p : other.FItems) {
        FItems.push_back(std::make_unique<TParam>());
        FItems.back()->Assign(*p);
    }
}

// ---- TDataSet -----------------------------------------------------------------------------

namespace {
// Restores the active-row override of a data set when a scope ends.
template <typename T> struct Restore {
    T &Ref;
    T Saved;
    explicit Restore(T &ref) : Ref(ref), Saved(ref) {}
    // Runs when an exception leaves the scope as well, so a handler that raises cannot leave the
    // data set reading a temporary row or stuck in the calculating state.
    ~Restore() { Ref = Saved; }
};
} // namespace

namespace {
// Declared ahead because Open needs it while TFilterExpression is still an incomplete type at that
// point.
void CheckFilterFields(const TFilterExpression *expr, const TDataSet *ds);
} // namespace

TDataSet::TDataSet(TComponent *owner) : TComponent(owner) {}

// Sets the state directly, so no close events fire during destruction. The data sources hear of it
// first, while the fields still exist.
TDataSet::~TDataSet()
{
    FState = dsInactive;
    // Walks a copy, because a handler called from NotifyState may attach or detach data sources.
    for (TDataSource *s : std::vector<TDataSource *>(FDataSources)) {
        s->FDataSet = nullptr;
        s->NotifyState();
    }
    FDataSources.clear();
    // Fields created by BindFields are deleted here. The others are merely cut loose, as they have
    // an owner of their own.
    DestroyDefaultFields();
    for (TField *f : FFields)
        f->FDataSet = nullptr;
    FFields.clear();
    FDataFields.clear();
    FCalcFields.clear();
}

// Reports calculation and filtering as states of their own while FState keeps the real one. Inner
// code tests FState, so an edit in progress is still recognised as such during a recalculation.
TDataSetState TDataSet::State() const
{
    if (FCalculating)
        return dsCalcFields;
    if (FFiltering)
        return dsFilter;
    return FState;
}

void TDataSet::CheckActive() const
{
    if (FState == dsInactive)
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const
{
    if (FState != dsInactive)
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::SetState(TDataSetState state)
{
    if (FState == state)
        return;
    FState = state;
    DataEvent(deUpdateState);
}

// Loads the rows, builds the view and puts the cursor on the first visible row. Does nothing when
// already open. The state changes only after the view and cursor are in place, so listeners never
// see a half-built data set.
void TDataSet::Open()
{
    if (Active())
        return;
    CheckActivate();
    Fire(BeforeOpen);
    try {
        ClearRows();
        InternalOpen();
        // Filter fields can be checked only now that the fields exist. A wrong name counts as a
        // failed open, and the data set ends up closed.
        if (FFiltered)
            CheckFilterFields(FFilterExpr.get(), this);
    } catch (...) {
        ClearRows();
        InternalClose();
        throw;
    }
    RebuildView();
    FCur = FView.empty() ? -1 : 0;
    FBof = true;
    // Eof is set at the start only for an empty view. With a single row it stays false until a
    // move tries to go past it, so a loop on Eof visits that row.
    FEof = FView.empty();
    FModified = false;
    FState = dsBrowse;
    CalculateFields(); // before the controls hear of the open
    DataEvent(deUpdateState);
    Fire(AfterOpen);
    if (!IsEmpty())
        Fire(AfterScroll);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    // The state goes first so that controls let go of the data while the rows still exist. Values
    // typed but not posted are dropped, unless a BeforeClose handler posts them.
    SetState(dsInactive);
    InternalClose();
    ClearRows();
    FModified = false;
    Fire(AfterClose);
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// FNextId is deliberately absent here: row ids go on counting, so a bookmark from an earlier load
// does not match some unrelated new row.
void TDataSet::ClearRows()
{
    FRows.clear();
    FView.clear();
    FCur = -1;
    FBof = FEof = true;
    FEditRow.clear();
    FCalcRow.clear();
    FArena.Clear();
}

// Reloads without touching the state or firing open events; Refresh rebuilds the view, restores
// the position and tells the controls.
void TDataSet::InternalRefresh()
{
    ClearRows();
    InternalOpen();
}

// ---- fields

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *f : FFields)
        if (f->FFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        DatabaseError(NotFound(name));
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (TField *f : FFields)
        out.append(f->FFieldName);
    return out;
}

void TDataSet::AddField(TField *field)
{
    FFields.push_back(field);
    field->FDataSet = this;
}

// Drops the field from all three lists. The order of the rest is kept, but slots are not
// renumbered; that happens in BindFields.
void TDataSet::RemoveField(TField *field)
{
    auto drop = [field](std::vector<TField *> &v) {
        v.erase(std::remove(v.begin(), v.end(), field), v.end());
    };
    drop(FFields);
    drop(FDataFields);
    drop(FCalcFields);
    field->FDataSet = nullptr;
}

void TDataSet::DestroyDefaultFields()
{
    // Collected first, because deleting a field calls RemoveField, which changes FFields under a
    // running loop.
    std::vector<TField *> defaults;
    for (TField *f : FFields)
        if (f->FDefault)
            defaults.push_back(f);
    for (TField *f : defaults)
        delete f;
}

// Matches the column definitions with the fields, creates those missing, and assigns slots and
// layouts. Call it before rows are added, as each row is packed by these layouts. Default fields
// that still fit are reused, so pointers to them survive a reopen; fields set up beforehand keep
// their own type, size and required flag.
void TDataSet::BindFields()
{
    std::vector<TField *> data;
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef &def = FFieldDefs.Items(i);
        TField *f = nullptr;
        for (TField *c : FFields)
            if (c->FFieldKind == fkData &&
                c->FFieldName.compare(def.Name, Qt::CaseInsensitive) == 0 &&
                std::find(data.begin(), data.end(), c) == data.end()) {
                f = c;
                break;
            }
        // A default field whose column now has another type is replaced, as its class would no
        // longer fit. Pointers to the old one become invalid here.
        if (f && f->FDefault && f->FDataType != def.DataType) {
            delete f;
            f = nullptr;
        }
        if (!f) {
            f = CreateField(def.DataType, this, def.Size);
            f->FFieldName = def.Name;
            f->FDefault = true;
            AddField(f);
        }
        if (f->FDefault) {
            f->FSize = def.Size;
            f->FRequired = def.Required;
        }
        f->FFieldNo = i + 1;
        data.push_back(f);
    }
    std::vector<TField *> stale;
    for (TField *f : FFields)
        if (f->FFieldKind == fkData && std::find(data.begin(), data.end(), f) == data.end()) {
            // A field set up beforehand that has no column in the result stops the open; a default
            // one left from an earlier load is just removed.
            if (!f->FDefault)
                DatabaseError(NotFound(f->FFieldName));
            stale.push_back(f);
        }
    for (TField *f : stale)
        delete f;

    std::vector<TField *> calc;
    for (TField *f : FFields)
        if (f->FFieldKind != fkData)
            calc.push_back(f);
    // Data fields end up in column order, followed by the others in their previous order.
    FFields = data;
    FFields.insert(FFields.end(), calc.begin(), calc.end());
    FDataFields = data;
    FCalcFields = calc;

    std::vector<SlotKind> kinds;
    for (size_t i = 0; i < data.size(); ++i) {
        // The slot is the position in the list of kinds, so both must be filled in the same loop.
        // With columns Code (Integer) and Name (String), slot 0 is Int and slot 1 is Text.
        data[i]->FSlot = int(i);
        kinds.push_back(orlex::db::StorageOf(data[i]->FDataType));
    }
    FLayout = RowLayout(kinds);
    std::vector<SlotKind> calcKinds;
    for (size_t i = 0; i < calc.size(); ++i) {
        calc[i]->FSlot = int(i);
        calc[i]->FFieldNo = 0;
        calcKinds.push_back(orlex::db::StorageOf(calc[i]->FDataType));
    }
    FCalcLayout = RowLayout(calcKinds);
}

// Old and Cur start out equal, and the byte array shares its data until one of them changes. The
// row is not visible yet: RebuildView puts it in FView.
void TDataSet::AddRow(QByteArray row)
{
    RowEntry e;
    e.Old = row;
    e.Cur = std::move(row);
    e.Id = FNextId++;
    FRows.push_back(std::move(e));
}

// ---- the active row

const QByteArray *TDataSet::ActiveOld() const
{
    // An override wins over the cursor, so that fields read the row WithActiveEntry has chosen.
    if (FOverrideRow)
        return FOverrideOld;
    if (FState == dsInsert)
        return &EmptyRow();
    if (FCur >= 0 && size_t(FCur) < FView.size())
        return &FRows[size_t(FView[size_t(FCur)])].Old;
    return nullptr;
}

QByteArray *TDataSet::CalcRow()
{
    return FOverrideCalc ? FOverrideCalc : &FCalcRow;
}

// Fills a fresh calculated row for the active row. Lookups come first, so OnCalcFields can use
// their values, and a field the handler does not set stays Null. The flag makes these writes legal
// and stops CalculateFields from running again inside them.
void TDataSet::ComputeCalc(QByteArray &calcRow)
{
    Restore<QByteArray *> rc(FOverrideCalc);
    Restore<bool> rf(FCalculating);
    calcRow = FCalcLayout.NewRow();
    FOverrideCalc = &calcRow;
    FCalculating = true;
    for (TField *f : FCalcFields) {
        // A lookup field whose source is missing or closed stays Null instead of raising.
        if (f->FFieldKind != fkLookup || !f->FLookupDataSet || !f->FLookupDataSet->Active())
            continue;
        const QStringList keys = SplitNames(f->FKeyFields);
        QVariantList values;
        for (const QString &k : keys)
            values.append(FieldByName(k)->AsVariant());
        // One key is passed bare and several as a list, the two forms FindRow accepts. Lookup
        // leaves the cursor of the other data set where it is.
        const QVariant v = f->FLookupDataSet->Lookup(
            f->FLookupKeyFields, values.size() == 1 ? values[0] : QVariant(values),
            f->FLookupResultField);
        f->SetAsVariant(v);
    }
    if (OnCalcFields)
        OnCalcFields(this);
}

// Brings the calculated values of the active row up to date. The FCalculating test ends the
// recursion when a handler causes another data event.
void TDataSet::CalculateFields()
{
    if (FCalcFields.empty() || FCalculating || FState == dsInactive)
        return;
    if (!ActiveRow()) {
        FCalcRow = FCalcLayout.NewRow();
        return;
    }
    // Calculated into a local row first: if the handler raises, the previous values stay in
    // FCalcRow.
    QByteArray row;
    ComputeCalc(row);
    FCalcRow = row;
}

// Makes one stored row the active row while fn runs, then restores what was active before. The
// index counts in FRows, not in the view. The pointers lead into FRows, so fn must not add or
// remove rows, and the calculated row lives only as long as this call.
void TDataSet::WithActiveEntry(int rowIndex, const std::function<void()> &fn)
{
    Restore<const QByteArray *> r1(FOverrideRow), r2(FOverrideOld);
    Restore<QByteArray *> r3(FOverrideCalc);
    QByteArray calc;
    FOverrideRow = &FRows[size_t(rowIndex)].Cur;
    FOverrideOld = &FRows[size_t(rowIndex)].Old;
    // Must follow the two assignments above, since the calculation reads its inputs through the
    // override row.
    if (!FCalcFields.empty())
        ComputeCalc(calc);
    // Set again because ComputeCalc puts back the earlier pointer when it returns.
    FOverrideCalc = &calc;
    fn();
}

// Reads a field at a position in the view, counted from 0, without moving the cursor; a position
// outside the view gives Null.
QVariant TDataSet::ValueAtView(int viewPos, const TField *field) const
{
    auto *self = const_cast<TDataSet *>(this);
    if (viewPos < 0 || size_t(viewPos) >= FView.size())
        return QVariant();
    if (viewPos == FCur && (FState == dsBrowse || FState == dsEdit) && !FOverrideRow)
        return field->AsVariant(); // the row being edited shows what was typed
    const RowEntry &e = FRows[size_t(FView[size_t(viewPos)])];
    // Data fields are read straight from the stored row. Just the other kinds pay for a
    // calculation of the whole row.
    if (field->FFieldKind == fkData)
        return field->ReadVariant(e.Cur);
    QVariant out;
    self->WithActiveEntry(FView[size_t(viewPos)], [&] { out = field->AsVariant(); });
    return out;
}

QVariant TDataSet::RowValue(int recNo, const TField *field) const
{
    // Record numbers count from 1 and view positions from 0, so record 3 is position 2.
    return ValueAtView(recNo - 1, field);
}

QString TDataSet::RowDisplayText(int recNo, const TField *field) const
{
    const int pos = recNo - 1;
    if (pos < 0 || size_t(pos) >= FView.size())
        return QString();
    if (pos == FCur && (FState == dsBrowse || FState == dsEdit) && !FOverrideRow)
        return field->DisplayText();
    auto *self = const_cast<TDataSet *>(this);
    QString out;
    // Data fields go this way too, because an OnGetText handler may read other fields and must
    // find those of the same row.
    self->WithActiveEntry(FView[size_t(pos)], [&] { out = field->DisplayText(); });
    return out;
}

// ---- view: filter, order, visibility

// ---- filter expressions

struct TFilterExpression {
    // And, Or and Not use the subtrees A and B; Compare and IsNull are the leaves and use the
    // operands L and R with Op.
    enum Kind { And, Or, Not, Compare, IsNull };
    struct Operand {
        QString Field; // empty for a constant
        QVariant Value;
    };
    Kind kind = Compare;
    std::unique_ptr<TFilterExpression> A, B;
    Operand L, R;
    QString Op; // of a comparison; "NOT" for IS NOT NULL

    bool Eval(const TDataSet *ds) const;
    // Raises "Field 'X' not found" for a field the data set does not have.
    void CheckFields(const TDataSet *ds) const
    {
        // On And, Or and Not nodes both operands are empty, so the loop passes over them and the
        // subtrees do the checking.
        for (const Operand *o : {&L, &R})
            if (!o->Field.isEmpty())
                ds->FieldByName(o->Field);
        if (A)
            A->CheckFields(ds);
        if (B)
            B->CheckFields(ds);
    }
};

namespace {

// Recursive descent parser with one token of lookahead. OR binds weakest, then AND, then NOT, so
// "A=1 OR B=2 AND NOT C=3" becomes Or(A=1, And(B=2, Not(C=3))).
class FilterParser {
public:
    // Reads the first token at once, since each parse method expects its token to be loaded. A bad
    // first character therefore raises from the constructor.
    explicit FilterParser(const QString &text) : FText(text) { Next(); }

    std::unique_ptr<TFilterExpression> Parse()
    {
        auto e = ParseOr();
        // Anything left after a complete expression is an error, so "A=1 B=2" is refused and not
        // cut short at the first comparison.
        if (FKind != End)
            Fail();
        return e;
    }

private:
    enum TokKind { End, Name, Number, Text, Symbol };
    using Expr = std::unique_ptr<TFilterExpression>;

    [[noreturn]] void Fail() const
    {
        DatabaseError(QStringLiteral("Invalid filter expression: %1").arg(FText));
    }
    bool IsWord(const char *w) const
    {
        // A bracketed name is never a keyword, so a column called Or can be written as [Or].
        return FKind == Name && !FBracketed &&
               FTok.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    // Loads the next token into FKind and FTok and leaves FPos behind it. Brackets and quotes are
    // stripped here.
    void Next()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        FBracketed = false;
        if (FPos >= FText.size()) {
            FKind = End;
            return;
        }
        const QChar c = FText[FPos];
        if (c == u'\'') {
            QString out;
            for (++FPos;; ++FPos) {
                if (FPos >= FText.size())
                    Fail();
                if (FText[FPos] == u'\'') {
                    // Two quotes in a row stand for one inside the text: 'd''agua' yields d'agua.
                    // A lone quote ends it, and a missing one is an error.
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                        out += u'\'';
                        ++FPos;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                out += FText[FPos];
            }
            FKind = Text;
            FTok = out;
        } else if (c == u'[') {
            const qsizetype close = FText.indexOf(u']', FPos);
            if (close < 0)
                Fail();
            FTok = FText.mid(FPos + 1, close - FPos - 1).trimmed();
            FPos = close + 1;
            FKind = Name;
            FBracketed = true;
        } else if (c.isDigit() ||
                   (c == u'.' && FPos + 1 < FText.size() && FText[FPos + 1].isDigit())) {
            const qsizetype start = FPos;
            // Takes any run of digits and points; something like 1.2.3 is refused later, when
            // ParseOperand converts it.
            while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
                ++FPos;
            FTok = FText.mid(start, FPos - start);
            FKind = Number;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = FPos;
            while (FPos < FText.size() &&
                   (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_' || FText[FPos] == u'.'))
                ++FPos;
            FTok = FText.mid(start, FPos - start);
            FKind = Name;
        } else {
            // The two-character operators are tried first, or "<=" would be read as "<" followed
            // by a stray "=".
            static const char *const two[] = {"<>", "<=", ">="};
            FKind = Symbol;
            for (const char *t : two)
                if (FText.mid(FPos, 2) == QLatin1String(t)) {
                    FTok = QLatin1String(t);
                    FPos += 2;
                    return;
                }
            if (!QStringLiteral("()=<>-").contains(c))
                Fail();
            FTok = c;
            ++FPos;
        }
    }
    Expr Join(TFilterExpression::Kind kind, Expr a, Expr b)
    {
        auto e = std::make_unique<TFilterExpression>();
        e->kind = kind;
        e->A = std::move(a);
        e->B = std::move(b);
        return e;
    }
    Expr ParseOr()
    {
        Expr e = ParseAnd();
        // A loop rather than recursion, so a chain groups from the left: a OR b OR c becomes
        // Or(Or(a, b), c).
        while (IsWord("OR")) {
            Next();
            e = Join(TFilterExpression::Or, std::move(e), ParseAnd());
        }
        return e;
    }
    Expr ParseAnd()
    {
        Expr e = ParseNot();
        while (IsWord("AND")) {
            Next();
            e = Join(TFilterExpression::And, std::move(e), ParseNot());
        }
        return e;
    }
    Expr ParseNot()
    {
        if (IsWord("NOT")) {
            Next();
            // Takes just the next condition, so "NOT A=1 AND B=2" means And(Not(A=1), B=2).
            // Calling itself also allows a repeated NOT.
            return Join(TFilterExpression::Not, ParseNot(), nullptr);
        }
        // Inside parentheses parsing starts again at OR. Since the group is a whole condition, a
        // parenthesis cannot stand around a single operand.
        if (FKind == Symbol && FTok == u'(') {
            Next();
            Expr e = ParseOr();
            if (!(FKind == Symbol && FTok == u')'))
                Fail();
            Next();
            return e;
        }
        auto e = std::make_unique<TFilterExpression>();
        e->L = ParseOperand();
        if (IsWord("IS")) {
            Next();
            e->kind = TFilterExpression::IsNull;
            if (IsWord("NOT")) {
                e->Op = QStringLiteral("NOT");
                Next();
            }
            if (!IsWord("NULL"))
                Fail();
            Next();
            return e;
        }
        // The minus is also a Symbol token but only signs a number, so it is turned away here
        // together with the parentheses.
        if (FKind != Symbol || FTok == u'(' || FTok == u')' || FTok == u'-')
            Fail();
        e->Op = FTok;
        Next();
        e->R = ParseOperand();
        return e;
    }
    TFilterExpression::Operand ParseOperand()
    {
        TFilterExpression::Operand o;
        const bool negative = FKind == Symbol && FTok == u'-';
        if (negative) {
            // A sign must be followed by a number; a minus in front of a field name is refused.
            Next();
            if (FKind != Number)
                Fail();
        }
        switch (FKind) {
        case Number: {
            bool ok = false;
            const double d = FTok.toDouble(&ok);
            if (!ok)
                Fail();
            o.Value = negative ? -d : d;
            break;
        }
        case Text:
            o.Value = FTok;
            break;
        case Name:
            if (IsWord("NULL"))
                break; // a Null constant
            // Reserved words cannot be field names here unless they are in brackets.
            if (IsWord("AND") || IsWord("OR") || IsWord("NOT") || IsWord("IS"))
                Fail();
            o.Field = FTok;
            break;
        default:
            Fail();
        }
        Next();
        return o;
    }

    QString FText;
    qsizetype FPos = 0;
    TokKind FKind = End;
    QString FTok;
    // Set for names taken from brackets and consulted by IsWord; Next resets it for each token.
    bool FBracketed = false;
};

} // namespace

namespace {
void CheckFilterFields(const TFilterExpression *expr, const TDataSet *ds)
{
    if (expr)
        expr->CheckFields(ds);
}
} // namespace

// Tests the active row, so RowVisible runs it inside WithActiveEntry. And and Or stop at the first
// side that settles the result.
bool TFilterExpression::Eval(const TDataSet *ds) const
{
    switch (kind) {
    case And:
        return A->Eval(ds) && B->Eval(ds);
    case Or:
        return A->Eval(ds) || B->Eval(ds);
    case Not:
        return !A->Eval(ds);
    case IsNull: {
        const bool null = ds->FieldByName(L.Field)->IsNull();
        return Op.isEmpty() ? null : !null;
    }
    case Compare:
        break;
    }
    // A constant compared with a date field is read as a date; with a number, as a number.
    auto value = [ds](const Operand &o, const Operand &other) {
        if (!o.Field.isEmpty())
            return ds->FieldByName(o.Field)->AsVariant();
        if (!other.Field.isEmpty() && o.Value.typeId() == QMetaType::QString) {
            const TFieldType t = ds->FieldByName(other.Field)->DataType();
            if (IsDateType(t))
                return orlex::db::DateTimeToVariant(StrToDateTime(o.Value.toString()));
            double d = 0;
            // '12' compared with a number field becomes 12.0. Text that is no number stays text,
            // and CompareValues then compares the two sides as text.
            if ((IsIntType(t) || IsFloatType(t)) && TryStrToFloat(o.Value.toString(), d))
                return QVariant(d);
        }
        return o.Value;
    };
    const QVariant l = value(L, R), r = value(R, L);
    if (l.isNull() || r.isNull()) { // Null equals only Null and is in no order
        if (Op == u'=')
            return l.isNull() && r.isNull();
        // True when exactly one side is Null, so "Code <> 5" keeps rows without a code, while <
        // and > drop them.
        if (Op == QLatin1String("<>"))
            return l.isNull() != r.isNull();
        return false;
    }
    const int c = CompareValues(l, r, false);
    if (Op == u'=')
        return c == 0;
    if (Op == QLatin1String("<>"))
        return c != 0;
    if (Op == u'<')
        return c < 0;
    if (Op == u'>')
        return c > 0;
    if (Op == QLatin1String("<="))
        return c <= 0;
    // Only ">=" can arrive here, as the parser lets no other comparison sign through.
    return c >= 0;
}

// Parses first, so a malformed expression raises before anything changes and the earlier filter
// stays in force.
void TDataSet::SetFilter(const QString &expression)
{
    std::shared_ptr<const TFilterExpression> expr;
    if (!expression.trimmed().isEmpty())
        expr = FilterParser(expression).Parse();
    // The view is about to be rebuilt, so a pending edit is posted or cancelled while its row
    // still has a position.
    if (Active() && FFiltered)
        CheckBrowseMode();
    // On a closed data set the fields may not exist yet; Open makes the same check once they do.
    if (expr && Active())
        expr->CheckFields(this);
    FFilterText = expression;
    FFilterExpr = std::move(expr);
    if (Active() && FFiltered) {
        RebuildView();
        FCur = FView.empty() ? -1 : 0;
        FBof = true;
        FEof = FView.empty();
        DataEvent(deDataSetChange);
    }
}

bool TDataSet::RowVisible(int rowIndex)
{
    const RowEntry &e = FRows[size_t(rowIndex)];
    // Rows deleted under cached updates stay in FRows until the cache is settled, but stay hidden
    // whether a filter is set or not.
    if (e.Status == usDeleted)
        return false;
    if (!FFiltered || (!OnFilterRecord && !FFilterExpr))
        return true;
    bool accept = true;
    Restore<bool> rf(FFiltering);
    WithActiveEntry(rowIndex, [&] {
        // Set inside the callback, after WithActiveEntry has calculated the row, so State reports
        // dsFilter just while the test itself runs.
        FFiltering = true;
        if (FFilterExpr)
            accept = FFilterExpr->Eval(this);
        // The handler is asked only about rows the expression accepts, and starts with accept
        // true; both must agree for a row to show.
        if (accept && OnFilterRecord)
            OnFilterRecord(this, accept);
    });
    return accept;
}

// Lists the indices of the visible rows and sorts them. With five rows and row 2 filtered out,
// FView is 0, 1, 3, 4. FCur still refers to the old view afterwards, so callers set it again.
void TDataSet::RebuildView()
{
    FView.clear();
    FView.reserve(FRows.size());
    for (size_t i = 0; i < FRows.size(); ++i)
        if (RowVisible(int(i)))
            FView.push_back(int(i));
    const QStringList sort = SortFields();
    if (!sort.isEmpty())
        SortView(sort);
}

// Orders the indices in FView and leaves FRows where it is, so references to stored rows stay
// valid. Names that are unknown or belong to calculated fields are skipped.
void TDataSet::SortView(const QStringList &fieldNames)
{
    std::vector<TField *> keys;
    for (const QString &n : fieldNames)
        if (TField *f = FindField(n); f && f->FFieldKind == fkData)
            keys.push_back(f);
    if (keys.empty())
        return;
    const RowLayout &l = FLayout;
    // Stable, so rows with equal keys keep the order they had.
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
        const QByteArray &ra = FRows[size_t(a)].Cur, &rb = FRows[size_t(b)].Cur;
        for (TField *f : keys) {
            const int s = f->FSlot;
            const bool na = l.IsNull(ra, s), nb = l.IsNull(rb, s);
            // Null comes before any value; when both are Null the next key decides.
            if (na || nb) {
                if (na != nb)
                    return na;
                continue;
            }
            int c = 0;
            switch (l.Kind(s)) {
            case SlotKind::Int: {
                const int64_t x = l.Int(ra, s), y = l.Int(rb, s);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case SlotKind::Float: {
                const double x = l.Float(ra, s), y = l.Float(rb, s);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case SlotKind::Text:
                c = l.Text(ra, s).compare(l.Text(rb, s));
                break;
            case SlotKind::Bytes:
                c = l.Bytes(ra, s).compare(l.Bytes(rb, s));
                break;
            }
            if (c)
                return c < 0;
        }
        // Equal rows must give false, as std::stable_sort requires a strict ordering.
        return false;
    });
}

// Gives -1 for a row that is gone or not in the view. Used wherever a row has to be found again
// after the order has changed.
int TDataSet::ViewPosOfId(uint32_t id) const
{
    for (size_t i = 0; i < FView.size(); ++i)
        if (FRows[size_t(FView[i])].Id == id)
            return int(i);
    return -1;
}

// Brings the cursor back into the view after rows have left it: position 4 with four rows left
// becomes 3. On a view that is not empty Bof and Eof are left to the caller.
void TDataSet::Resync()
{
    if (FView.empty()) {
        FCur = -1;
        FBof = FEof = true;
        return;
    }
    FCur = std::clamp(FCur, 0, int(FView.size()) - 1);
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    if (!Active()) {
        FFiltered = filtered;
        return;
    }
    CheckBrowseMode();
    if (filtered && FFilterExpr)
        FFilterExpr->CheckFields(this);
    FFiltered = filtered;
    RebuildView();
    FCur = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
}

// ---- navigation

bool TDataSet::IsEmpty() const
{
    // A row being inserted counts although it enters the view only at Post, so an empty result
    // with a new row in progress is not empty, while RecordCount still gives 0.
    return FView.empty() && FState != dsInsert;
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return int(FView.size());
}

// Counts from 1, with 0 for no row. A new row reports the place it will take when posted.
int TDataSet::RecNo() const
{
    if (FState == dsInsert)
        return FInsertPos + 1;
    return FCur < 0 ? 0 : FCur + 1;
}

template <typename Move> void TDataSet::DoScrollEvents(Move &&move)
{
    // Fired before the move, so a handler that raises keeps the cursor where it was.
    Fire(BeforeScroll);
    move();
    DataEvent(deDataSetScroll);
    Fire(AfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoScrollEvents([this] {
        FCur = FView.empty() ? -1 : 0;
        FBof = true;
        FEof = FView.empty();
    });
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoScrollEvents([this] {
        FCur = int(FView.size()) - 1;
        FEof = true;
        FBof = FView.empty();
    });
}

// Returns the rows actually moved. With five rows and the cursor at position 3, MoveBy(4) aims at
// 7, stops at 4, returns 1 and sets Eof; MoveBy(-1) from there returns -1.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    // Already past that end: no move and no scroll events.
    if (distance == 0 || (distance > 0 && FEof) || (distance < 0 && FBof))
        return 0;
    int moved = 0;
    DoScrollEvents([&] {
        FBof = FEof = false;
        const int target = FCur + distance;
        if (target >= int(FView.size())) {
            moved = int(FView.size()) - 1 - FCur;
            FCur = int(FView.size()) - 1;
            // Set only by trying to go beyond the last row, not by landing on it, so a loop of
            // Next until Eof handles the last row too.
            FEof = true;
        } else if (target < 0) {
            moved = -FCur;
            FCur = FView.empty() ? -1 : 0;
            FBof = true;
        } else {
            moved = distance;
            FCur = target;
        }
        if (FView.empty())
            FBof = FEof = true;
    });
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}
void TDataSet::Prior()
{
    MoveBy(-1);
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (FView.empty())
        return;
    // Out of range numbers are pulled in: with five rows, 0 goes to the first and 99 to the last.
    const int target = std::clamp(recNo, 1, int(FView.size())) - 1;
    DoScrollEvents([&] {
        FCur = target;
        FBof = FEof = false;
    });
}

// ---- editing

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Makes the controls write text still being typed into their fields.
    DataEvent(deUpdateRecord);
}

// Settles a pending edit before the cursor moves: a changed record is posted and an untouched one
// cancelled. If Post raises, the caller's move does not take place.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        // Must come before the FModified test, since the text a control writes now may be the
        // record's only change.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::InsertOrAppend(bool append)
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // Insert takes the cursor's place and Append the end, as does Insert without a current row.
    // The new row lives in FEditRow alone until Post.
    FInsertPos = append || FCur < 0 ? int(FView.size()) : FCur;
    FEditRow = FLayout.NewRow();
    SetState(dsInsert);
    try {
        Fire(OnNewRecord);
    } catch (...) {
        // A failing OnNewRecord undoes the insert, so the data set does not stay in insert state
        // with a half-filled row.
        FEditRow.clear();
        SetState(dsBrowse);
        Resync();
        DataEvent(deDataSetChange);
        throw;
    }
    // Cleared after OnNewRecord, so defaults set there do not count as input; a new row the user
    // never touched is cancelled by CheckBrowseMode and not posted.
    FModified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::Insert()
{
    InsertOrAppend(false);
}
void TDataSet::Append()
{
    InsertOrAppend(true);
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    // With no row to edit, the call starts a new one instead.
    if (FView.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    Fire(BeforeEdit);
    // Works on a copy, so Cancel just has to drop the buffer.
    FEditRow = FRows[size_t(FView[size_t(FCur)])].Cur;
    SetState(dsEdit);
    FModified = false;
    DataEvent(deRecordChange);
    Fire(AfterEdit);
}

// Calculated fields come first, so an OnChange handler and the controls both see values that match
// the new one.
void TDataSet::FieldChanged(TField *field)
{
    if (field->FFieldKind == fkData || field->FFieldKind == fkInternalCalc)
        FModified = true;
    CalculateFields();
    if (field->OnChange)
        field->OnChange(field);
    DataEvent(deFieldChange, field);
}

// Collects the controls' text, checks the required fields, writes the row and then takes it into
// FRows. An exception before the row is stored leaves the data set in edit state with the typed
// values.
void TDataSet::Post()
{
    CheckActive();
    UpdateRecord(); // refuses a data set that is not being edited, as the classic one does
    DataEvent(deCheckBrowseMode);
    Fire(BeforePost);
    // Checked after BeforePost, so that handler can still fill in a required value. Read-only
    // fields are exempt, as the user could not enter them.
    for (TField *f : FDataFields)
        if (f->FRequired && !f->FReadOnly && f->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
    // Runs before the rows here change, so if it raises, FRows still holds the old row. Under
    // cached updates it is skipped, and the row's status records the pending change.
    if (!FCachedUpdates)
        WriteRow(FState == dsInsert ? ukInsert : ukModify);
    if (FState == dsEdit) {
        RowEntry &e = FRows[size_t(FView[size_t(FCur)])];
        e.Cur = FEditRow;
        if (!FCachedUpdates)
            e.Old = e.Cur;
        else if (e.Status == usUnmodified || e.Status == usModified)
            e.Status = e.Cur == e.Old ? usUnmodified : usModified;
        if (!SortFields().isEmpty()) { // an edited key moves the row to its place
            const uint32_t id = e.Id;
            SortView(SortFields());
            FCur = ViewPosOfId(id);
        }
    } else {
        const int pos = std::clamp(FInsertPos, 0, int(FView.size()));
        int index = int(FRows.size());
        // Finds the place in FRows: before the row now at that view position, or else right behind
        // the last visible row, or at the end when none is visible.
        if (size_t(pos) < FView.size())
            index = FView[size_t(pos)];
        else if (!FView.empty())
            index = FView.back() + 1;
        RowEntry e;
        e.Cur = FEditRow;
        // A pending insert has no earlier version, so Old stays empty.
        e.Old = FCachedUpdates ? QByteArray() : e.Cur;
        e.Status = FCachedUpdates ? usInserted : usUnmodified;
        e.Id = FNextId++;
        FRows.insert(FRows.begin() + index, std::move(e));
        // Rows from index on have moved up by one. With FView {0, 2} and a new row at position 1,
        // index is 2, the view becomes {0, 3} and then {0, 2, 3}.
        for (int &v : FView)
            if (v >= index)
                ++v;
        FView.insert(FView.begin() + pos, index);
        FCur = pos;
        const QStringList sort = SortFields();
        if (!sort.isEmpty()) {
            const uint32_t id = FRows[size_t(index)].Id;
            SortView(sort);
            FCur = ViewPosOfId(id);
        }
        FBof = FEof = false;
    }
    FEditRow.clear();
    FModified = false;
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    Fire(AfterPost);
}

// The stored row was never touched, so dropping the buffer is enough to undo the edit. Outside an
// edit the call does nothing.
void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    Fire(BeforeCancel);
    // Dropping a new row moves back to the row it stood on: the scroll events, as Insert's.
    const bool scrolls = FState == dsInsert;
    if (scrolls)
        Fire(BeforeScroll);
    FEditRow.clear();
    FModified = false;
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    Fire(AfterCancel);
    if (scrolls)
        Fire(AfterScroll);
}

void TDataSet::Delete()
{
    CheckActive();
    // A row not yet posted exists nowhere but in the buffer, so deleting it is a cancel.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FView.empty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DataEvent(deCheckBrowseMode);
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    const int index = FView[size_t(FCur)];
    // Run with the stored row as the active one, so the deletion sees its stored values and not
    // half-typed ones. It comes before the removal: if it raises, the row stays.
    if (!FCachedUpdates)
        WithActiveEntry(index, [&] { WriteRow(ukDelete); });
    if (FState == dsEdit) {
        FEditRow.clear();
        FModified = false;
    }
    RowEntry &e = FRows[size_t(index)];
    // A cached deletion keeps the row with its status until the cache is settled. A row inserted
    // in the same cache is dropped outright, since it was never written.
    if (FCachedUpdates && e.Status != usInserted) {
        e.Status = usDeleted;
    } else {
        FRows.erase(FRows.begin() + index);
        for (int &v : FView)
            if (v > index)
                --v;
    }
    FView.erase(FView.begin() + FCur);
    SetState(dsBrowse);
    // The cursor keeps its position and so stands on the row that followed, or on the new last one
    // after the last was deleted.
    Resync();
    if (!FView.empty())
        FEof = false;
    DataEvent(deDataSetChange);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeRefresh);
    const int pos = FCur;
    // The rows read again keep the bookmarks of the rows that stood in their places.
    std::vector<uint32_t> ids;
    ids.reserve(FRows.size());
    for (const RowEntry &e : FRows)
        ids.push_back(e.Id);
    InternalRefresh();
    // The ids follow position, not content: if a row was added at the front meanwhile, an old
    // bookmark leads to whatever now stands in that place.
    for (size_t i = 0; i < FRows.size() && i < ids.size(); ++i)
        FRows[i].Id = ids[i];
    RebuildView();
    // The position is kept by number and pulled in by Resync when there are fewer rows than
    // before.
    FCur = pos;
    Resync();
    FBof = FCur <= 0;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
    Fire(AfterRefresh);
}

// ---- searching

int TDataSet::FindRow(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    // Searches the visible rows from the top and returns the view position or -1, without moving
    // the cursor or firing scroll events.
    CheckActive();
    const QStringList names = SplitNames(keyFields);
    if (names.isEmpty())
        DatabaseError(QStringLiteral("No key fields given"));
    std::vector<TField *> fields;
    for (const QString &n : names)
        fields.push_back(FieldByName(n));
    QVariantList values;
    // A single key may come bare or as a list of one; several keys must come as a list of the same
    // length.
    if (names.size() == 1)
        values.append(keyValues.typeId() == QMetaType::QVariantList &&
                              keyValues.toList().size() == 1
                          ? keyValues.toList().first()
                          : keyValues);
    else
        values = keyValues.toList();
    if (values.size() != int(fields.size()))
        DatabaseError(QStringLiteral("Number of key values does not match the key fields"));
    const bool ci = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    for (size_t pos = 0; pos < FView.size(); ++pos) {
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const QVariant v = ValueAtView(int(pos), fields[k]);
            const QVariant &key = values[int(k)];
            // Null matches only Null, so searching for Null finds the first row without a value.
            if (key.isNull() || v.isNull()) {
                match = key.isNull() && v.isNull();
            } else if (IsTextType(fields[k]->FDataType)) {
                const QString s = v.toString();
                const QString t = key.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // A partial key matches the start of the text: "Sa" finds "Santos". The options
                // have no effect on numbers and dates.
                match = partial ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
            } else {
                QVariant kv = key;
                double d = 0;
                if (kv.typeId() == QMetaType::QString && TryStrToFloat(kv.toString(), d))
                    kv = d; // a number written as text, in the workstation's format
                match = CompareValues(v, kv, ci) == 0;
            }
        }
        if (match)
            return int(pos);
    }
    return -1;
}

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    const int pos = FindRow(keyFields, keyValues, options);
    // Without a match the cursor stays and AfterScroll does not fire, although BeforeScroll
    // already has.
    if (pos < 0)
        return false;
    FCur = pos;
    FBof = FEof = false;
    DataEvent(deDataSetScroll);
    Fire(AfterScroll);
    return true;
}

QVariant TDataSet::Lookup(const QString &keyFields, const QVariant &keyValues,
                          const QString &resultFields)
{
    // Uses the search alone and so disturbs neither the cursor nor an edit in progress. One result
    // field gives its value, several give a list, and no match gives Null.
    const int pos = FindRow(keyFields, keyValues, 0);
    if (pos < 0)
        return QVariant();
    const QStringList names = SplitNames(resultFields);
    if (names.size() == 1)
        return ValueAtView(pos, FieldByName(names[0]));
    QVariantList out;
    for (const QString &n : names)
        out.append(ValueAtView(pos, FieldByName(n)));
    return out;
}

// ---- bookmarks

TBookmark TDataSet::GetBookmark() const
{
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return TBookmark();
    const uint32_t id = FRows[size_t(FView[size_t(FCur)])].Id;
    // The bookmark is the row's id and not its position, so it still finds the row after a sort or
    // a change of filter.
    return TBookmark(reinterpret_cast<const char *>(&id), sizeof id);
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    if (bookmark.size() != sizeof(uint32_t) || !Active())
        return false;
    uint32_t id;
    // Copied out rather than read through a cast pointer, since the bytes of a bookmark need not
    // be aligned for an integer.
    std::memcpy(&id, bookmark.constData(), sizeof id);
    // A row hidden by the filter makes the bookmark invalid for the time being; it holds again
    // once the row is visible.
    return ViewPosOfId(id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    if (bookmark.isEmpty()) // the bookmark of no row (taken on an empty data set): no move
        return;
    CheckBrowseMode();
    int pos = -1;
    if (bookmark.size() == sizeof(uint32_t)) {
        uint32_t id;
        std::memcpy(&id, bookmark.constData(), sizeof id);
        pos = ViewPosOfId(id);
    }
    if (pos < 0)
        DatabaseError(QStringLiteral("Record not found"));
    DoScrollEvents([&] {
        FCur = pos;
        FBof = FEof = false;
    });
}

// ---- controls and events

void TDataSet::DisableControls()
{
    // Calls nest, and each needs its own EnableControls. The state is noted on the first call
    // only, to be compared when the last one ends.
    if (FDisableCount++ == 0) {
        FDisableState = FState;
        FEnableEvent = false;
    }
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    // The state event goes first, since a link has to be active before it takes a data change.
    if (FState != FDisableState)
        DataEvent(deUpdateState);
    // One event stands in for those held back, however many there were.
    if (FState != dsInactive && (FEnableEvent || FState == FDisableState))
        DataEvent(deDataSetChange);
    FEnableEvent = false;
}

void TDataSet::DataEvent(TDataEvent event, TField *field)
{
    // Done even while the controls are disabled, because code looping over the rows still reads
    // calculated fields.
    if (event == deDataSetChange || event == deDataSetScroll || event == deRecordChange)
        CalculateFields();
    if (FDisableCount > 0) {
        // The event itself is dropped and merely its occurrence noted, so text in controls is not
        // collected by UpdateRecord during this time either.
        FEnableEvent = true;
        return;
    }
    for (TDataSource *s : std::vector<TDataSource *>(FDataSources))
        s->DataEvent(event, field);
}

void TDataSet::AddDataSource(TDataSource *source)
{
    FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource *source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source),
                       FDataSources.end());
}

// ---- cached updates

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (FState == dsInsert)
        return usInserted;
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return usUnmodified;
    return FRows[size_t(FView[size_t(FCur)])].Status;
}

bool TDataSet::UpdatesPending() const
{
    // Looks through FRows and not the view, so hidden rows and cached deletions count as pending
    // too.
    for (const RowEntry &e : FRows)
        if (e.Status != usUnmodified)
            return true;
    return false;
}

// Takes the cached changes as settled: deleted rows go for good and the current values become the
// old ones. The cursor is found again by id, because positions may shift. Sends no data event
// itself.
void TDataSet::CommitCache()
{
    const uint32_t id =
        FCur >= 0 && size_t(FCur) < FView.size() ? FRows[size_t(FView[size_t(FCur)])].Id : 0;
    FRows.erase(std::remove_if(FRows.begin(), FRows.end(),
                               [](const RowEntry &e) { return e.Status == usDeleted; }),
                FRows.end());
    for (RowEntry &e : FRows) {
        e.Old = e.Cur;
        e.Status = usUnmodified;
    }
    RebuildView();
    const int pos = id ? ViewPosOfId(id) : -1;
    FCur = pos >= 0 ? pos : FCur;
    Resync();
}

// Throws the cached changes away: inserted rows vanish, while changed and deleted ones get their
// old values back and become visible again if the filter allows.
void TDataSet::CancelCache()
{
    if (FState == dsEdit || FState == dsInsert)
        Cancel();
    const int pos = FCur;
    FRows.erase(std::remove_if(FRows.begin(), FRows.end(),
                               [](const RowEntry &e) { return e.Status == usInserted; }),
                FRows.end());
    for (RowEntry &e : FRows) {
        if (e.Status == usModified || e.Status == usDeleted) // a deleted row may have been edited
            e.Cur = e.Old;
        e.Status = usUnmodified;
    }
    RebuildView();
    FCur = pos;
    Resync();
    FBof = FCur <= 0;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
}

// Undoes the cached changes of the current row alone. A deleted row cannot be reached this way, as
// it is not in the view.
void TDataSet::RevertCurrent()
{
    if (FState == dsEdit || FState == dsInsert)
        Cancel();
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return;
    const int index = FView[size_t(FCur)];
    RowEntry &e = FRows[size_t(index)];
    if (e.Status == usInserted) {
        FRows.erase(FRows.begin() + index);
        for (int &v : FView)
            if (v > index)
                --v;
        FView.erase(FView.begin() + FCur);
    } else if (e.Status == usModified) {
        e.Cur = e.Old;
        e.Status = usUnmodified;
    }
    Resync();
    DataEvent(deDataSetChange);
}

// ---- TDataSource --------------------------------------------------------------------------

TDataSource::TDataSource(TComponent *owner) : TComponent(owner) {}

// The links can outlive the source, so they are cut loose and marked inactive directly, without
// calling their change methods.
TDataSource::~TDataSource()
{
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    for (TDataLink *l : FLinks) {
        l->FDataSource = nullptr;
        l->FActive = l->FEditing = false;
    }
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = dataSet;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        // Asks to be told when the data set is destroyed, so that Notification can drop the
        // pointer.
        FreeNotification(FDataSet);
    }
    NotifyState();
}

void TDataSource::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataSet) {
        FDataSet = nullptr;
        NotifyState();
    }
}

// To the links a disabled source looks just like one with a closed data set.
void TDataSource::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    NotifyState();
}

// Starts an edit on behalf of a control, only from browse state and only when automatic editing is
// on.
void TDataSource::Edit()
{
    if (FAutoEdit && FDataSet && FDataSet->FState == dsBrowse)
        FDataSet->Edit();
}

// FState holds the last state passed on. Comparing with it means links and handlers hear of real
// changes only.
void TDataSource::NotifyState()
{
    const TDataSetState state = FEnabled && FDataSet ? FDataSet->FState : dsInactive;
    if (state == FState)
        return;
    const TDataSetState prior = FState;
    FState = state;
    for (TDataLink *l : std::vector<TDataLink *>(FLinks))
        l->DataEvent(deUpdateState, nullptr);
    if (OnStateChange)
        OnStateChange(this);
    // After an open or enable there is a first record to show, so OnDataChange fires without a
    // separate data event.
    if (prior == dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, TField *field)
{
    if (event == deUpdateState) {
        NotifyState();
        return;
    }
    if (FState == dsInactive)
        return;
    for (TDataLink *l : std::vector<TDataLink *>(FLinks))
        l->DataEvent(event, field);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        // The handler gets a field when that one alone changed; null means that any part of the
        // record may be different.
        if (OnDataChange)
            OnDataChange(this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::AddLink(TDataLink *link)
{
    FLinks.push_back(link);
}

void TDataSource::RemoveLink(TDataLink *link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
}

// ---- TDataLink ----------------------------------------------------------------------------

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = source;
    if (FDataSource)
        FDataSource->AddLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    UpdateState();
}

// The answer is ready when the call returns: the data set's state event comes back through the
// source to UpdateState, which sets FEditing. Read-only links and sources that do not edit
// automatically give false.
bool TDataLink::Edit()
{
    if (FDataSource && !FReadOnly)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While the control writes its text, the field events it causes come back to this link. The
    // flag makes DataEvent ignore them, so the control is not reloaded in the middle of its own
    // write.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        // Reset on failure too, or the link would ignore field changes from then on.
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

// Works out both flags anew and reports just what changed. Each flag is set before its method is
// called, so that method already sees the new value.
void TDataLink::UpdateState()
{
    const bool active = FDataSource && FDataSource->FState != dsInactive;
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    const bool editing =
        active && !FReadOnly && (FDataSource->FState == dsEdit || FDataSource->FState == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField *field)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    // An inactive link reacts to state events alone, so the methods below can count on an open
    // data set.
    if (!FActive)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(field);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(0);
        break;
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(field);
        break;
    default:
        break;
    }
}
