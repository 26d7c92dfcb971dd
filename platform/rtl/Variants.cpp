/*
 * Builds the two empty states of a QVariant, tests which kind of value one holds and turns values
 * into text.
 */
#include "platform/rtl/Variants.h"

#include "platform/rtl/SysUtils.h"

QVariant Null()
{
    // Holding nullptr gives the variant a type, so it is valid yet null; VarIsEmpty tells it from
    // QVariant() by that.
    return QVariant::fromValue(nullptr);
}

QVariant Unassigned()
{
    return QVariant();
}

bool VarIsNull(const QVariant &value)
{
    return value.isNull();
}

bool VarIsEmpty(const QVariant &value)
{
    return !value.isValid();
}

bool VarIsStr(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QChar || id == QMetaType::QByteArray;
}

bool VarIsNumeric(const QVariant &value)
{
    // The stored type decides, not the content: the string "12" is not numeric.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString VarToStr(const QVariant &value)
{
    return VarToStrDef(value, QString());
}

QString VarToStrDef(const QVariant &value, const QString &defaultValue)
{
    // Null is tested before the type, or a null Double would be formatted as a number and the
    // default lost.
    if (VarIsNull(value))
        return defaultValue;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}
