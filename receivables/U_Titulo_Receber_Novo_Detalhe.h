// "Detalhes do Título a Receber": the record screen of one receivable title. It never owns the
// title's data set: it edits, in place, the current row of the title list's query
// `Q_Titulo_Receber` (the list's insert, update and delete statements and its save rules write
// it). Created once with the list and re-used for every title the list opens, in edit mode (the
// list's "Novo", "Altera", "Exclui"), view mode (another screen opens one title read-only:
// `ConsultaTituloReceber`) or return mode (the goods-return wizard enters a new title and owns
// the transaction).
//
// The header, the "Documento" and "Lucros e Perdas" pages and the bank account are in
// U_Titulo_Receber_Novo_Detalhe_Cabecalho.cpp; the other pages and their dialogs in
// U_Titulo_Receber_Novo_Detalhe_Paginas.cpp; the approval of manual titles in
// U_Titulo_Receber_Novo_Detalhe_Aprovacao.cpp; the lifecycle (creation, showing, saving,
// closing, the instalments) here and in U_Titulo_Receber_Novo_Detalhe.cpp.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <QVariant>

#include <functional>

class TF_Titulo_Receber_Novo;

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Titulo_Receber_Novo_Detalhe, TF_DetailGrid2)
public:
    // ---- Lifecycle: tool bar, header groups, page control ----------------------------------
    ORLEX_COMPONENT(TSpeedButton, b_parcela);
    ORLEX_COMPONENT(TSpeedButton, B_EnviarAprovacao);
    ORLEX_COMPONENT(TPanel, Panel_Cabecalho);
    ORLEX_COMPONENT(TDBRadioGroup, RG_Origem);
    ORLEX_COMPONENT(TGroupBox, GB_Usuarios);
    ORLEX_COMPONENT(TDBEdit, E_UsuarioCriacao);
    ORLEX_COMPONENT(TDBEdit, E_DataCriacao);
    ORLEX_COMPONENT(TLabel, L_Aprovacao);
    ORLEX_COMPONENT(TDBEdit, E_UsuarioAprova);
    ORLEX_COMPONENT(TDBEdit, E_DataAprova);
    ORLEX_COMPONENT(TGroupBox, GB_SituacaoCobranca);
    ORLEX_COMPONENT(TPanel, shpSituacaoCobranca);
    ORLEX_COMPONENT(TLabel, lblSituacaoCobranca);
    ORLEX_COMPONENT(TPanel, Panel_Correspondente);
    ORLEX_COMPONENT(TDBEdit, E_BancoCorrespondente);
    ORLEX_COMPONENT(TDBEdit, E_NomeBancoCorrespondente);
    ORLEX_COMPONENT(TDBEdit, E_ContaCorrespondente);
    ORLEX_COMPONENT(TDBEdit, E_NomeContaCorrespondente);
    ORLEX_COMPONENT(TPanel, pnlSituacaoAprovacao);
    ORLEX_COMPONENT(TPanel, Panel_NotaEntrada);
    ORLEX_COMPONENT(TDBEdit, E_NotaEntrada);
    ORLEX_COMPONENT(TDBEdit, E_EspecieNotaEntrada);
    ORLEX_COMPONENT(TDBEdit, E_SerieNotaEntrada);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);    // "Documento"
    ORLEX_COMPONENT(TTabSheet, TabSheet5);    // "Instruções"
    ORLEX_COMPONENT(TTabSheet, TabBoleto);    // "Boleto"
    ORLEX_COMPONENT(TTabSheet, TabSheet4);    // "Negociação"
    ORLEX_COMPONENT(TTabSheet, TabSheet2);    // "Histórico Recebimento"
    ORLEX_COMPONENT(TTabSheet, TabConversao); // "Conversão"
    ORLEX_COMPONENT(TTabSheet, TabSerasa);    // "Serasa/PEFIN"
    ORLEX_COMPONENT(TTabSheet, TabSheet7);    // "Lucros e Perdas"
    ORLEX_COMPONENT(TTabSheet, TabSheet3);    // "Observações"
    ORLEX_COMPONENT(TTabSheet, TabSheet6);    // "Comentários"
    ORLEX_COMPONENT(TTabSheet, TabSheet8);    // "Comissão"
    ORLEX_COMPONENT(TTabSheet, TabSheet9);    // "Hist. Cancelamento Baixa"

    // The title (the list's query, taken at every showing) as the controls see it.
    TDataSource *DS_Titulo_Receber = nullptr;
    // The list that created the screen (the owner).
    TF_Titulo_Receber_Novo *Lista = nullptr;

    // Read at every showing for the title's company: ORLEX_VEN.PARAMETROS
    // (DESCONTO_ABATIMENTO_BOLETO, CODIGO_INSTRUCAO_CANCELAMENTO), ORLEX_FIN.PARAMETROS
    // (CODIGO_ESPECIE_COBRANCA, JUROS_MORA, OBRIG_APROV_RECEBER_MANUAIS), the title's documents.
    TQuery *Q_ParametrosVenda = nullptr;
    TQuery *Q_Parametros = nullptr;
    TQuery *Q_Documento = nullptr;

    // State kept between events.
    int plano_contas_unificado = 0;
    int nUtilizaEmpresaLocal = 0;
    QVariant old_banco, old_conta; // bank and account at the last accepted account check
    QVariant new_banco, new_conta; // bank and account under check
    QVariant NewCodBanco, OldCodBanco;
    bool PesquisarConta = false;
    double mora = 0;
    double multa = 0;
    bool gerou_parcela = false;
    bool gerou_abatimento_integral = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool vErroHomologacao = false;
    // The title-number text the list searches for after instalments were generated.
    QString NumeroTituloParcelas;

    // Whether the screen is in return mode (a goods-return wizard entering the title); the
    // wizard sets it through this hook, and it is off when none is set.
    std::function<bool()> ModoDevolucao;
    bool EmDevolucao() const { return ModoDevolucao && ModoDevolucao(); }
    // View mode: opened read-only by another screen for the whole showing.
    bool ModoConsulta = false;

    bool Editando() const;
    bool Inserindo() const;

    // Refreshes the current title in the list's row from the database, without writing it.
    void AtualizaTituloReceber();
    void RecarregaTituloReceber();
    // The instalment generator of a title; the screen calls it with the value, the original due
    // date and the current key, and takes the key it answers (0: the current one). Empty until
    // the generator is part of this suite: the button then says so.
    std::function<double(TF_Titulo_Receber_Novo_Detalhe &)> GeradorParcelas;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void b_parcelaClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);

    // ---- Header, "Documento", "Lucros e Perdas", bank and account --------------------------
    // (U_Titulo_Receber_Novo_Detalhe_Cabecalho.cpp)

    // Opens or closes the header for editing (a title being inserted has it open).
    void HabilitaCabecalho(bool abre);
    void HabilitaDesconto(bool habilita);
    void HabilitaEmpresaLocal(bool habilita);
    // Whether the title has an instruction whose CAMPO_MODIFICACAO is that code.
    bool ExisteInstrucaoCampo(const QString &codigo);
    // The discount and the local company enabled by the title's instructions; run again after
    // an instruction is added, changed or deleted, after saving and at every page change.
    void AplicaRegrasInstrucao();
    void FocaPrimeiroCampo();
    // Showing, before the pages' queries are reopened (the commitment's ledger-account rule,
    // the correspondent panel).
    void CabecalhoAntesDasPaginas();
    // Showing, after the pages' queries (the customer's tax number, the exit handlers, the
    // discount, the editing rules, the account, the currency, the local company, the shipping
    // list, the issue date, "Lucros e Perdas").
    void CabecalhoDepoisDasPaginas();
    // "Novo": the header of the new row (tax number cleared, company enabled).
    void CabecalhoNovoRegistro();
    // Closing: the settled-value captions "Liquidado" and "Moeda Nacional" given back.
    void CabecalhoAoFechar();
    bool BuscarDadosConta(const QVariant &sequencial_conta_corrente);
    void ValidaContaCorrente();
    QVariant pesquisaContaCorrente(const QString &colunaRetorno);
    void verifica_conta_contabil(const QVariant &codigo_empenho);

    // ---- Pages: instructions, boleto, negotiation, settlements, conversion, credit bureau,
    // observations, comments, commission, cancelled settlements ------------------------------
    // (U_Titulo_Receber_Novo_Detalhe_Paginas.cpp)

    // Creation: the pages' queries, data sources and sub-forms.
    void CriaPaginas();
    // Showing: every page query that follows the title reopened, the pages shown or hidden by
    // what they hold.
    void ReabrePaginas();
    // Whether the title has settlement lines (the settlements page's query is not empty).
    bool TemBaixas() const;
    // Saving: the observations posted and applied (inside the title's transaction).
    void GravaObservacoes();
    // Destruction: the pages' sub-forms released.
    void LiberaPaginas();

    // ---- Approval of manual titles ---------------------------------------------------------
    // (U_Titulo_Receber_Novo_Detalhe_Aprovacao.cpp)
    void AtualizaBotaoAprovacao();
    void PintaSituacaoAprovacao();
    // Stores the title's one-page report for the approver (the list's single-title report),
    // called inside the sending's transaction with the server's date and the title's key.
    std::function<void(TDateTime, double)> RelatorioAprovacao;
    void B_EnviarAprovacaoClick(TObject *Sender);

protected:
    explicit TF_Titulo_Receber_Novo_Detalhe(TComponent *owner);

private:
    void MostraSituacaoCobranca();
};

extern TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe;

namespace orlex::receivables {
// Shows one title read-only: a list created unseen on that key (owned by `dono`), its detail in
// view mode, both released afterwards. False (and a message) when no title has that key.
bool ConsultaTituloReceber(TComponent *dono, double chave);
// Registers ConsultaTituloReceber as the opening other subsystems call.
void RegistraConsultaTituloReceber();
} // namespace orlex::receivables
