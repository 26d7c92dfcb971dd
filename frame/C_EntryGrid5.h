// The list base of the grid-view generation: the base holds the list query MainTable (cached
// updates, its update object UPD_MainTable for the descendant to fill) and the criteria rows
// the filter dialog keeps between uses; buttons follow the rights and whether the list has
// rows; translated captions. How a descendant uses it: docs/screens.md, "List bases".
#pragma once

#include "frame/ListBase.h"
#include "platform/ui/Multilang.h"

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public orlex::frame::TListBase {
    ORLEX_FORM(TF_EntryGrid5, orlex::frame::TListBase)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Localiza);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa_Principal);
    ORLEX_COMPONENT(TMultiLang, siLang_F_EntryGrid5);

    // The list query: the descendant puts its SQL (with the WHERE and ORDER BY markers) and the
    // statements of UPD_MainTable in; its AfterOpen, AfterPost and AfterDelete are the base's.
    // (MainTable: see TListBase; made by this base.)
    TUpdateSQL *UPD_MainTable = nullptr;
    TDataSource *DS_MainTable = nullptr;
    // The filter dialog's criteria rows, kept between its uses until the list closes.
    TQuery *Q_Criterio_Filtro2 = nullptr;
    TUpdateSQL *Upd_Criterio = nullptr;

    // Novo by the insert right; Altera, Exclui (by the delete right) and Imprime while the
    // list has rows; the menu twins follow. An invisible button keeps its state.
    void Ativa_Desativa_Botoes();
    // For a grid's title click: the list ordered by the column, ascending.
    void CliqueTitulo(TColumn *Column);

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_LocalizaClick(TObject *Sender);
    void B_FiltroClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void MainTableAfterOpen(TDataSet *DataSet);
    void MainTableAfterPost(TDataSet *DataSet);
    void MainTableAfterDelete(TDataSet *DataSet);

    bool NoInsert() const { return NO_Insert; }
    bool NoUpdate() const { return NO_Update; }
    bool NoDelete() const { return NO_Delete; }

protected:
    explicit TF_EntryGrid5(TComponent *owner);

private:
    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
};

namespace orlex::frame {
// Empties the target (closed and opened again) and appends a copy of every row of the source,
// field by field in position order.
void CopiaCriterios(TQuery *destino, TQuery *origem);
} // namespace orlex::frame
