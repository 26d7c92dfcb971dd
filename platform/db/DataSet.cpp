/*
 * Holds the rows of a data set in memory and moves a cursor over them for fields and controls.
 * FRows keeps the rows in storage order, FView lists the indices of the shown ones in display
 * order, and FCur is a position in FView, so the two kinds of number must not be mixed. Edits go
 * to FEditRow and reach FRows in Post, while FEdits keeps a row's old and new bytes. Code that
 * moves or changes row bytes must call ForgetActiveRow. With cached updates, rows carry a status
 * until CommitCache or CancelCache settles them.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DBGuards.h"
#include "platform/db/DataSource.h"
#include "platform/db/FilterExpression.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstring>

using orlex::db::CompareValues;
using orlex::db::DatabaseError;
using orlex::db::IsTextType;
using orlex::db::RowLayout;
using orlex::db::SlotKind;

namespace {

QString NotFound(const QString &name)
{
    return QStringLiteral("Field '%1' not found").arg(name);
}

// Static, so that the view of it which ActiveOld returns still points at live storage after the
// call.
const QByteArray &EmptyRow()
{
    static const QByteArray empty;
    return empty;
}

// Trims the names and drops blank ones: " Id; ;Name " gives Id and Name. Blanks inside a name
// stay.
QStringList SplitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

// Restores the active-row override of a data set when a scope ends.
template <typename T> struct Restore {
    // The variable must outlive the guard. Its value at construction is put back even when the
    // scope is left by an exception.
    T &Ref;
    T Saved;
    explicit Restore(T &ref) : Ref(ref), Saved(ref) {}
    ~Restore() { Ref = Saved; }
};

void CheckFilterFields(const TFilterExpression *expr, const TDataSet *ds)
{
    if (expr)
        expr->CheckFields(ds);
}

} // namespace

// ---- TDataSet -----------------------------------------------------------------------------

TDataSet::TDataSet(TComponent *owner) : TComponent(owner) {}

TDataSet::~TDataSet()
{
    // Marked closed before the sources are told, so that they find an inactive data set. No close
    // events are fired from here.
    FState = dsInactive;
    ForgetActiveRow();
    for (TDataSource *s : std::vector<TDataSource *>(FDataSources)) {
        s->FDataSet = nullptr;
        s->NotifyState();
    }
    FDataSources.clear();
    DestroyDefaultFields();
    // The fields left after DestroyDefaultFields are not deleted by the data set, just detached
    // from it.
    for (TField *f : FFields)
        f->FDataSet = nullptr;
    FFields.clear();
    FDataFields.clear();
    FCalcFields.clear();
}

// Calculating and filtering are laid over FState without changing it. OnCalcFields run during an
// edit sees dsCalcFields here while FState is still dsEdit, which is why the methods below test
// FState when they need the real mode.
TDataSetState TDataSet::State() const
{
    if (FCalculating)
        return dsCalcFields;
    if (FFiltering)
        return dsFilter;
    return FState;
}

void TDataSet::CheckActive() const
{
    if (FState == dsInactive)
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const
{
    if (FState != dsInactive)
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// Drops the kept active row before the event goes out, because the row that fields read depends on
// the state. Setting the present state again sends nothing.
void TDataSet::SetState(TDataSetState state)
{
    if (FState == state)
        return;
    FState = state;
    ForgetActiveRow();
    DataEvent(deUpdateState);
}

void TDataSet::Open()
{
    if (Active())
        return;
    CheckActivate();
    Fire(BeforeOpen);
    {
        // Until Dismiss, a failure in InternalOpen or in the filter's field check drops the rows
        // read so far and closes the source. FState has not left dsInactive by then, so the data
        // set simply stays closed.
        TScopeExit closed([this] {
            ClearRows();
            InternalClose();
        });
        ClearRows();
        InternalOpen();
        if (FFiltered)
            CheckFilterFields(FFilterExpr.get(), this);
        closed.Dismiss();
    }
    // Still runs with FState inactive, so RebuildView and SortView work on the rows InternalOpen
    // delivered and do not ask for the rest.
    RebuildViewOfNewRows();
    FCur = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    FModified = false;
    // Assigned directly instead of through SetState, which would send deUpdateState before the
    // calculated fields have their values.
    FState = dsBrowse;
    ForgetActiveRow();
    CalculateFields(); // before the controls hear of the open
    DataEvent(deUpdateState);
    Fire(AfterOpen);
    if (!IsEmpty())
        Fire(AfterScroll);
}

// An edit in progress is discarded, not posted; BeforeClose is the last point where a handler can
// still post it. The state changes before the rows go, so that controls hearing of it no longer
// find an open data set.
void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    SetState(dsInactive);
    InternalClose();
    ClearRows();
    FModified = false;
    Fire(AfterClose);
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// FNextId is not reset here, so rows added afterwards get fresh ids and an old bookmark does not
// match one of them by chance. The row entries go before the arena is cleared, since they point
// into it.
void TDataSet::ClearRows()
{
    FMoreRows = false;
    FRows.clear();
    FEdits.clear();
    FView.clear();
    FCur = -1;
    FBof = FEof = true;
    FEditRow.clear();
    FCalcRow.clear();
    FArena.Clear();
    ForgetActiveRow();
}

// Fetches more rows of a data set that reads on demand and puts them at the end of the view in
// fetch order, without filter or sort. With 50 rows held and 50 fetched, the view gains the
// indices 50 to 99. FReadingNow turns a nested call made during InternalFetch into a no-op.
void TDataSet::ReadRows(int count) const
{
    auto *self = const_cast<TDataSet *>(this);
    if (!FMoreRows || FReadingNow || count == 0)
        return;
    const size_t before = FRows.size();
    self->FReadingNow = true;
    bool more = false;
    try {
        more = self->InternalFetch(count);
    } catch (...) {
        self->FReadingNow = false;
        // Cleared before Close, so that an event handler run by it cannot start another fetch.
        self->FMoreRows = false;
        self->Close(); // never left with part of its rows
        throw;
    }
    self->FReadingNow = false;
    self->FMoreRows = more;
    self->FView.reserve(FRows.size());
    for (size_t i = before; i < FRows.size(); ++i)
        self->FView.push_back(int(i));
    if (FRows.size() > before)
        self->DataEvent(deRowsRead);
}

// Leaves the view empty and the cursor at -1; the caller must rebuild the view and place the
// cursor, as Refresh does.
void TDataSet::InternalRefresh()
{
    ClearRows();
    InternalOpen();
}

// ---- fields

TField *TDataSet::FindField(const QString &name) const
{
    // Names match without regard to case, and the first match wins when two fields share a name.
    for (TField *f : FFields)
        if (f->FFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        DatabaseError(NotFound(name));
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (TField *f : FFields)
        out.append(f->FFieldName);
    return out;
}

// The field has no usable slot from this alone; BindFields assigns it.
void TDataSet::AddField(TField *field)
{
    FFields.push_back(field);
    field->FDataSet = this;
}

// The slots of the remaining fields and the row layout stay as they are, so rows already held can
// still be read.
void TDataSet::RemoveField(TField *field)
{
    auto drop = [field](std::vector<TField *> &v) {
        v.erase(std::remove(v.begin(), v.end(), field), v.end());
    };
    drop(FFields);
    drop(FDataFields);
    drop(FCalcFields);
    field->FDataSet = nullptr;
}

void TDataSet::DestroyDefaultFields()
{
    // Gathered first, so that the walk over FFields has ended before a field is deleted.
    std::vector<TField *> defaults;
    for (TField *f : FFields)
        if (f->FDefault)
            defaults.push_back(f);
    for (TField *f : defaults)
        delete f;
}

// Matches the field definitions to the existing fields by name, creates default fields for the
// rest, and then assigns slots and builds the row layouts. It has to run before rows are made,
// because a field's slot is its place in FLayout. A field the user created keeps its own type,
// size and required flag; a default field follows the definition.
void TDataSet::BindFields()
{
    std::vector<TField *> data;
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef &def = FFieldDefs.Items(i);
        TField *f = nullptr;
        // A field already taken by an earlier definition is passed over, so two columns of the
        // same name get two fields.
        for (TField *c : FFields)
            if (c->FFieldKind == fkData &&
                c->FFieldName.compare(def.Name, Qt::CaseInsensitive) == 0 &&
                std::find(data.begin(), data.end(), c) == data.end()) {
                f = c;
                break;
            }
        // The storage kind follows from the type, so a default field whose column changed type is
        // made anew.
        if (f && f->FDefault && f->FDataType != def.DataType) {
            delete f;
            f = nullptr;
        }
        if (!f) {
            f = CreateField(def.DataType, this, def.Size);
            f->FFieldName = def.Name;
            f->FDefault = true;
            AddField(f);
        }
        if (f->FDefault) {
            f->FSize = def.Size;
            f->FRequired = def.Required;
        }
        f->FFieldNo = i + 1;
        data.push_back(f);
    }
    // A default field whose column is gone is deleted, but a field created by the user raises an
    // error, since code may depend on it.
    std::vector<TField *> stale;
    for (TField *f : FFields)
        if (f->FFieldKind == fkData && std::find(data.begin(), data.end(), f) == data.end()) {
            if (!f->FDefault)
                DatabaseError(NotFound(f->FFieldName));
            stale.push_back(f);
        }
    for (TField *f : stale)
        delete f;

    std::vector<TField *> calc;
    for (TField *f : FFields)
        if (f->FFieldKind != fkData)
            calc.push_back(f);
    // Data fields come first in definition order, then the calculated and lookup ones. The values
    // of the latter live in a separate row described by FCalcLayout.
    FFields = data;
    FFields.insert(FFields.end(), calc.begin(), calc.end());
    FDataFields = data;
    FCalcFields = calc;

    std::vector<SlotKind> kinds;
    for (size_t i = 0; i < data.size(); ++i) {
        // Slots count from 0 and field numbers from 1: the columns Id and Price get slots 0 and 1
        // and field numbers 1 and 2. Fields that are not data fields have number 0.
        data[i]->FSlot = int(i);
        data[i]->FKind = orlex::db::StorageOf(data[i]->FDataType);
        kinds.push_back(data[i]->FKind);
    }
    FLayout = RowLayout(kinds);
    FNullRow = FLayout.NewRow();
    ForgetActiveRow();
    std::vector<SlotKind> calcKinds;
    for (size_t i = 0; i < calc.size(); ++i) {
        calc[i]->FSlot = int(i);
        calc[i]->FFieldNo = 0;
        calc[i]->FKind = orlex::db::StorageOf(calc[i]->FDataType);
        calcKinds.push_back(calc[i]->FKind);
    }
    FCalcLayout = RowLayout(calcKinds);
}

void TDataSet::AddRow(QByteArray row)
{
    RowEntry e;
    // Set before SetCur can run, which files the edit record under this id.
    e.Id = FNextId++;
    if (FArena.IsLastRow(row.constData())) { // the usual case: the row the fetch just wrote
        e.Data = row.constData();
        e.Size = uint32_t(row.size());
    } else
        SetCur(e, row);
    FRows.push_back(e);
}

// A row without an edit record was not changed, so its present bytes are also its old ones.
orlex::db::RowView TDataSet::OldOf(const RowEntry &e) const
{
    if (!e.Edited)
        return e.Cur();
    return FEdits.at(e.Id).Old;
}

// Replaces a row's bytes. The first change saves the bytes it had as Old; later ones replace Cur
// alone. A price that goes from 10 to 12 and then 15 in cached updates therefore still has 10 as
// its old value.
TDataSet::EditRecord &TDataSet::SetCur(RowEntry &e, const QByteArray &row)
{
    if (!e.Edited) {
        EditRecord &r = FEdits[e.Id];
        r.Old = e.Data ? e.Cur().Raw() : QByteArray(); // the arena's bytes stay where they are
        e.Edited = 1;
    }
    EditRecord &r = FEdits.at(e.Id);
    r.Cur = row;
    if (r.Cur.isNull())
        r.Cur = QByteArray(""); // a row of nulls, not no row
    // The entry points into the edit record's own buffer, so both fields must be set again
    // whenever Cur is assigned.
    e.Data = r.Cur.constData();
    e.Size = uint32_t(r.Cur.size());
    ForgetActiveRow(); // the row's bytes moved
    return r;
}

// The current bytes do not change. A row without an edit record gets one first, because there is
// nowhere else to keep a separate old version.
void TDataSet::SetOld(RowEntry &e, const QByteArray &row)
{
    if (!e.Edited)
        SetCur(e, e.Cur().Raw());
    FEdits.at(e.Id).Old = row;
}

// Later rows move down by one, and FView is not corrected here: the caller must renumber it, as
// Delete does, or rebuild it, as CommitCache does.
void TDataSet::EraseRow(size_t index)
{
    if (FRows[index].Edited)
        FEdits.erase(FRows[index].Id);
    FRows.erase(FRows.begin() + long(index));
    ForgetActiveRow();
}

// ---- the active row

orlex::db::RowView TDataSet::TakeActiveRow() const
{
    // The order matters: an override set by WithActiveEntry wins over the edit row, and the edit
    // row wins over the stored row at the cursor. Otherwise a filter or a calculation over other
    // rows would read what the user is typing.
    if (FOverrideRow)
        return FOverrideRow;
    if (FState == dsEdit || FState == dsInsert)
        return FEditRow;
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return {};
    orlex::db::RowView row = FRows[size_t(FView[size_t(FCur)])].Cur();
    if (FState == dsBrowse) {
        if (row.Size < uint32_t(FLayout.FixedSize())) // a row of nulls with no header
            row = FNullRow;
        // Kept while browsing, together with the position it was taken from. In the other states
        // the bytes can change with each assignment to a field.
        FKeptRow = row;
        FKeptAt = FCur;
    }
    return row;
}

// Gives the row as it was before the edit. A new row has no such version and gets an empty view.
orlex::db::RowView TDataSet::ActiveOld() const
{
    if (FOverrideRow)
        return FOverrideOld;
    if (FState == dsInsert)
        return EmptyRow();
    if (FCur >= 0 && size_t(FCur) < FView.size())
        return OldOf(FRows[size_t(FView[size_t(FCur)])]);
    return {};
}

QByteArray *TDataSet::CalcRow()
{
    return FOverrideCalc ? FOverrideCalc : &FCalcRow;
}

// Fills calcRow with the lookup and calculated values of the active row. Fields are sent to
// calcRow through FOverrideCalc, and both guards put the former target and state back, also when a
// handler throws.
void TDataSet::ComputeCalc(QByteArray &calcRow)
{
    Restore<QByteArray *> rc(FOverrideCalc);
    Restore<bool> rf(FCalculating);
    calcRow = FCalcLayout.NewRow();
    FOverrideCalc = &calcRow;
    FCalculating = true;
    for (TField *f : FCalcFields) {
        // A lookup field whose data set is missing or closed stays null.
        if (f->FFieldKind != fkLookup || !f->FLookupDataSet || !f->FLookupDataSet->Active())
            continue;
        const QStringList keys = SplitNames(f->FKeyFields);
        QVariantList values;
        for (const QString &k : keys)
            values.append(FieldByName(k)->AsVariant());
        // A single key goes over as a plain value and several as a list, the two forms FindRow
        // expects.
        const QVariant v = f->FLookupDataSet->Lookup(
            f->FLookupKeyFields, values.size() == 1 ? values[0] : QVariant(values),
            f->FLookupResultField);
        f->SetAsVariant(v);
    }
    // Called after the lookups, so that the handler can use their results.
    if (OnCalcFields)
        OnCalcFields(this);
}

void TDataSet::CalculateFields()
{
    // The FCalculating test stops recursion: a field set inside OnCalcFields comes back here
    // through FieldChanged.
    if (FCalcFields.empty() || FCalculating || FState == dsInactive)
        return;
    if (!ActiveRow()) {
        FCalcRow = FCalcLayout.NewRow();
        return;
    }
    // Computed in a local row, so FCalcRow keeps its former content if the calculation throws.
    QByteArray row;
    ComputeCalc(row);
    FCalcRow = row;
}

// Runs fn as if the given row were the active one, without moving the cursor or sending events.
// rowIndex counts in FRows, not in the view. The override only points at the row's bytes, so fn
// must not change or erase that row.
void TDataSet::WithActiveEntry(int rowIndex, const std::function<void()> &fn)
{
    Restore<orlex::db::RowView> r1(FOverrideRow), r2(FOverrideOld);
    Restore<QByteArray *> r3(FOverrideCalc);
    QByteArray calc;
    FOverrideRow = FRows[size_t(rowIndex)].Cur();
    FOverrideOld = OldOf(FRows[size_t(rowIndex)]);
    ForgetActiveRow(); // nothing is kept while the override stands
    if (!FCalcFields.empty())
        ComputeCalc(calc);
    // Set again here, because ComputeCalc restores the former target when it returns.
    FOverrideCalc = &calc;
    fn();
}

QVariant TDataSet::ValueAtView(int viewPos, const TField *field) const
{
    auto *self = const_cast<TDataSet *>(this);
    if (viewPos < 0 || size_t(viewPos) >= FView.size())
        return QVariant();
    // During an insert FCur still names a stored row beside the new one, so that state is left out
    // and the stored values are read below.
    if (viewPos == FCur && (FState == dsBrowse || FState == dsEdit) && !FOverrideRow)
        return field->AsVariant(); // the row being edited shows what was typed
    const RowEntry &e = FRows[size_t(FView[size_t(viewPos)])];
    // A data field is read straight from the row's bytes; other kinds need their values computed
    // with that row active.
    if (field->FFieldKind == fkData)
        return field->ReadVariant(e.Cur());
    QVariant out;
    self->WithActiveEntry(FView[size_t(viewPos)], [&] { out = field->AsVariant(); });
    return out;
}

// recNo counts from 1. With 100 rows in the view and more to come, record 120 asks for 20 more. A
// number beyond the end gives an invalid variant.
QVariant TDataSet::RowValue(int recNo, const TField *field) const
{
    if (FMoreRows && recNo > int(FView.size()))
        ReadRows(recNo - int(FView.size()));
    return ValueAtView(recNo - 1, field);
}

// A shortcut that avoids building a variant for each number. Dates, text, calculated fields and
// the row being edited take the general path at the end. NULL gives 0, and a boolean gives 0 or 1
// whatever nonzero number is stored.
double TDataSet::RowFloat(int recNo, const TField *field) const
{
    if (FMoreRows && recNo > int(FView.size()))
        ReadRows(recNo - int(FView.size()));
    const int pos = recNo - 1;
    const bool typed = pos == FCur && (FState == dsBrowse || FState == dsEdit) && !FOverrideRow;
    if (pos >= 0 && size_t(pos) < FView.size() && !typed && field->FFieldKind == fkData &&
        field->FSlot >= 0 && !orlex::db::IsDateType(field->FDataType)) {
        const orlex::db::RowView row = FRows[size_t(FView[size_t(pos)])].Cur();
        const int slot = field->FSlot;
        switch (FLayout.Kind(slot)) {
        case SlotKind::Int: {
            const int64_t v = FLayout.Int(row, slot); // 0 for NULL
            return field->FDataType == ftBoolean ? double(v != 0) : double(v);
        }
        case SlotKind::Float:
            return FLayout.Float(row, slot);
        default:
            break;
        }
    }
    return RowValue(recNo, field).toDouble();
}

QString TDataSet::RowDisplayText(int recNo, const TField *field) const
{
    if (FMoreRows && recNo > int(FView.size()))
        ReadRows(recNo - int(FView.size()));
    const int pos = recNo - 1;
    if (pos < 0 || size_t(pos) >= FView.size())
        return QString();
    if (pos == FCur && (FState == dsBrowse || FState == dsEdit) && !FOverrideRow)
        return field->DisplayText();
    auto *self = const_cast<TDataSet *>(this);
    QString out;
    // Even a data field is read with the row made active, so whatever else DisplayText looks at
    // comes from the same row.
    self->WithActiveEntry(FView[size_t(pos)], [&] { out = field->DisplayText(); });
    return out;
}

// ---- view: filter, order, visibility

void TDataSet::SetFilter(const QString &expression)
{
    // Parsed before anything is changed, so a faulty expression leaves the present filter in
    // force. Blank text leaves this null, which means no expression.
    std::shared_ptr<const TFilterExpression> expr;
    if (!expression.trimmed().isEmpty())
        expr = orlex::db::ParseFilterExpression(expression);
    ReadAllRows();
    if (Active() && FFiltered)
        CheckBrowseMode();
    if (expr && Active())
        expr->CheckFields(this);
    if (Active() && FFiltered) {
        // The rows are checked under the new expression first: one that fails on a row (a
        // text that is no date, against a date field) changes nothing.
        std::swap(FFilterExpr, expr);
        {
            TScopeExit keepOld([&] { std::swap(FFilterExpr, expr); });
            RebuildView();
            keepOld.Dismiss();
        }
        FFilterText = expression;
        FCur = FView.empty() ? -1 : 0;
        FBof = true;
        FEof = FView.empty();
        DataEvent(deDataSetChange);
        return;
    }
    // With the filter off or the data set closed, the expression is just stored; SetFiltered or
    // Open applies it later.
    FFilterText = expression;
    FFilterExpr = std::move(expr);
}

// Rows deleted in the cache are hidden even without a filter. With both an expression and
// OnFilterRecord, both must accept, and the handler is not asked about a row the expression
// refused.
bool TDataSet::RowVisible(int rowIndex)
{
    const RowEntry &e = FRows[size_t(rowIndex)];
    if (e.Status() == usDeleted)
        return false;
    if (!FFiltered || (!OnFilterRecord && !FFilterExpr))
        return true;
    bool accept = true;
    Restore<bool> rf(FFiltering);
    WithActiveEntry(rowIndex, [&] {
        // Set inside the callback, after WithActiveEntry has computed the row's calculated fields,
        // so that State reports dsFilter for the filter itself.
        FFiltering = true;
        if (FFilterExpr)
            accept = FFilterExpr->Eval(this);
        if (accept && OnFilterRecord)
            OnFilterRecord(this, accept);
    });
    return accept;
}

// The view takes the new rows only once every row was checked: a filter that raises on a row
// leaves the rows shown as they were.
void TDataSet::RebuildView()
{
    if (FState != dsInactive)
        ReadAllRows();
    std::vector<int> view;
    view.reserve(FRows.size());
    for (size_t i = 0; i < FRows.size(); ++i)
        if (RowVisible(int(i)))
            view.push_back(int(i));
    // FCur is not adjusted to the new view; the callers place it.
    FView.swap(view);
    ForgetActiveRow();
    const QStringList sort = SortFields();
    if (!sort.isEmpty())
        SortView(sort);
}

// Orders the view and leaves FRows alone. FCur then may stand on another row, so a caller that
// wants to stay on its row must note the id first and find it again with ViewPosOfId.
void TDataSet::SortView(const QStringList &fieldNames)
{
    if (FState != dsInactive)
        ReadAllRows();
    std::vector<TField *> keys;
    // Names that are unknown or belong to calculated fields are passed over, as they have no slot
    // in the stored row.
    for (const QString &n : fieldNames)
        if (TField *f = FindField(n); f && f->FFieldKind == fkData)
            keys.push_back(f);
    if (keys.empty())
        return;
    ForgetActiveRow();
    const RowLayout &l = FLayout;
    // Stable, so rows with equal keys keep their former order.
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
        const orlex::db::RowView ra = FRows[size_t(a)].Cur(), rb = FRows[size_t(b)].Cur();
        for (TField *f : keys) {
            const int s = f->FSlot;
            const bool na = l.IsNull(ra, s), nb = l.IsNull(rb, s);
            if (na || nb) {
                // A null sorts before a value; two nulls count as equal and the next key decides.
                if (na != nb)
                    return na;
                continue;
            }
            int c = 0;
            switch (l.Kind(s)) {
            case SlotKind::Int: {
                const int64_t x = l.Int(ra, s), y = l.Int(rb, s);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case SlotKind::Float: {
                const double x = l.Float(ra, s), y = l.Float(rb, s);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case SlotKind::Text:
                c = l.Text(ra, s).compare(l.Text(rb, s));
                break;
            case SlotKind::Bytes:
                c = l.Bytes(ra, s).compare(l.Bytes(rb, s));
                break;
            }
            if (c)
                return c < 0;
        }
        return false;
    });
}

// After the rows changed (opened, read again, cached updates applied or cancelled): a view
// that cannot be built is emptied, since the old one points at other rows, and the error raised.
void TDataSet::RebuildViewOfNewRows()
{
    TScopeExit emptied([this] {
        FView.clear();
        ForgetActiveRow();
        FCur = -1;
        FBof = FEof = true;
    });
    RebuildView();
    emptied.Dismiss();
}

// Turns the cursor's view position into an index in FRows: with FView {4, 0, 7} and FCur 2 the
// result is 7.
int TDataSet::CurrentIndex() const
{
    if (FCur < 0 || size_t(FCur) >= FView.size())
        DatabaseError(QStringLiteral("The cursor is not on a row of the dataset"));
    return FView[size_t(FCur)];
}

// Ids survive sorting and insertion, while positions and indices do not. A row that is filtered
// out or gone gives -1.
int TDataSet::ViewPosOfId(uint32_t id) const
{
    for (size_t i = 0; i < FView.size(); ++i)
        if (FRows[size_t(FView[i])].Id == id)
            return int(i);
    return -1;
}

// Brings the cursor back into the view after rows went away: position 5 in a view of 3 rows
// becomes 2, and -1 becomes 0. FBof and FEof are set here just for an empty view.
void TDataSet::Resync()
{
    if (FView.empty()) {
        FCur = -1;
        FBof = FEof = true;
        return;
    }
    FCur = std::clamp(FCur, 0, int(FView.size()) - 1);
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    if (!Active()) {
        FFiltered = filtered;
        return;
    }
    ReadAllRows();
    CheckBrowseMode();
    if (filtered && FFilterExpr)
        FFilterExpr->CheckFields(this);
    FFiltered = filtered;
    {
        // RowVisible reads FFiltered, so the flag must change before the rebuild, and goes back if
        // the filter throws on a row.
        TScopeExit keepOld([this, filtered] { FFiltered = !filtered; });
        RebuildView();
        keepOld.Dismiss();
    }
    FCur = FView.empty() ? -1 : 0;
    FBof = true;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
}

// ---- navigation

bool TDataSet::IsEmpty() const
{
    // A new row being typed counts as a row, although it is not in the view yet.
    return FView.empty() && FState != dsInsert;
}

int TDataSet::RecordCount() const
{
    CheckActive();
    // The total is not known until the last row is fetched. Rows hidden by the filter are not
    // counted.
    ReadAllRows();
    return int(FView.size());
}

// Counts from 1, with 0 for no row. A new row reports the place it will take when posted.
int TDataSet::RecNo() const
{
    if (FState == dsInsert)
        return FInsertPos + 1;
    return FCur < 0 ? 0 : FCur + 1;
}

// A BeforeScroll handler that throws stops the move before the cursor has changed. The data event
// computes the calculated fields of the new row, so AfterScroll can read them.
template <typename Move> void TDataSet::DoScrollEvents(Move &&move)
{
    Fire(BeforeScroll);
    move();
    DataEvent(deDataSetScroll);
    Fire(AfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoScrollEvents([this] {
        FCur = FView.empty() ? -1 : 0;
        FBof = true;
        FEof = FView.empty();
    });
}

void TDataSet::Last()
{
    CheckBrowseMode();
    ReadAllRows();
    DoScrollEvents([this] {
        // An empty view gives -1, the mark for no row.
        FCur = int(FView.size()) - 1;
        FEof = true;
        FBof = FView.empty();
    });
}

// Returns the distance really moved. In a view of 10 rows with nothing more to read, 5 forward
// from position 7 ends at 9, returns 2 and sets FEof. Landing exactly on the last row does not set
// FEof; the next step forward does, and returns 0. This is what lets a loop on Next handle the
// last row before it stops.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (distance == 0 || (distance > 0 && FEof) || (distance < 0 && FBof))
        return 0;
    // the rows the move reaches, and one more to tell whether the last is the end
    if (distance > 0 && FMoreRows && FCur + distance >= int(FView.size()) - 1)
        ReadRows(std::max(FCur + distance + 2 - int(FView.size()), ReadOnDemandChunk));
    int moved = 0;
    DoScrollEvents([&] {
        FBof = FEof = false;
        const int target = FCur + distance;
        if (target >= int(FView.size())) {
            moved = int(FView.size()) - 1 - FCur;
            FCur = int(FView.size()) - 1;
            FEof = true;
        } else if (target < 0) {
            moved = -FCur;
            FCur = FView.empty() ? -1 : 0;
            FBof = true;
        } else {
            moved = distance;
            FCur = target;
        }
        if (FView.empty())
            FBof = FEof = true;
    });
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}
void TDataSet::Prior()
{
    MoveBy(-1);
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (FMoreRows && recNo > int(FView.size()))
        ReadRows(recNo - int(FView.size()));
    if (FView.empty())
        return;
    // Numbers outside the range go to the nearest end, so 0 means the first row.
    const int target = std::clamp(recNo, 1, int(FView.size())) - 1;
    DoScrollEvents([&] {
        FCur = target;
        FBof = FEof = false;
    });
}

// ---- editing

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Lets the controls hand over pending input before the edit row is checked or posted. While
    // controls are disabled, DataEvent holds this back too.
    DataEvent(deUpdateRecord);
}

// Ends an edit or insert before the cursor moves or the rows are rearranged. Changed rows are
// posted and untouched ones cancelled, so an empty new row disappears. If Post throws, the
// caller's operation does not take place. UpdateRecord comes before the test because pending input
// can set FModified.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::InsertOrAppend(bool append)
{
    CheckActive();
    ReadAllRows();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // Insert takes the cursor's place and Append the end: at position 3 of 10 rows these are 3 and
    // 10. The row lives in FEditRow alone until Post, and FCur stays where it was so that Cancel
    // can return to it.
    FInsertPos = append || FCur < 0 ? int(FView.size()) : FCur;
    FEditRow = FLayout.NewRow();
    SetState(dsInsert);
    {
        TScopeExit refused([this] {
            FEditRow.clear();
            SetState(dsBrowse);
            Resync();
            DataEvent(deDataSetChange);
        });
        Fire(OnNewRecord);
        refused.Dismiss();
    }
    // Reset after OnNewRecord, so defaults filled in by the handler do not count as changes and
    // leaving the row still drops it.
    FModified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::Insert()
{
    InsertOrAppend(false);
}
void TDataSet::Append()
{
    InsertOrAppend(true);
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    ReadAllRows();
    if (FView.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    Fire(BeforeEdit);
    // Filled before SetState, because from dsEdit on the fields read FEditRow.
    FEditRow = FRows[size_t(CurrentIndex())].Cur().Raw();
    FEditRow.detach(); // edits go to a copy, never to the arena
    SetState(dsEdit);
    FModified = false;
    DataEvent(deRecordChange);
    Fire(AfterEdit);
}

void TDataSet::FieldChanged(TField *field)
{
    if (field->FFieldKind == fkData || field->FFieldKind == fkInternalCalc)
        FModified = true;
    // Comes before OnChange and the event, so that handlers and controls see calculated values
    // that match the new one.
    CalculateFields();
    if (field->OnChange)
        field->OnChange(field);
    DataEvent(deFieldChange, field);
}

// Moves the edit row into FRows. Pending input is taken first, then BeforePost can fill in values,
// and the required fields are checked after it. The filter is not run, so a row that no longer
// passes it stays in view until the next rebuild.
void TDataSet::Post()
{
    CheckActive();
    UpdateRecord(); // refuses a data set that is not being edited or inserted
    DataEvent(deCheckBrowseMode);
    Fire(BeforePost);
    for (TField *f : FDataFields)
        if (f->FRequired && !f->FReadOnly && f->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
    // Written before the rows in memory change: if it throws, the data set is still in edit or
    // insert mode and the typed values are kept.
    if (!FCachedUpdates)
        WriteRow(FState == dsInsert ? ukInsert : ukModify);
    if (FState == dsEdit) {
        RowEntry &e = FRows[size_t(CurrentIndex())];
        SetCur(e, FEditRow);
        // What was just written becomes the old version for the next edit. In cached mode Old
        // stays, and a row typed back to its old bytes returns to usUnmodified, while an inserted
        // row stays inserted.
        if (!FCachedUpdates)
            SetOld(e, FEditRow);
        else if (e.Status() == usUnmodified || e.Status() == usModified)
            e.State = e.Cur() == OldOf(e) ? usUnmodified : usModified;
        if (!SortFields().isEmpty()) { // an edited key moves the row to its place
            const uint32_t id = e.Id;
            SortView(SortFields());
            FCur = ViewPosOfId(id);
        }
    } else {
        // Finds the storage index that matches the view position. With FView {0, 2, 3} and
        // position 1 the new row gets index 2, the later entries shift to 3 and 4, and the view
        // becomes {0, 2, 3, 4}. At the end of the view it goes right after the last shown row.
        const int pos = std::clamp(FInsertPos, 0, int(FView.size()));
        int index = int(FRows.size());
        if (size_t(pos) < FView.size())
            index = FView[size_t(pos)];
        else if (!FView.empty())
            index = FView.back() + 1;
        RowEntry e;
        e.Id = FNextId++;
        SetCur(e, FEditRow);
        // An empty old version marks a row that exists in the cache alone; SetFieldAsRead relies
        // on that.
        SetOld(e, FCachedUpdates ? QByteArray() : FEditRow);
        e.State = FCachedUpdates ? usInserted : usUnmodified;
        FRows.insert(FRows.begin() + index, e);
        for (int &v : FView)
            if (v >= index)
                ++v;
        FView.insert(FView.begin() + pos, index);
        ForgetActiveRow();
        FCur = pos;
        const QStringList sort = SortFields();
        if (!sort.isEmpty()) {
            const uint32_t id = FRows[size_t(index)].Id;
            SortView(sort);
            FCur = ViewPosOfId(id);
        }
        FBof = FEof = false;
    }
    FEditRow.clear();
    FModified = false;
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    Fire(AfterPost);
}

// The stored row was not touched by the edit, so dropping FEditRow is enough to undo it.
void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    Fire(BeforeCancel);
    // Dropping a new row moves back to the row it stood on: the scroll events, as Insert's.
    const bool scrolls = FState == dsInsert;
    if (scrolls)
        Fire(BeforeScroll);
    FEditRow.clear();
    FModified = false;
    SetState(dsBrowse);
    Resync();
    DataEvent(deDataSetChange);
    Fire(AfterCancel);
    if (scrolls)
        Fire(AfterScroll);
}

void TDataSet::Delete()
{
    CheckActive();
    ReadAllRows();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FView.empty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DataEvent(deCheckBrowseMode);
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    const int index = CurrentIndex();
    // The stored row is made active for the write, so values typed in an unfinished edit do not
    // take part. A failure here leaves the row in place.
    if (!FCachedUpdates)
        WithActiveEntry(index, [&] { WriteRow(ukDelete); });
    if (FState == dsEdit) {
        FEditRow.clear();
        FModified = false;
    }
    RowEntry &e = FRows[size_t(index)];
    // A row that was read must stay in FRows, marked, until the updates are applied. One inserted
    // in the cache has nothing to delete elsewhere and is erased at once.
    if (FCachedUpdates && e.Status() != usInserted) {
        e.State = usDeleted;
    } else {
        EraseRow(size_t(index));
        // With FView {0, 2, 3} and index 2 erased, the entry 3 becomes 2, and removing the
        // cursor's own entry leaves {0, 2}.
        for (int &v : FView)
            if (v > index)
                --v;
    }
    FView.erase(FView.begin() + FCur);
    ForgetActiveRow();
    SetState(dsBrowse);
    // The cursor keeps its position, which now holds the following row, or moves to the last row
    // if there is none.
    Resync();
    if (!FView.empty())
        FEof = false;
    DataEvent(deDataSetChange);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TDataSet::Refresh()
{
    CheckActive();
    ReadAllRows();
    CheckBrowseMode();
    Fire(BeforeRefresh);
    // The cursor returns to this position, not to the same row, since the rows read again may be
    // others.
    const int pos = FCur;
    // The rows read again keep the bookmarks of the rows that stood in their places.
    std::vector<uint32_t> ids;
    ids.reserve(FRows.size());
    for (const RowEntry &e : FRows)
        ids.push_back(e.Id);
    InternalRefresh();
    // the rows read again have no edit records yet, so their ids may change
    for (size_t i = 0; i < FRows.size() && i < ids.size(); ++i)
        if (!FRows[i].Edited)
            FRows[i].Id = ids[i];
    RebuildViewOfNewRows();
    FCur = pos;
    Resync();
    FBof = FCur <= 0;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
    Fire(AfterRefresh);
}

// Sets a value as if it had been read with the row: in an edit it goes into both the old version
// and the edit row, so the comparison in Post sees no change in this field.
void TDataSet::SetFieldAsRead(TField *field, const QVariant &value)
{
    CheckActive();
    ReadAllRows();
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->FDataSet != this || field->FFieldKind != fkData)
        DatabaseError(
            QStringLiteral("Field '%1' is no data field of the dataset").arg(field->FieldName()));
    if (FState == dsEdit) {
        RowEntry &e = FRows[size_t(CurrentIndex())];
        QByteArray old = OldOf(e).Raw();
        if (!old.isEmpty()) { // a row inserted into the cache has no row as read
            // The bytes may belong to the arena, so a copy is taken before the field writes into
            // it through FScratchRow.
            old.detach();
            {
                Restore<QByteArray *> rs(FScratchRow);
                FScratchRow = &old;
                field->SetAsVariant(value);
            }
            SetOld(e, old);
            ForgetActiveRow();
        }
    }
    field->SetAsVariant(value);
}

// Sets one field in the shown rows to what valueOf makes of its current value, and returns the
// number of rows that changed. New values are converted first, so a value that cannot be converted
// leaves the rows untouched.
int TDataSet::SetFieldInRows(TField *field,
                             const std::function<QVariant(const QVariant &current)> &valueOf)
{
    CheckActive();
    ReadAllRows();
    if (!field || field->FDataSet != this || field->FFieldKind != fkData || field->FSlot < 0)
        DatabaseError(QStringLiteral("Field '%1' is not a data field of the dataset")
                          .arg(field ? field->FFieldName : QString()));
    CheckBrowseMode();
    const int slot = field->FSlot;
    // Rows that are written as they are posted, or whose edits someone hears, go row by row.
    const bool perRow = !FCachedUpdates || BeforeEdit || AfterEdit || BeforePost || AfterPost ||
                        field->OnValidate || field->OnChange;
    std::vector<TField *> required;
    for (TField *f : FDataFields)
        if (f->FRequired && !f->FReadOnly)
            required.push_back(f);

    // Every new value is converted, and checked, before a row changes.
    struct Change {
        int Pos;   // in the view
        int Value; // in values
    };
    std::vector<Change> changes;
    std::vector<QByteArray> values; // the new value of each change in a row of its own
    std::vector<QVariant> given;    // as valueOf gave it
    QByteArray scratch = FLayout.NewRow();
    for (size_t pos = 0; pos < FView.size(); ++pos) {
        const RowEntry &e = FRows[size_t(FView[pos])];
        const QVariant v = valueOf(field->ReadVariant(e.Cur()));
        // Runs of equal values are converted once: 5, 5, 7 makes two entries. The type is compared
        // too, since variants of different types can be equal.
        if (given.empty() || v.typeId() != given.back().typeId() || v != given.back()) {
            Restore<QByteArray *> rs(FScratchRow);
            FScratchRow = &scratch;
            field->SetAsVariant(v);
            given.push_back(v);
            values.push_back(scratch);
        }
        const char *now, *next;
        bool nowUtf16 = false, nextUtf16 = false;
        const uint32_t n = FLayout.Span(e.Cur(), slot, now, &nowUtf16);
        const uint32_t m = FLayout.Span(values.back(), slot, next, &nextUtf16);
        // Rows whose stored bytes would stay the same are skipped and not counted.
        if (n == m && nowUtf16 == nextUtf16 && (n == 0 || std::memcmp(now, next, n) == 0))
            continue;
        // Post makes this check when rows go one by one; the direct way below does not call Post.
        if (!perRow)
            for (TField *f : required)
                if (f == field ? m == 0 : FLayout.IsNull(e.Cur(), f->FSlot))
                    DatabaseError(
                        QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
        changes.push_back({int(pos), int(values.size()) - 1});
    }
    if (changes.empty())
        return 0;
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (field->FReadOnly)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FFieldName));

    const uint32_t current =
        FCur >= 0 && size_t(FCur) < FView.size() ? FRows[size_t(FView[size_t(FCur)])].Id : 0;
    const bool sorted = !SortFields().isEmpty();
    const auto backToCurrent = [&] {
        if (sorted && current)
            FCur = ViewPosOfId(current);
        Resync();
    };
    if (perRow) {
        const int pos = FCur;
        std::vector<uint32_t> ids;
        // With a sort order each Post can move rows, so the positions collected above would go
        // stale and ids are used.
        if (sorted)
            for (const Change &c : changes)
                ids.push_back(FRows[size_t(FView[size_t(c.Pos)])].Id);
        {
            TControlsDisabled frozen(this);
            TScopeExit back([&] {
                FCur = pos;
                backToCurrent();
            });
            // Guards end in reverse order: the failed edit is cancelled first, then the cursor
            // goes back, and the controls are enabled last. Rows posted before the failure stay
            // changed.
            TScopeExit refused([this] { Cancel(); });
            for (size_t i = 0; i < changes.size(); ++i) {
                FCur = sorted ? ViewPosOfId(ids[i]) : changes[i].Pos;
                Edit();
                field->SetAsVariant(given[size_t(changes[i].Value)]);
                Post();
            }
            refused.Dismiss();
        }
        return int(changes.size());
    }

    // This way is taken with cached updates alone, so nothing is written to the source here.
    FEdits.reserve(FEdits.size() + changes.size());
    for (const Change &c : changes) {
        RowEntry &e = FRows[size_t(FView[size_t(c.Pos)])];
        const char *next;
        bool utf16 = false;
        const uint32_t m = FLayout.Span(values[size_t(c.Value)], slot, next, &utf16);
        // Copies the row with this one slot replaced; the other fields keep their bytes.
        const EditRecord &r = SetCur(e, FLayout.WithValue(e.Cur(), slot, next, m, utf16));
        if (e.Status() == usUnmodified || e.Status() == usModified)
            e.State =
                orlex::db::RowView(r.Cur) == orlex::db::RowView(r.Old) ? usUnmodified : usModified;
    }
    // Sorted once after the loop, because the positions in changes refer to the view as it was.
    if (sorted) {
        SortView(SortFields());
        backToCurrent();
    }
    DataEvent(deDataSetChange);
    return int(changes.size());
}

// ---- searching

int TDataSet::FindRow(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckActive();
    ReadAllRows();
    const QStringList names = SplitNames(keyFields);
    if (names.isEmpty())
        DatabaseError(QStringLiteral("No key fields given"));
    std::vector<TField *> fields;
    for (const QString &n : names)
        fields.push_back(FieldByName(n));
    QVariantList values;
    // A single key may come plain or as a list of one. For several keys a plain value becomes an
    // empty list and fails the count check.
    if (names.size() == 1)
        values.append(keyValues.typeId() == QMetaType::QVariantList &&
                              keyValues.toList().size() == 1
                          ? keyValues.toList().first()
                          : keyValues);
    else
        values = keyValues.toList();
    if (values.size() != int(fields.size()))
        DatabaseError(QStringLiteral("Number of key values does not match the key fields"));
    const bool ci = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    // Walks the view from the top and leaves the cursor alone.
    for (size_t pos = 0; pos < FView.size(); ++pos) {
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const QVariant v = ValueAtView(int(pos), fields[k]);
            const QVariant &key = values[int(k)];
            if (key.isNull() || v.isNull()) {
                // A null key matches a null field and nothing else.
                match = key.isNull() && v.isNull();
            } else if (IsTextType(fields[k]->FDataType)) {
                const QString s = v.toString();
                const QString t = key.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // A partial key applies to text fields alone: "Lon" then matches "London".
                match = partial ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
            } else {
                QVariant kv = key;
                double d = 0;
                // Without this, the key "12.50" would be compared as text with 12.5 and not match.
                if (kv.typeId() == QMetaType::QString && TryStrToFloat(kv.toString(), d))
                    kv = d; // a number written as text, in the workstation's format
                match = CompareValues(v, kv, ci) == 0;
            }
        }
        if (match)
            return int(pos);
    }
    return -1;
}

// BeforeScroll is fired before the search, so it runs even when nothing is found; the cursor then
// stays and AfterScroll is not fired.
bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    const int pos = FindRow(keyFields, keyValues, options);
    if (pos < 0)
        return false;
    FCur = pos;
    FBof = FEof = false;
    DataEvent(deDataSetScroll);
    Fire(AfterScroll);
    return true;
}

// Finds a row as Locate does but moves no cursor and posts nothing, so a row being edited is
// matched by its typed values. One result field gives a plain value, several give a list in the
// order named, and no match gives an invalid variant.
QVariant TDataSet::Lookup(const QString &keyFields, const QVariant &keyValues,
                          const QString &resultFields)
{
    const int pos = FindRow(keyFields, keyValues, 0);
    if (pos < 0)
        return QVariant();
    const QStringList names = SplitNames(resultFields);
    if (names.size() == 1)
        return ValueAtView(pos, FieldByName(names[0]));
    QVariantList out;
    for (const QString &n : names)
        out.append(ValueAtView(pos, FieldByName(n)));
    return out;
}

// ---- bookmarks

TBookmark TDataSet::GetBookmark() const
{
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return TBookmark();
    // The bookmark is the row's id, so it still finds the row after a sort or a filter change.
    const uint32_t id = FRows[size_t(FView[size_t(FCur)])].Id;
    return TBookmark(reinterpret_cast<const char *>(&id), sizeof id);
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    // The size is checked before the bytes are copied into an id. A row hidden by the filter is
    // not valid either.
    if (bookmark.size() != sizeof(uint32_t) || !Active())
        return false;
    ReadAllRows();
    uint32_t id;
    std::memcpy(&id, bookmark.constData(), sizeof id);
    return ViewPosOfId(id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    if (bookmark.isEmpty()) // the bookmark of no row (taken on an empty data set): no move
        return;
    // Comes before the position is looked up, since posting an edit can reorder the view.
    CheckBrowseMode();
    ReadAllRows();
    int pos = -1;
    if (bookmark.size() == sizeof(uint32_t)) {
        uint32_t id;
        std::memcpy(&id, bookmark.constData(), sizeof id);
        pos = ViewPosOfId(id);
    }
    if (pos < 0)
        DatabaseError(QStringLiteral("Record not found"));
    DoScrollEvents([&] {
        FCur = pos;
        FBof = FEof = false;
    });
}

// ---- controls and events

void TDataSet::DisableControls()
{
    // Calls nest. The first one notes the state, so that EnableControls can tell whether it
    // changed meanwhile.
    if (FDisableCount++ == 0) {
        FDisableState = FState;
        FEnableEvent = false;
    }
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    // Held-back events are not replayed one by one: the controls hear of a changed state first,
    // then get a single deDataSetChange for the rest.
    if (FState != FDisableState)
        DataEvent(deUpdateState);
    if (FState != dsInactive && (FEnableEvent || FState == FDisableState))
        DataEvent(deDataSetChange);
    FEnableEvent = false;
}

void TDataSet::DataEvent(TDataEvent event, TField *field)
{
    // Done even while controls are disabled, because code that loops over the rows still reads the
    // calculated fields.
    if (event == deDataSetChange || event == deDataSetScroll || event == deRecordChange)
        CalculateFields();
    if (FDisableCount > 0) {
        FEnableEvent = true;
        return;
    }
    if (FDataSources.empty())
        return;
    // Walks a copy, as a handler may add or remove data sources.
    for (TDataSource *s : std::vector<TDataSource *>(FDataSources))
        s->DataEvent(event, field);
}

void TDataSet::AddDataSource(TDataSource *source)
{
    FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource *source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source),
                       FDataSources.end());
}

// ---- cached updates

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (FState == dsInsert)
        return usInserted;
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return usUnmodified;
    return FRows[size_t(FView[size_t(FCur)])].Status();
}

bool TDataSet::UpdatesPending() const
{
    // Looks through FRows, not the view, so deleted and filtered-out rows count too.
    for (const RowEntry &e : FRows)
        if (e.Status() != usUnmodified)
            return true;
    return false;
}

bool TDataSet::UpdatesPending(TUpdateStatus status) const
{
    for (const RowEntry &e : FRows)
        if (e.Status() == status)
            return true;
    return false;
}

void TDataSet::SetReadOnly(bool readOnly)
{
    if (readOnly == FReadOnly)
        return;
    FReadOnly = readOnly;
    if (Active())
        DataEvent(deDataSetChange);
}

// Makes the cached state the new starting point: deleted rows are really erased and current bytes
// become the old ones. It sends no deDataSetChange itself.
void TDataSet::CommitCache()
{
    ReadAllRows();
    const uint32_t id =
        FCur >= 0 && size_t(FCur) < FView.size() ? FRows[size_t(FView[size_t(FCur)])].Id : 0;
    // Runs from the end, so erasing a row does not shift those still to be visited.
    for (size_t i = FRows.size(); i-- > 0;)
        if (FRows[i].Status() == usDeleted)
            EraseRow(i);
    for (RowEntry &e : FRows) {
        if (e.Edited)
            FEdits.at(e.Id).Old = FEdits.at(e.Id).Cur;
        e.State = usUnmodified;
    }
    RebuildViewOfNewRows();
    const int pos = id ? ViewPosOfId(id) : -1;
    // If the cursor's row is gone, the cursor keeps its position and Resync brings it into range.
    FCur = pos >= 0 ? pos : FCur;
    Resync();
}

// Undoes the cached updates: inserted rows are erased, and modified or deleted rows get their old
// bytes back. The deleted ones reappear when the view is rebuilt.
void TDataSet::CancelCache()
{
    ReadAllRows();
    if (FState == dsEdit || FState == dsInsert)
        Cancel();
    const int pos = FCur;
    for (size_t i = FRows.size(); i-- > 0;)
        if (FRows[i].Status() == usInserted)
            EraseRow(i);
    for (RowEntry &e : FRows) {
        // a deleted row may have been edited
        if ((e.Status() == usModified || e.Status() == usDeleted) && e.Edited)
            SetCur(e, FEdits.at(e.Id).Old);
        e.State = usUnmodified;
    }
    RebuildViewOfNewRows();
    FCur = pos;
    Resync();
    FBof = FCur <= 0;
    FEof = FView.empty();
    DataEvent(deDataSetChange);
}

// Undoes the cached changes of the current row alone. An inserted row vanishes and the view is
// renumbered as in Delete; a modified row gets its old bytes back but keeps its place, as no sort
// is run.
void TDataSet::RevertCurrent()
{
    if (FState == dsEdit || FState == dsInsert)
        Cancel();
    if (FCur < 0 || size_t(FCur) >= FView.size())
        return;
    const int index = FView[size_t(FCur)];
    RowEntry &e = FRows[size_t(index)];
    if (e.Status() == usInserted) {
        EraseRow(size_t(index));
        for (int &v : FView)
            if (v > index)
                --v;
        FView.erase(FView.begin() + FCur);
        ForgetActiveRow();
    } else if (e.Status() == usModified) {
        SetCur(e, FEdits.at(e.Id).Old);
        e.State = usUnmodified;
    }
    Resync();
    DataEvent(deDataSetChange);
}
