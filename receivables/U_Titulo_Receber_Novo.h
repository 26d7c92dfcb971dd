// The receivable title list "Títulos a Receber": the titles of the chosen company (or of every
// company the user may use) found by a column criterion and the status boxes "Abertos",
// "Liquidados" and "Vencidos", in a grid the user may sort by a column's title. The query and
// its criteria are TituloReceberLista's; this window holds the controls. "Novo", "Altera" and
// "Exclui" open the title detail on the list query's row.
#pragma once

#include "frame/C_EntryGrid2.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/TituloReceberRegras.h"

#include <QString>
#include <QVariantList>
#include <QVector>

class TF_Titulo_Receber_Novo_Detalhe;
#include <functional>

class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Titulo_Receber_Novo, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Criterio);
    ORLEX_COMPONENT(TComboBox, Combo_Empresa);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TComboBox, ComboBox2);
    ORLEX_COMPONENT(TEdit, Word_Search);
    ORLEX_COMPONENT(TDateEdit, Data_Inicial);
    ORLEX_COMPONENT(TLabel, L_Entre);
    ORLEX_COMPONENT(TDateEdit, Data_Final);
    ORLEX_COMPONENT(TRadioButton, RB_Maiusculas);
    ORLEX_COMPONENT(TRadioButton, RB_Minusculas);
    ORLEX_COMPONENT(TRadioButton, RB_Identico);
    ORLEX_COMPONENT(TCheckBox, CB_Abertos);
    ORLEX_COMPONENT(TCheckBox, CB_Liquidados);
    ORLEX_COMPONENT(TCheckBox, CB_Vencidos);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TSpeedButton, b_exportar);
    ORLEX_COMPONENT(TSpeedButton, B_Boleto);
    ORLEX_COMPONENT(TSpeedButton, b_reabertura);
    ORLEX_COMPONENT(TCheckBox, CB_OpcoesFiltragem);
    ORLEX_COMPONENT(TButton, B_SelecionarTodos);
    ORLEX_COMPONENT(TButton, B_DesmarcarTodos);
    ORLEX_COMPONENT(TButton, B_InverterSelecao);

    TQuery *Q_Titulo_Receber = nullptr;
    // The title record's statements the list query's cached updates apply.
    TUpdateSQL *UPD_Titulo_Receber = nullptr;
    TDataSource *DS_Titulo_Receber = nullptr;
    TQuery *Q_Empresa = nullptr;
    // The title detail this list created (also kept in F_Titulo_Receber_Novo_Detalhe).
    TF_Titulo_Receber_Novo_Detalhe *Detalhe = nullptr;
    // The save rules of Q_Titulo_Receber (defaults of a new title, checks before a post, the
    // due date moved to a business day after it).
    orlex::receivables::RegrasTituloReceber Regras;

    QString sql_anterior;    // the list query's template
    QString OrdenacaoCxGrid; // the grid's sort expression
    // The company chosen (0 for "<Todas>").
    double EmpresaEscolhida() const;
    // Runs the search with the controls' criterion.
    void Pesquisa();
    // Opens the list on one title, whatever the status boxes (the openers' road).
    void AbreTitulo(double chave, double empresa);
    // After instalments were generated: the open titles of every company whose number
    // contains that text.
    void PesquisaParcelas(const QString &numeroTitulo);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Altera1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void ComboBox1Change(TObject *Sender);
    void Combo_EmpresaChange(TObject *Sender);
    void CheckBoxClick(TObject *Sender);
    void Word_SearchExit(TObject *Sender);
    void FormKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    // "Imprime": the listing "Listagem de Títulos a Receber" of the listed titles in the preview.
    void B_PrintClick(TObject *Sender);
    // The one-page report of one title: geraArquivo 1 stores its PDF as the title's attachment
    // (inside the user action's transaction when one is open), 0 shows it.
    void GeraRelatorio(int GeraArquivo, TDateTime Data, double Chave);
    // The CSV export of the listed titles ("E&xportar" and the pop-up item "Exportar").
    void b_exportarClick(TObject *Sender);
    // The batch boleto issue over the marked titles (TituloReceberBoletoLote.cpp).
    void B_BoletoClick(TObject *Sender);
    // The current title reopened as a new manual title under its number with "-1" appended.
    void b_reaberturaClick(TObject *Sender);
    // The "Gerar" marks: every row, none, each turned over; a click on a row's box turns it.
    void B_SelecionarTodosClick(TObject *Sender);
    void B_DesmarcarTodosClick(TObject *Sender);
    void B_InverterSelecaoClick(TObject *Sender);
    void DBGrid1CellClick(TColumn *Column);

protected:
    explicit TF_Titulo_Receber_Novo(TComponent *owner);

private:
    void Abre(double chave);
    void PreencheEmpresas();
    void OrdenaPelaColuna(TColumn *coluna);
    // Sets the "Gerar" mark of the current row (or of every row) as the post of a mark alone.
    void MarcaLinha(const std::function<bool(bool marcado)> &novo);
    void MarcaTodas(const std::function<bool(bool marcado)> &novo);

    QVariantList FCodigosEmpresa;
    QVector<orlex::receivables::OrdemColuna> FOrdem;
    bool FAjustandoStatus = false;
    // The server's date of the last search (its ":HOJE"), which the rows' colours compare the
    // due dates with; 0 before the first search.
    TDateTime FHojeDaPesquisa = 0;

public:
    // ---- Batch boleto issue (i41-bol)
    // Marked titles without a boleto when the run started.
    int BoletosNovos = 0;
    // The inputs of the run's first boleto issue dialog, reused for the later titles.
    QString ImprimeVisualiza;
    TDateTime ImpressaoBoletoDataBase = 0;
    QString ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;
    // The plural endings of the run's question for that many marked titles.
    static QString PerguntaGeracaoBoletos(int marcados);
};

namespace orlex::receivables {
// Registers the form classes of this library by name; running it again changes nothing.
void RegisterReceivablesFormClasses();
} // namespace orlex::receivables
