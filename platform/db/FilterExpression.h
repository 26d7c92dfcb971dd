// The filter expression of a data set: comparisons of fields and constants with AND, OR, NOT,
// parentheses and IS [NOT] NULL, parsed once when the filter is set and evaluated on the
// active row.
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <QVariant>
#include <memory>

struct ORLEX_PLATFORM_API TFilterExpression {
    enum Kind { And, Or, Not, Compare, IsNull };
    struct Operand {
        QString Field; // empty for a constant
        QVariant Value;
    };
    Kind kind = Compare;
    std::unique_ptr<TFilterExpression> A, B;
    Operand L, R;
    QString Op;     // of a comparison; "NOT" for IS NOT NULL
    int Levels = 1; // of the tree below, itself included (the parser caps it)

    bool Eval(const TDataSet *ds) const;
    // Raises "Field 'X' not found" for a field the data set does not have.
    void CheckFields(const TDataSet *ds) const;
};

namespace orlex::db {
// Raises EDatabaseError "Invalid filter expression: <text>" for a malformed one.
ORLEX_PLATFORM_API std::unique_ptr<TFilterExpression> ParseFilterExpression(const QString &text);
} // namespace orlex::db
