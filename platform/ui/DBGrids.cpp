/*
 * Shows a data set's rows in a QTableView and carries the user's moves and edits back to it. The
 * data link turns the data set's notifications into grid calls that rebuild the shown columns,
 * reset or refresh the model and move the view to the current row. The other way, a change of the
 * view's current cell moves the data set, and a cell edit goes from the delegate to the model's
 * setData, which writes the field. View columns are positions in FShown, so RebuildColumns must
 * run before the model is reset. FSyncing marks the grid's own changes to the view, which must not
 * be taken for the user's.
 */
#include "platform/ui/DBGrids.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace orlex::ui {

// The field of a look-up field's own data set that holds its key (one key field, the look-up
// data set set), else null.
TField *LookupKeyField(TField *lookup)
{
    // A key of several fields ("A;B") gives null, which makes Editable refuse the cell: a single
    // chosen text could not be written back as one value.
    if (!lookup->LookupDataSet() || lookup->KeyFields().contains(u';'))
        return nullptr;
    return lookup->DataSet()->FindField(lookup->KeyFields().trimmed());
}

// The choices of a look-up field: the result field of every row of its look-up data set.
QStringList LookupChoices(TField *lookup)
{
    QStringList out;
    TDataSet *source = lookup->LookupDataSet();
    // A look-up data set that is missing or closed gives an empty list, not an error.
    TField *result =
        source && source->Active() ? source->FindField(lookup->LookupResultField()) : nullptr;
    if (!result)
        return out;
    // Record numbers start at 1. Rows with the same result text each add their own entry.
    for (int recNo = 1; recNo <= source->RecordCount(); ++recNo)
        out.append(source->RowValue(recNo, result).toString());
    return out;
}

// The grid's view of its data set: rows are read by position when the view asks for them.
class TGridModel : public QAbstractTableModel {
public:
    explicit TGridModel(TDBGrid *grid) : FGrid(grid) {}

