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
class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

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
    // date and the current key, and takes the key it answers (0: the current one). The title
    // list sets it to the instalment window; a detail without it says so on the button.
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

    // The header's code fields: code edit, search button, name beside it.
    ORLEX_COMPONENT(TLabel, L_Local);
    ORLEX_COMPONENT(TDBEdit, DBEdit11); // Local: CODIGO_EMPRESA_LOCAL
    ORLEX_COMPONENT(TSpeedButton, b_Local);
    ORLEX_COMPONENT(TDBEdit, E_NomeLocal);
    ORLEX_COMPONENT(TDBEdit, DBEdit30); // Empresa: CODIGO_EMPRESA
    ORLEX_COMPONENT(TSpeedButton, b_empresa);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmpresa);
    ORLEX_COMPONENT(TDBEdit, DBEdit12); // Espécie: CODIGO_ESPECIE
    ORLEX_COMPONENT(TSpeedButton, B_Especie);
    ORLEX_COMPONENT(TDBEdit, E_NomeEspecie);
    ORLEX_COMPONENT(TDBEdit, E_NumeroTitulo); // Número: NUMERO_TITULO
    ORLEX_COMPONENT(TEdit, E_CNPJCliente);    // the customer's CGC beside "CNPJ"
    ORLEX_COMPONENT(TLabel, L_DocumentoOrigem);
    ORLEX_COMPONENT(TEdit, E_DocumentoOrigem); // "Documento Origem" of a billed title
    ORLEX_COMPONENT(TDBEdit, DBEdit2);         // Cliente: CODIGO_CLIENTE
    ORLEX_COMPONENT(TSpeedButton, b_cliente);
    ORLEX_COMPONENT(TDBEdit, E_NomeCliente);
    ORLEX_COMPONENT(TDBEdit, edtCedente); // Cedente: CODIGO_CEDENTE
    ORLEX_COMPONENT(TSpeedButton, btnCedente);
    ORLEX_COMPONENT(TEdit, E_NomeCedente);
    ORLEX_COMPONENT(TDBEdit, DBEdit14); // Emitente: CODIGO_CLIENTE_EMITENTE
    ORLEX_COMPONENT(TSpeedButton, b_emitente);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmitente);
    ORLEX_COMPONENT(TDBEdit, DBEdit16); // Agente: CODIGO_REPRESENTANTE
    ORLEX_COMPONENT(TSpeedButton, b_representante);
    ORLEX_COMPONENT(TDBEdit, E_NomeAgente);
    ORLEX_COMPONENT(TLabel, L_Empenho);
    ORLEX_COMPONENT(TDBEdit, DBEdit3); // Empenho / Conta Contábil: CODIGO_EMPENHO
    ORLEX_COMPONENT(TSpeedButton, b_empenho);
    ORLEX_COMPONENT(TDBEdit, E_NomeEmpenho);
    ORLEX_COMPONENT(TLabel, L_ObjetoCusto);
    ORLEX_COMPONENT(TDBEdit, DBEdit15); // Objeto Custo: CODIGO_OBJETO_CUSTO
    ORLEX_COMPONENT(TSpeedButton, b_objeto_custo);
    ORLEX_COMPONENT(TEdit, E_NomeObjetoCusto); // the list's row has no column for it
    ORLEX_COMPONENT(TDBEdit, DBEdit8);         // Espécie Cobrança: ID_ESPECIE_COBRANCA
    ORLEX_COMPONENT(TSpeedButton, b_Especie_Cobranca);
    ORLEX_COMPONENT(TDBEdit, E_NomeEspecieCobranca);
    ORLEX_COMPONENT(TDBEdit, DBEdit27); // Banco: CODIGO_BANCO
    ORLEX_COMPONENT(TSpeedButton, b_banco);
    ORLEX_COMPONENT(TDBEdit, E_NomeBanco);
    ORLEX_COMPONENT(TLabel, L_ContaCorrente);
    ORLEX_COMPONENT(TDBEdit, DBEdit17); // Conta Corrente: NUMERO_CONTA
    ORLEX_COMPONENT(TSpeedButton, b_conta_corrente);
    ORLEX_COMPONENT(TDBEdit, E_NomeContaCorrente);
    // "Documento"
    ORLEX_COMPONENT(TLabel, L_Emissao);
    ORLEX_COMPONENT(TDBDateEdit, AdrockDBDateTimeEdit1); // DATA_EMISSAO
    ORLEX_COMPONENT(TDBDateEdit, E_VencimentoOriginal);
    ORLEX_COMPONENT(TDBDateEdit, E_Vencimento);
    ORLEX_COMPONENT(TDBEdit, E_Moeda); // CODIGO_INDICE
    ORLEX_COMPONENT(TSpeedButton, b_indice);
    ORLEX_COMPONENT(TDBEdit, E_NomeMoeda);
    ORLEX_COMPONENT(TDBEdit, E_Valor);
    ORLEX_COMPONENT(TDBEdit, E_Multa);
    ORLEX_COMPONENT(TDBEdit, E_MoraDiaria);
    ORLEX_COMPONENT(TDBEdit, E_Desconto);
    ORLEX_COMPONENT(TDBDateEdit, E_DataDesconto);
    ORLEX_COMPONENT(TDBEdit, E_Despesas);
    ORLEX_COMPONENT(TDBEdit, E_Abatimento);
    ORLEX_COMPONENT(TDBText, DBTextMoeda1);
    ORLEX_COMPONENT(TDBEdit, E_ValorAtualizado);
    ORLEX_COMPONENT(TDBText, DBTextMoeda2);
    ORLEX_COMPONENT(TDBEdit, E_NumeroTituloBanco);
    ORLEX_COMPONENT(TDBEdit, E_NossoNumeroCorrespondente);
    ORLEX_COMPONENT(TPanel, pNotaSaida);
    ORLEX_COMPONENT(TDBEdit, E_NotaSaida);
    ORLEX_COMPONENT(TDBEdit, E_EspecieNota);
    ORLEX_COMPONENT(TDBEdit, E_SerieNota);
    ORLEX_COMPONENT(TDBDateEdit, E_DataBaixaPerda);
    ORLEX_COMPONENT(TDBEdit, E_ValorFechamentoCambio);
    ORLEX_COMPONENT(TDBMemo, E_Observacao);
    ORLEX_COMPONENT(TPanel, pCotacaoDia);
    // "Lucros e Perdas"
    ORLEX_COMPONENT(TDBDateEdit, E_DataLucroPerda);
    ORLEX_COMPONENT(TDBLookupComboBox, dblcIndiceLucroPerda);
    ORLEX_COMPONENT(TDBEdit, E_ValorLucroPerda);

    // The indexes the profit-or-loss index offers; the ledger account of the commitment; the
    // company's parameters (OBRIGATORIO_OBJETO_CUSTO). Made at the first showing.
    TQuery *Q_Indice = nullptr;
    TDataSource *DS_Indice = nullptr;
    TQuery *Q_ContaContabil = nullptr;
    TQuery *Q_Parametro = nullptr;

    // Binds the header's handlers to its controls (once; the first showing runs it).
    void LigaCabecalho();
    void LimpaContaCorrente();
    void AjustaDataDesconto();
    void HabilitaDataEmissao();
    void PosicionaPaineisMoeda(bool mostra);
    double CotacaoIndiceHoje(const QVariant &indice);
    QString PegaCifraIndice(const QVariant &indice);
    // The national-currency symbols beside "Abatimento" and "Valor Atualizado": shown when the
    // title's index is filled and is not the national currency (at showing, leaving the index,
    // and after an instruction is posted: the instruction query's AfterPost calls it).
    void MostraCifrasMoedaNacional();
    // The conversion grids' VALOR as ",0.00" (the AfterOpen of their queries).
    static void FormataValorConversao(TDataSet *DataSet);
    // The origin items the title may choose: "Diversos" and "Previsões" for a new title not
    // billed, none otherwise.
    void HabilitaItensOrigem();

    // Handlers
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_LocalClick(TObject *Sender);
    void b_empresaClick(TObject *Sender);
    void B_EspecieClick(TObject *Sender);
    void b_clienteClick(TObject *Sender);
    void btnCedenteClick(TObject *Sender);
    void b_emitenteClick(TObject *Sender);
    void b_representanteClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);
    void b_objeto_custoClick(TObject *Sender);
    void b_Especie_CobrancaClick(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void b_conta_correnteClick(TObject *Sender);
    void b_indiceClick(TObject *Sender);
    void DBEdit11Exit(TObject *Sender);
    void DBEdit30Exit(TObject *Sender);
    void DBEdit12Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void edtCedenteExit(TObject *Sender);
    void DBEdit14Exit(TObject *Sender);
    void DBEdit16Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit15Exit(TObject *Sender);
    void DBEdit8Exit(TObject *Sender);
    void DBEdit27Enter(TObject *Sender);
    void DBEdit27Exit(TObject *Sender);
    void DBEdit17Change(TObject *Sender);
    void DBEdit17Exit(TObject *Sender);
    void E_ValorExit(TObject *Sender);
    void E_MoedaExit(TObject *Sender);
    void E_VencimentoOriginalExit(TObject *Sender);
    void E_DescontoEnter(TObject *Sender);
    void E_DescontoExit(TObject *Sender);
    void dblcIndiceLucroPerdaExit(TObject *Sender);
    void RG_OrigemClick(TObject *Sender);
    // The origin the header's rules were last applied for (the group also clicks when the row
    // is shown: only a change of the origin runs the origin's rules).
    QString OrigemAplicada;
    bool CabecalhoLigado = false;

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

    // Page "Instruções".
    ORLEX_COMPONENT(TPanel, Panel_Instrucao);
    ORLEX_COMPONENT(TSpeedButton, b_add_instrucao);
    ORLEX_COMPONENT(TSpeedButton, b_mod_Instrucao);
    ORLEX_COMPONENT(TSpeedButton, b_del_instrucao);
    ORLEX_COMPONENT(TDBGrid, DBGridInstrucao);
    // Page "Boleto" (its buttons act in a later step; here their enabling only).
    ORLEX_COMPONENT(TPanel, pnlBoletoBotao);
    ORLEX_COMPONENT(TSpeedButton, btnVisualizaBoleto);
    ORLEX_COMPONENT(TSpeedButton, btnEnvia);
    ORLEX_COMPONENT(TSpeedButton, btnNovoBoleto);
    ORLEX_COMPONENT(TSpeedButton, btnComplementar);
    ORLEX_COMPONENT(TSpeedButton, btnSubstituirBoleto);
    ORLEX_COMPONENT(TDBGrid, DBGridBoleto);
    // Page "Negociação".
    ORLEX_COMPONENT(TDBEdit, E_Bordero);
    ORLEX_COMPONENT(TDBEdit, E_DataBordero);
    ORLEX_COMPONENT(TDBEdit, E_Carteira);
    ORLEX_COMPONENT(TDBEdit, E_QuantidadeTitulos);
    ORLEX_COMPONENT(TRadioButton, rbFactoring);
    ORLEX_COMPONENT(TRadioButton, rbBanco);
    ORLEX_COMPONENT(TDBEdit, E_Factoring);
    ORLEX_COMPONENT(TDBEdit, E_TaxaFactoring);
    ORLEX_COMPONENT(TDBEdit, E_CustoRegistro);
    ORLEX_COMPONENT(TDBEdit, E_BancoBordero);
    ORLEX_COMPONENT(TDBEdit, E_ContaBordero);
    ORLEX_COMPONENT(TDBEdit, E_ProdutoFinanceiro);
    ORLEX_COMPONENT(TDBEdit, E_ValorBruto);
    ORLEX_COMPONENT(TDBEdit, E_TaxaBanco);
    ORLEX_COMPONENT(TDBEdit, E_Juros);
    ORLEX_COMPONENT(TDBEdit, E_Tarifa);
    ORLEX_COMPONENT(TDBEdit, E_Recompra);
    ORLEX_COMPONENT(TDBEdit, E_OutrasTaxas);
    ORLEX_COMPONENT(TDBEdit, E_ValorLiquidoBordero);
    ORLEX_COMPONENT(TDBCheckBox, cbRetornadoCarteira);
    // Page "Histórico Recebimento" with its currency summary.
    ORLEX_COMPONENT(TDBGrid, DBGridBaixa);
    ORLEX_COMPONENT(TPanel, pMoedaNacional);
    ORLEX_COMPONENT(TPanel, pMoedaEstrangeira);
    ORLEX_COMPONENT(TPanel, pCotacao);
    ORLEX_COMPONENT(TLabel, L_MoedaNacional);
    ORLEX_COMPONENT(TLabel, L_MoedaEstrangeira);
    ORLEX_COMPONENT(TLabel, L_Liquidado);
    ORLEX_COMPONENT(TLabel, L_LiquidadoE1);
    ORLEX_COMPONENT(TLabel, L_LiquidadoE2);
    ORLEX_COMPONENT(TLabel, L_EmAberto);
    ORLEX_COMPONENT(TDBEdit, E_ResumoOriginal);
    ORLEX_COMPONENT(TDBEdit, E_ResumoLiquidadoN);
    ORLEX_COMPONENT(TDBEdit, E_ResumoLiquidadoE1);
    ORLEX_COMPONENT(TDBEdit, E_ResumoLiquidadoE2);
    ORLEX_COMPONENT(TDBEdit, E_ResumoDolarE1);
    ORLEX_COMPONENT(TDBEdit, E_ResumoDolarE2);
    ORLEX_COMPONENT(TDBEdit, E_ResumoAberto);
    ORLEX_COMPONENT(TDBEdit, E_ResumoAtualizado);
    ORLEX_COMPONENT(TDBEdit, E_ResumoTotalConvertido);
    ORLEX_COMPONENT(TDBEdit, E_ResumoAbertoDolar);
    ORLEX_COMPONENT(TDBEdit, E_ResumoAtualizadoDolar);
    ORLEX_COMPONENT(TDBEdit, E_CotacaoHoje);
    ORLEX_COMPONENT(TDBEdit, E_ValorCambio);
    // Page "Conversão".
    ORLEX_COMPONENT(TDBGrid, DBGridOrigem);
    ORLEX_COMPONENT(TDBGrid, DBGridDestino);
    // Page "Serasa/PEFIN".
    ORLEX_COMPONENT(TDBGrid, DBGridOrigemSerasa);
    ORLEX_COMPONENT(TDBGrid, DBGridBoletoSerasa);
    ORLEX_COMPONENT(TSpeedButton, btnVisualizaBoletoSerasa);
    // Page "Observações".
    ORLEX_COMPONENT(TSpeedButton, b_add_pagar);
    ORLEX_COMPONENT(TSpeedButton, b_modifica_pagar);
    ORLEX_COMPONENT(TSpeedButton, b_exclui_pagar);
    ORLEX_COMPONENT(TDBGrid, DBGridObservacao);
    // Page "Comentários".
    ORLEX_COMPONENT(TSpeedButton, b_add_adiciona);
    ORLEX_COMPONENT(TSpeedButton, b_Mod_Comentario);
    ORLEX_COMPONENT(TSpeedButton, b_Del_comentario);
    ORLEX_COMPONENT(TDBGrid, DBGridComentario);
    // Page "Comissão" with the commission-transfer panel.
    ORLEX_COMPONENT(TPanel, pnlComissaoTransferida);
    ORLEX_COMPONENT(TLabel, lblComissaoTransferida);
    ORLEX_COMPONENT(TMemo, mmComissaoTransferida);
    ORLEX_COMPONENT(TDBGrid, DBGridComissao);
    // Page "Hist. Cancelamento Baixa".
    ORLEX_COMPONENT(TDBGrid, DBGridHistCancelamentoBaixa);

    // The pages' queries (each follows the title; the instructions, observations and comments
    // in cached updates written by their update objects).
    TQuery *Q_Instrucao = nullptr;
    TUpdateSQL *UPD_Instrucao = nullptr;
    TDataSource *DSQ_Instrucao_Titulo = nullptr;
    TQuery *Q_Observacao = nullptr;
    TUpdateSQL *UPD_Observacao = nullptr;
    TDataSource *DS_Observacao = nullptr;
    TQuery *Q_Comentario = nullptr;
    TUpdateSQL *UPD_Comentario = nullptr;
    TDataSource *Ds_Comentario = nullptr;
    TQuery *QParametroVenda = nullptr;
    TQuery *Q_Baixa = nullptr;
    TDataSource *DS_Baixa = nullptr;
    TQuery *Q_ConfigOrlex = nullptr;
    TQuery *Q_Resumo = nullptr;
    TDataSource *DS_Resumo = nullptr;
    TQuery *Q_Bordero = nullptr;
    TDataSource *DS_Bordero = nullptr;
    TQuery *Q_Conversao = nullptr;
    TQuery *Q_Origem = nullptr;
    TDataSource *DS_Origem = nullptr;
    TQuery *Q_Destino = nullptr;
    TDataSource *DS_Destino = nullptr;
    TQuery *Q_OrigemSerasa = nullptr;
    TDataSource *DS_OrigemSerasa = nullptr;
    TQuery *Q_BoletoSerasa = nullptr;
    TDataSource *DS_BoletoSerasa = nullptr;
    TQuery *qryTituloReceberBoleto = nullptr;
    TDataSource *DS_TituloReceberBoleto = nullptr;
    TQuery *Q_Comissao = nullptr;
    TDataSource *DS_Comissao = nullptr;
    TQuery *Q_HistCancelamentoBaixa = nullptr;
    TDataSource *DS_HistCancelamentoBaixa = nullptr;
    TQuery *Q_Comissao_Transferida = nullptr;
    // The instruction grid's pop-up menu ("Adiciona" Insert, "Exclui" Ctrl+Delete).
    TPopupMenu *PopupInstrucao = nullptr;
    TMenuItem *AdicionaInstrucao1 = nullptr;
    TMenuItem *ExcluiInstrucao1 = nullptr;

    // The instruction line dialog (made with the screen) and the follow-up entry (made at the
    // first showing), both owned by the screen.
    class TF_Titulo_Receber_Novo_Detalhe_Instrucao *F_Titulo_Receber_Novo_Detalhe_Instrucao = nullptr;
    class TF_Acompanhamento_Titulo_Receber *F_Acompanhamento_Titulo_Receber = nullptr;

    // The page change (steps before and after the lead's instruction rules): the screen's
    // page-change handler runs PaginaMudou; until it does, the hook chains itself there.
    void PaginaMudou();
    void PaginaMudouDepois();
    // The title saved by a page action (the title and its observations in one transaction;
    // in return mode inside the wizard's) and put back into edit.
    void GravaTituloPagina();
    // The boleto buttons of a title with a supplier authorisation: only "Visualiza" and "Envia".
    void BloqueiaBotoesBoletoSupplier();
    // The currency summary's lines and captions laid out.
    void LayoutResumoMoeda();

    void b_add_instrucaoClick(TObject *Sender);
    void b_mod_InstrucaoClick(TObject *Sender);
    void b_del_instrucaoClick(TObject *Sender);
    void DBGridInstrucaoDblClick(TObject *Sender);
    void b_add_pagarClick(TObject *Sender);
    void b_modifica_pagarClick(TObject *Sender);
    void b_exclui_pagarClick(TObject *Sender);
    void b_add_adicionaClick(TObject *Sender);
    void b_Mod_ComentarioClick(TObject *Sender);
    void b_Del_comentarioClick(TObject *Sender);
    void DBGridComentarioDblClick(TObject *Sender);

    // The first and second currency other than the national one in which the title's
    // settlement lines were received (null when none).
    QVariant MoedaInternacional1, MoedaInternacional2;

private:
    bool PaginasLigadas = false;
    void LigaPaginas();
    void CriaPaginasInformacao();
    void RegraInstrucao();
    void PreparaDialogoInstrucao();
    void DepoisInstrucao();
    void VerificaInstrucaoAntesGravar();
    void VerificaInstrucaoAntesExcluir();
    void ComentarioAntesGravar();
    void ReabreComentarios();
    void GravaTituloNoTrabalho();
    void GravaTitulo(orlex::frame::TFimEscrita fim);
    void MarcaBordero();

public:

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

public:
    // ---- Boleto issue (i41-bol)
    // (U_Titulo_Receber_Novo_Detalhe_BoletoTab.cpp)
    // The issue dialog was already shown in this batch run.
    bool vMostrouTelaImpressaoBoleto = false;
    // The batch's issue dialog (owned by the screen), while a batch runs.
    class TF_Titulo_Receber_Novo_Detalhe_Boleto *F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
    // The buttons of the pages "Boleto" and "Serasa/PEFIN" bound (from LigaPaginas).
    void LigaBoleto();
    // The authorised-invoice check: passes without an invoice or with one authorised;
    // otherwise raises (batch mode) or shows the error and ends silently.
    void VerificaSituacaoNota(double p_sequencial_titulo_receber);
    void btnVisualizaBoletoClick(TObject *Sender);
    void btnEnviaClick(TObject *Sender);
    void btnNovoBoletoClick(TObject *Sender);
    void btnVisualizaBoletoSerasaClick(TObject *Sender);
    // Whether the title has a stored boleto; the title's value changed by an instruction.
    bool TemBoletoArmazenado(double chave);
    bool ValorAlteradoPorInstrucao(double chave);
    // ---- Complementary and substitute titles (i41-compl) -----------------------------------
    // (U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.cpp)
    // The dialog while it is shown (owned by the screen), and what the opener gives it before
    // it shows (the boleto issue and view, connected by whoever provides them).
    class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar
        *F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;
    std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar &)> PreparaComplemento;
    // Binds "Complementar" and "Substituir" of the "Boleto" tab.
    void LigaComplementar();
    void btnComplementarClick(TObject *Sender);
    void btnSubstituirBoletoClick(TObject *Sender);

private:
    void AbreComplemento(bool complementar);
};

extern TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe;

namespace orlex::receivables {
// Shows one title read-only: a list created unseen on that key (owned by `dono`), its detail in
// view mode, both released afterwards. False (and a message) when no title has that key.
bool ConsultaTituloReceber(TComponent *dono, double chave);
// Registers ConsultaTituloReceber as the opening other subsystems call.
void RegistraConsultaTituloReceber();
} // namespace orlex::receivables
