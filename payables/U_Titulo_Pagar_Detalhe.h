// "Título Pagar Detalhe": the record window of one payable title. It never holds a copy of the
// title: its data-aware controls are bound to the list's data source, and it edits, in place,
// the current row of the list's store Q_TituloPagar (new, changed, or only viewed). One window
// lives with each list; it hosts the tab pages of the cost lines, occurrences, attachments and
// the read-only history tabs, and implements what the list and the record rules ask of it.
//
// Lifecycle (creation, show, tab change, save, close, the support routines) in
// U_Titulo_Pagar_Detalhe.cpp; origins, header fields, dates, currency and charges in
// U_Titulo_Pagar_Detalhe_Campos.cpp; the history tabs hosted in
// U_Titulo_Pagar_Detalhe_Historico.cpp.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "payables/EditabilidadeTituloPagar.h"
#include "payables/FigurasTituloPagar.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe_Custo;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;
class TF_Titulo_Pagar_Detalhe_Anexos;
class TF_GerarParcelasContasPagar;
class TPaginaCustoPagar;
class TPaginaOcorrenciaPagar;
class TPaginaAnexoPagar;
class TPaginasHistoricoPagar;

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Titulo_Pagar_Detalhe, TF_DetailGrid2)
public:
    ~TF_Titulo_Pagar_Detalhe() override;

    ORLEX_COMPONENT(TToolButton, ToolButton1);
    ORLEX_COMPONENT(TSpeedButton, b_parcela);
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TDBEdit, DBEdit13);
    ORLEX_COMPONENT(TSpeedButton, B_Local);
    ORLEX_COMPONENT(TDBEdit, DBEdit20);
    ORLEX_COMPONENT(TSpeedButton, b_Empresa);
    ORLEX_COMPONENT(TDBEdit, DBEdit15);
    ORLEX_COMPONENT(TSpeedButton, B_Especie);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TLabel, Label32);
    ORLEX_COMPONENT(TDBText, T_Det33); // the invoice beside it
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, b_Fornecedor);
    ORLEX_COMPONENT(TLabel, Label40);
    ORLEX_COMPONENT(TDBEdit, DBEdit18);
    ORLEX_COMPONENT(TSpeedButton, B_Contrato);
    ORLEX_COMPONENT(TLabel, lblDocumento);
    ORLEX_COMPONENT(TDBEdit, dbdtDocumento);
    ORLEX_COMPONENT(TSpeedButton, b_Matricula);
    ORLEX_COMPONENT(TDBRadioGroup, RG_Origem);
    ORLEX_COMPONENT(TLabel, Label46);
    ORLEX_COMPONENT(TDBText, DBText32);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);
    ORLEX_COMPONENT(TLabel, Label6);
    ORLEX_COMPONENT(TDBDateEdit, DBDateEdit1);
    ORLEX_COMPONENT(TDBDateEdit, DBDateEdit2);
    ORLEX_COMPONENT(TDBDateEdit, DBDateEdit3);
    ORLEX_COMPONENT(TDBEdit, DBEdit4);
    ORLEX_COMPONENT(TSpeedButton, b_indice);
    ORLEX_COMPONENT(TDBText, DBText5);
    ORLEX_COMPONENT(TDBEdit, DBEdit7);
    ORLEX_COMPONENT(TDBEdit, dbMultaPerc);
    ORLEX_COMPONENT(TDBEdit, DBEdit8);
    ORLEX_COMPONENT(TDBEdit, dbMoraPerc);
    ORLEX_COMPONENT(TDBEdit, DBEdit9);
    ORLEX_COMPONENT(TDBEdit, DBEdit12);
    ORLEX_COMPONENT(TDBEdit, dbEdtTaxaBoleto);
    ORLEX_COMPONENT(TDBEdit, DBEdit14);
    ORLEX_COMPONENT(TDBEdit, AdrockDBCalcEdit4);
    ORLEX_COMPONENT(TDBComboBox, DBComboBox1);
    ORLEX_COMPONENT(TDBDateEdit, DBDateEdit4);
    ORLEX_COMPONENT(TDBEdit, DBEdit16);
    ORLEX_COMPONENT(TDBEdit, DBEdit10);
    ORLEX_COMPONENT(TSpeedButton, b_Banco);
    ORLEX_COMPONENT(TDBText, DBText6);
    ORLEX_COMPONENT(TDBEdit, DBEdit11);
    ORLEX_COMPONENT(TPanel, pnlFechamentoCambio);
    ORLEX_COMPONENT(TDBDateEdit, cxDBDateEdit1);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TPanel, pnlOrdemVenda);
    ORLEX_COMPONENT(TDBEdit, edtOrdemExp);
    ORLEX_COMPONENT(TSpeedButton, btnOrdemVenda);
    ORLEX_COMPONENT(TLabel, lblOrdemVenda);
    ORLEX_COMPONENT(TGroupBox, GB_Usuarios);
    ORLEX_COMPONENT(TPageControl, pgcObservacao);
    ORLEX_COMPONENT(TTabSheet, tsObservacao);
    ORLEX_COMPONENT(TDBMemo, edmObservacao);
    ORLEX_COMPONENT(TTabSheet, tsObservacaoPagEletronico);
    ORLEX_COMPONENT(TDBMemo, edmObservacaoPagEletronico);
    ORLEX_COMPONENT(TTabSheet, TabSheet2);
    ORLEX_COMPONENT(TTabSheet, tbFavorecido);
    ORLEX_COMPONENT(TDBEdit, edtFavorecido);
    ORLEX_COMPONENT(TSpeedButton, btnFavorecido);
    ORLEX_COMPONENT(TLabel, lblCNPJ);
    ORLEX_COMPONENT(TTabSheet, TabSheet4);
    ORLEX_COMPONENT(TTabSheet, TabSheet3);
    ORLEX_COMPONENT(TTabSheet, TabSheet5);
    ORLEX_COMPONENT(TTabSheet, tabAnexos);
    ORLEX_COMPONENT(TTabSheet, TabSheet6);
    ORLEX_COMPONENT(TTabSheet, TabSheet7);
    ORLEX_COMPONENT(TTabSheet, tbs_Conversao);
    ORLEX_COMPONENT(TTabSheet, tabTitulosAdiantamento);
    ORLEX_COMPONENT(TTabSheet, tbHistoricoCancelamentoBaixa);
    ORLEX_COMPONENT(TTabSheet, tbsHistoricoAprovacao);

    // The list that owns the window and whose row it edits (set at creation from the owner).
    TF_Titulo_Pagar *Lista = nullptr;
    // The list's data source, to which every data-aware control is bound.
    TDataSource *DS_TituloPagar = nullptr;

    // The pages hosted on the tabs.
    std::unique_ptr<TPaginaCustoPagar> PaginaCusto;
    std::unique_ptr<TPaginaOcorrenciaPagar> PaginaOcorrencia;
    std::unique_ptr<TPaginaAnexoPagar> PaginaAnexo;
    std::unique_ptr<TPaginasHistoricoPagar> PaginasHistorico;

    // The window's own queries: the company's approval levels, the tax-number mask of the
    // payee, the conversions whose destination is the title.
    TQuery *Q_Parametros = nullptr;
    TQuery *Q_Aux = nullptr;
    TQuery *Q_Conversao = nullptr;

    // The windows the detail creates and frees with itself.
    TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo = nullptr;
    TF_GerarParcelasContasPagar *F_GerarParcelasContasPagar = nullptr;
    TF_Titulo_Pagar_Detalhe_Ocorrencia *F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
    TF_Titulo_Pagar_Detalhe_Anexos *F_Titulo_Pagar_Detalhe_Anexos = nullptr;

    // State (Part of the window's protocol with the list and the tabs).
    bool AtivaOuDesativa = false;     // set by the opener: the title may be edited
    bool altera_distribuicao = false; // carried over between openings
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;
    // The editability of the last show (the controls' states it left), input of the next.
    orlex::payables::EditabilidadePagar Editabilidade =
        orlex::payables::EditabilidadeInicialPagar();

    bool Editando() const; // MainTable in edit or insert
    bool Inserindo() const;
    double Chave() const; // SEQUENCIAL_TITULO_PAGAR of the current row
    // The list is on screen (the title is opened from it, not through the goods-return screens).
    bool ListaNaTela() const;
    bool ModoDevolucao() const;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void PageControl1Change(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void b_parcelaClick(TObject *Sender);

    // Stores the row without a transaction of its own (goods-return mode and the tabs'
    // stores inside the caller's work): post, apply, commit the cache, back to edit; on any
    // error back to edit and the error raised again.
    void Gravar(TQuery *mainTable);
    // Stores a new or changed title before a tab writes a row of its own.
    void GravaTituloPendente();

    // Support routines.
    QString PegaCifraMoeda(double codigoMoeda);
    double PegaCotacaoIndiceHoje(double indice);
    void HabilitaDataEmissao();
    void ConfiguraFechamentoCambio();
    void PreencheLocalCobrancaUsuario();
    void VerificaEmpresaPermitida(int codigoEmpresa, TWinControl *edit);
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    // The net amount of the current row today; the row's VALOR_ATUALIZADO and VALOR_LIQUIDO
    // refreshed from it while the row is in edit or insert.
    double Valor_Liquido_Hoje();
    void Calcula_Valor_Liquido();
    // The history's figures (the history pages).
    double Valor_Pago_Sem_Modalidade();
    void Verifica_Titulo_Compensado();
    // The row's values the net amount depends on.
    orlex::payables::DadosValorLiquidoPagar DadosValorLiquido() const;

    // Origins.
    void RG_OrigemEnter(TObject *Sender);
    void RG_OrigemChange(TObject *Sender);
    void RG_OrigemClick(TObject *Sender);
    void RG_OrigemExit(TObject *Sender);
    // Header fields and searches.
    void CampoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_LocalClick(TObject *Sender);
    void b_EmpresaClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void b_FornecedorClick(TObject *Sender);
    void b_BancoClick(TObject *Sender);
    void B_ContratoClick(TObject *Sender);
    void b_MatriculaClick(TObject *Sender);
    void btnFavorecidoClick(TObject *Sender);
    void btnOrdemVendaClick(TObject *Sender);
    void DBEdit13Exit(TObject *Sender);
    void DBEdit20Exit(TObject *Sender);
    void DBEdit15Exit(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit10Exit(TObject *Sender);
    void DBEdit18Exit(TObject *Sender);
    void edtFavorecidoExit(TObject *Sender);
    void edtOrdemExpExit(TObject *Sender);
    // Dates, currency and charges.
    void DBDateEdit2Exit(TObject *Sender);
    void DBDateEdit3Exit(TObject *Sender);
    void DBDateEdit4Exit(TObject *Sender);
    void b_indiceClick(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void DBEdit7Exit(TObject *Sender);
    void dbMultaPercExit(TObject *Sender);
    void dbMoraPercExit(TObject *Sender);
    void DBEdit12Exit(TObject *Sender);
    void DBEdit9Exit(TObject *Sender);
    void AdrockDBCalcEdit4Exit(TObject *Sender);
    void DBComboBox1Exit(TObject *Sender);
    void DBEdit16Exit(TObject *Sender);
    void dbEdtTaxaBoletoExit(TObject *Sender);

    // What the record rules ask (through the list's interface).
    void FocaDataDesconto();
    void FocaEspecie();
    void TravaDataEmissao();
    void TravaEmpresa();
    void HabilitaOrigens(bool grupo, const std::vector<bool> &origens);
    // The rules' after-post: the cost lines of an invoice-born title are rebuilt inside the
    // save's transaction (see OnCommit).
    void MarcaRecomposicaoCusto() { FRecompoeCusto = true; }
    // The advance's totals again (the list, after the window closed).
    void ReabreTotal();

protected:
    explicit TF_Titulo_Pagar_Detalhe(TComponent *owner);

private:
    // Creation of the pages and of the history pages (the latter in the history unit).
    void CriaPaginas();
    void CriaPaginasHistorico();
    void LiberaPaginasHistorico();
    // Show steps grouped as the history pages answer them.
    void HistoricoAbreTotal();
    void HistoricoPreparaAdiantamento(bool adiantamento);
    void HistoricoGuardaSqlBaixa();
    void HistoricoConfiguraMoedas();
    void HistoricoCotacaoDia();
    bool HistoricoAbreBaixa();
    void HistoricoAbreConsultas(int qtdeAprovacao);
    void HistoricoAbreConversao();
    void HistoricoAbreAdiantamentos();
    void HistoricoAbreCancelamento();
    void HistoricoAoMostrar();
    void HistoricoRestauraLegendas();
    void HistoricoMostraPaineisMoeda(bool estrangeira);
    bool HistoricoTemNotas();
    void HistoricoReabreNotas();
    double HistoricoValorAtualizado();
    // The title's rate and today's (VALOR_CAMBIO, COTACAO_HOJE) for the value exit.
    std::pair<QVariant, QVariant> HistoricoCotacao();
    void HistoricoCotacaoDiaVisivel(bool visivel);

    // The show's editability and origin rules over the controls.
    void AplicaEditabilidade(const orlex::payables::EditabilidadePagar &e);
    void AplicaEstado(const QString &nome, const orlex::payables::EstadoControlePagar &estado);
    void RegrasOrigemO1aO3();
    void RegrasOrigemO4aO6();
    void RegraOrigemO8();
    void RegraOrigemO9();
    void CoresCabecalho();
    void FechamentoReinicia();
    // The minimum due term of the collection place (or of the cost lines' commitments) at
    // close; false after the refusal.
    bool VerificaPrazoMinimo(bool pendente);
    // The save's own steps inside its transaction (OnCommit 0): the invoice unlink chosen at
    // an origin change, the cost rebuild of an invoice-born title, and for save-and-new the
    // apportionment check; any failure rolls the whole save back.
    void PassosDaGravacao();
    void ReabreOrigemItens();
    int IndiceOrigem(const QString &valor) const;
    QString OrigemDoIndice(int indice) const;
    void HabilitaItemOrigem(int indice, bool habilita);
    void LigaCliqueOrigem();

    QString FOrigemGrupo; // the group's value now ("" none)
    int oldOrigem = -1;
    bool FAcademico = false;
    // Chosen at an origin change, done in the save's transaction.
    bool FDesvinculaNotas = false;
    bool FRecompoeCusto = false;
    bool FVerificaRateio = false;
    std::optional<double> FValorGravado; // VALOR of the stored title at the show
    bool FMostrando = false;
    int FMinimoVencimento = 0;
};

namespace orlex::payables {
// Registers the detail window as the list's detail (RegistraDetalheTituloPagar).
void RegistraJanelaDetalhePagar();
} // namespace orlex::payables