    // FRows and FColumns keep the shape the view was last told about, while rowCount and
    // columnCount read the live one. Refresh and RowsAppended compare the two, so every reset must
    // store them again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
        FRows = rowCount();
        FColumns = columnCount();
    }
    // New contents: a reset when the shape changed, else a repaint that keeps an open editor.
    void Refresh()
    {
        // The view has to learn of a new shape through a reset; dataChanged alone only says that
        // known cells have new contents.
        if (rowCount() != FRows || columnCount() != FColumns) {
            Reset();
            return;
        }
        if (FRows > 0 && FColumns > 0)
            emit dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
        // The vertical header holds the current row's marker, so it is announced as well as the
        // cells.
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, FRows - 1));
    }
    // Rows appended after those shown (a data set reading on demand): the view keeps its place.
    void RowsAppended()
    {
        const int now = rowCount();
        // Fewer rows, the same number or other columns are no append, so they take the general
        // path.
        if (now <= FRows || columnCount() != FColumns) {
            Refresh();
            return;
        }
        // With 100 rows shown and 150 now read, rows 100 to 149 are announced as new; the view
        // keeps its scroll position and current cell.
        beginInsertRows(QModelIndex(), FRows, now - 1);
        FRows = now;
        endInsertRows();
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, FRows - 1));
    }
    // Repaints one row. The range test lets callers pass the -1 that CurrentRow gives for a closed
    // data set.
    void RowChanged(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        TDataSet *ds = FGrid->DataSet();
        if (parent.isValid() || !ds || !ds->Active())
            return 0;
        // A row being inserted is not yet counted by Rows, so it adds one: 5 stored rows show as 6
        // during an insert. RecNoAt undoes this shift.
        return ds->Rows() + (ds->State() == dsInsert ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(FGrid->FShown.size());
    }

    // The data set's current row as a grid row (the row being inserted included).
    int CurrentRow() const
    {
        // RecNo counts from 1 and grid rows from 0. The -1 of a closed data set matches no row.
        TDataSet *ds = FGrid->DataSet();
        return ds && ds->Active() ? ds->RecNo() - 1 : -1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = FGrid->DataSet();
        // The cast to size_t turns a negative column into a huge number, so one comparison rejects
        // both ends of the range. The view can also ask with an index from before the last
        // rebuild.
        if (!ds || !ds->Active() || !index.isValid() ||
            size_t(index.column()) >= FGrid->FShown.size())
            return {};
        TColumn *c = FGrid->FShown[size_t(index.column())];
        TField *f = c->Field();
        if (!f)
            return {};
        const int row = index.row();
        const bool current = row == CurrentRow();
        const int recNo = FGrid->RecNoAt(row);
        // The current row is read from the field itself, so that changes not yet posted show at
        // once. Other rows, and the current one in any other state, are read by record number.
        const bool live = current && (ds->State() == dsEdit || ds->State() == dsInsert ||
                                      ds->State() == dsBrowse);
        switch (role) {
        case Qt::DisplayRole:
            // A check box column shows only its box, so it gives no text.
            if (c->CheckBox())
                return {};
            return live ? f->DisplayText() : ds->RowDisplayText(recNo, f);
        case Qt::EditRole:
            return live ? f->Text() : ds->RowValue(recNo, f).toString();
        case Qt::CheckStateRole: {
            if (!c->CheckBox())
                return {};
            const QString v = live ? f->AsString() : ds->RowValue(recNo, f).toString();
            // The comparison ignores case, so "s" checks a box whose checked value is "S". A value
            // that matches neither setting shows as unchecked.
            return v.compare(c->ValueChecked(), Qt::CaseInsensitive) == 0 ? Qt::Checked
                                                                          : Qt::Unchecked;
        }
        case Qt::TextAlignmentRole: {
            TAlignment a = c->Alignment();
            return int((a == taRightJustify ? Qt::AlignRight
                        : a == taCenter     ? Qt::AlignHCenter
                                            : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            TColor back = c->Color(), text = clDefault;
            // The handler runs separately for the background and for the text role, and each run
            // uses just one of the two colours it sets. It should therefore answer the same both
            // times and change nothing else.
            if (FGrid->OnGetCellColors)
                Guard(FGrid, [&] { FGrid->OnGetCellColors(FGrid, recNo, c, current, back, text); });
            const TColor chosen = role == Qt::BackgroundRole ? back : text;
            // An empty answer leaves the cell to the view's own colours.
            if (chosen == clDefault || chosen == clNone)
                return {};
            return ColorToQColor(chosen);
        }
        case Qt::FontRole: {
            if (!FGrid->OnGetCellFontStyle)
                return {};
            TFontStyles style = 0;
            Guard(FGrid, [&] { FGrid->OnGetCellFontStyle(FGrid, recNo, c, current, style); });
            if (!style)
                return {};
            // Starting from the view's font keeps its family and size; the handler chooses only
            // the four style bits.
            QFont font = FGrid->View()->font();
            font.setBold(style & fsBold);
            font.setItalic(style & fsItalic);
            font.setUnderline(style & fsUnderline);
            font.setStrikeOut(style & fsStrikeOut);
            return font;
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // The marker follows CurrentRow, which changes without any change of data. That is why
        // SyncCurrent repaints the header itself.
        if (orientation == Qt::Vertical)
            return section == CurrentRow() ? QStringLiteral("\u25B8") : QString();
        if (size_t(section) >= FGrid->FShown.size())
            return {};
        return FGrid->FShown[size_t(section)]->Title();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!index.isValid() || size_t(index.column()) >= FGrid->FShown.size())
            return f;
        TColumn *c = FGrid->FShown[size_t(index.column())];
        // A check box is toggled in place and opens no editor, so it gets the checkable flag
        // instead of the editable one.
        if (Editable(c))
            f |= c->CheckBox() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    // A look-up field's cell is edited through the key field it is looked up by.
    bool Editable(TColumn *c) const
    {
        TDataSet *ds = FGrid->DataSet();
        TField *f = c->Field();
        // From here on the key field stands in for the look-up field: its read-only state decides,
        // and a null from LookupKeyField makes the cell not editable.
        if (f && f->Lookup())
            f = LookupKeyField(f);
        return ds && f && !FGrid->FReadOnly && (FGrid->FOptions & dgEditing) && !c->ReadOnly() &&
               !f->ReadOnly() && ds->CanModify() && !FGrid->LinkReadOnly();
    }

    // An edit of the user: on the data set's row of the cell, which goes into edit first.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || size_t(index.column()) >= FGrid->FShown.size())
            return false;
        TColumn *c = FGrid->FShown[size_t(index.column())];
        if (!Editable(c))
            return false;
        // Stays false on each early return below, so the view learns that the edit was not taken
        // and the row is not repainted.
        bool done = false;
        Guard(FGrid, [&] {
            TDataSet *ds = FGrid->DataSet();
            TField *f = c->Field();
            // The data set must stand on the cell's row before it goes into edit, because field
            // writes go to the current row.
            if (index.row() != CurrentRow())
                ds->SetRecNo(FGrid->RecNoAt(index.row()));
            if (!FGrid->LinkEdit())
                return;
            if (role == Qt::CheckStateRole)
                f->SetAsString(value.toInt() == Qt::Checked ? c->ValueChecked()
                                                            : c->ValueUnchecked());
            else if (role == Qt::EditRole) {
                // An editor closed without a change writes nothing to the field. The comparison
                // comes after the move and the edit call, so Text is that of the cell's own row.
                if (value.toString() == f->Text())
                    return;
                if (f->Lookup()) {
                    // The key of the chosen text; a text that is no choice changes nothing.
                    const QVariant key = f->LookupDataSet()->Lookup(
                        f->LookupResultField(), value.toString(), f->LookupKeyFields());
                    if (key.isNull())
                        return;
                    // The key goes into this data set's own key field, not into the look-up field.
                    // Choosing a text whose look-up row has key 7 writes 7 here. LookupKeyField
                    // cannot be null at this point, since Editable has already required it.
                    LookupKeyField(f)->SetAsVariant(key);
                } else
                    f->SetText(value.toString());
            } else
                return;
            done = true;
        });
        // The whole row is repainted, not just the cell, because a look-up text in another column
        // may depend on the value written.
        if (done)
            RowChanged(index.row());
        return done;
    }

private:
    TDBGrid *FGrid;
    int FRows = 0, FColumns = 0;
};

// Passes the data set's notifications on to the grid. Opening, closing or a new layout changes
// which fields exist, so columns are rebuilt before the reset; the other events keep the columns
// and only refresh, append or move.
class TGridLink : public TDataLink {
public:
    explicit TGridLink(TDBGrid *grid) : FGrid(grid) {}

protected:
    void ActiveChanged() override
    {
        FGrid->RebuildColumns();
        FGrid->Reset();
    }
    void DataSetChanged() override { FGrid->Refresh(); }
    void DataSetScrolled(int) override { FGrid->SyncCurrent(); }
    void RowsRead() override { FGrid->RowsRead(); }
    void RecordChanged(TField *) override
    {
        // A field change concerns just the current row, so the rest of the grid is not repainted.
        FGrid->FModel->RowChanged(FGrid->FModel->CurrentRow());
    }
    void EditingChanged() override { FGrid->Refresh(); }
    void LayoutChanged() override
    {
        FGrid->RebuildColumns();
        FGrid->Reset();
    }
    // Nothing is held back for this call: the grid's editors write their text through the model's
    // setData.
    void UpdateData() override {}

private:
    TDBGrid *FGrid;
};

// Editors of the grid's cells: their keys reach the grid (and its form's preview) too.
class TGridDelegate : public QStyledItemDelegate {
public:
    TGridDelegate(TDBGrid *grid, QObject *parent) : QStyledItemDelegate(parent), FGrid(grid) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = nullptr;
        const TColumn *c = Column(index);
        TField *f = c ? c->Field() : nullptr;
        // A look-up field's choices come from its data set and take the place of the column's own
        // pick list.
        const QStringList choices =
            f && f->Lookup() ? LookupChoices(f) : (c ? c->PickList() : QStringList());
        // A look-up field gets the box even when it has no choices, since free text would have no
        // key to write. An ordinary column without a pick list falls through to the standard
        // editor.
        if (!choices.isEmpty() || (f && f->Lookup())) {
            auto *box = new QComboBox(parent);
            box->addItems(choices);
            // A choice is the user's edit at once, as a typed text is on Enter.
            QObject::connect(box, &QComboBox::activated, box, [this, box] {
                // createEditor is const but the commitData signal is not, hence the cast. The
                // signal makes the view call setModelData while the box stays open.
                emit const_cast<TGridDelegate *>(this)->commitData(box);
            });
            editor = box;
        } else
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Without this the grid would not see the keys typed in the editor.
        FGrid->WatchWidget(editor);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The value is trimmed before the search, so one padded with blanks still finds its
            // choice. A text that is not listed gives -1, and the box then shows nothing chosen.
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString().trimmed()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Null for an index outside FShown; createEditor tests for it before using the column.
    const TColumn *Column(const QModelIndex &index) const
    {
        return index.isValid() && size_t(index.column()) < FGrid->FShown.size()
                   ? FGrid->FShown[size_t(index.column())]
                   : nullptr;
    }
    TDBGrid *FGrid;
};

} // namespace orlex::ui

using namespace orlex::ui;

// ---- TColumn

int TColumn::Index() const
{
    // The position among the grid's columns, found by comparing pointers, or -1 when the grid does
    // not list this one.
    for (int i = 0; i < FGrid->ColumnCount(); ++i)
        if (FGrid->Columns(i) == this)
            return i;
    return -1;
}

void TColumn::SetFieldName(const QString &name)
{
    FFieldName = name;
    Changed();
}

TField *TColumn::Field() const
{
    TDataSet *ds = FGrid->DataSet();
    // Looked up by name on each call and never stored, so closing or reopening the data set leaves
    // no stale pointer here. Callers must expect null while it is closed.
    return ds && ds->Active() && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr;
}

QString TColumn::Title() const
{
    // The column's own title wins, then the field's display label. While the data set is closed
    // there is no field, and the bare field name stands in.
    if (!FTitle.isEmpty())
        return FTitle;
    TField *f = Field();
    return f ? f->DisplayLabel() : FFieldName;
}

void TColumn::SetTitle(const QString &caption)
{
    FTitle = caption;
    Changed();
}

void TColumn::SetWidth(int width)
{
    FWidth = width;
    // Marks the width as chosen, so ApplyColumnLook stops measuring one. The set of columns stays
    // the same, so no rebuild or reset is needed.
    FWidthSet = true;
    FGrid->ApplyColumnLook();
}

void TColumn::SetVisible(bool visible)
{
    FVisible = visible;
    Changed();
}

void TColumn::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    // Without this mark RebuildColumns would replace the alignment with the one it derives from
    // the field's type.
    FAlignmentSet = true;
    Changed();
}

void TColumn::SetColor(TColor color)
{
    FColor = color;
    Changed();
}

void TColumn::SetCheckBox(bool check, const QString &valueChecked, const QString &valueUnchecked)
{
    FCheckBox = check;
    FValueChecked = valueChecked;
    FValueUnchecked = valueUnchecked;
    Changed();
}

// Every setter that alters which columns show or what they hold ends here. The rebuild comes first
// because the reset makes the view ask for FShown again.
void TColumn::Changed()
{
    FGrid->RebuildColumns();
    FGrid->Reset();
}

// ---- TDBGrid

TDBGrid::TDBGrid(TComponent *owner)
    : TWinControl(owner, new QTableView), FLink(std::make_unique<TGridLink>(this)),
      FModel(new TGridModel(this))
{
    SetTabStop(true);
    QTableView *v = View();
    // The view owns the model and the delegate, so they go when it goes; the grid must not delete
    // them.
    FModel->setParent(v);
    v->setModel(FModel);
    v->setItemDelegate(new TGridDelegate(this, v));
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells show one line, cut at the column's edge.
    v->setWordWrap(false);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setHighlightSections(false);
    // The viewport's resize events drive FitColumns through WidgetEvent.
    WatchWidget(v->viewport());
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, [this](int section) {
        if (OnTitleClick && size_t(section) < FShown.size())
            Guard(this, [this, section] { OnTitleClick(FShown[size_t(section)]); });
    });
    QObject::connect(
        v->horizontalHeader(), &QHeaderView::sectionResized, [this](int section, int, int size) {
            // The grid's own resizeSection calls raise this signal too. Without the test they
            // would overwrite the stored widths with the fitted ones.
            if (FSyncing || size_t(section) >= FShown.size())
                return;
            // Under the grid's width a column's size is its share: the width it
            // keeps is the size the user chose at the proportions of the others.
            int total = 0;
            for (TColumn *c : FShown)
                total += c->FWidth;
            const int viewport = View()->viewport()->width();
            // Example: stored widths 100, 100 and 200 total 400 in a viewport of 800, so they show
            // as 200, 200 and 400. Dragging the first to 300 stores 300 * 400 / 800 = 150. The
            // 64-bit product avoids overflow.
            FShown[size_t(section)]->FWidth =
                FColumnAutoWidth && viewport > 0 ? std::max(1, int(qint64(size) * total / viewport))
                                                 : size;
        });
    QObject::connect(v, &QTableView::clicked, [this](const QModelIndex &index) {
        if (OnCellClick && size_t(index.column()) < FShown.size())
            Guard(this, [this, index] { OnCellClick(FShown[size_t(index.column())]); });
    });
    QObject::connect(v, &QTableView::doubleClicked, [this] {
        if (OnDblClick)
            Guard(this, [this] { OnDblClick(this); });
    });
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the old one would be lost.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentChanged,
                     [this](const QModelIndex &current, const QModelIndex &) {
                         if (current.isValid())
                             CurrentChanged(current.row(), current.column());
                     });
    // Brings the new view in line with the default options, and through SetReadOnly sets its edit
    // triggers.
    SetOptions(FOptions);
}

