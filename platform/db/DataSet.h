// TDataSet, the base of every data set: open and close, navigation, editing with its events,
// searching, bookmarks, filters, calculated and lookup fields, cached updates; rows live in
// compact buffers (see RowBuffer.h).
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Export.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The base of every data set. A subclass supplies the rows (InternalOpen) and, for a data
// set that writes to a database, the writing of a posted or deleted row (WriteRow).
class ORLEX_PLATFORM_API TDataSet : public TComponent {
    ORLEX_CLASS(TDataSet)
public:
    explicit TDataSet(TComponent *owner = nullptr);
    ~TDataSet() override;

    // Open and close.
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active);
    // dsCalcFields while OnCalcFields runs, dsFilter while OnFilterRecord runs.
    TDataSetState State() const;

    // Fields.
    int FieldCount() const { return int(FFields.size()); }
    TField *Fields(int index) const { return FFields.at(size_t(index)); }
    TField *FindField(const QString &name) const;
    TField *FieldByName(const QString &name) const; // raises "Field 'X' not found"
    TFieldDefs &FieldDefs() { return FFieldDefs; }
    const TFieldDefs &FieldDefs() const { return FFieldDefs; }
    QStringList FieldNames() const;

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const;
    // Every row: a data set reading on demand reads the rest of its rows first.
    int RecordCount() const;
    // Reading on demand (a query that asked for it, TQuery::SetReadOnDemand): the data set
    // opened with its first rows and reads the others as the cursor, a grid or the idle time
    // reaches them. ReadingRows tells whether rows remain to be read; Rows() is the number
    // shown so far (RecordCount of a data set that read every row); ReadMoreRows reads up to
    // count more (all with a negative count), after which the controls hear deRowsRead. Every
    // call that needs all the rows reads them first: RecordCount, Last, a move or RecNo past
    // the rows read, Locate and Lookup, bookmarks, filters and order, editing, SetFieldInRows,
    // the cached updates' apply, commit and cancel. A row that fails to be read closes the
    // data set and raises: it is never left with part of its rows.
    bool ReadingRows() const { return FMoreRows; }
    // The rows a move past the rows read reads at least, and those of each idle-time chunk.
    static constexpr int ReadOnDemandChunk = 2000;
    int Rows() const { return int(FView.size()); }
    void ReadMoreRows(int count) { ReadRows(count); }
    int RecNo() const; // 1-based; 0 when there is no current row
    void SetRecNo(int recNo);

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    // Asks the linked controls to write their pending edits into the fields.
    void UpdateRecord();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return !FReadOnly; }
    // A read-only data set refuses Edit, Insert, Append and Delete, and its data-aware
    // controls refuse what is typed; the controls hear the change at once.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    void Refresh();
    // A field of the row being edited given the value just read again from the database (a
    // screen that reads columns of its row again while the user edits it): the field takes it
    // as its value and as the value the row was read with (OldValue), so that a save writes it
    // and compares it as read, while the other fields keep what was typed. On a row being
    // inserted it only sets the value.
    void SetFieldAsRead(TField *field, const QVariant &value);
    // Gives a data field a new value in every row the data set shows (its filter applied; the
    // rows a filter hides keep theirs): valueOf gets a row's value (as AsVariant reads it) and
    // gives the new one, converted as SetAsVariant converts it; a row whose value comes back
    // with the same bytes is left as it is. The rows end as Edit, the field's SetAsVariant and
    // Post on each would leave them (values, update status, OldValue, the order of a sorted
    // data set; a row stays shown under a filter its new value fails until the filter is
    // applied again), but the cursor stays on its row, no scroll event is sent and the
    // controls hear one deDataSetChange. Under cached updates with no edit or post events
    // (BeforeEdit, AfterEdit, BeforePost, AfterPost, the field's OnValidate and OnChange)
    // the rows are changed at once, no event per row, and nothing changes when a required
    // field would be left empty. Otherwise each changed row is edited and posted in turn,
    // written and heard as a Post writes it and fires its events, and one that raises stops
    // there (the rows before it keep their new values). A valueOf that raises, or a value that
    // cannot be converted, changes nothing. A pending edit is posted first, as a move posts
    // it. Raises for a field that is no data field of this data set and, when a row would
    // change, for a read-only data set or field. Returns the number of rows changed.
    int SetFieldInRows(TField *field,
                       const std::function<QVariant(const QVariant &current)> &valueOf);

    // Searching: several fields as "A;B" with a QVariantList of values.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = 0);
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultFields);

    // Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);
    void FreeBookmark(TBookmark &bookmark) { bookmark.clear(); }
    bool BookmarkValid(const TBookmark &bookmark) const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark &bookmark) { GotoBookmark(bookmark); }

    // Filter (the Filter expression and OnFilterRecord decide; Filtered switches it). The
    // expression compares fields and constants ("(ATRASO >= 10) and (30 >= ATRASO)",
    // "NOME = 'Ana'", "DATA IS NULL") with =, <>, <, >, <=, >=, AND, OR, NOT and parentheses;
    // a malformed one raises when it is set.
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString &expression);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Cached updates and the status of the current row.
    TUpdateStatus UpdateStatus() const;
    bool UpdatesPending() const;
    // Whether a row of that status (usInserted, usModified, usDeleted) waits in the cache; the
    // row being edited or inserted counts by what it was before.
    bool UpdatesPending(TUpdateStatus status) const;

    // A value of another row without moving (for grids): recNo is 1-based; the current row
    // while it is edited gives the values being typed.
    QVariant RowValue(int recNo, const TField *field) const;
    QString RowDisplayText(int recNo, const TField *field) const;
    // RowValue(recNo, field).toDouble(), read without a QVariant for a number of the rows.
    double RowFloat(int recNo, const TField *field) const;

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

