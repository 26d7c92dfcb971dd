/*
 * Converts between TDateTime day counts and the QVariants that carry dates, maps field types to
 * the storage kinds of a row, and orders variants. Both date conversions count from 30 December
 * 1899 in UTC, so they must stay in step. The comparison turns dates into day counts first, which
 * lets a date be compared with a plain number.
 */
#include "platform/db/DBTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace orlex::db {

void DatabaseError(const QString &message)
{
    throw EDatabaseError(message);
}

QVariant DateTimeToVariant(TDateTime value)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double days = std::floor(value);
    double frac = std::fabs(value - days);
    // Below zero the fraction still counts forward from midnight of the whole day: -1.25 is day -1
    // plus 0.25, which gives 29 December 1899, 06:00.
    if (value < 0)
        frac = std::fabs(value) - std::floor(std::fabs(value));
    const qint64 ms = qint64(std::llround(frac * 86400000.0));
    const qint64 wholeDays = value < 0 ? -qint64(std::floor(std::fabs(value))) : qint64(days);
    return QVariant(base.addDays(wholeDays).addMSecs(ms));
}

bool VariantIsDateTime(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

TDateTime VariantToDateTime(const QVariant &value)
{
    const QDate base(1899, 12, 30);
    if (value.typeId() == QMetaType::QDate)
        return double(base.daysTo(value.toDate()));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime().toUTC();
        const qint64 days = base.daysTo(dt.date());
        const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
        // Mirrors DateTimeToVariant: 29 December 1899, 06:00 is day -1 with fraction 0.25, so -1 -
        // 0.25 gives -1.25.
        return days >= 0 ? double(days) + frac : double(days) - frac;
    }
    if (value.typeId() == QMetaType::QString)
        return StrToDateTime(value.toString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Could not convert variant to a date"));
    return d;
}

SlotKind StorageOf(TFieldType type)
{
    if (IsIntType(type) || type == ftBoolean)
        return SlotKind::Int;
    if (IsFloatType(type) || IsDateType(type))
        return SlotKind::Float;
    if (type == ftBlob || type == ftGraphic || type == ftBytes)
        return SlotKind::Bytes;
    // Types not named above, ftMemo and ftUnknown among them, are stored as text.
    return SlotKind::Text;
}

int CompareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    // Two nulls give 0, a null against a value gives -1 and the reverse gives 1.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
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
    // One side that is not numeric sends both to the text comparison, where "9" sorts after "10".
    if (numeric(a) && numeric(b)) {
        const double x = VariantIsDateTime(a) ? VariantToDateTime(a) : a.toDouble();
        const double y = VariantIsDateTime(b) ? VariantToDateTime(b) : b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace orlex::db