TDBGrid::~TDBGrid()
{
    // The notification is removed first, while DataSource still answers. The link calls back into
    // the grid, so it is cut here, before any member is destroyed.
    if (DataSource())
        DataSource()->RemoveFreeNotification(this);
    FLink->SetDataSource(nullptr);
}

QTableView *TDBGrid::View() const
{
    return static_cast<QTableView *>(Widget());
}

TDataSource *TDBGrid::DataSource() const
{
    return FLink->DataSource();
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    // The old source must be released before the link changes, since DataSource gives the new one
    // afterwards.
    if (DataSource())
        DataSource()->RemoveFreeNotification(this);
    if (source)
        source->FreeNotification(this);
    FLink->SetDataSource(source);
    RebuildColumns();
    Reset();
}

TDataSet *TDBGrid::DataSet() const
{
    return FLink->DataSet();
}

void TDBGrid::Notification(TComponent *component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // The test also passes when the link has already lost its source, so the grid drops its
    // columns in either case.
    if (operation == TOperation::opRemove && (component == DataSource() || !DataSource())) {
        FLink->SetDataSource(nullptr);
        RebuildColumns();
        Reset();
    }
}

TColumn *TDBGrid::AddColumn(const QString &fieldName, const QString &title, int width)
{
    FColumns.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
    TColumn *c = FColumns.back().get();
    // The fields are set directly because each setter would rebuild and reset the grid; one pass
    // at the end is enough. A width of 0 or less stays unset and is measured later. The first
    // column added replaces the default ones.
    c->FFieldName = fieldName;
    c->FTitle = title;
    if (width > 0) {
        c->FWidth = width;
        c->FWidthSet = true;
    }
    RebuildColumns();
    Reset();
    return c;
}

