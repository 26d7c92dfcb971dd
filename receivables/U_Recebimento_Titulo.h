// "Liquidação de Títulos": the settlement screen. Its page "Títulos Pendentes" lists the open
// titles of the chosen company and local company with their fine, interest and updated value at
// the base date, by key, number, bar code, customer, period or representative; the user marks
// titles, chooses a settlement type and settles them with "&Baixar" (RecebimentoTitulo.h), the
// line detail or the window of the type's kind completing the settlement (JanelasBaixa.h). The
// page "Títulos Liquidados" lists the settled items of a period (direct write-offs, bank
// movements, cheques, conversions) with the lines of the selected one, and cancels them, takes
// one title out of a bank movement, changes a line's ledger accounts or prints a conversion's
// promissory notes (CancelamentoBaixa.h).
//
// Opened from the host's menu it works alone (the user picks the local company); the
// goods-return wizard opens it in return mode on one customer's titles (AbreDevolucao), inside
// the goods return's transaction.
#pragma once

#include "frame/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"
#include "receivables/CancelamentoBaixa.h"
#include "receivables/JanelasBaixa.h"
#include "receivables/RecebimentoTitulo.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>

class TF_Recebimento_Titulo : public TF_Single_Form {
    ORLEX_FORM(TF_Recebimento_Titulo, TF_Single_Form)
public:
    ORLEX_COMPONENT(TComboBox, Combo_Local);
    ORLEX_COMPONENT(TComboBox, Combo_Empresa);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TS_Pendentes);
    ORLEX_COMPONENT(TTabSheet, TS_Liquidados);
    ORLEX_COMPONENT(TDateEdit, Data_Base);
    ORLEX_COMPONENT(TComboBox, Combo_Criterio);
    ORLEX_COMPONENT(TEdit, E_Chave);
    ORLEX_COMPONENT(TEdit, E_Codigo);
    ORLEX_COMPONENT(TButton, B_Pesquisa_Codigo);
    ORLEX_COMPONENT(TLabel, L_Nome);
    ORLEX_COMPONENT(TLabel, L_Mes);
    ORLEX_COMPONENT(TEdit, E_Mes);
    ORLEX_COMPONENT(TDateEdit, Data_Inicial);
    ORLEX_COMPONENT(TDateEdit, Data_Final);
    ORLEX_COMPONENT(TButton, B_Executa);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TEdit, E_Tipo_Baixa);
    ORLEX_COMPONENT(TButton, B_Pesquisa_Tipo);
    ORLEX_COMPONENT(TLabel, L_Tipo_Baixa);
    ORLEX_COMPONENT(TButton, B_Detalhes);
    ORLEX_COMPONENT(TButton, b_baixar);
    // the settled page
    ORLEX_COMPONENT(TDateEdit, Data_Inicial_Liquidados);
    ORLEX_COMPONENT(TDateEdit, Data_Final_Liquidados);
    ORLEX_COMPONENT(TComboBox, Combo_Tipo_Baixa);
    ORLEX_COMPONENT(TButton, B_Executa_Liquidados);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Baixa);
    ORLEX_COMPONENT(TLabel, L_Quantidade);
    ORLEX_COMPONENT(TLabel, L_Valor_Total);
    ORLEX_COMPONENT(TButton, b_cancelar);
    ORLEX_COMPONENT(TButton, B_Imprime);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Linhas);
    ORLEX_COMPONENT(TButton, SpeedButton2);
    ORLEX_COMPONENT(TButton, b_modifica);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, InsereTitulos1);
    ORLEX_COMPONENT(TMenuItem, ExecutaConsulta1);

    TQuery *Q_Titulo_Aberto = nullptr;
    TDataSource *DS_Titulo_Aberto = nullptr;
    TQuery *Q_Local = nullptr;
    TQuery *Q_Empresa = nullptr;
    TQuery *Q_Tipo_Baixa = nullptr;
    TQuery *Q_Baixa = nullptr;
    TDataSource *DS_Baixa = nullptr;
    TQuery *Q_Recebimento = nullptr;
    TQuery *Q_Recebimento_Titulo_Cheque = nullptr;
    TQuery *Q_Recebimento_Fatura = nullptr;
    TQuery *Q_Recebimento_Conversao = nullptr;
    TDataSource *DS_Linhas = nullptr;
    // the work rows of the settlement being prepared (ListaTrabalhoRecebimento.h)
    TQuery *Q_Recebimento_Titulo = nullptr;
    TDataSource *DS_Recebimento_Titulo = nullptr;

    // The line detail and the windows that complete a settlement by bank, cheques and
    // conversion, copied from JanelasDaBaixa() when the screen is created.
    orlex::receivables::EditorLinhaBaixa EditaLinha;
    orlex::receivables::CompletaBaixa Banco, Cheque, Conversao;

    QString sql_anterior;        // the work-row list's SQL as designed
    QString sql_anterior_titulo; // the open-title list's SQL as designed
    // The picked keys of the criteria that pick titles one by one, comma-separated.
    QString clausula_in_titulo;
    TDateTime v_data_base = 0;
    QString v_tipo_baixa;
    int permite_cancelar = 0;
    bool devolucao = false;
    bool devolucao_integral = false;

    // Return mode, as the goods-return wizard opens the screen: the open titles of the
    // customer in every company, the filters locked; shown modally, then back to stand-alone.
    void AbreDevolucao(double cliente, bool integral);

    // The keys of the marked titles, in the order of the list.
    QVector<double> Marcados() const;
    // The open-title list run again with its criterion and parameters.
    void Reativa_Sql();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void Combo_LocalChange(TObject *Sender);
    void Data_BaseEnter(TObject *Sender);
    void Data_BaseExit(TObject *Sender);
    void Combo_CriterioChange(TObject *Sender);
    void E_ChaveExit(TObject *Sender);
    void E_CodigoExit(TObject *Sender);
    void B_Pesquisa_CodigoClick(TObject *Sender);
    void E_MesExit(TObject *Sender);
    void B_ExecutaClick(TObject *Sender);
    void E_Tipo_BaixaExit(TObject *Sender);
    void B_Pesquisa_TipoClick(TObject *Sender);
    void b_baixarClick(TObject *Sender);
    void B_DetalhesClick(TObject *Sender);
    void DBGrid1CellClick(TColumn *Column);
    void PageControl1Change(TObject *Sender);
    void B_Executa_LiquidadosClick(TObject *Sender);
    void b_cancelarClick(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void InsereTitulos1Click(TObject *Sender);
    void ExecutaConsulta1Click(TObject *Sender);

protected:
    explicit TF_Recebimento_Titulo(TComponent *owner);

private:
    QVariantList FLocais, FEmpresas, FTipos;
    QSet<double> FMarcas;
    bool FIndisponivel = false;
    double Local() const;
    double Empresa() const;
    double EmpresaDaBaixa() const;
    QString Criterio() const;
    void PreencheEmpresas(TComboBox *combo, QVariantList &codigos, TQuery *q);
    void AbreTitulos(const QString &condicao, const QHash<QString, QVariant> &params);
    void HabilitaDetalhes();
    void AbreBaixas();
    void SelecionaBaixa();
    orlex::receivables::ItemBaixa ItemAtual() const;
    QString FUltimaCondicao;
    QHash<QString, QVariant> FUltimosParametros;
};
