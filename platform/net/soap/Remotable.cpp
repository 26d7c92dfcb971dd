/*
 * Describes wire types through descriptor tables and carries single values between typed contracts
 * and code that works by field index. The lookup helpers walk a type's base chain, so one index
 * numbers inherited and own fields together. A TSoapValue holds its payload in the member its Kind
 * selects, and FreeValue releases the objects in an owning one. The date-time and decimal classes
 * keep checked text as their state and convert to numbers only on request.
 */
#include "platform/net/soap/Remotable.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

namespace orlex::soap {

const TTypeInfo TypeString{TTypeKind::String, "string", "string"};
const TTypeInfo TypeInt{TTypeKind::Int, "int", "int"};
const TTypeInfo TypeShort{TTypeKind::Short, "short", "short"};
const TTypeInfo TypeUnsignedByte{TTypeKind::UnsignedByte, "unsignedByte", "unsignedByte"};
const TTypeInfo TypeLong{TTypeKind::Long, "long", "long"};
const TTypeInfo TypeDouble{TTypeKind::Double, "double", "double"};
const TTypeInfo TypeBoolean{TTypeKind::Boolean, "boolean", "boolean"};
const TTypeInfo TypeDateTime{TTypeKind::DateTime, "TXSDateTime", "dateTime"};
const TTypeInfo TypeDecimal{TTypeKind::Decimal, "TXSDecimal", "decimal"};
const TTypeInfo TypeAnyType{TTypeKind::AnyType, "Variant", "anyType"};
// Shares the schema name "anyType" with TypeAnyType, so only Kind tells a whole XML element from a
// variant.
const TTypeInfo TypeDocument{TTypeKind::Document, "TXmlDocument", "anyType"};
const TTypeInfo TypeBase64Binary{TTypeKind::Bytes, "TByteDynArray", "base64Binary"};

// Recurses to the root class first, so inherited fields come before own ones. The pointers refer
// into the descriptors' own tables, which must outlive the list.
QList<const TFieldInfo *> AllFields(const TTypeInfo &type)
{
    QList<const TFieldInfo *> fields;
    if (type.Base)
        fields = AllFields(*type.Base);
    for (int i = 0; i < type.FieldCount; ++i)
        fields.append(&type.Fields[i]);
    return fields;
}

const TTypeInfo *DeclaringClass(const TTypeInfo &type, int index)
{
    // Indexes below the inherited count belong to an ancestor. With three inherited fields, index
    // 1 recurses into the base, while index 3 is this type's first own field.
    const int inherited = type.Base ? int(AllFields(*type.Base).size()) : 0;
    if (index < inherited)
        return DeclaringClass(*type.Base, index);
    return &type;
}

// Compares descriptors by address, not by name, so each type needs a single descriptor object. A
// type counts as inheriting from itself, and a null type gives false.
bool InheritsFrom(const TTypeInfo *type, const TTypeInfo *base)
{
    for (; type; type = type->Base) {
        if (type == base)
            return true;
    }
    return false;
}

bool IsObjectKind(TTypeKind kind)
{
    return kind == TTypeKind::Class || kind == TTypeKind::DateTime || kind == TTypeKind::Decimal;
}

// Ignores case and returns the first match in table order, so names differing only in case reach
// the earlier entry. The result points into the interface's table.
const TMethodMeta *FindMethod(const TIntfInfo &intf, const QString &name)
{
    for (int i = 0; i < intf.MethodCount; ++i) {
        if (name.compare(QLatin1String(intf.Methods[i].Name), Qt::CaseInsensitive) == 0)
            return &intf.Methods[i];
    }
    return nullptr;
}

TSoapValue TSoapValue::FromText(const QString &text)
{
    TSoapValue v;
    v.Kind = TKind::Text;
    v.Text = text;
    return v;
}

TSoapValue TSoapValue::FromInteger(qint64 value)
{
    TSoapValue v;
    v.Kind = TKind::Integer;
    v.Integer = value;
    return v;
}

TSoapValue TSoapValue::FromFloat(double value)
{
    TSoapValue v;
    v.Kind = TKind::Float;
    v.Float = value;
    return v;
}

TSoapValue TSoapValue::FromBoolean(bool value)
{
    TSoapValue v;
    v.Kind = TKind::Boolean;
    v.Boolean = value;
    return v;
}

TSoapValue TSoapValue::FromEnum(int ordinal)
{
    TSoapValue v;
    v.Kind = TKind::Enum;
    v.Ordinal = ordinal;
    return v;
}

TSoapValue TSoapValue::FromVariant(const QVariant &value)
{
    TSoapValue v;
    v.Kind = TKind::Variant;
    v.Variant = value;
    return v;
}

TSoapValue TSoapValue::FromObject(TRemotable *object)
{
    TSoapValue v;
    v.Kind = TKind::Object;
    // Only the pointer is stored. Copies of the value share the object, so no more than one of
    // them may be passed to FreeValue.
    v.Object = object;
    return v;
}

TSoapValue TSoapValue::FromDocument(std::shared_ptr<const TXmlNode> document)
{
    TSoapValue v;
    v.Kind = TKind::Document;
    v.Document = std::move(document);
    return v;
}

TSoapValue TSoapValue::FromBytes(const QByteArray &bytes)
{
    TSoapValue v;
    v.Kind = TKind::Bytes;
    v.Bytes = bytes;
    return v;
}

TSoapValue TSoapValue::FromList(QList<TSoapValue> items)
{
    TSoapValue v;
    v.Kind = TKind::List;
    v.Items = std::move(items);
    return v;
}

// Recurses through list items, so nested objects go too. Call it only on an owning value: a
// borrowed one would lose objects its contract still uses. Text, numbers and the variant stay as
// they were; Kind marks the value empty.
void FreeValue(TSoapValue &value)
{
    delete value.Object;
    value.Object = nullptr;
    for (TSoapValue &item : value.Items)
        FreeValue(item);
    value.Items.clear();
    value.Document.reset();
    value.Bytes.clear();
    value.Kind = TSoapValue::TKind::Empty;
}

} // namespace orlex::soap