void TDBGrid::ClearColumns()
{
    FColumns.clear();
    RebuildColumns();
    Reset();
}

TColumn *TDBGrid::ColumnByField(const QString &fieldName) const
{
    // Searches just the shown columns, so a hidden one is not found. Case is ignored, and of two
    // columns on one field the first is returned.
    for (TColumn *c : FShown)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TDBGrid::RebuildColumns()
{
    FShown.clear();
    // Columns added explicitly win, even if all of them are hidden and the grid shows none.
    // Otherwise one column is made for each visible field of an open data set.
    if (!FColumns.empty()) {
        for (auto &c : FColumns)
            if (c->Visible())
                FShown.push_back(c.get());
    } else {
        // Default columns are destroyed and made anew on each rebuild, so a pointer to one must
        // not be kept across it. Added columns keep their address until ClearColumns.
        FDefaultColumns.clear();
        TDataSet *ds = DataSet();
        if (ds && ds->Active())
            for (int i = 0; i < ds->FieldCount(); ++i) {
                TField *f = ds->Fields(i);
                if (!f->Visible())
                    continue;
                FDefaultColumns.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
                FDefaultColumns.back()->FFieldName = f->FieldName();
            }
        for (auto &c : FDefaultColumns)
            FShown.push_back(c.get());
    }
    // Numbers stand right unless a column says otherwise.
    for (TColumn *c : FShown)
        if (!c->FAlignmentSet)
            if (TField *f = c->Field())
                c->FAlignment = (f->DataType() == ftInteger || f->DataType() == ftSmallint ||
                                 f->DataType() == ftFloat || f->DataType() == ftCurrency ||
                                 f->DataType() == ftBCD || f->DataType() == ftLargeint ||
                                 f->DataType() == ftWord || f->DataType() == ftAutoInc)
                                    ? taRightJustify
                                    : taLeftJustify;
    // Keeps the selected column in range after columns go away; with none left it becomes 0, and
    // SelectedColumn then gives null.
    FSelectedIndex = std::clamp(FSelectedIndex, 0, std::max(0, int(FShown.size()) - 1));
}

void TDBGrid::ApplyColumnLook()
{
    QTableView *v = View();
    if (!v)
        return;
    FSyncing = true;
    const int charWidth = v->fontMetrics().averageCharWidth();
    for (size_t i = 0; i < FShown.size(); ++i) {
        TColumn *c = FShown[i];
        int w = c->FWidth;
        if (!c->FWidthSet) {
            TField *f = c->Field();
            // The field's display width counts up to 40 characters, and the title is the lower
            // limit. With characters 7 pixels wide, a field of 60 gets 40 * 7 + 8 = 288 unless its
            // title needs more.
            const int chars = f ? std::min(f->DisplayWidth(), 40) : 10;
            w = std::max(chars * charWidth + 8,
                         v->fontMetrics().horizontalAdvance(c->Title()) + 12);
            // The measured width is stored as the column's weight for FitColumns. FWidthSet stays
            // false, so a later call measures again.
            c->FWidth = w;
        }
        v->horizontalHeader()->resizeSection(int(i), w);
    }
    // FSyncing is a plain flag, not a counter. It is cleared before FitColumns, which sets and
    // clears it for itself.
    FSyncing = false;
    FitColumns();
}

void TDBGrid::SetColumnAutoWidth(bool autoWidth)
{
    FColumnAutoWidth = autoWidth;
    // Fitted columns fill the view exactly, so there is nothing to scroll to sideways.
    View()->setHorizontalScrollBarPolicy(autoWidth ? Qt::ScrollBarAlwaysOff
                                                   : Qt::ScrollBarAsNeeded);
    ApplyColumnLook();
}

// Under ColumnAutoWidth, the visible columns fill the view's width in the proportions of their
// widths, none narrower than its title while the titles fit side by side (a column its share
// would make narrower keeps its title's width and the others share the rest); the last one
// takes what the rounding leaves.
void TDBGrid::FitColumns()
{
    QTableView *v = View();
    const int viewport = v ? v->viewport()->width() : 0;
    if (!FColumnAutoWidth || FShown.empty() || viewport <= 0)
        return;
    const size_t n = FShown.size();
    const QFontMetrics fm = v->horizontalHeader()->fontMetrics();
    std::vector<int> minimo(n), largura(n, 0);
    qint64 titulos = 0;
    for (size_t i = 0; i < n; ++i) {
        minimo[i] = fm.horizontalAdvance(FShown[i]->Title()) + 12;
        titulos += minimo[i];
    }
    // When the titles cannot all fit, the minimum drops to one pixel and the widths alone decide
    // the shares.
    if (titulos > viewport)
        std::fill(minimo.begin(), minimo.end(), 1);
    // Shares of the width left to the columns not yet held at their minimum.
    std::vector<bool> presa(n, false);
    // Each pass that repeats holds at least one more column, so the loop ends. Example: weights
    // 10, 90 and 100, minimum 50, viewport 400. The first share is 20, so that column is held at
    // 50; the next pass shares 350 over 190, giving 165 and 184.
    for (bool mudou = true; mudou;) {
        mudou = false;
        qint64 livre = viewport, pesos = 0;
        for (size_t i = 0; i < n; ++i) {
            if (presa[i])
                livre -= minimo[i];
            else
                pesos += std::max(1, FShown[i]->FWidth);
        }
        for (size_t i = 0; i < n; ++i) {
            if (presa[i])
                continue;
            // The share rounds down. Columns held during this pass are taken out of livre and
            // pesos only in the next one, which recomputes both.
            largura[i] = pesos ? int(qint64(std::max(1, FShown[i]->FWidth)) * livre / pesos) : 0;
            if (largura[i] < minimo[i]) {
                presa[i] = mudou = true;
                largura[i] = minimo[i];
            }
        }
    }
    int soma = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        soma += largura[i];
    // In the example above the last column gets 400 - 50 - 165 = 185 instead of 184, so no gap is
    // left at the right edge.
    largura[n - 1] = std::max(1, viewport - soma);
    FSyncing = true;
    for (size_t i = 0; i < n; ++i)
        v->horizontalHeader()->resizeSection(int(i), std::max(1, largura[i]));
    FSyncing = false;
}

void TDBGrid::Reset()
{
    if (!View())
        return;
    // A model reset clears the view's current cell. The flag keeps that from moving the data set,
    // and SyncCurrent then puts the cell back.
    FSyncing = true;
    FModel->Reset();
    FSyncing = false;
    ApplyColumnLook();
    SyncCurrent();
    ReadWhenIdle();
}

void TDBGrid::RowsRead()
{
    if (!View())
        return;
    // Unlike Refresh this does not call SyncCurrent, so rows arriving in the background do not
    // scroll the view back to the current row.
    FSyncing = true;
    FModel->RowsAppended();
    FSyncing = false;
    ReadWhenIdle();
}

void TDBGrid::ReadWhenIdle()
{
    TDataSet *ds = DataSet();
    // FReadPending allows one queued read at a time, however many refreshes ask for one.
    if (FReadPending || !ds || !ds->Active() || !ds->ReadingRows() || !View())
        return;
    FReadPending = true;
    // A timer of 0 fires once the waiting events are handled, so the user can keep working between
    // chunks. With the view as its context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, View(), [this] { ReadChunk(); });
}

void TDBGrid::ReadChunk()
{
    // Cleared before reading, because the RowsRead notification that comes during the read must be
    // able to queue the next chunk. The data set is tested again since it may have closed while
    // the timer waited.
    FReadPending = false;
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || !ds->ReadingRows())
        return;
    try {
        ds->ReadMoreRows(TDataSet::ReadOnDemandChunk); // RowsRead asks for the next
    } catch (...) {
        // The timer calls this straight from Qt's event loop, which an exception must not pass
        // through.
        Application->HandleException(this, std::current_exception());
    }
}

