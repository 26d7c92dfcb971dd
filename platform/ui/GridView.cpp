/*
 * Draws two strips that line up with the visible columns of a TDBGrid, one with counts and sums
 * and one with filter edits, and saves and restores a grid's view in an INI file. Both strips take
 * their positions from the grid's header and follow its signals. Data changes only mark the footer
 * dirty, and totals are recomputed when a value is next read, for instance while painting. The
 * filter row keeps its texts apart from its edits and hides no records itself: it reports changes
 * through OnChange, and Accepts tests the current record.
 */
#include "platform/ui/GridView.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/FormLoader.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>

#include <vector>

using namespace orlex::ui;

namespace {

// The one spelling under which summaries, filter texts and saved columns are stored, so " Valor "
// and "VALOR" meet in the same entry. A new lookup in those maps has to go through it too.
QString Key(const QString &fieldName)
{
    return fieldName.trimmed().toUpper();
}

// Where a grid's visible column stands, in the coordinates of the grid's widget.
QRect ColumnRect(TDBGrid *grid, int visibleIndex, int height)
{
    QTableView *v = grid->View();
    QHeaderView *h = v->horizontalHeader();
    // The section position already includes horizontal scrolling and can be negative, but it
    // counts from the viewport, so the frame and the row header are added: 1 + 30 + 100 gives left
    // 131. The result fits only a strip that shares the grid's left edge.
    const int left = v->frameWidth() +
                     (v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0) +
                     h->sectionViewportPosition(visibleIndex);
    return QRect(left, 0, h->sectionSize(visibleIndex), height);
}

// Runs update on every change of the grid's column positions.
void FollowColumns(TDBGrid *grid, QWidget *follower, const std::function<void()> &update)
{
    QTableView *v = grid->View();
    QHeaderView *h = v->horizontalHeader();
    // With follower as the context object, Qt ends these connections when that widget is
    // destroyed, so update is not called afterwards.
    QObject::connect(h, &QHeaderView::sectionResized, follower, [update] { update(); });
    QObject::connect(h, &QHeaderView::sectionCountChanged, follower, [update] { update(); });
    QObject::connect(h, &QHeaderView::geometriesChanged, follower, [update] { update(); });
    // Scrolling shifts the columns without resizing a section, so it needs its own connection.
    QObject::connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, follower,
                     [update] { update(); });
}

// The layout's "Grid" property: the grid it names, found once the whole layout is read.
void DeferGrid(TLoadContext *ctx, const QString &target, std::function<void(TDBGrid *)> set)
{
    // The lambda keeps the raw ctx pointer, so the context has to live until its deferred calls
    // have run.
    ctx->Defer([ctx, target, set = std::move(set)] {
        auto *grid = dynamic_cast<TDBGrid *>(ctx->Require(target, QStringLiteral("Grid")));
        if (!grid)
            throw Exception(QStringLiteral("%1: Grid %2 is not a TDBGrid").arg(ctx->Where, target));
        set(grid);
    });
}

} // namespace

// ---- TGridFooter

class TGridFooter::TFooterLink : public TDataLink {
public:
    explicit TFooterLink(TGridFooter *footer) : FFooter(footer) {}

protected:
    void ActiveChanged() override { FFooter->Invalidate(); }
    void DataSetChanged() override { FFooter->Invalidate(); }
    // No total depends on which record is current, so moving through the data keeps the cached
    // values.
    void DataSetScrolled(int) override {}
    // A null field counts as a change to the whole record. Otherwise only a summarised field
    // matters: with a sum on VALOR alone, editing NOME causes no new pass over the rows.
    void RecordChanged(TField *field) override
    {
        if (!field || FFooter->FSummaries.contains(Key(field->FieldName())))
            FFooter->Invalidate();
    }
    void LayoutChanged() override { FFooter->Invalidate(); }

private:
    TGridFooter *FFooter;
};

class TGridFooter::TFooterWidget : public QWidget {
public:
    // Runs before the footer's TWinControl base is built, because the widget is an argument of
    // that base, so it must do no more than store the pointer.
    explicit TFooterWidget(TGridFooter *footer) : FFooter(footer) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        TDBGrid *grid = FFooter->FGrid;
        if (!grid)
            return;
        for (int i = 0; i < grid->VisibleColumnCount(); ++i) {
            TColumn *c = grid->VisibleColumns(i);
            if (!FFooter->FSummaries.contains(Key(c->FieldName())))
                continue;
            // Leaves a gap between neighbouring boxes: a column at left 100, width 80, in a strip
            // 24 high gives a cell at (101, 2), 77 by 20.
            const QRect cell = ColumnRect(grid, i, height()).adjusted(1, 2, -2, -2);
            p.setPen(palette().mid().color());
            p.drawRect(cell);
            p.setPen(palette().buttonText().color());
            const auto kind = FFooter->FSummaries.value(Key(c->FieldName())).first;
            // Text may run Recalculate, so the first paint after a data change can include a pass
            // over all rows.
            p.drawText(cell.adjusted(3, 0, -3, 0),
                       int(kind == skSum ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       FFooter->Text(c->FieldName()));
        }
    }

private:
    TGridFooter *FFooter;
};

