// The types shared by the data-set protocol's classes: field, state, event and update kinds,
// the event signatures, and the conversions between TDateTime and the QVariant that a field
// or parameter carries.
#pragma once

#include "platform/db/RowBuffer.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Export.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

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
    deFocusControl,
    deRowsRead // more rows of a data set reading on demand, after those shown
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int; // loCaseInsensitive | loPartialKey

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// How a field takes part in the statements a live result writes: pfInUpdate puts it in the
// INSERT and the SET of an UPDATE, pfInWhere among the old values that find the row, pfInKey
// marks it a key; pfHidden keeps it out of both. New fields have pfInUpdate and pfInWhere.
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;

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
ORLEX_PLATFORM_API QVariant DateTimeToVariant(TDateTime value);
ORLEX_PLATFORM_API bool VariantIsDateTime(const QVariant &value);
// Accepts QDateTime, QDate and numbers (days); throws EConvertError for anything else.
ORLEX_PLATFORM_API TDateTime VariantToDateTime(const QVariant &value);
ORLEX_PLATFORM_API SlotKind StorageOf(TFieldType type);

inline bool IsDateType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}
inline bool IsIntType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
inline bool IsFloatType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}
// The number fields: whole numbers and floating, currency and BCD numbers.
inline bool IsNumericType(TFieldType t)
{
    return IsIntType(t) || IsFloatType(t);
}
inline bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo;
}

// Numeric comparison of two variants (dates as days), else text (case as asked); Null sorts
// first.
ORLEX_PLATFORM_API int CompareValues(const QVariant &a, const QVariant &b, bool caseInsensitive);

[[noreturn]] ORLEX_PLATFORM_API void DatabaseError(const QString &message);
} // namespace orlex::db
