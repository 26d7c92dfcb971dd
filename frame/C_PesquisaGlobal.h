// The first shared search dialog: the caller fills the dialog's own query (with the parameter
// WordSearch in a condition when the word search is wanted), the user narrows the rows with a
// typed word and picks one; Open answers one column of it, or Null when cancelled. Also the
// title-click ordering OrdenaGridPesquisa for grids of other screens.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <vector>

// The search style of TF_PesquisaGlobal2 and TF_PesquisaGlobal5: a plain list, or a list with
// the search panel.
enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal : public TForm {
    ORLEX_FORM(TF_PesquisaGlobal, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);
    ORLEX_COMPONENT(TSpeedButton, B_Tabela);
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa);
    ORLEX_COMPONENT(TEdit, Word_Search);
    ORLEX_COMPONENT(TRadioButton, RadioButton1);
    ORLEX_COMPONENT(TRadioButton, RadioButton2);
    ORLEX_COMPONENT(TRadioButton, RadioButton3);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Pesquisar1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu2);

    // The caller's query (database "Data_Base"): its SQL and, for the word search, a condition
    // on the parameter WordSearch ("... WHERE UPPER(NOME) LIKE :WordSearch").
    TQuery *Query = nullptr;
    TDataSource *DataSource1 = nullptr;
    // The 1-based column whose value Open answers.
    int ResultField = 1;
    // Whether the search panel is offered.
    bool WordSearch = false;
    TForm *TableForm = nullptr;

    // Shows the rows (the query is opened first: its failure raises before anything shows);
    // answers column ResultField of the chosen row, or Null when cancelled. The query is closed
    // afterwards.
    QVariant Open();
    // Column index (1-based) of the row the last Open chose; Null without one.
    QVariant GetResults(int index) const;

    void FormShow(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void Localizar1Click(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBGrid1TitleClick(TColumn *Column);

protected:
    explicit TF_PesquisaGlobal(TComponent *owner);

private:
    // The parameter WordSearch from the typed word and the chosen mode.
    void DefinePalavra();
    std::vector<QVariant> Results;
};

// For the title click of any grid over a query: orders it by the column, ascending, then
// descending at the next click on it, keeping its condition and parameters; when the reordered
// query fails, "Erro no filtro!" and the query is reopened as it was.
void OrdenaGridPesquisa(TDBGrid *Grid, TColumn *Column);

// The one dialog of the library, created at load (M47203_TX58196).
extern TF_PesquisaGlobal *F_PesquisaGlobal;

namespace orlex::frame {
// The typed word of the searches: trimmed, in capitals.
QString PalavraMaiuscula(const QString &palavra);
} // namespace orlex::frame