void TDBGrid::Refresh()
{
    if (!View())
        return;
    FSyncing = true;
    FModel->Refresh();
    FSyncing = false;
    SyncCurrent();
    ReadWhenIdle();
}

// The view's current cell goes to the data set's current row.
void TDBGrid::SyncCurrent()
{
    QTableView *v = View();
    if (!v)
        return;
    const int row = FModel->CurrentRow();
    // Moving the view's cell raises currentChanged; without the flag CurrentChanged would take it
    // for the user's move.
    FSyncing = true;
    if (row >= 0 && row < FModel->rowCount() && !FShown.empty()) {
        // The row comes from the data set and the column from FSelectedIndex, so a scroll of the
        // data set keeps the user's column.
        const QModelIndex index =
            FModel->index(row, std::clamp(FSelectedIndex, 0, int(FShown.size()) - 1));
        if (v->currentIndex() != index)
            v->setCurrentIndex(index);
        v->scrollTo(index);
    }
    FSyncing = false;
    // The row marker is drawn from CurrentRow, and no model signal tells the header that it moved.
    v->verticalHeader()->viewport()->update();
    v->viewport()->update();
}

// The user moved the current cell: the data set follows (posting the row it leaves); when it
// cannot move, the view goes back to its row.
void TDBGrid::CurrentChanged(int row, int column)
{
    if (FSyncing)
        return;
    const bool columnChanged = column != FSelectedIndex;
    // Stored before the data set moves, because the move leads back to SyncCurrent, which would
    // otherwise return the view to the old column.
    FSelectedIndex = column;
    TDataSet *ds = DataSet();
    if (ds && ds->Active() && row != FModel->CurrentRow()) {
        const int previous = FModel->CurrentRow();
        Guard(this, [&] { ds->SetRecNo(RecNoAt(row)); });
        // The data set stayed on its row or landed on another, for instance because a refused post
        // kept it there. The view is corrected from the event queue, not from inside its own
        // currentChanged signal.
        if (FModel->CurrentRow() != row)
            QMetaObject::invokeMethod(
                View(), [this] { SyncCurrent(); }, Qt::QueuedConnection);
        // Repaints the row that was left, whose cells may depend on being current.
        FModel->RowChanged(previous);
    }
    if (columnChanged && OnColEnter)
        Guard(this, [this] { OnColEnter(this); });
}

