// The payable-title list "Título a Pagar": the titles of the chosen company (or of every
// company the user may use) found by a field, an operator and the status boxes "Abertos",
// "Liquidados", "Vencidos" and "PagFor", in a grid coloured by state. It owns the title store
// Q_TituloPagar with its record rules; "Novo", "Altera" and "Exclui" open the title's detail
// window on the store's current row, "&Recibo", "Imprime" and "Solicitação de C&heque" run the
// registered actions.
#pragma once

#include "frame/C_EntryGrid2.h"
#include "payables/TituloPagar.h"
#include "payables/TituloPagarInterface.h"
#include "payables/TituloPagarRegras.h"
#include "platform/ui/StdCtrls.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

class TF_Titulo_Pagar : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Titulo_Pagar, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Criterio);
    ORLEX_COMPONENT(TComboBox, Combo_Empresa);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TComboBox, ComboBox2);
    ORLEX_COMPONENT(TEdit, Word_Search);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa);
    ORLEX_COMPONENT(TRadioButton, RadioMaiuscula);
    ORLEX_COMPONENT(TRadioButton, RadioMinuscula);
    ORLEX_COMPONENT(TRadioButton, RadioIdentico);
    ORLEX_COMPONENT(TCheckBox, CheckBox1);
    ORLEX_COMPONENT(TCheckBox, CheckBox2);
    ORLEX_COMPONENT(TCheckBox, CheckBox3);
    ORLEX_COMPONENT(TCheckBox, CheckBox4);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TSpeedButton, B_Recibo);
    ORLEX_COMPONENT(TSpeedButton, b_solicitacao);

    // The title store (cached updates through UpdateSQL1) and the list's other queries.
    TQuery *Q_TituloPagar = nullptr;
    TUpdateSQL *UpdateSQL1 = nullptr;
    TDataSource *DS_TituloPagar = nullptr;
    TQuery *Q_Empresa = nullptr;
    TQuery *Q_BloqueiaAlteracaoTitulo = nullptr;
    // The record rules of Q_TituloPagar.
    orlex::payables::RegrasTituloPagar Regras;
    // The detail window (nullptr while none is registered).
    std::unique_ptr<orlex::payables::IDetalheTituloPagar> Detalhe;

    // Public state read and set by the detail windows and by the goods-return screens.
    QString v_origem;         // "O" from creation until shown, then "T"
    QString sql_titulo_pagar; // the store's text, restored before each search
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0, v_ClienteDevolucao = 0, v_ValorDevolucao = 0;
    bool v_atualiza_modalidade = false;

    // The company chosen in the combo (0 for "<Todas>").
    double EmpresaEscolhida() const;
    // The keys of the grid's selected rows in the list's order; the current row's when none
    // is selected; empty when the list is empty.
    QList<double> ChavesSelecionadas() const;
    // Runs the search with the controls' criterion, as the search button does.
    void Pesquisa();

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_PesquisaClick(TObject *Sender);
    void Combo_EmpresaCloseUp(TObject *Sender);
    void ComboBox1Change(TObject *Sender);
    void CheckBox2Click(TObject *Sender);
    void CheckBox4Click(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Altera1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void B_ReciboClick(TObject *Sender);
    void b_solicitacaoClick(TObject *Sender);

    // A new title of origin "D" whose issue date may be typed (the detail enables its editor).
    bool habilitarDataEmissao(TDataSet *dataSet) const;

protected:
    explicit TF_Titulo_Pagar(TComponent *owner);

private:
    void PreencheEmpresas();
    // Opens the store: a new search with the controls' criterion, or (the company combo's
    // road) the last search's criterion with the company and status boxes of now.
    void Abre(bool novaPesquisa);
    void Q_TituloPagarAfterOpen(TDataSet *DataSet);
    void Q_TituloPagarAfterScroll(TDataSet *DataSet);
    bool SemDetalhe() const;

    QVariantList FCodigosEmpresa;
    bool FAjustandoCaixas = false;
    orlex::payables::PesquisaTitulosPagar FUltimaPesquisa;
};

namespace orlex::payables {
// Registers the form classes of this library by name; running it again changes nothing.
void RegisterPayablesFormClasses();
} // namespace orlex::payables
