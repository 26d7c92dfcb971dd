// The search dialog of the report screens: TF_PesquisaGlobal5's search over the caller's SQL,
// optionally narrowed by an active/inactive flag, answering every column of the chosen row or,
// in multi-selection mode, one column of each row the user ticked.
#pragma once

#include "frame/C_PesquisaGlobal2.h"
#include "platform/rtl/Classes.h"

#include <memory>

// What the caller gives Open; LimpaParametros puts the defaults back.
struct TParametrosPesquisa {
    QString Sql;                  // the caller's SELECT
    QVariant ResultField = 1;     // multi-selection: the field answered for every ticked row
    QVariant DefaultField = 2;    // the field searched at first (1-based)
    QVariant DefaultOperator = 3; // the operator at first (1-based: "Contendo")
    QString nomeCampoAtivo;       // the active-flag column (1 active); found by itself as ATIVO
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // the SQL's first column SEL (0/1) becomes a check
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TForm {
    ORLEX_FORM(TF_PesquisaGlobal5Report, TForm)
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
    ORLEX_COMPONENT(TPanel, pnlAtivo);
    ORLEX_COMPONENT(TCheckBox, chkAtivos);
    ORLEX_COMPONENT(TCheckBox, chkInativos);
    ORLEX_COMPONENT(TPanel, pnlMultiplasSelecao);
    ORLEX_COMPONENT(TSpeedButton, b_SelecionarTodos);
    ORLEX_COMPONENT(TSpeedButton, b_DesmarcarTodos);
    ORLEX_COMPONENT(TSpeedButton, b_InverterSelecao);
    // The rows: the check column (multi-selection), nine plain columns and the active flag.
    ORLEX_COMPONENT(TDBGrid, cxGrid1DBTableView1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Localizar1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu2);

    TQuery *Query = nullptr;
    TUpdateSQL *UPD_Query = nullptr; // empty: the check column changes only in memory
    TDataSource *DataSource1 = nullptr;
    TParametrosPesquisa parametrosPesquisa;

    // Shows the rows of parametrosPesquisa.Sql; OK answers the values as texts (see the class
    // comment), cancel or any failure no list, without a message. The parameters go back to
    // their defaults after every use.
    std::unique_ptr<TStringList> Open();
    QString Predicado(const QString &operador, const QString &valor);
    void LimpaParametros();

    void FormShow(TObject *Sender);
    void Word_SearchChange(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
    void Localizar2Click(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void chkClick(TObject *Sender);
    void cxGrid1DBTableView1DblClick(TObject *Sender);
    void b_SelecionarTodosClick(TObject *Sender);
    void b_DesmarcarTodosClick(TObject *Sender);
    void b_InverterSelecaoClick(TObject *Sender);
    void cxGrid1DBTableView1GetCellColors(TObject *Sender, int RecNo, TColumn *Column,
                                          bool Selected, TColor &Background, TColor &TextColor);

protected:
    explicit TF_PesquisaGlobal5Report(TComponent *owner);

private:
    void MontaConsulta();
    void MontaColunas();
    // Every row's SEL set by how (1, 0, or its opposite), the current row kept.
    void Marca(int como);
    QString FValor;
    QString FCampoSel;      // the SEL field's name as the query has it
    bool FMontando = false; // the show sets the boxes: no search per box
};

// The one dialog of the library, created at load (M47203_TX58196).
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;

namespace orlex::frame {
// The active-flag column found by itself: "ATIVO" when the SQL names it as a word (a column
// INATIVO or SITUACAO_ATIVO does not count).
bool MencionaAtivo(const QString &sql);
} // namespace orlex::frame
