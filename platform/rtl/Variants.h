// Variants are QVariant: Null (a database NULL, or "no value" from a search dialog) and
// Unassigned, the tests for them, and the conversion to text the module shows.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <QVariant>

using Variant = QVariant;

// A null value: valid, but holding no data.
ORLEX_PLATFORM_API QVariant Null();
// The empty variant (QVariant()).
ORLEX_PLATFORM_API QVariant Unassigned();
// True for Null() and for every null QVariant, the empty one included: a routine that answers
// QVariant() for "nothing" is taken as answering null.
ORLEX_PLATFORM_API bool VarIsNull(const QVariant &value);
// True only for the empty variant (QVariant()).
ORLEX_PLATFORM_API bool VarIsEmpty(const QVariant &value);
ORLEX_PLATFORM_API bool VarIsStr(const QVariant &value);
// Integers and floating-point values (not booleans).
ORLEX_PLATFORM_API bool VarIsNumeric(const QVariant &value);
// "" for null; numbers with the settings' decimal separator ("1234,5"); booleans as
// "True"/"False"; anything else by QVariant's own conversion.
ORLEX_PLATFORM_API QString VarToStr(const QVariant &value);
ORLEX_PLATFORM_API QString VarToStrDef(const QVariant &value, const QString &defaultValue);
