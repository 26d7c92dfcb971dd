// TDBGrid: a data grid on QTableView over a model that reads the data set's rows by position
// (only the rows on screen are read), whose current row follows the data set's cursor both ways,
// with columns, title clicks, in-place editing, check columns and per-cell colours.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

#include <QStringList>

#include <memory>
#include <vector>

class QKeyEvent;
class QTableView;
class TDBGrid;

namespace orlex::ui {
class TGridModel;
class TGridLink;
class TGridDelegate;
} // namespace orlex::ui

enum TDBGridOption : unsigned {
    dgEditing = 1 << 0,
    dgAlwaysShowEditor = 1 << 1,
    dgTitles = 1 << 2,
    dgIndicator = 1 << 3,
    dgColumnResize = 1 << 4,
    dgColLines = 1 << 5,
    dgRowLines = 1 << 6,
    dgTabs = 1 << 7,
    dgRowSelect = 1 << 8,
    dgAlwaysShowSelection = 1 << 9,
    dgConfirmDelete = 1 << 10,
    dgCancelOnExit = 1 << 11,
    dgMultiSelect = 1 << 12
};
using TDBGridOptions = unsigned;

// One column of a grid: the field it shows and how.
class ORLEX_PLATFORM_API TColumn {
public:
    TDBGrid *Grid() const { return FGrid; }
    int Index() const;
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const;
    // The title's caption: the one set, else the field's display label.
    QString Title() const;
    void SetTitle(const QString &caption);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // A check column shows a box: checked when the field holds ValueChecked.
    bool CheckBox() const { return FCheckBox; }
    void SetCheckBox(bool check, const QString &valueChecked = QStringLiteral("S"),
                     const QString &valueUnchecked = QStringLiteral("N"));
    QString ValueChecked() const { return FValueChecked; }
    QString ValueUnchecked() const { return FValueUnchecked; }
    // The choices of the cell's editor: a drop-down list of them instead of a text edit. A
    // column on a look-up field offers the look-up data set's values and writes the key.
    QStringList PickList() const { return FPickList; }
    void SetPickList(const QStringList &items) { FPickList = items; }

private:
    friend class TDBGrid;
    explicit TColumn(TDBGrid *grid) : FGrid(grid) {}
    void Changed();
    TDBGrid *FGrid;
    QString FFieldName, FTitle;
    int FWidth = 64;
    bool FWidthSet = false;
    bool FVisible = true, FReadOnly = false, FCheckBox = false;
    TAlignment FAlignment = taLeftJustify;
    bool FAlignmentSet = false;
    TColor FColor = clDefault;
    QString FValueChecked = QStringLiteral("S"), FValueUnchecked = QStringLiteral("N");
    QStringList FPickList;
};

using TDBGridClickEvent = std::function<void(TColumn *Column)>;
// Colours of one cell before it is drawn; RecNo is the row's number in the data set (its values
// through DataSet()->RowValue(RecNo, field)), Selected whether it is the current row.
using TGetCellColorsEvent =
    std::function<void(TObject *Sender, int RecNo, TColumn *Column, bool Selected,
                       TColor &Background, TColor &TextColor)>;
// The font style of one cell before it is drawn (fsBold, fsItalic, ...), over the grid's own;
// the same arguments as the colours.
using TGetCellFontStyleEvent = std::function<void(TObject *Sender, int RecNo, TColumn *Column,
                                                  bool Selected, TFontStyles &Style)>;

class ORLEX_PLATFORM_API TDBGrid : public TWinControl {
    ORLEX_CLASS(TDBGrid)
public:
    explicit TDBGrid(TComponent *owner);
    ~TDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;

    // The columns set in the layout or in code (hidden ones included); without any, one per
    // visible field of the open data set.
    int ColumnCount() const
    {
        return int(FColumns.empty() ? FDefaultColumns.size() : FColumns.size());
    }
    TColumn *Columns(int index) const
    {
        return (FColumns.empty() ? FDefaultColumns : FColumns).at(size_t(index)).get();
    }
    // The columns on screen; SelectedIndex counts among them.
    int VisibleColumnCount() const { return int(FShown.size()); }
    TColumn *VisibleColumns(int index) const { return FShown.at(size_t(index)); }
    TColumn *AddColumn(const QString &fieldName, const QString &title = QString(), int width = 0);
    void ClearColumns();
    TColumn *ColumnByField(const QString &fieldName) const;

    // The column of the cell that has the focus, among the visible columns.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TColumn *SelectedColumn() const;
    TField *SelectedField() const;

    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    bool EditorMode() const;
    void SetEditorMode(bool editing);
    // The visible columns share the grid's width in the proportions of their widths, whatever
    // the window's size, so that no column stands beyond the right edge (layout property
    // ColumnAutoWidth). A column's Width stays the one it was given.
    bool ColumnAutoWidth() const { return FColumnAutoWidth; }
    void SetColumnAutoWidth(bool autoWidth);
    // The row of the data set shown at a grid row (0-based), 0 for none.
    int RecNoAt(int row) const;
    QVariant RowValue(int recNo, const QString &fieldName) const;

    QTableView *View() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;

    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    TNotifyEvent OnColEnter;
    TGetCellColorsEvent OnGetCellColors;
    TGetCellFontStyleEvent OnGetCellFontStyle;

protected:
    void Notification(TComponent *component, TOperation operation) override;
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    bool WidgetEvent(QObject *watched, QEvent *event) override;

private:
    friend class orlex::ui::TGridModel;
    friend class orlex::ui::TGridLink;
    friend class orlex::ui::TGridDelegate;
    friend class TColumn;
    // The columns on screen: the set ones that are visible, or the fields'.
    void RebuildColumns();
    void Reset();
    void Refresh();
    // A data set reading on demand (TDataSet::ReadingRows): the rows read are appended to the
    // grid's, and the rest is read in chunks while the event loop is idle, a failure shown as
    // any error of an event.
    void RowsRead();
    void ReadWhenIdle();
    void ReadChunk();
    void SyncCurrent();
    void CurrentChanged(int row, int column);
    void ApplyColumnLook();
    void FitColumns();
    bool LinkReadOnly() const;
    bool LinkEdit();
    bool CanChangeRows() const;
    bool EditingKey(QKeyEvent *event);
    std::vector<std::unique_ptr<TColumn>> FColumns;
    std::vector<std::unique_ptr<TColumn>> FDefaultColumns;
    std::vector<TColumn *> FShown;
    std::unique_ptr<orlex::ui::TGridLink> FLink;
    orlex::ui::TGridModel *FModel;
    TDBGridOptions FOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                              dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;
    bool FReadOnly = false;
    bool FColumnAutoWidth = false;
    bool FSyncing = false;
    int FSelectedIndex = 0;
    bool FReadPending = false; // a chunk of a data set reading on demand waits for idle time
};
