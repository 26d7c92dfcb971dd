// "Instruções": one collection instruction given to many open receivable titles at once. The
// user picks the instruction (and, for a change of collection species, the new species, whose
// daily interest and fine are shown), lists open titles of a company by a word search on one of
// the list's columns, selects titles and adds them to a pending list, each with its complement
// and remark, and confirms: the pending rows are written together or not at all. The title
// detail names this screen "Cadastro de Instruções".
//
// Goods-return mode (devolucao true): the return's wizard fills Devolucao and RelacionaInstrucao,
// replaces the list query's SQL by its own (parameter SEQUENCIAL_PEDIDO), proposes the
// instruction, and shows the screen modally inside its transaction: the confirmation writes in
// a savepoint of that transaction, links each row to the return, and closing checks the
// integral amount.
#pragma once

#include "frame/C_Form.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"
#include "receivables/InstrucaoTitulo.h"

#include <functional>

class TF_Instrucao_Titulo_Detalhe;

class TF_Instrucao_Titulo : public TF_Single_Form {
    ORLEX_FORM(TF_Instrucao_Titulo, TF_Single_Form)
public:
    TPanel *Panel_Dados = nullptr;
    TEdit *Edit_Instrucao = nullptr;
    TLabel *Lb_Instrucao = nullptr;
    TSpeedButton *b_instrucao = nullptr;
    TEdit *Edit_Especie = nullptr;
    TSpeedButton *b_especie = nullptr;
    TLabel *Lb_Especie = nullptr;
    TPanel *pnlContaCorrente = nullptr;
    TEdit *EdtEmpresaLocal = nullptr;
    TSpeedButton *b_pesquisaEmpresaLocal = nullptr;
    TLabel *lblDescricaoEmpresaLocal = nullptr;
    TEdit *EdtContaCorrente = nullptr;
    TSpeedButton *b_pesquisaContaCorrente = nullptr;
    TLabel *lblDescricaoContaCorrente = nullptr, *lblDescricaoBanco = nullptr,
           *lblDescricaoAgencia = nullptr;
    TPanel *pnlMoraMulta = nullptr;
    TLabel *lblMoraDiaria = nullptr;
    TLabel *lblMulta = nullptr;
    TComboBox *DBLookupComboBox1 = nullptr; // "E&mpresa"
    TCheckBox *CheckBox1 = nullptr;         // "Período"
    TDateEdit *Edit_DataInicial = nullptr, *Edit_DataFinal = nullptr;
    TRadioButton *rbVencimento = nullptr, *rbEmissao = nullptr;
    TCheckBox *CheckBox2 = nullptr; // "Todos os Títulos de Pastas Fechadas"
    TCheckBox *cbEspecie = nullptr; // "Espécie": the title-species filter of the closed folders
    TEdit *edEspecie = nullptr;
    TSpeedButton *SpeedButton1 = nullptr;
    TLabel *lbEspecie = nullptr;
    TComboBox *ComboBox1 = nullptr; // column
    TComboBox *ComboBox2 = nullptr; // operator
    TEdit *Word_Search = nullptr;
    TRadioButton *rbMaiusculas = nullptr, *rbMinusculas = nullptr, *rbIdentico = nullptr;
    TButton *B_Pesquisa = nullptr;
    TButton *SpeedButton2 = nullptr; // "Pesquisar e &Incluir"
    TButton *b_seleciona = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TButton *b_adiciona = nullptr;
    TButton *b_remove = nullptr;
    TDBGrid *DBGrid2 = nullptr;
    TLabel *Label6 = nullptr;
    TButton *b_confirmar = nullptr;

    TQuery *Q_Titulo = nullptr;
    TDataSource *DS_Titulo = nullptr;
    TClientDataSet *Pendentes = nullptr;
    // The detail dialog, made on first use and freed with the screen.
    TF_Instrucao_Titulo_Detalhe *Detalhe = nullptr;
    TDataSource *DS_Pendentes = nullptr;

    bool devolucao = false;
    orlex::receivables::DadosDevolucao Devolucao;
    std::function<void(double sequencialInstrucaoReceber)> RelacionaInstrucao;
    double valor_total = 0;
    QString sql_anterior_titulo;
    QString sql_apos_pesquisa;
    QString sql_apos_pesquisa2;

    // The complement and remark of the row being added: shows the detail dialog and answers
    // false on Cancel. A test may replace it.
    std::function<bool(orlex::receivables::InstrucaoPendente &linha,
                       orlex::receivables::FormaComplemento forma)>
        PedeDetalhe;

    void FormShow(TObject *Sender);
    void Edit_InstrucaoExit(TObject *Sender);
    void Edit_EspecieExit(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void b_instrucaoClick(TObject *Sender);
    void b_especieClick(TObject *Sender);
    void CheckBox1Click(TObject *Sender);
    void CheckBox2Click(TObject *Sender);
    void cbEspecieClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void edEspecieExit(TObject *Sender);
    void b_selecionaClick(TObject *Sender);
    void b_adicionaClick(TObject *Sender);
    void b_removeClick(TObject *Sender);
    void b_confirmarClick(TObject *Sender);

    // The local company typed: its name, and the list follows it; a search first with true.
    void ValidaEmpresaLocal(bool pesquisa);
    // The bank account of the new species' bank for the local company (or a company it is a
    // branch of); a search first with true. False, after telling the user, when none is chosen.
    bool SelecionaContaCorrente(bool pesquisa);
    void OrdenaTitulos(const QString &coluna);
    void Montar_SQL_Titulo();
    void Atualiza_Dados();
    bool InstrucaoAlteraEspecie();
    void MostraMoraMultaEspecie(bool altera, double especie);

protected:
    explicit TF_Instrucao_Titulo(TComponent *owner);

private:
    void Cria();
    void LimpaConta();
    QString BaseDaPesquisa() const;
    QString CondicaoDaPesquisa(QString &palavra) const;
    void AbreComParametros(TQuery *q, const QString &sql, const QString &palavra);
    double EmpresaLocal() const;
    void Botoes();
    void AbreTitulos(const QString &sql, const QString &palavra);
    QVector<int> Selecionados() const;
    bool DetalhePadrao(orlex::receivables::InstrucaoPendente &linha,
                       orlex::receivables::FormaComplemento forma);
    double EmpresaEscolhida() const;
    QString FPalavra;
    QVector<double> FEmpresas;
    double FContaCorrente = 0;       // the loaded account's key
    QVariant FCodigoInstrucaoMaximo; // ORLEX_FIN.PARAMETROS.CODIGO_INSTRUCAO_COBRANCA
};