int TDBGrid::RecNoAt(int row) const
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || row < 0)
        return 0;
    // The inserted row takes a grid row of its own, so stored rows below it stand one lower. With
    // RecNo 3 being inserted, grid rows 0 and 1 are records 1 and 2, row 2 is the new one, and row
    // 3 is the stored record 3.
    if (ds->State() == dsInsert) {
        const int insertRow = ds->RecNo() - 1;
        if (row == insertRow)
            return ds->RecNo();
        return row > insertRow ? row : row + 1;
    }
    return row + 1;
}

QVariant TDBGrid::RowValue(int recNo, const QString &fieldName) const
{
    TDataSet *ds = DataSet();
    TField *f = ds ? ds->FindField(fieldName) : nullptr;
    // No data set or an unknown field gives an invalid QVariant.
    return f ? ds->RowValue(recNo, f) : QVariant();
}

int TDBGrid::SelectedIndex() const
{
    return FSelectedIndex;
}

void TDBGrid::SetSelectedIndex(int index)
{
    if (FShown.empty())
        return;
    // An index out of range is clamped, not refused. The move runs under FSyncing, so OnColEnter
    // is not raised for it.
    FSelectedIndex = std::clamp(index, 0, int(FShown.size()) - 1);
    SyncCurrent();
}