protected:
    // One row, in 16 bytes so that a large result costs little more than its rows: its
    // current bytes (in the arena for a fetched row, else in its edit record), its update
    // status and its bookmark. A row that was edited or inserted has an edit record holding
    // its current and original bytes; a fetched row that never was has none, its original
    // bytes being its current ones.
    struct RowEntry {
        const char *Data = nullptr;
        uint32_t Size : 29;
        uint32_t State : 2;  // TUpdateStatus
        uint32_t Edited : 1; // has an edit record
        uint32_t Id = 0;
        RowEntry() : Size(0), State(usUnmodified), Edited(0) {}
        TUpdateStatus Status() const { return TUpdateStatus(State); }
        orlex::db::RowView Cur() const { return {Data, Size}; }
    };
    struct EditRecord {
        QByteArray Cur;
        QByteArray Old; // as read (or as last written); empty for an inserted row
    };
    // The bytes of a row as it was read (empty for one inserted under cached updates).
    orlex::db::RowView OldOf(const RowEntry &e) const;
    // Gives a row new current or original bytes (the row gets an edit record).
    EditRecord &SetCur(RowEntry &e, const QByteArray &row);
    void SetOld(RowEntry &e, const QByteArray &row);
    // Removes the row at index (and its edit record).
    void EraseRow(size_t index);

    // Subclass hooks.
    virtual void InternalOpen() = 0; // define fields (BindFields) and add rows (AddRow)
    // Reads up to count more rows (every row left with a negative count) through
    // AddFetchedRow, for a data set whose InternalOpen left rows to read (SetMoreRows);
    // returns whether rows remain.
    virtual bool InternalFetch(int count)
    {
        (void)count;
        return false;
    }
    // Called by InternalOpen: rows remain that InternalFetch reads.
    void SetMoreRows(bool more) { FMoreRows = more; }
    // Reads every row left (nothing when every row was read).
    void ReadAllRows() const
    {
        if (FMoreRows)
            ReadRows(-1);
    }
    virtual void InternalClose() {}
    virtual void InternalRefresh(); // default: reopen through InternalOpen
    // Writes a posted (ukModify/ukInsert) or deleted row of a data set without cached
    // updates; the row is the active one while this runs. Raise to refuse.
    virtual void WriteRow(TUpdateKind kind) {}
    virtual void CheckActivate() {}

    // Makes the fields for FieldDefs (keeping fields made in code and matching them by name)
    // and the row layouts.
    void BindFields();
    void AddRow(QByteArray row);
    // Where the fetch loop writes its rows (then AddFetchedRow with the row written).
    orlex::db::RowArena &Arena() { return FArena; }
    // Adds a row whose bytes are in Arena().
    void AddFetchedRow(orlex::db::RowView row)
    {
        RowEntry e;
        e.Id = FNextId++;
        e.Data = row.Data;
        e.Size = row.Size;
        FRows.push_back(e);
    }
    const orlex::db::RowLayout &DataLayout() const { return FLayout; }
    // The data fields in slot order.
    const std::vector<TField *> &DataFields() const { return FDataFields; }

    // Cached updates.
    bool FCachedUpdates = false;
    bool FReadOnly = false;
    std::vector<RowEntry> FRows;
    std::unordered_map<uint32_t, EditRecord> FEdits; // by row Id
    orlex::db::RowArena FArena;                      // the bytes of the fetched rows
    // Runs fn with the entry as the active row (fields read its Cur, OldValue its Old).
    void WithActiveEntry(int rowIndex, const std::function<void()> &fn);
    void CommitCache();
    void CancelCache();
    void RevertCurrent();
    void DataEvent(TDataEvent event, TField *field = nullptr);
    void CheckActive() const;
    void CheckInactive() const;
    void Resync();
    void RebuildView();
    void SortView(const QStringList &fieldNames);
    virtual QStringList SortFields() const { return {}; }
    void ClearRows();

