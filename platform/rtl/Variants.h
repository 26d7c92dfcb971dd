// Variants are QVariant: Null (a database NULL, or "no value" from a search dialog) and
// Unassigned, the tests for them, and the conversion to text the module shows.
#pragma once

#include <QString>
#include <QVariant>

using Variant = QVariant;

// A null value: valid, but holding no data.
QVariant Null();
// The empty variant (QVariant()).
QVariant Unassigned();
// True for Null() and for every null QVariant, the empty one included: a routine that answers
// QVariant() for "nothing" is taken as answering null.
bool VarIsNull(const QVariant &value);
// True only for the empty variant (QVariant()).
bool VarIsEmpty(const QVariant &value);
bool VarIsStr(const QVariant &value);
// Integers and floating-point values (not booleans).
bool VarIsNumeric(const QVariant &value);
// "" for null; numbers with the settings' decimal separator ("1234,5"); booleans as
// "True"/"False"; anything else by QVariant's own conversion.
QString VarToStr(const QVariant &value);
QString VarToStrDef(const QVariant &value, const QString &defaultValue);