TGridFooter::TGridFooter(TComponent *owner)
    : TWinControl(owner, new TFooterWidget(this)), FLink(std::make_unique<TFooterLink>(this))
{
    SetHeight(Widget()->fontMetrics().height() + 10);
}

TGridFooter::~TGridFooter()
{
    // Detaches while the footer's own members still exist, since the link's callbacks reach back
    // into them.
    FLink->SetDataSource(nullptr);
}

void TGridFooter::SetGrid(TDBGrid *grid)
{
    FGrid = grid;
    FLink->SetDataSource(grid ? grid->DataSource() : nullptr);
    // Moved or resized columns leave the totals valid, so this asks for a repaint only and does
    // not set the dirty flag.
    if (grid)
        FollowColumns(grid, Widget(), [this] { Widget()->update(); });
    Invalidate();
}

// A second call for the same field replaces its kind and format; skNone removes the summary.
void TGridFooter::SetSummary(const QString &fieldName, TSummaryKind kind, const QString &format)
{
    if (kind == skNone)
        FSummaries.remove(Key(fieldName));
    else
        FSummaries.insert(Key(fieldName), {kind, format});
    Invalidate();
}

TSummaryKind TGridFooter::Summary(const QString &fieldName) const
{
    return FSummaries.value(Key(fieldName), {skNone, QString()}).first;
}

// Cheap enough for every data event: a burst of changes sets the flag repeatedly, and the rows are
// not read until a value is needed.
void TGridFooter::Invalidate()
{
    FDirty = true;
    Widget()->update();
}

void TGridFooter::Recalculate()
{
    // Cleared before the early return below, so a closed dataset yields 0 instead of its last
    // totals.
    FValues.clear();
    FDirty = false;
    // The grid may have been given another data source since SetGrid, so the link is brought in
    // line here.
    if (FGrid && FLink->DataSource() != FGrid->DataSource())
        FLink->SetDataSource(FGrid->DataSource());
    TDataSet *ds = FGrid ? FGrid->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    std::vector<std::pair<QString, TField *>> sums;
    for (auto it = FSummaries.cbegin(); it != FSummaries.cend(); ++it) {
        // A count needs no field. A sum whose field the dataset lacks gets no entry, and Value
        // then answers 0.
        if (it.value().first == skCount)
            FValues.insert(it.key(), ds->RecordCount());
        else if (TField *f = ds->FindField(it.key()))
            sums.emplace_back(it.key(), f);
    }
    std::vector<double> totals(sums.size(), 0);
    const int rows = ds->RecordCount();
    // Record numbers run from 1 to RecordCount inclusive, and one pass gathers all sums: rows of
    // 10.5 and 4.5 leave 15 in that field's total.
    for (int recNo = 1; recNo <= rows; ++recNo)
        for (size_t i = 0; i < sums.size(); ++i)
            totals[i] += ds->RowFloat(recNo, sums[i].second);
    for (size_t i = 0; i < sums.size(); ++i)
        FValues.insert(sums[i].first, totals[i]);
}

double TGridFooter::Value(const QString &fieldName)
{
    if (FDirty)
        Recalculate();
    return FValues.value(Key(fieldName), 0);
}

QString TGridFooter::Text(const QString &fieldName)
{
    const auto summary = FSummaries.value(Key(fieldName), {skNone, QString()});
    if (summary.first == skNone)
        return QString();
    const double value = Value(fieldName);
    // Counts are cached as doubles beside the sums, so 12.0 is cast back and shown as "12"; the
    // format applies to sums only.
    if (summary.first == skCount)
        return QString::number(qint64(value));
    return FormatFloat(summary.second, value);
}

bool TGridFooter::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Grid") && ctx) {
        DeferGrid(ctx, ToText(value), [this](TDBGrid *grid) { SetGrid(grid); });
        return true;
    }
    if (Is(name, "Summaries")) {
        // One line per column: FIELD|count or FIELD|sum|format.
        for (const QString &line : ToLines(value)) {
            const QStringList parts = line.split(u'|');
            if (parts.value(0).trimmed().isEmpty())
                continue;
            const QString kind = parts.value(1).trimmed();
            // "ID|count" gives a count and "VALOR|sum|0.00" a sum with that format. Any other
            // kind, even a missing one, becomes a sum, so "VALOR" alone is a sum with the default
            // format.
            SetSummary(parts.value(0), Is(kind, "count") ? skCount : skSum,
                       parts.size() > 2 ? parts.value(2) : QStringLiteral("###,###,##0.00"));
        }
        return true;
    }
    return TWinControl::SetProperty(name, value, ctx);
}

