/*
 * Opening reads no rows: it only matches field definitions with fields, and the order of the rows
 * comes from FIndexFieldNames, which SortFields splits into names for the base class.
 */
#include "platform/db/DBClient.h"

TClientDataSet::TClientDataSet(TComponent *owner) : TDataSet(owner) {}

void TClientDataSet::CreateDataSet()
{
    CheckInactive();
    Open();
}

// The rows live only in memory: opening starts empty, with the defined fields. Fields made in
// code without a definition get one of their own.
void TClientDataSet::InternalOpen()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Fields(i);
        // The name test keeps a second opening from defining the same field twice.
        if (f->FieldKind() == fkData && FieldDefs().IndexOf(f->FieldName()) < 0)
            FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
    if (FieldDefs().Count() == 0 && FieldCount() == 0)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    BindFields();
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    Cancel();
    ClearRows();
    DataEvent(deDataSetChange);
}

void TClientDataSet::SetIndexFieldNames(const QString &names)
{
    FIndexFieldNames = names;
    if (!Active())
        return;
    CheckBrowseMode();
    // Taken before RebuildView, which may move the current row.
    const TBookmark bm = GetBookmark();
    RebuildView();
    if (BookmarkValid(bm))
        GotoBookmark(bm);
    else
        First();
}

QStringList TClientDataSet::SortFields() const
{
    QStringList out;
    // "NAME; ;CITY" gives NAME and CITY: SkipEmptyParts drops empty parts, the trimmed test those
    // of blanks alone.
    for (const QString &n : FIndexFieldNames.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out.append(n.trimmed());
    return out;
}
