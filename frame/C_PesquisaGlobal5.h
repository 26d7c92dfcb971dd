// The search dialog of the later screens: TF_PesquisaGlobal2's search with an initial ordering,
// the caller's ROWID columns hidden, the search button in the tool bar (enabled while a word is
// typed) and a search that finds exactly one row choosing it at once.
#pragma once

#include "frame/C_PesquisaGlobal2.h"

class TF_PesquisaGlobal5 : public TForm {
    ORLEX_FORM(TF_PesquisaGlobal5, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);
    ORLEX_COMPONENT(TSpeedButton, B_Localiza);
    ORLEX_COMPONENT(TSpeedButton, B_Tabela);
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TComboBox, ComboBox2);
    ORLEX_COMPONENT(TEdit, Word_Search);
    ORLEX_COMPONENT(TRadioButton, RadioMaiuscula);
    ORLEX_COMPONENT(TRadioButton, RadioMinuscula);
    ORLEX_COMPONENT(TRadioButton, RadioIdentico);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Localizar1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu2);

    TQuery *Query = nullptr;
    TDataSource *DataSource1 = nullptr;

    // As TF_PesquisaGlobal2's Open ("Iniciado" is the first operator here), ordered first by
    // OrderField when one is given.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField = QString());
    QString Predicado(const QString &operador, const QString &valor);

    void FormShow(TObject *Sender);
    void Word_SearchChange(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
    void Localizar2Click(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBGrid1TitleClick(TColumn *Column);

protected:
    explicit TF_PesquisaGlobal5(TComponent *owner);

private:
    QString FValor;
};

// The one dialog of the library, created at load (M47203_TX58196).
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;

namespace orlex::frame {
// Hides the ROWID columns of a search's query (its fields named ROWID, in any letter case).
void EscondeRowid(TDataSet *dados);
// The field list of a search: the query's field names with the one at the 1-based position
// chosen, then the last ROWID entry removed; answers the index to select.
int ListaCamposPesquisa(TComboBox *lista, const QStringList &campos, int escolhido);
} // namespace orlex::frame
