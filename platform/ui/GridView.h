// What a list screen adds around a TDBGrid to work its rows as a view: a footer with a
// summary per column (row count, sum), a filter row where the user types a text per column,
// a column chooser on the title's right click (hidden columns can be shown), and the view
// saved to and restored from an INI file (columns shown, widths, filter texts, summaries).
//
// The footer and the filter row are controls of their own placed under and above the grid
// (alBottom and alTop of the grid's panel); they follow the grid's column positions and
// scrolling. The filter row only holds the texts: the screen applies them through its data
// set's filter (TGridFilterRow::Accepts in OnFilterRecord), together with its own conditions.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QHash>
#include <QString>

#include <memory>

class TDBGrid;
class TColumn;
class QLineEdit;

enum TSummaryKind { skNone, skCount, skSum };

class ORLEX_PLATFORM_API TGridFooter : public TWinControl {
    ORLEX_CLASS(TGridFooter)
public:
    explicit TGridFooter(TComponent *owner);
    ~TGridFooter() override;

    TDBGrid *Grid() const { return FGrid; }
    void SetGrid(TDBGrid *grid);
    // The summary of a column's field over the rows the data set shows (its filter applied);
    // a sum is shown with the format (FormatFloat).
    void SetSummary(const QString &fieldName, TSummaryKind kind,
                    const QString &format = QStringLiteral("###,###,##0.00"));
    TSummaryKind Summary(const QString &fieldName) const;
    // The value of a column's summary now (0 without one).
    double Value(const QString &fieldName);
    QString Text(const QString &fieldName);
    // Sums are recomputed when next painted or asked after the data changed.
    void Invalidate();
    const QHash<QString, std::pair<TSummaryKind, QString>> &Summaries() const { return FSummaries; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

private:
    class TFooterLink;
    class TFooterWidget;
    friend class TFooterWidget;
    void Recalculate();
    TDBGrid *FGrid = nullptr;
    std::unique_ptr<TFooterLink> FLink;
    QHash<QString, std::pair<TSummaryKind, QString>> FSummaries; // by upper-case field name
    QHash<QString, double> FValues;
    bool FDirty = true;
};

class ORLEX_PLATFORM_API TGridFilterRow : public TWinControl {
    ORLEX_CLASS(TGridFilterRow)
public:
    explicit TGridFilterRow(TComponent *owner);
    ~TGridFilterRow() override;

    TDBGrid *Grid() const { return FGrid; }
    void SetGrid(TDBGrid *grid);
    QString FilterText(const QString &fieldName) const;
    void SetFilterText(const QString &fieldName, const QString &text);
    const QHash<QString, QString> &FilterTexts() const { return FTexts; }
    void Clear();
    bool Active() const;
    // Whether the data set's current row holds, in every column with a text, that text in its
    // display text (letter case ignored).
    bool Accepts(TDataSet *dataSet) const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

    // After the user changed a text (or SetFilterText / Clear changed one).
    TNotifyEvent OnChange;

private:
    void Rebuild();
    void Place();
    TDBGrid *FGrid = nullptr;
    QHash<QString, QString> FTexts; // by upper-case field name
    std::vector<std::pair<QString, QLineEdit *>> FEdits;
};

namespace orlex::ui {

// The title's right click offers every column of the grid with a check mark: a click shows or
// hides it.
ORLEX_PLATFORM_API void AddColumnChooser(TDBGrid *grid);

// The view of a grid in an INI file: one group per column ("Coluna.<FIELD>": Visible, Width,
// Title), the filter texts ("Filtro"), the summaries ("Resumo": kind and format). Saving
// replaces the file. Restoring changes the columns the file names and adds those the grid
// lacks; the others stay. Both raise on a file that cannot be written or read.
ORLEX_PLATFORM_API void SaveGridView(TDBGrid *grid, TGridFilterRow *filter, TGridFooter *footer,
                                     const QString &path);
ORLEX_PLATFORM_API void RestoreGridView(TDBGrid *grid, TGridFilterRow *filter, TGridFooter *footer,
                                        const QString &path);

} // namespace orlex::ui