// ---- TGridFilterRow

TGridFilterRow::TGridFilterRow(TComponent *owner) : TWinControl(owner, new QWidget)
{
    SetHeight(Widget()->fontMetrics().height() + 10);
}

TGridFilterRow::~TGridFilterRow() = default;

void TGridFilterRow::SetGrid(TDBGrid *grid)
{
    FGrid = grid;
    if (grid)
        FollowColumns(grid, Widget(), [this] {
            // Rebuild deletes the edits, and with them focus and cursor position, so it runs only
            // when the number of visible columns differs; scrolling and resizing just move the
            // edits.
            if (FGrid && int(FEdits.size()) != FGrid->VisibleColumnCount())
                Rebuild();
            else
                Place();
        });
    Rebuild();
}

// Replaces all edits with one per visible column. FTexts is left alone, so the text of a column
// that is hidden and shown again comes back.
void TGridFilterRow::Rebuild()
{
    for (auto &[field, edit] : FEdits)
        delete edit;
    FEdits.clear();
    if (!FGrid)
        return;
    for (int i = 0; i < FGrid->VisibleColumnCount(); ++i) {
        TColumn *c = FGrid->VisibleColumns(i);
        auto *edit = new QLineEdit(Widget());
        const QString key = Key(c->FieldName());
        edit->setText(FTexts.value(key));
        edit->setPlaceholderText(QStringLiteral("\u2315"));
        edit->setClearButtonEnabled(true);
        // textEdited fires for the user's typing but not for setText, so filling an edit from code
        // does not report a change. The key is captured by value and stays valid after the loop.
        QObject::connect(edit, &QLineEdit::textEdited, Widget(), [this, key](const QString &t) {
            if (t.isEmpty())
                FTexts.remove(key);
            else
                FTexts.insert(key, t);
            if (OnChange)
                Guard(this, [this] { OnChange(this); });
        });
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        edit->show();
        FEdits.emplace_back(key, edit);
    }
    Place();
}

void TGridFilterRow::Place()
{
    if (!FGrid)
        return;
    // Checks both lengths because the edits and the grid's columns can differ in number until the
    // next Rebuild.
    for (size_t i = 0; i < FEdits.size() && int(i) < FGrid->VisibleColumnCount(); ++i)
        FEdits[i].second->setGeometry(
            ColumnRect(FGrid, int(i), Widget()->height()).adjusted(0, 1, -1, -1));
}

QString TGridFilterRow::FilterText(const QString &fieldName) const
{
    return FTexts.value(Key(fieldName));
}

// Works for a column without an edit too: the text is stored by key and Rebuild picks it up.
// OnChange runs once per call, even when the text is the same.
void TGridFilterRow::SetFilterText(const QString &fieldName, const QString &text)
{
    const QString key = Key(fieldName);
    if (text.isEmpty())
        FTexts.remove(key);
    else
        FTexts.insert(key, text);
    for (auto &[field, edit] : FEdits)
        if (field == key)
            edit->setText(text);
    if (OnChange)
        OnChange(this);
}

void TGridFilterRow::Clear()
{
    FTexts.clear();
    for (auto &[field, edit] : FEdits)
        edit->clear();
    if (OnChange)
        OnChange(this);
}

bool TGridFilterRow::Active() const
{
    // Empty texts are removed rather than stored, so a non-empty map means that a filter is set.
    return !FTexts.isEmpty();
}

