/*
 * Stores the bind values of a statement and converts them when read. A parameter is one variant
 * beside a data type and a bound flag. The typed setters fix the type first and then go through
 * SetValue, which marks the parameter bound and derives a type just when none is set. TParams owns
 * its parameters and matches them by name in any case.
 */
#include "platform/db/Params.h"

#include "platform/db/Fields.h"

using orlex::db::DatabaseError;

// ---- TParam / TParams ---------------------------------------------------------------------

QString TParam::AsString() const
{
    if (FValue.isNull())
        return QString();
    // Dates and doubles go through the platform's own formatting, as QVariant::toString would
    // write them in its own way.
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
    // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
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

void TParam::SetValue(const QVariant &value)
{
    FValue = value.isValid() ? value : QVariant();
    FBound = true;
    // A type already set wins: SetAsCurrency passes a double, which must not turn ftCurrency into
    // ftFloat. Null tells nothing about a type, so the type stays open for a later value.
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
    // Empty text binds as Null, while the type is still ftString.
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
    // Drops the time of day: 45000.75 is stored as 45000.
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

// The data type survives, so a Null is still bound with the type set before.
void TParam::Clear()
{
    FValue = QVariant();
    FBound = true;
}

void TParam::AssignField(const TField *field)
{
    AssignFieldValue(field, field->AsVariant());
}

// Replaces the type even when one was set, unlike SetValue. The value comes separately, so a value
// other than the field's current one can be bound under the field's type.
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

// Names are not checked for duplicates; FindParam returns the first match. The pointer stays valid
// while the list grows, because the vector holds owning pointers, but not after Clear or Assign.
TParam *TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    FItems.push_back(std::make_unique<TParam>(name, type, paramType));
    return FItems.back().get();
}

void TParams::AssignValues(const TParams &other)
{
    for (const auto &p : FItems)
        if (const TParam *o = other.FindParam(p->Name())) {
            // Assign copies name and direction too. The name keeps its own spelling, as the match
            // ignores case, and a known direction is not overwritten by ptUnknown.
            const TParamType keep = p->ParamType();
            const QString name = p->Name();
            p->Assign(*o);
            p->SetName(name);
            if (keep != ptUnknown && o->ParamType() == ptUnknown)
                p->SetParamType(keep);
        }
}

// Makes new parameters, so pointers to the former ones in this list become invalid.
void TParams::Assign(const TParams &other)
{
    FItems.clear();
    for (const auto &p : other.FItems) {
        FItems.push_back(std::make_unique<TParam>());
        FItems.back()->Assign(*p);
    }
}
