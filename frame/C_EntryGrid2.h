// The list base of the first generation: the rows of one query in a data grid, with the
// actions Novo, Altera, Exclui, Filtro, Imprime and Sair in the tool bar and its pop-up twin;
// the user's rights, the filter dialog with its remembered criterion and ordering, ordering by
// a clicked column title, the listing of the grid and the refresh of one row.
// How a descendant uses it: docs/screens.md, "List bases".
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QList>

class TF_EntryGrid2 : public TForm {
    ORLEX_FORM(TF_EntryGrid2, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, B_Novo);
    ORLEX_COMPONENT(TSpeedButton, B_Altera);
    ORLEX_COMPONENT(TSpeedButton, B_Exclui);
    ORLEX_COMPONENT(TSpeedButton, B_Filtro);
    ORLEX_COMPONENT(TSpeedButton, B_Print);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Novo1);
    ORLEX_COMPONENT(TMenuItem, Altera1);
    ORLEX_COMPONENT(TMenuItem, Exclui1);
    ORLEX_COMPONENT(TMenuItem, Filtro1);
    ORLEX_COMPONENT(TMenuItem, Imprime1);
    ORLEX_COMPONENT(TMenuItem, Sair1);
    ORLEX_COMPONENT(TMenuItem, Permisses1);

    // The filtered query's SQL as it was when the form was shown; every filter starts from it.
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    // The filter's ordering (comma text) or the double-quoted field of the last title click.
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The query that the filter rewrites: MainTable unless the descendant chose another.
    TQuery *MainTableFiltro = nullptr;
    TComponent *Report = nullptr; // declared for descendants
    // The grid that Imprime lists; the descendant sets it in its B_PrintClick.
    TDBGrid *Grid = nullptr;
    // The list query; the descendant sets it in its FormCreate.
    TQuery *MainTable = nullptr;
    QList<TField *> ReportFields; // declared for descendants
    // Where a descendant composes an audit-log entry.
    QString Log_Orlex;

    void SetMaintableFiltro(TQuery *Query);
    QString GetCriterioFiltro() const;
    QString GetSQLPrincipal() const;
    // Applies the last criterion together with an extra condition (SQL of the screen, never
    // what a user typed), without showing the dialog.
    void AplicaFiltro(const QString &Condicao);
    // Reads MainTable's current row again from the database by a key column, writing nothing
    // (MainTable uses cached updates with an update object).
    void AtualizaValueFields(const QString &pChaveUnica);
    // Bound by descendants to the grid's title click: orders the grid's query by the column,
    // ascending, then descending at the next click on it.
    void OnCliqueTitulo(TColumn *Column);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_FiltroClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Altera1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void Filtro1Click(TObject *Sender);
    void Imprime1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);

protected:
    using inherited::inherited;

private:
    // The filter dialog's road, shown or hidden.
    void Filtra(bool oculto, const QString &condicaoExtra);
};

// The title-click ordering for grids of other forms: always ascending, without direction.
// The grid argument is not used.
void OrdenaGrid(TDBGrid *Grid, TColumn *Column);