// Every text must occur in its field's display text, ignoring case: with NOME "an" and CIDADE
// "rio", Ana in Rio Claro passes and Ana in Santos does not. Hidden columns still filter; fields
// the dataset lacks are skipped.
bool TGridFilterRow::Accepts(TDataSet *dataSet) const
{
    for (auto it = FTexts.cbegin(); it != FTexts.cend(); ++it) {
        TField *f = dataSet->FindField(it.key());
        if (f && !f->DisplayText().contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool TGridFilterRow::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Grid") && ctx) {
        DeferGrid(ctx, ToText(value), [this](TDBGrid *grid) { SetGrid(grid); });
        return true;
    }
    return TWinControl::SetProperty(name, value, ctx);
}

// ---- column chooser and saved views

namespace orlex::ui {

void AddColumnChooser(TDBGrid *grid)
{
    QHeaderView *header = grid->View()->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QHeaderView::customContextMenuRequested, header,
                     [grid, header](const QPoint &pos) {
                         // Built anew on each request, so titles and check marks match the columns
                         // at that moment.
                         QMenu menu(header);
                         for (int i = 0; i < grid->ColumnCount(); ++i) {
                             TColumn *c = grid->Columns(i);
                             QAction *a = menu.addAction(c->Title());
                             a->setCheckable(true);
                             // Set before toggled is connected, so showing the current state does
                             // not call SetVisible.
                             a->setChecked(c->Visible());
                             QObject::connect(a, &QAction::toggled, header,
                                              [c](bool on) { c->SetVisible(on); });
                         }
                         menu.exec(header->mapToGlobal(pos));
                     });
}

void SaveGridView(TDBGrid *grid, TGridFilterRow *filter, TGridFooter *footer, const QString &path)
{
    // QSettings merges into an existing file, so without this, columns and filters dropped since
    // the last save would remain in it.
    QFile::remove(path);
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Colunas"));
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TColumn *c = grid->Columns(i);
        ini.beginGroup(Key(c->FieldName()));
        ini.setValue(QStringLiteral("Ordem"), i);
        ini.setValue(QStringLiteral("Titulo"), c->Title());
        ini.setValue(QStringLiteral("Visivel"), c->Visible());
        ini.setValue(QStringLiteral("Largura"), c->Width());
        ini.endGroup();
    }
    ini.endGroup();
    if (filter) {
        ini.beginGroup(QStringLiteral("Filtro"));
        for (auto it = filter->FilterTexts().cbegin(); it != filter->FilterTexts().cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.endGroup();
    }
    if (footer) {
        ini.beginGroup(QStringLiteral("Resumo"));
        // Stored as "sum|0.00". Both parts go into one arg call, so a "%1" inside the format is
        // not replaced.
        for (auto it = footer->Summaries().cbegin(); it != footer->Summaries().cend(); ++it)
            ini.setValue(it.key(), QStringLiteral("%1|%2").arg(it.value().first == skCount
                                                                   ? QStringLiteral("count")
                                                                   : QStringLiteral("sum"),
                                                               it.value().second));
        ini.endGroup();
    }
    // Writes now so that status can report a failure; left to the destructor, the error would go
    // unnoticed.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw Exception(QStringLiteral("The view could not be written to %1").arg(path));
}

void RestoreGridView(TDBGrid *grid, TGridFilterRow *filter, TGridFooter *footer,
                     const QString &path)
{
    // QSettings treats a missing file as empty settings without an error, so this is checked
    // first.
    if (!QFileInfo(path).isReadable())
        throw Exception(QStringLiteral("The view %1 cannot be read").arg(path));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Exception(QStringLiteral("The view %1 is not a view file").arg(path));
    ini.beginGroup(QStringLiteral("Colunas"));
    QStringList fields = ini.childGroups();
    // childGroups does not follow the saved order, and missing columns are added in the order of
    // this list. Comparing numbers puts 2 before 10, which text would not.
    std::sort(fields.begin(), fields.end(), [&ini](const QString &a, const QString &b) {
        return ini.value(a + QStringLiteral("/Ordem")).toInt() <
               ini.value(b + QStringLiteral("/Ordem")).toInt();
    });
    for (const QString &field : fields) {
        ini.beginGroup(field);
        TColumn *c = nullptr;
        for (int i = 0; i < grid->ColumnCount() && !c; ++i)
            if (Key(grid->Columns(i)->FieldName()) == field)
                c = grid->Columns(i);
        if (!c)
            c = grid->AddColumn(field, ini.value(QStringLiteral("Titulo")).toString());
        // An absent key leaves the column as it is; reading it anyway would give width 0, and
        // likewise a hidden column below.
        if (ini.contains(QStringLiteral("Largura")))
            c->SetWidth(ini.value(QStringLiteral("Largura")).toInt());
        if (ini.contains(QStringLiteral("Visivel")))
            c->SetVisible(ini.value(QStringLiteral("Visivel")).toBool());
        ini.endGroup();
    }
    ini.endGroup();
    if (filter) {
        ini.beginGroup(QStringLiteral("Filtro"));
        const QStringList keys = ini.childKeys();
        for (const QString &field : keys)
            filter->SetFilterText(field, ini.value(field).toString());
        ini.endGroup();
    }
    if (footer) {
        ini.beginGroup(QStringLiteral("Resumo"));
        const QStringList keys = ini.childKeys();
        for (const QString &field : keys) {
            const QString v = ini.value(field).toString();
            // The kind is the part before the first bar and the format is all that follows, so a
            // format that contains bars itself comes back whole.
            footer->SetSummary(field, v.section(u'|', 0, 0) == u"count" ? skCount : skSum,
                               v.section(u'|', 1));
        }
        ini.endGroup();
    }
}

} // namespace orlex::ui
