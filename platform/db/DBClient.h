// TClientDataSet: an in-memory data set described by FieldDefs, for the work lists that
// screens fill and show without any table behind them; optionally kept ordered by fields.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/Export.h"

class ORLEX_PLATFORM_API TClientDataSet : public TDataSet {
    ORLEX_CLASS(TClientDataSet)
public:
    explicit TClientDataSet(TComponent *owner = nullptr);

    // Opens empty with the fields of FieldDefs (and the fields made in code).
    void CreateDataSet();
    // Removes every row; the data set stays open.
    void EmptyDataSet();

    // Field names separated by ";": rows are kept in ascending order of them.
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString &names);

protected:
    void InternalOpen() override;
    void InternalRefresh() override {}
    QStringList SortFields() const override;

private:
    QString FIndexFieldNames;
};
