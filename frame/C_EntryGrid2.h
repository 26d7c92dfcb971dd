// The list base of the first generation: the rows of one query in a data grid, with the
// actions Novo, Altera, Exclui, Filtro, Imprime and Sair in the tool bar and its pop-up twin;
// the user's rights, the filter dialog with its remembered criterion and ordering, ordering by
// a clicked column title, the listing of the grid and the refresh of one row.
// How a descendant uses it: docs/screens.md, "List bases".
#pragma once

#include "frame/ListBase.h"

class TF_EntryGrid2 : public orlex::frame::TListBase {
    ORLEX_FORM(TF_EntryGrid2, orlex::frame::TListBase)
public:
    ORLEX_COMPONENT(TMenuItem, Permisses1);

    // The filtered query's SQL as it was when the form was shown; every filter starts from it.
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    // The filter's ordering (comma text) or the double-quoted field of the last title click.
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    using orlex::frame::TListBase::NO_Delete;
    using orlex::frame::TListBase::NO_Insert;
    using orlex::frame::TListBase::NO_Update;
    // The query that the filter rewrites: MainTable unless the descendant chose another.
    TQuery *MainTableFiltro = nullptr;
    // Report, Grid, MainTable (the descendant sets it in its FormCreate), ReportFields and
    // Log_Orlex: see TListBase.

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
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_FiltroClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    // The filter dialog's road, shown or hidden.
    void Filtra(bool oculto, const QString &condicaoExtra);
};

// The title-click ordering for grids of other forms: always ascending, without direction.
// The grid argument is not used.
void OrdenaGrid(TDBGrid *Grid, TColumn *Column);