using namespace orlex::soap;

IInvokable::~IInvokable() = default;

TRemotable::~TRemotable() = default;

TSoapValue TRemotable::GetFieldValue(int index) const
{
    return {};
}

void TRemotable::SetFieldValue(int index, TSoapValue &&value)
{
    // The base class has no field to store into, but the caller has already handed over ownership,
    // so the objects are destroyed here rather than leaked.
    FreeValue(value);
}

void TRemotable::AppendFieldItems(int index, TSoapValue &&items)
{
    FreeValue(items);
}

bool TRemotable::IsFieldStored(int index) const
{
    return true;
}

const TTypeInfo &TXSDateTime::ClassTypeInfo() const
{
    return TypeDateTime;
}

namespace {

const QRegularExpression &DateTimePattern()
{
    // Groups 1 to 6 are year to second, 7 is the fraction with its dot, 8 the offset. The last two
    // are optional.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(-?\d{4,})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2})?$)"));
    return pattern;
}

} // namespace

void TXSDateTime::XSToNative(const QString &text)
{
    const QString trimmed = text.trimmed();
    const auto match = DateTimePattern().match(trimmed);
    TDateTime check = 0;
    // The pattern checks only the shape; the encoders reject impossible values such as month 13.
    // FText is assigned after every check, so a refused text leaves the previous value in place.
    if (!match.hasMatch() ||
        !TryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(),
                       match.captured(3).toInt(), check) ||
        !TryEncodeTime(match.captured(4).toInt(), match.captured(5).toInt(),
                       match.captured(6).toInt(), 0, check))
        throw EConvertError(
            QStringLiteral("'%1' não é uma data e hora xsd:dateTime válida").arg(text));
    FText = trimmed;
}

double TXSDateTime::AsDateTime() const
{
    const auto match = DateTimePattern().match(FText);
    const QString fraction = match.captured(7);
    // The fraction keeps its dot, so ".25" parses as 0.25 and 250.5 truncates to 250 milliseconds.
    const int msec = fraction.isEmpty() ? 0 : int(fraction.toDouble() * 1000 + 0.5) % 1000;
    const TDateTime date =
        EncodeDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const TDateTime time = EncodeTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                      match.captured(6).toInt(), msec);
    // In a TDateTime before 1899-12-30 the time part counts away from zero: 06:00 on 1899-12-29 is
    // -1 - 0.25 = -1.25, not -0.75.
    return date >= 0 ? date + time : date - time;
}

// Replaces the whole text, so an offset received earlier is gone and none is written.
void TXSDateTime::SetAsDateTime(double value)
{
    int year, month, day, hour, min, sec, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
    FText = QStringLiteral("%1-%2-%3T%4:%5:%6")
                .arg(year, 4, 10, QLatin1Char('0'))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(hour, 2, 10, QLatin1Char('0'))
                .arg(min, 2, 10, QLatin1Char('0'))
                .arg(sec, 2, 10, QLatin1Char('0'));
    // Zero padding keeps the place value: 50 milliseconds become ".050", not ".50".
    if (msec)
        FText += QStringLiteral(".%1").arg(msec, 3, 10, QLatin1Char('0'));
}

const TTypeInfo &TXSDecimal::ClassTypeInfo() const
{
    return TypeDecimal;
}

void TXSDecimal::SetDecimalString(const QString &text)
{
    // Accepts "5.", ".5" and "+1", but needs at least one digit and refuses exponents. The text is
    // kept as written apart from outer blanks, so "+01.50" stays so.
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        throw EConvertError(QStringLiteral("'%1' não é um número xsd:decimal válido").arg(text));
    FText = trimmed;
}

// A double can round long decimals; use DecimalString where every digit counts.
double TXSDecimal::AsDouble() const
{
    return FText.toDouble();
}