TColumn *TDBGrid::SelectedColumn() const
{
    return size_t(FSelectedIndex) < FShown.size() ? FShown[size_t(FSelectedIndex)] : nullptr;
}

TField *TDBGrid::SelectedField() const
{
    TColumn *c = SelectedColumn();
    return c ? c->Field() : nullptr;
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    FOptions = options;
    QTableView *v = View();
    v->horizontalHeader()->setVisible(options & dgTitles);
    v->verticalHeader()->setVisible(options & dgIndicator);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->verticalHeader()->setMinimumWidth(12);
    // QTableView has a single switch for its grid lines, so either option draws both directions.
    v->setShowGrid((options & dgColLines) || (options & dgRowLines));
    v->setSelectionBehavior((options & dgRowSelect) ? QAbstractItemView::SelectRows
                                                    : QAbstractItemView::SelectItems);
    v->setSelectionMode((options & dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    v->horizontalHeader()->setSectionResizeMode(
        (options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    v->setTabKeyNavigation(options & dgTabs);
    // The edit triggers depend on dgEditing and dgRowSelect, so they are worked out again for the
    // new options.
    SetReadOnly(FReadOnly);
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    // This decides only which user actions open an editor. Whether a cell accepts a change is
    // tested in the model's Editable, which check box clicks go through as well.
    const bool editing = !readOnly && (FOptions & dgEditing) && !(FOptions & dgRowSelect);
    View()->setEditTriggers(editing ? QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed |
                                          QAbstractItemView::SelectedClicked
                                    : QAbstractItemView::NoEditTriggers);
}

bool TDBGrid::EditorMode() const
{
    // The cell editor is the view's focused descendant.
    QWidget *f = View()->window()->focusWidget();
    return f && f != View() && View()->isAncestorOf(f);
}

void TDBGrid::SetEditorMode(bool editing)
{
    if (editing)
        View()->edit(View()->currentIndex());
    else if (EditorMode())
        View()->setFocus(Qt::OtherFocusReason); // the delegate commits the editor's text
}

bool TDBGrid::LinkReadOnly() const
{
    return FLink->ReadOnly();
}

bool TDBGrid::LinkEdit()
{
    return FLink->Edit();
}

// Rows may be added or deleted from the keyboard: the grid and the data set are writable,
// editing is on and the data source puts the data set into edit by itself.
bool TDBGrid::CanChangeRows() const
{
    TDataSet *ds = DataSet();
    return ds && ds->Active() && !FReadOnly && (FOptions & dgEditing) && ds->CanModify() &&
           !LinkReadOnly() && DataSource() && DataSource()->AutoEdit();
}

// The editing keys of the grid: Esc drops the row's changes, Insert inserts a row,
// Down on the last row appends one (not from a new row left empty), Ctrl+Del deletes the
// current row once the user confirms it. Answers whether the key was used.
bool TDBGrid::EditingKey(QKeyEvent *event)
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return false;
    // Other modifier bits are masked off, above all the keypad's, so that Insert, Down and Del on
    // the numeric keypad match too.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
    const int key = event->key();
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // With an editor open Esc is left alone here, so it does not drop the whole row's changes.
        if (!editing || EditorMode())
            return false;
        Guard(this, [ds] { ds->Cancel(); });
        return true;
    }
    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        if (!CanChangeRows())
            return false;
        // The open editor is closed first so that its text goes into the row it was typed in,
        // before the data set moves to the new one.
        SetEditorMode(false);
        Guard(this, [ds] { ds->Insert(); });
        return true;
    }
    if (key == Qt::Key_Down && mods == Qt::NoModifier) {
        const int row = FModel->CurrentRow();
        // Above the last row Down is not used here, and the view moves the cell as usual. During
        // an insert the last row may be the new one, since rowCount includes it.
        if (row < 0 || row != FModel->rowCount() - 1 || !CanChangeRows())
            return false;
        // The editor's text must reach the field before Modified is asked; otherwise a new row
        // with text still in its editor would count as empty.
        SetEditorMode(false);
        if (ds->State() == dsInsert && !ds->Modified())
            return true; // the new row is still empty: no second one
        Guard(this, [ds] { ds->Append(); });
        return true;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // An empty data set has nothing to delete, except while a row is being inserted into it.
        if (!CanChangeRows() || (ds->IsEmpty() && ds->State() != dsInsert))
            return false;
        SetEditorMode(false);
        Guard(this, [this, ds] {
            if ((FOptions & dgConfirmDelete) &&
                MessageDlg(QStringLiteral("Excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
                    mrYes)
                return;
            ds->Delete();
        });
        // The key counts as used even when the user answers no, so nothing else acts on it.
        return true;
    }
    return false;
}

bool TDBGrid::WidgetEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == View()->viewport())
        FitColumns();
    // The keys reach the view itself, from the view or ignored by a cell's editor.
    if (event->type() == QEvent::KeyPress && watched == Widget()) {
        // The base class gets the key first, and a key it swallows never becomes an editing key.
        // Returning true for a used key keeps the view from acting on it as well.
        const bool swallowed = TWinControl::WidgetEvent(watched, event);
        if (!swallowed && EditingKey(static_cast<QKeyEvent *>(event)))
            return true;
        return swallowed;
    }
    return TWinControl::WidgetEvent(watched, event);
}

bool TDBGrid::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "DataSource") && ctx) {
        const QString target = ToText(value);
        // The source is looked up by name inside the deferred function, which holds its own copy
        // of the name. Without a load context the property falls through to the base class.
        ctx->Defer([this, ctx, target] {
            auto *s =
                dynamic_cast<TDataSource *>(ctx->Require(target, QStringLiteral("DataSource")));
            if (!s)
                throw Exception(QStringLiteral("%1: DataSource %2 is not a TDataSource")
                                    .arg(ctx->Where, target));
            SetDataSource(s);
        });
    } else if (Is(name, "ReadOnly"))
        SetReadOnly(ToBool(value));
    else if (Is(name, "ColumnAutoWidth"))
        SetColumnAutoWidth(ToBool(value));
    else if (Is(name, "Options")) {
        // Starts from nothing, so the list replaces the default options instead of adding to them.
        // A name's place in the list below is its bit number, so that order must match the option
        // bits: "[dgEditing, dgTitles]" gives 1 + 4 = 5.
        TDBGridOptions options = 0;
        for (const QString &s : ToText(value).split(
                 QRegularExpression(QStringLiteral("[\\s,|\\[\\]]+")), Qt::SkipEmptyParts))
            options |= 1u << ToEnum(s, {"dgEditing", "dgAlwaysShowEditor", "dgTitles",
                                        "dgIndicator", "dgColumnResize", "dgColLines", "dgRowLines",
                                        "dgTabs", "dgRowSelect", "dgAlwaysShowSelection",
                                        "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect"});
        SetOptions(options);
    } else if (Is(name, "Columns")) {
        // One line per column: FIELD|Title|Width|options (readonly, hidden, right, center,
        // check=S/N, pick=A/B/C); everything after the field may be left out.
        for (const QString &line : ToLines(value)) {
            // Lines add to the columns already there. In "NOME|Name|120|right" the width is 120; a
            // missing part reads as empty, and an empty width becomes 0, which AddColumn leaves to
            // be measured.
            const QStringList parts = line.split(u'|');
            if (parts.value(0).trimmed().isEmpty())
                continue;
            TColumn *c = AddColumn(parts.value(0).trimmed(), parts.value(1),
                                   parts.value(2).trimmed().toInt());
            // The setters below rebuild the grid each time, yet c stays valid because it is one of
            // the added columns, which a rebuild does not recreate.
            for (const QString &opt : parts.value(3).split(u',', Qt::SkipEmptyParts)) {
                const QString o = opt.trimmed();
                if (Is(o, "readonly"))
                    c->SetReadOnly(true);
                else if (Is(o, "hidden"))
                    c->SetVisible(false);
                else if (Is(o, "right"))
                    c->SetAlignment(taRightJustify);
                else if (Is(o, "center"))
                    c->SetAlignment(taCenter);
                else if (o.startsWith(QLatin1String("pick="), Qt::CaseInsensitive))
                    c->SetPickList(o.section(u'=', 1).split(u'/'));
                else if (o.startsWith(QLatin1String("check"), Qt::CaseInsensitive)) {
                    // "check=1/0" sets 1 as the checked value and 0 as the unchecked one; with
                    // "check=1" alone the unchecked value falls back to N.
                    const QStringList v = o.section(u'=', 1).split(u'/');
                    c->SetCheckBox(true, v.value(0, QStringLiteral("S")),
                                   v.value(1, QStringLiteral("N")));
                } else
                    throw Exception(QStringLiteral("'%1' is not a column option").arg(o));
            }
        }
    } else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

bool TDBGrid::BindEvent(const QString &name, const THandlerRef &handler)
{
    // Event names not handled here are left to the base class, whose answer tells whether the name
    // is known.
    if (Is(name, "OnTitleClick"))
        handler.To(OnTitleClick);
    else if (Is(name, "OnCellClick"))
        handler.To(OnCellClick);
    else if (Is(name, "OnColEnter"))
        handler.To(OnColEnter);
    else if (Is(name, "OnGetCellColors"))
        handler.To(OnGetCellColors);
    else if (Is(name, "OnGetCellFontStyle"))
        handler.To(OnGetCellFontStyle);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}
