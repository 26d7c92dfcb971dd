// The list base of the grid-view generation: the base holds the list query MainTable (cached
// updates, its update object UPD_MainTable for the descendant to fill) and the criteria rows
// the filter dialog keeps between uses; buttons follow the rights and whether the list has
// rows; translated captions. How a descendant uses it: docs/screens.md, "List bases".
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Multilang.h"

#include <QList>

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public TForm {
    ORLEX_FORM(TF_EntryGrid5, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, B_Novo);
    ORLEX_COMPONENT(TSpeedButton, B_Altera);
    ORLEX_COMPONENT(TSpeedButton, B_Exclui);
    ORLEX_COMPONENT(TSpeedButton, B_Localiza);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa_Principal);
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
    ORLEX_COMPONENT(TMultiLang, siLang_F_EntryGrid5);

    // The list query: the descendant puts its SQL (with the WHERE and ORDER BY markers) and the
    // statements of UPD_MainTable in; its AfterOpen, AfterPost and AfterDelete are the base's.
    TQuery *MainTable = nullptr;
    TUpdateSQL *UPD_MainTable = nullptr;
    TDataSource *DS_MainTable = nullptr;
    // The filter dialog's criteria rows, kept between its uses until the list closes.
    TQuery *Q_Criterio_Filtro2 = nullptr;
    TUpdateSQL *Upd_Criterio = nullptr;

    TComponent *Report = nullptr; // declared for descendants
    // The grid that Imprime lists; the descendant sets it in its B_PrintClick.
    TDBGrid *Grid = nullptr;
    QList<TField *> ReportFields; // declared for descendants
    QString Log_Orlex;

    // Novo by the insert right; Altera, Exclui (by the delete right) and Imprime while the
    // list has rows; the menu twins follow. An invisible button keeps its state.
    void Ativa_Desativa_Botoes();
    // For a grid's title click: the list ordered by the column, ascending.
    void CliqueTitulo(TColumn *Column);

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
    void B_FiltroClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Altera1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void Filtro1Click(TObject *Sender);
    void Imprime1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);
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
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

namespace orlex::frame {
// Empties the target (closed and opened again) and appends a copy of every row of the source,
// field by field in position order.
void CopiaCriterios(TQuery *destino, TQuery *origem);
} // namespace orlex::frame