private:
    friend class TField;
    friend class TDataSource;

    void SetState(TDataSetState state);
    template <typename Move> void DoScrollEvents(Move &&move); // no std::function per move
    bool RowVisible(int rowIndex);
    orlex::db::RowView ActiveRow() const;
    // ActiveRow worked out from the state, the override and the cursor; keeps the current
    // row of a browsing data set for the next reads.
    orlex::db::RowView TakeActiveRow() const;
    // Makes the next read work out the active row again: called at every change of state,
    // override, view, rows or a row's bytes (a move of the cursor needs no call).
    void ForgetActiveRow() { FKeptAt = NoKeptRow; }
    orlex::db::RowView ActiveOld() const;
    QByteArray *CalcRow();
    void CalculateFields();
    void ComputeCalc(QByteArray &calcRow);
    int FindRow(const QString &keyFields, const QVariant &keyValues, TLocateOptions options);
    void FieldChanged(TField *field);
    void AddField(TField *field);
    void RemoveField(TField *field);
    void DestroyDefaultFields();
    void InsertOrAppend(bool append);
    void Fire(const TDataSetNotifyEvent &event)
    {
        if (event)
            event(this);
    }
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);
    int ViewPosOfId(uint32_t id) const;
    void RebuildViewOfNewRows();
    // The row index under the cursor; a cursor outside the rows shown raises EDatabaseError.
    int CurrentIndex() const;
    QVariant ValueAtView(int viewPos, const TField *field) const;

    TDataSetState FState = dsInactive;
    std::vector<TField *> FFields;
    std::vector<TField *> FDataFields;
    std::vector<TField *> FCalcFields;
    TFieldDefs FFieldDefs;
    orlex::db::RowLayout FLayout, FCalcLayout;
    std::vector<int> FView; // visible rows in order: indexes into FRows
    int FCur = -1;          // position in FView
    bool FBof = true, FEof = true;
    bool FModified = false, FFiltered = false;
    QByteArray FEditRow; // the row being edited or inserted
    QByteArray FCalcRow; // calculated values of the active row
    int FInsertPos = 0;  // view position of the row being inserted
    uint32_t FNextId = 1;
    int FDisableCount = 0;
    bool FEnableEvent = false;
    TDataSetState FDisableState = dsInactive;
    std::vector<TDataSource *> FDataSources;
    // While set, fields read this row instead of the active one.
    orlex::db::RowView FOverrideRow;
    orlex::db::RowView FOverrideOld;
    QByteArray *FOverrideCalc = nullptr;
    // While set, a data field's setters write only their value into this row (see
    // SetFieldInRows), without the checks and events of an edit.
    QByteArray *FScratchRow = nullptr;
    // The current row of a browsing data set (no override), kept from the first read at the
    // cursor position FKeptAt (NoKeptRow when it is to be worked out again) so that the reads
    // that follow skip the look-up; a cursor that moved no longer matches FKeptAt. It always
    // holds a whole header: a row of nulls shorter than one is kept as FNullRow.
    static constexpr int NoKeptRow = -2; // never a cursor position
    mutable orlex::db::RowView FKeptRow;
    mutable int FKeptAt = NoKeptRow;
    QByteArray FNullRow; // every column null, in the data layout
    bool FCalculating = false;
    bool FFiltering = false;
    // Rows remain to be read (InternalFetch); FReadingNow while they are being read.
    bool FMoreRows = false;
    bool FReadingNow = false;
    void ReadRows(int count) const;
    QString FFilterText;
    std::shared_ptr<const TFilterExpression> FFilterExpr;
};

// The row the fields read: the override of a row being filtered, calculated or written, the
// row being edited, else the current row. Inline: every field read goes through it.
inline orlex::db::RowView TDataSet::ActiveRow() const
{
    if (FKeptAt == FCur)
        return FKeptRow;
    return TakeActiveRow();
}

inline orlex::db::RowView TField::Buffer() const
{
    if (!FDataSet)
        return {};
    if (FFieldKind == fkData)
        return FDataSet->ActiveRow();
    return *FDataSet->CalcRow();
}

inline bool TField::ReadsKeptRow() const
{
    const TDataSet *ds = FDataSet;
    return ds && FFieldKind == fkData && ds->FKeptAt == ds->FCur && FSlot >= 0;
}

inline uint32_t TField::KeptBytes(const char *&value, bool *utf16) const
{
    return FDataSet->FLayout.SpanInRow(FDataSet->FKeptRow.Data, FSlot, value, utf16);
}
