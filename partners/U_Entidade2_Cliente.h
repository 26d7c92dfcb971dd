// The customer register TF_Entidade2_Cliente: the customer role of the partner open in the
// entity detail, one ORLEX_FIN.CLIENTE row per entity over twenty tabs. It opens inside the
// detail's transaction, loads the tabs when shown, checks the row before it is posted, and saves
// it (with the role link and an initial credit-limit request) as one piece of work that a
// failure undoes back to the save's savepoint, leaving the window as it was.
//
// The class is written in several units, one per group of tabs (docs/screens.md, "The customer
// register"): this header keeps each group's members in a marked region of its own, the handler
// table in U_Entidade2_Cliente.cpp one region per group, and the window's life calls each group
// at the steps of the open sequence where its tabs load (Passo).
#pragma once

#include "frame/C_DetailGrid2.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <vector>

// The steps of the window's life at which a group of tabs does its work, in the order the
// window takes them. Every group's Passo<Group> is called with every step and acts only on its
// own tabs' (an empty switch until the group is built).
enum class TPassoCliente {
    // Creation, step 1: the sub-forms, in this order.
    CriaDependente,         // (e) TF_Entidade2_Cliente_Dependente
    CriaAgente,             // (c) TF_Entidade2_Cliente_Agente
    CriaProprietario,       // (e) TF_Entidade2_Cliente_Proprietario
    CriaInformacao,         // (e) TF_Entidade2_Cliente_Informacao
    CriaCND,                // (a) TF_Entidade2_Cliente_CND
    CriaSolicitacaoCredito, // (b) TF_Entidade2_Cliente_Solicitacao_Credito, owned by Application
    CriaDocumentoCredito,   // (b) TF_Entidade2_Cliente_Documento_Credito, owned by Application
    CriaContaCategoria,     // (d) TF_Entidade2ClienteContaCategoria, owned by Application
    CriaPropriedadeRural,   // (e) TF_PropriedadeRuralDetalhe
    // Creation, step 5: the lists opened by the customer code (0 for a new customer).
    AbreLocalEntrega,   // (a) qryLocalEntrega
    AbreGrupoCliente,   // (e) qryGrupoCliente
    AbreParametroConta, // (d) Q_ParametroConta
    // Show, step 3 (only when CONTROLA_DEPENDENTE = 1).
    AbreDependentes, // (e) Q_Dependentes
    // Show, step 4, in this order.
    AbreBloqueio,         // (c) Q_Bloqueio
    AbreInstrucaoCliente, // (b) Q_Instrucao_Cliente
    AbreTipoEntidade,     // (c) Q_Tipo_Entidade, CODIGO_TIPO_ENTIDADE = 2
    AbreEspecieCobranca,  // (b) Q_Especie_Cobranca
    AbreOcorrencia,       // (c) Q_Ocorrencia
    AbreProprietario,     // (e) Q_Entidade2_Proprietario
    AbreFornecedor,       // (e) Q_Entidade2_Fornecedor
    AbreClienteLinha,     // (c) Q_Cliente_Linha
    AbreModeloEtiqueta,   // (c) Q_Modelo_Etiqueta
    AbreCategoriaPedido,  // (c) Q_Categoria_Pedido_Cliente
    AbreContatoCliente,   // (e) qryContatoCliente
    AbreSecao,            // (e) Q_Secao
    AbreCategoriaSaida,   // (d) Q_CategoriaSaida
    AbreCND,              // (a) qryCND
    // Show, step 5 (only when APROVACAO_LIMITE_CREDITO = 1).
    AbreLimite,       // (b) Q_Limite
    AbreDocumentacao, // (b) Q_Documentacao
    // Show, step 13 (only when APROVACAO_LIMITE_CREDITO = 1): the credit tab's request and
    // document buttons from Q_Limite.SITUACAO and Q_Documentacao.DATA_ENTREGA.
    BotoesCredito, // (b)
    // Show, step 14 (only for an agricultural company).
    AbrePropriedade, // (e) Q_Propriedade
    // Show, step 25.
    AbreTabelaPreco,     // (c) Q_TabelaPreco
    AbreModalidadeFrete, // (b) Q_ModalidadeFrete
    // Show, step 32.
    AbreCNAE,           // (c) Q_CNAECliente
    HorarioRecebimento, // (b) P_HorarioRecebimento
    RegrasPreferencias, // (b) the shipping-file and fixed-due-day rules
    // Every change of the customer row (dsClienteDataChange), under the hourglass.
    MudancaDados, // (a) qryMatriz reopened with CGC_MATRIZ, qryFilial opened
    // A tab entered (PageControl1Change).
    EntraAgentes,       // (c) Q_ClienteRepresentante reopened
    EntraPreferencias,  // (b) the ICMS-ST reason box by CALCULA_ICMSST_ANTECIPADO
    EntraContabilidade, // (d) the automatic-analytic-account panel
    // The save, step 2: the price-table list posted when it is being edited.
    PostaTabelaPreco, // (c)
    // Closing, check 2: the lists of the groups closed.
    FechaListas, // (a) qryFilial, qryLocalEntrega; (e) qryGrupoCliente
    // Destruction: the sub-forms released.
    LiberaSubformularios, // (a) .. (e)
};

class TF_Entidade2_Cliente : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente, TF_DetailGrid2)
public:
    // ==== The window, personal data, addresses, the credit-limit panel and the save ========
    // (U_Entidade2_Cliente.cpp, U_Entidade2_Cliente_Dados.cpp, U_Entidade2_Cliente_Grava.cpp)
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, tsDadosPessoais);
    ORLEX_COMPONENT(TTabSheet, tsEnderecoCobranca);
    ORLEX_COMPONENT(TTabSheet, TbSCredito);
    ORLEX_COMPONENT(TTabSheet, tsPreferencias);
    ORLEX_COMPONENT(TTabSheet, tabCND);
    ORLEX_COMPONENT(TTabSheet, tabSuframa);
    ORLEX_COMPONENT(TTabSheet, TabInfoComerciais);
    ORLEX_COMPONENT(TTabSheet, TbsContabilidade);
    ORLEX_COMPONENT(TTabSheet, tsRede);
    ORLEX_COMPONENT(TTabSheet, tsFamiliaGrupo);
    ORLEX_COMPONENT(TTabSheet, TbsCliente_Repres);
    ORLEX_COMPONENT(TTabSheet, TsHitorico_Bloqueio);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);
    ORLEX_COMPONENT(TTabSheet, TsDependentes);
    ORLEX_COMPONENT(TTabSheet, TsInformacoes);
    ORLEX_COMPONENT(TTabSheet, TabPropriedade);
    ORLEX_COMPONENT(TTabSheet, TabContatoCliente);
    ORLEX_COMPONENT(TTabSheet, TabSecoes);
    ORLEX_COMPONENT(TTabSheet, tabECF);
    ORLEX_COMPONENT(TTabSheet, tabObservacoes);
    // "Dados pessoais"
    ORLEX_COMPONENT(TLabel, Label5);
    ORLEX_COMPONENT(TDBEdit, DBEdit5);
    ORLEX_COMPONENT(TDBEdit, DBEdit6);
    ORLEX_COMPONENT(TLabel, Label40);
    ORLEX_COMPONENT(TDBEdit, DBEdit21);
    ORLEX_COMPONENT(TDBEdit, dbeCNPJMatriz);
    ORLEX_COMPONENT(TDBEdit, DBEdit22);
    ORLEX_COMPONENT(TDBCheckBox, DBCkbOrgaoPublico);
    ORLEX_COMPONENT(TDBEdit, dbeRegiaoVenda);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaRegiao);
    ORLEX_COMPONENT(TSpeedButton, sbNovaRegiao);
    ORLEX_COMPONENT(TDBText, dbtRegiaoVenda);
    ORLEX_COMPONENT(TLabel, lblSituacao);
    ORLEX_COMPONENT(TDBEdit, DBESITUACAO);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaSituacao);
    ORLEX_COMPONENT(TSpeedButton, sbNovaSituacao);
    ORLEX_COMPONENT(TDBText, dbtSituacao);
    ORLEX_COMPONENT(TDBEdit, DBEdit19);
    ORLEX_COMPONENT(TSpeedButton, b_Setor);
    ORLEX_COMPONENT(TSpeedButton, b_NovoSetor);
    ORLEX_COMPONENT(TDBText, dbtSetorEntrega);
    ORLEX_COMPONENT(TDBEdit, DBESEQUENCIAENTREGA);
    ORLEX_COMPONENT(TDBEdit, edtRota);
    ORLEX_COMPONENT(TSpeedButton, btnRota);
    ORLEX_COMPONENT(TDBText, txtRota);
    ORLEX_COMPONENT(TDBEdit, dbeJanelaEntrega);
    ORLEX_COMPONENT(TSpeedButton, b_JanelaEntrega);
    ORLEX_COMPONENT(TSpeedButton, b_NovaJanelaEntrega);
    ORLEX_COMPONENT(TDBText, dbtJanelaEntrega);
    ORLEX_COMPONENT(TDBEdit, DBEdit20);
    ORLEX_COMPONENT(TSpeedButton, b_tipo_cadastro);
    ORLEX_COMPONENT(TDBText, DBText7);
    ORLEX_COMPONENT(TDBEdit, dbeContato);
    ORLEX_COMPONENT(TDBEdit, dbeCargoContato);
    ORLEX_COMPONENT(TDBEdit, dbeSuframa);
    ORLEX_COMPONENT(TDBDateEdit, cxDBDateEdit1);
    ORLEX_COMPONENT(TDBLookupComboBox, LkpCB_TpenteGOV);
    ORLEX_COMPONENT(TDBEdit, Edt_Redutor_Tpente);
    ORLEX_COMPONENT(TDBLookupComboBox, LkpCB_TipoOperTpente);
    ORLEX_COMPONENT(TPanel, panLimiteCredito);
    ORLEX_COMPONENT(TDBEdit, DBE_LimiteCliente);
    ORLEX_COMPONENT(TDBText, dbtInfoSituacao);
    ORLEX_COMPONENT(TSpeedButton, B_SolicitarCredito);
    // Below the credit-limit panel: the owners and the attachments (group e).
    ORLEX_COMPONENT(TPanel, PNL_LimiteCredHidden);
    // "Endereços": the billing address ("Cobrança") and the entity's ("Principal").
    ORLEX_COMPONENT(TGroupBox, grpCobranca);
    ORLEX_COMPONENT(TDBEdit, dbeCEP);
    ORLEX_COMPONENT(TSpeedButton, btnPesquisaCEPCobranca);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaCEP);
    ORLEX_COMPONENT(TDBEdit, dbeEndereco);
    ORLEX_COMPONENT(TDBEdit, DBENUMERO);
    ORLEX_COMPONENT(TDBEdit, dbeBairro);
    ORLEX_COMPONENT(TDBEdit, dbeCidade);
    ORLEX_COMPONENT(TDBEdit, dbeUF);
    ORLEX_COMPONENT(TDBEdit, dbeCaixaPostal);
    ORLEX_COMPONENT(TDBEdit, dbeTelefone);
    ORLEX_COMPONENT(TDBEdit, dbeFAX);
    ORLEX_COMPONENT(TDBEdit, dbeEmail);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBEdit, DBEdit18);
    ORLEX_COMPONENT(TDBEdit, dbeLatitudeCobranca);
    ORLEX_COMPONENT(TDBEdit, dbeLongitudeCobranca);
    ORLEX_COMPONENT(TSpeedButton, btnMapsCobranca);
    ORLEX_COMPONENT(TGroupBox, grpPrincipal);
    ORLEX_COMPONENT(TDBEdit, dbePontoReferencia);
    ORLEX_COMPONENT(TDBEdit, dbeLatitude);
    ORLEX_COMPONENT(TDBEdit, dbeLongitude);
    ORLEX_COMPONENT(TDBEdit, dbeFonePrincipal);
    ORLEX_COMPONENT(TSpeedButton, btnMapsPrincipal);
    // Controls of other groups' tabs that the open sequence sets (the rest of those tabs
    // belongs to their groups).
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox3);           // "Preferências": INCLUIR_TELEMARKETING
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox4);           // "Preferências": INCLUIR_TAXA_ADICIONAL
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox10);          // "Preferências": CONSUMIDOR_FINAL
    ORLEX_COMPONENT(TDBEdit, DBEditFormaAnaliseCredito); // "Preferências"
    ORLEX_COMPONENT(TSpeedButton, b_formaAnaliseCredito);
    ORLEX_COMPONENT(TDBGrid, dbgRede);                     // "Rede": the branches
    ORLEX_COMPONENT(TDBCheckBox, cbExportarParaModuloPDV); // "ECF": EXPORTAR_MODULO_PDV

    TQuery *qryCliente = nullptr;
    TUpdateSQL *upd_Cliente = nullptr;
    TDataSource *dsCliente = nullptr;
    TQuery *Q_ValidaPanel = nullptr;
    TQuery *Q_ParametrosVenda = nullptr;
    TQuery *Q_ValidaTipoAtendimento = nullptr;
    TQuery *Qr_TipoEnteGovernamental = nullptr;
    TDataSource *dsTipoEnteGovernamental = nullptr;
    TQuery *Qr_TipoOperGovernamental = nullptr;
    TDataSource *dsTipoOperGovernamental = nullptr;
    TQuery *qryCEP = nullptr;
    TQuery *qryCidade = nullptr;
    TQuery *qryRelacEntidade = nullptr;
    TQuery *qryInsRelacEntidade = nullptr;
    TQuery *qryProxIdRelacEntidade = nullptr;

    // The window's state.
    QString MASK_CNPJ, MASK_CPF;
    bool inserindoNovo = false;
    double vIdTipoAtendimentoOld = 0;
    double vCodigoTipoClienteOld = 0;
    double V_SequencialTipoCliente_OLD = 0;
    bool V_UtilizaTabelaPrecoPadrao = false;
    double vIdEspecieCobranca = 0;
    double old_percentual = 0;
    bool SolicitouAlteracaoCredito() const { return FSolicitouAlteracaoCredito; }
    void SetSolicitouAlteracaoCredito(bool solicitou) { FSolicitouAlteracaoCredito = solicitou; }
    QString GuardaValorCredito() const { return FGuardaValorCredito; }
    void SetGuardaValorCredito(const QString &valor) { FGuardaValorCredito = valor; }
    // Opened for viewing (the customer history's road): the close neither asks to save nor
    // holds the window by its checks, and nothing is saved.
    bool SomenteConsulta = false;

    // Saves the customer row: false, with its message, when the billing postal code is not
    // found (nothing is written then); an aborted check or a database error raises, the row
    // back in editing with what was typed. The row is written with its role link and the
    // writes that wait for the save (GravaComCliente) as one piece of work.
    bool GravaCliente();
    // Inserts one initial credit-limit request of AQuery's customer for its
    // LIMITE_CREDITO_AJUSTADO.
    void InsereLimiteCredito(TQuery *AQuery);
    // A write that belongs to the customer's save: run inside it, after the row, and undone
    // with it (the writes still waiting when a check aborts the post are dropped).
    void GravaComCliente(std::function<void()> escrita);
    void PreparaDetalhe(QChar FormaJuridica, const QString &CNPJ);
    void HabilitaSituacaoCliente(double idEntidade);
    bool VerificaPermissaoRegiao();
    void HabilitaEnderecoCobranca(bool habilita);
    void HabilitaRedutorTpente(int tipoEnte);
    bool ValidaCEPCobranca(const QString &cep);
    bool ValidaCNPJMatriz();
    // Activates the tab sheet of that name (of any page control of the window), if there is one.
    void MostraAba(const QString &nome);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_SolicitarCreditoClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    void dsClienteDataChange(TObject *Sender, TField *Field);
    void sbPesquisaRegiaoClick(TObject *Sender);
    void dbeRegiaoVendaExit(TObject *Sender);
    void sbPesquisaSituacaoClick(TObject *Sender);
    void DBESITUACAOExit(TObject *Sender);
    void b_SetorClick(TObject *Sender);
    void DBEdit19Exit(TObject *Sender);
    void btnRotaClick(TObject *Sender);
    void edtRotaExit(TObject *Sender);
    void b_JanelaEntregaClick(TObject *Sender);
    void dbeJanelaEntregaExit(TObject *Sender);
    void b_tipo_cadastroClick(TObject *Sender);
    void DBEdit20Exit(TObject *Sender);
    // F3 in a code edit of "Dados pessoais" clicks its search button.
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void TipoEnteCloseUp(TObject *Sender);
    void dbeCEPExit(TObject *Sender);
    void dbeCEPKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void sbPesquisaCEPClick(TObject *Sender);
    void btnPesquisaCEPCobrancaClick(TObject *Sender);
    void CoordenadaKeyPress(TObject *Sender, QChar &Key);
    void btnMapsCobrancaClick(TObject *Sender);
    void btnMapsPrincipalClick(TObject *Sender);
    // ==== end of the window's own members ================================================

    // ==== (a) delivery places, network, Suframa, ECF, CND, observations ==================
    // (U_Entidade2_Cliente_Entrega.cpp)
    // "Endereços", the group "Local de Entrega": the delivery places and their hours.
    ORLEX_COMPONENT(TGroupBox, grpLocalEntrega);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton4);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton5);
    ORLEX_COMPONENT(TDBEdit, dbeHorarioEntrega);
    ORLEX_COMPONENT(TDBGrid, grd_LocalEntrega);
    ORLEX_COMPONENT(TPopupMenu, popLocalEntrega);
    // "Rede": the head office above the branches (dbgRede).
    ORLEX_COMPONENT(TDBText, dbtMatrizNome);
    ORLEX_COMPONENT(TDBEdit, dbeMatrizCGC);
    // "Suframa"
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox7);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox8);
    ORLEX_COMPONENT(TDBEdit, DBNumEdit1);
    ORLEX_COMPONENT(TDBEdit, DBNumEdit2);
    // "ECF" (with cbExportarParaModuloPDV)
    ORLEX_COMPONENT(TDBEdit, edtDescontoVendaECF);
    // "CND"
    ORLEX_COMPONENT(TDBGrid, grdCND);
    ORLEX_COMPONENT(TSpeedButton, btnIncluirCND);
    ORLEX_COMPONENT(TSpeedButton, btnAlterarCND);
    ORLEX_COMPONENT(TSpeedButton, btnExcluiCND);
    ORLEX_COMPONENT(TPopupMenu, popCND);
    // "Observações"
    ORLEX_COMPONENT(TDBMemo, dbmObservacao);

    TQuery *qryLocalEntrega = nullptr;
    TUpdateSQL *Upd_LocalEntrega = nullptr;
    TDataSource *dsLocalEntrega = nullptr;
    TQuery *qryMatriz = nullptr;
    TDataSource *dsMatriz = nullptr;
    TQuery *qryFilial = nullptr;
    TDataSource *dsFilial = nullptr;
    TQuery *qryCND = nullptr;
    TUpdateSQL *updCND = nullptr;
    TDataSource *dsCND = nullptr;

    void PassoEntrega(TPassoCliente passo);
    // The discount at the tax-printer point of sale editable (true) or, cleared on an
    // existing customer, read-only (false).
    void habilitaDesabilitaECF(bool habilita);
    // Asked before the customer row is posted with its export to the point of sale switched
    // off: false, with its warning, when the customer is already integrated there; otherwise
    // true, and the customer's pending exports are cancelled with the save (GravaComCliente).
    bool permiteDesabilitarECF();

    void SpeedButton2Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton5Click(TObject *Sender);
    void grd_LocalEntregaDblClick(TObject *Sender);
    void grd_LocalEntregaCellClick(TColumn *Column);
    void popLocalEntregaAdicionaClick(TObject *Sender);
    void popLocalEntregaModificaClick(TObject *Sender);
    void popLocalEntregaExcluiClick(TObject *Sender);
    void SuframaClick(TObject *Sender);
    void cbExportarParaModuloPDVClick(TObject *Sender);
    void btnIncluirCNDClick(TObject *Sender);
    void btnAlterarCNDClick(TObject *Sender);
    void btnExcluiCNDClick(TObject *Sender);
    void grdCNDDblClick(TObject *Sender);
    // ==== end (a) ========================================================================

    // ==== (b) preferences, collection species and instructions, fixed due days, freight,
    // credit requests and documents (U_Entidade2_Cliente_Preferencias.cpp) ===============
    void PassoPreferencias(TPassoCliente passo);
    // "Preferências": the customer row's own fields.
    ORLEX_COMPONENT(TDBEdit, DBETIPOTAB);
    ORLEX_COMPONENT(TSpeedButton, b_tipo_tabela);
    ORLEX_COMPONENT(TSpeedButton, b_cad_tipo_tabela);
    ORLEX_COMPONENT(TDBText, dbtTipoTabela);
    ORLEX_COMPONENT(TDBEdit, dbeTipoFaturamento);
    ORLEX_COMPONENT(TSpeedButton, b_TipoFaturamento);
    ORLEX_COMPONENT(TDBText, dbtTipoFaturamento);
    ORLEX_COMPONENT(TDBEdit, edtArquivoExportarFaturamento);
    ORLEX_COMPONENT(TSpeedButton, btnArquivoExportarFaturamento);
    ORLEX_COMPONENT(TDBText, dbtArquivoExportarFaturamento);
    ORLEX_COMPONENT(TDBEdit, DBE_LayoutEtiqueta);
    ORLEX_COMPONENT(TSpeedButton, Btn_LayoutEtiqueta);
    ORLEX_COMPONENT(TDBText, dbtLayoutEtiqueta);
    ORLEX_COMPONENT(TDBEdit, DBEdit_LayoutExpedicao);
    ORLEX_COMPONENT(TSpeedButton, btn_LayoutExpedicao);
    ORLEX_COMPONENT(TDBText, dbtLayoutExpedicao);
    ORLEX_COMPONENT(TDBCheckBox, DBCHK_enviaemail);
    ORLEX_COMPONENT(TDBComboBox, cxDBCB_HorarioRecebimento);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup1);
    ORLEX_COMPONENT(TDBCheckBox, DBCkB_Calcula_Icmsst_Antecipado);
    ORLEX_COMPONENT(TDBRadioGroup, RdG_MotivoAntecipacaoICMSST);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox5);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox6);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox9);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBoxIsenscaoSubstituicao);
    ORLEX_COMPONENT(TDBCheckBox, ckbExigeInfPedidoCompraXML);
    ORLEX_COMPONENT(TDBCheckBox, ckbExpedirProdutosVencidos);
    ORLEX_COMPONENT(TDBCheckBox, DBCHK_LiminarExcluirICMS);
    ORLEX_COMPONENT(TDBCheckBox, cbxImprimePesoPadrao);
    ORLEX_COMPONENT(TDBCheckBox, chkIgnorarConsulta);
    ORLEX_COMPONENT(TPageControl, PgCtrl_Preferencias);
    // "Espécie Cobrança" and "Instrução Cobrança".
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaEspecie);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaEspecie);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiEspecie);
    ORLEX_COMPONENT(TDBGrid, DBGrid7);
    ORLEX_COMPONENT(TPopupMenu, PopupEspecie);
    ORLEX_COMPONENT(TMenuItem, AdicionaEspecie1);
    ORLEX_COMPONENT(TMenuItem, ModificaEspecie1);
    ORLEX_COMPONENT(TMenuItem, ExcluiEspecie1);
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaInstrucao);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaInstrucao);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiInstrucao);
    ORLEX_COMPONENT(TDBGrid, DBGrid6);
    ORLEX_COMPONENT(TPopupMenu, PopupInstrucao);
    ORLEX_COMPONENT(TMenuItem, AdicionaInstrucao1);
    ORLEX_COMPONENT(TMenuItem, ModificaInstrucao1);
    ORLEX_COMPONENT(TMenuItem, ExcluiInstrucao1);
    // "Dias Fixos de Vencimento": the week's days are the check boxes chkDiaSemana0 ("Dom")
    // to chkDiaSemana6 ("Sab") of the group rdgDiasSemana.
    ORLEX_COMPONENT(TDBCheckBox, chkDiasFixos);
    ORLEX_COMPONENT(TGroupBox, grbDiasFixos);
    ORLEX_COMPONENT(TDBRadioGroup, rdgTipoMes);
    ORLEX_COMPONENT(TDBEdit, edtDiasPermitidos);
    ORLEX_COMPONENT(TGroupBox, rdgDiasSemana);
    // "Frete".
    ORLEX_COMPONENT(TDBCheckBox, chkCobrarFreteVenda);
    ORLEX_COMPONENT(TDBLookupComboBox, cmdCombobox);
    // "Crédito".
    ORLEX_COMPONENT(TDBEdit, dbeLimiteVigencia);
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaLimite);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiLimite);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaLimite);
    ORLEX_COMPONENT(TDBGrid, DBGrid4);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiDocumento);
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaDocumento);
    ORLEX_COMPONENT(TSpeedButton, B_RegistrarDocumento);
    ORLEX_COMPONENT(TDBGrid, DBGrid5);

    TQuery *Q_Especie_Cobranca = nullptr;
    TUpdateSQL *Upd_Especie_Cobranca = nullptr;
    TDataSource *dsEspecieCobranca = nullptr;
    TQuery *Q_Instrucao_Cliente = nullptr;
    TUpdateSQL *UPD_Instrucao_Cliente = nullptr;
    TDataSource *dsInstrucaoCliente = nullptr;
    TQuery *Q_ModalidadeFrete = nullptr;
    TDataSource *dsModalidadeFrete = nullptr;
    TQuery *Q_HorarioRecebimento = nullptr;
    TQuery *Q_Limite = nullptr;
    TUpdateSQL *Upd_Limite = nullptr;
    TDataSource *dsLimite = nullptr;
    TQuery *Q_Documentacao = nullptr;
    TUpdateSQL *Upd_Documentacao = nullptr;
    TDataSource *dsDocumentacao = nullptr;

    // True when at most one of the customer's species rows is the default ("ATENÇÃO: ..."
    // warned otherwise); the current row stays the one it was.
    bool ValidaEspeciePadrao();
    void P_HorarioRecebimento();

    void b_tipo_tabelaClick(TObject *Sender);
    void DBETIPOTABExit(TObject *Sender);
    void b_cad_tipo_tabelaClick(TObject *Sender);
    void b_TipoFaturamentoClick(TObject *Sender);
    void dbeTipoFaturamentoExit(TObject *Sender);
    void btnArquivoExportarFaturamentoClick(TObject *Sender);
    void edtArquivoExportarFaturamentoExit(TObject *Sender);
    void Btn_LayoutEtiquetaClick(TObject *Sender);
    void DBE_LayoutEtiquetaExit(TObject *Sender);
    void b_formaAnaliseCreditoClick(TObject *Sender);
    void DBEditFormaAnaliseCreditoExit(TObject *Sender);
    void btn_LayoutExpedicaoClick(TObject *Sender);
    void DBEdit_LayoutExpedicaoExit(TObject *Sender);
    // F3 in a code edit of "Preferências" clicks its search button.
    void PreferenciaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void DBCHK_enviaemailClick(TObject *Sender);
    void DBCkB_Calcula_Icmsst_AntecipadoClick(TObject *Sender);
    // The three species buttons, and the pop-up menu's items that click them.
    void EspecieClick(TObject *Sender);
    void MenuEspecieClick(TObject *Sender);
    void DBGrid7DblClick(TObject *Sender);
    void DBGrid7TitleClick(TColumn *Column);
    void InstrucaoClick(TObject *Sender);
    void MenuInstrucaoClick(TObject *Sender);
    void DBGrid6DblClick(TObject *Sender);
    void DBGrid6TitleClick(TColumn *Column);
    void chkDiasFixosClick(TObject *Sender);
    void rdgTipoMesClick(TObject *Sender);
    void edtDiasPermitidosKeyPress(TObject *Sender, QChar &Key);
    void DiaSemanaClick(TObject *Sender);
    void B_AdicionaLimiteClick(TObject *Sender);
    void B_ExcluiLimiteClick(TObject *Sender);
    void B_ModificaLimiteClick(TObject *Sender);
    void B_AdicionaDocumentoClick(TObject *Sender);
    void B_RegistrarDocumentoClick(TObject *Sender);
    void B_ExcluiDocumentoClick(TObject *Sender);
    // ==== end (b) ========================================================================

    // ==== (c) occurrences and blocks, sales agents, product lines, label models, order
    // categories, price tables, CNAE (U_Entidade2_Cliente_Ocorrencias.cpp) ================
    void PassoOcorrencias(TPassoCliente passo);
    // The customer's CNAE list holds rows (posted when it is being edited).
    bool PossuiCNAE();
    // The customer's CNAE rows with PADRAO = 1 in ORLEX_VEN.CNAE_CLIENTE.
    int ContaCNAEPadrao();
    // The same, leaving out the CNAE link idCnaeCliente when it is not 0.
    int ContaCNAEPadrao(double idCnaeCliente, double codigoCliente);
    // Revives the customer's removed link to the representative while a new link is being
    // inserted: the link active again with its old plan, the list reloaded; true then.
    bool AtualizaDataExclusaoAgente(double p_codigo_cliente, double p_codigo_representante);
    // "Ocorrências"
    ORLEX_COMPONENT(TDBGrid, DBGrid8);
    ORLEX_COMPONENT(TButton, btnAdicionaOcorrencia);
    ORLEX_COMPONENT(TButton, btnModificaOcorrencia);
    ORLEX_COMPONENT(TButton, btnExcluiOcorrencia);
    ORLEX_COMPONENT(TButton, btnAbrirAnexo);
    // "Bloqueios"
    ORLEX_COMPONENT(TDBGrid, DBGrid2);
    // "Agentes de Vendas"
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TButton, btnAdicionaAgente);
    ORLEX_COMPONENT(TButton, btnExcluiAgente);
    ORLEX_COMPONENT(TButton, btnDetalhesAgente);
    ORLEX_COMPONENT(TButton, btnModificaAgente);
    // "Preferências": "Modelo Etiqueta", "Tabela Preço", "CNAE"
    ORLEX_COMPONENT(TDBGrid, DBGrid_Linha);
    ORLEX_COMPONENT(TButton, btnAdicionaLinha);
    ORLEX_COMPONENT(TButton, btnModificaLinha);
    ORLEX_COMPONENT(TButton, btnExcluiLinha);
    ORLEX_COMPONENT(TDBGrid, DBGrid14);
    ORLEX_COMPONENT(TButton, btnAdicionaCategoria);
    ORLEX_COMPONENT(TButton, btnModificaCategoria);
    ORLEX_COMPONENT(TButton, btnExcluiCategoria);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Etiqueta);
    ORLEX_COMPONENT(TButton, btnAdicionaEtiqueta);
    ORLEX_COMPONENT(TButton, btnExcluiEtiqueta);
    ORLEX_COMPONENT(TDBGrid, cxGridTabelaPrecoDBTableView1);
    ORLEX_COMPONENT(TButton, btnAdicionaTabelaPreco);
    ORLEX_COMPONENT(TButton, btnExcluiTabelaPreco);
    ORLEX_COMPONENT(TDBGrid, CXG_CNAEDBTV);
    ORLEX_COMPONENT(TButton, btnAdicionaCNAE);
    ORLEX_COMPONENT(TButton, btnExcluiCNAE);

    TQuery *Q_Ocorrencia = nullptr;
    TUpdateSQL *Upd_Ocorrencia = nullptr;
    TDataSource *DS_Ocorrencia = nullptr;
    TQuery *Q_Bloqueio = nullptr;
    TDataSource *DS_Bloqueio = nullptr;
    TQuery *Q_Tipo_Entidade = nullptr;
    TQuery *Q_ClienteRepresentante = nullptr;
    TUpdateSQL *Upd_ClienteRepresentante = nullptr;
    TDataSource *DS_ClienteRepresentante = nullptr;
    TQuery *Q_Cliente_Linha = nullptr;
    TUpdateSQL *Upd_Cliente_Linha = nullptr;
    TDataSource *DS_Cliente_Linha = nullptr;
    TQuery *Q_Categoria_Pedido_Cliente = nullptr;
    TUpdateSQL *Upd_Categoria_Pedido_Cliente = nullptr;
    TDataSource *DS_Categoria_Pedido_Cliente = nullptr;
    TQuery *Q_Modelo_Etiqueta = nullptr;
    TUpdateSQL *Upd_Modelo_Etiqueta = nullptr;
    TDataSource *DS_Modelo_Etiqueta = nullptr;
    TQuery *Q_TabelaPreco = nullptr;
    TUpdateSQL *updTabelaPreco = nullptr;
    TDataSource *DS_TabelaPreco = nullptr;
    TQuery *Q_CNAECliente = nullptr;
    TUpdateSQL *UPD_CNAECliente = nullptr;
    TDataSource *DS_CNAECliente = nullptr;

    // "Adiciona", "Modifica", "Exclui" of the occurrences (one handler).
    void OcorrenciaClick(TObject *Sender);
    void btnAbrirAnexoClick(TObject *Sender);
    void DBGrid8DblClick(TObject *Sender);
    // A list's popup menu item ("mnu" + what its button "btn" + ... does): clicks the button
    // when it is enabled.
    void MenuDaListaClick(TObject *Sender);
    // A click on a column title of one of the register's lists re-sorts that list.
    void ListaTitleClick(TColumn *Column);
    void btnAdicionaAgenteClick(TObject *Sender);
    void btnModificaAgenteClick(TObject *Sender);
    void btnExcluiAgenteClick(TObject *Sender);
    void btnDetalhesAgenteClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void btnAdicionaLinhaClick(TObject *Sender);
    void btnModificaLinhaClick(TObject *Sender);
    void btnExcluiLinhaClick(TObject *Sender);
    void btnAdicionaCategoriaClick(TObject *Sender);
    void btnModificaCategoriaClick(TObject *Sender);
    void btnExcluiCategoriaClick(TObject *Sender);
    void btnAdicionaEtiquetaClick(TObject *Sender);
    void btnExcluiEtiquetaClick(TObject *Sender);
    void btnAdicionaTabelaPrecoClick(TObject *Sender);
    void btnExcluiTabelaPrecoClick(TObject *Sender);
    void btnAdicionaCNAEClick(TObject *Sender);
    void btnExcluiCNAEClick(TObject *Sender);
    void TabSheet4Show(TObject *Sender);
    // ==== end (c) ========================================================================

    // ==== (d) accounting and commercial information (U_Entidade2_Cliente_Contabilidade.cpp)
    void PassoContabilidade(TPassoCliente passo);
    // "Contabilidade": the automatic analytic account, the customer's own account, the
    // accounts per company and per sales-order category.
    ORLEX_COMPONENT(TPanel, Pnl_ContaAnaliticaAutomatica);
    ORLEX_COMPONENT(TEdit, Edt_ContaSintetica);
    ORLEX_COMPONENT(TSpeedButton, SpB_ContaSintetica);
    ORLEX_COMPONENT(TLabel, Lbl_ContaAnalitica);
    ORLEX_COMPONENT(TSpeedButton, SpB_ConfirmaContaAnalitica);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaContaContabil);
    ORLEX_COMPONENT(TDBText, dbtDescricaoConta);
    ORLEX_COMPONENT(TDBGrid, DBGrid15);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton21);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton22);
    ORLEX_COMPONENT(TDBGrid, DBGrid18);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton23);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton19);
    ORLEX_COMPONENT(TSpeedButton, Sb_ExcluiContaCategoria);
    // "Informações Comerciais"
    ORLEX_COMPONENT(TDBEdit, edtTipoCliente);
    ORLEX_COMPONENT(TSpeedButton, btnTipoCliente);
    ORLEX_COMPONENT(TDBEdit, edtTamanho);
    ORLEX_COMPONENT(TSpeedButton, btnTamanho);
    ORLEX_COMPONENT(TDBEdit, edtTipoAtendimento);
    ORLEX_COMPONENT(TSpeedButton, btnTipoAtendimento);
    ORLEX_COMPONENT(TDBEdit, edtMetragem);
    ORLEX_COMPONENT(TSpeedButton, btnMetragem);
    ORLEX_COMPONENT(TDBEdit, edtFuncionarios);
    ORLEX_COMPONENT(TSpeedButton, btnFuncionarios);
    ORLEX_COMPONENT(TDBRadioGroup, rdgBandejados);
    ORLEX_COMPONENT(TDBEdit, edtPublico);
    ORLEX_COMPONENT(TSpeedButton, btnPublico);
    ORLEX_COMPONENT(TDBText, dbtCanalVendas);
    ORLEX_COMPONENT(TDBEdit, edtNivel);
    ORLEX_COMPONENT(TSpeedButton, btnNivel);

    TQuery *Q_ParametroConta = nullptr;
    TUpdateSQL *Upd_ParametroConta = nullptr;
    TDataSource *DS_ParametroConta = nullptr;
    TQuery *Q_CategoriaSaida = nullptr;
    TUpdateSQL *Upd_CategoriaSaida = nullptr;
    TDataSource *DS_CategoriaSaida = nullptr;
    TQuery *Q_BuscaCanalVendas = nullptr;

    void ContabilidadeKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void sbPesquisaContaContabilClick(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void SpeedButton21Click(TObject *Sender);
    void SpeedButton22Click(TObject *Sender);
    void DBGrid15ColEnter(TObject *Sender);
    void DBGrid15KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton23Click(TObject *Sender);
    void SpeedButton19Click(TObject *Sender);
    void Sb_ExcluiContaCategoriaClick(TObject *Sender);
    void SpB_ContaSinteticaClick(TObject *Sender);
    void Edt_ContaSinteticaExit(TObject *Sender);
    void SpB_ConfirmaContaAnaliticaClick(TObject *Sender);
    void btnTipoClienteClick(TObject *Sender);
    void edtTipoClienteExit(TObject *Sender);
    void btnTamanhoClick(TObject *Sender);
    void edtTamanhoExit(TObject *Sender);
    void btnTipoAtendimentoClick(TObject *Sender);
    void edtTipoAtendimentoExit(TObject *Sender);
    void btnMetragemClick(TObject *Sender);
    void edtMetragemExit(TObject *Sender);
    void btnFuncionariosClick(TObject *Sender);
    void edtFuncionariosExit(TObject *Sender);
    void btnPublicoClick(TObject *Sender);
    void edtPublicoExit(TObject *Sender);
    void btnNivelClick(TObject *Sender);
    void edtNivelExit(TObject *Sender);
    // ==== end (d) ========================================================================

    // ==== (e) specific information, sections, families and groups, rural properties,
    // dependants, contacts, owners, attachments (U_Entidade2_Cliente_Informacoes.cpp) ======
    void PassoInformacoes(TPassoCliente passo);
    // "Informações": the suppliers of the customer's rows and, for the current one, its rows.
    ORLEX_COMPONENT(TDBGrid, DBGrid11);
    ORLEX_COMPONENT(TDBGrid, DBGrid12);
    ORLEX_COMPONENT(TSpeedButton, B_Adiciona_Info_Especificas);
    ORLEX_COMPONENT(TSpeedButton, B_modifica_Info_Especificas);
    ORLEX_COMPONENT(TSpeedButton, B_Exclui_Info_Especificas);
    // "Seções", edited in the grid.
    ORLEX_COMPONENT(TDBGrid, DBGrid17);
    ORLEX_COMPONENT(TSpeedButton, b_add_secao);
    ORLEX_COMPONENT(TSpeedButton, b_del_secao);
    // "Família/Grupo" (a hidden tab).
    ORLEX_COMPONENT(TDBGrid, dbgGrupoCliente);
    ORLEX_COMPONENT(TSpeedButton, sbInsFamiliaGrupo);
    ORLEX_COMPONENT(TSpeedButton, sbEditFamiliaGrupo);
    ORLEX_COMPONENT(TSpeedButton, sbDelFamiliaGrupo);
    // "Propriedades Rurais".
    ORLEX_COMPONENT(TDBGrid, DBGrid13);
    ORLEX_COMPONENT(TSpeedButton, b_add_propriedade);
    ORLEX_COMPONENT(TSpeedButton, b_mod_propriedade);
    ORLEX_COMPONENT(TSpeedButton, b_exclui_propriedade);
    // "Dependentes".
    ORLEX_COMPONENT(TDBGrid, DBGrid9);
    ORLEX_COMPONENT(TSpeedButton, b_adiciona_dependente);
    ORLEX_COMPONENT(TSpeedButton, b_modifica_dependente);
    ORLEX_COMPONENT(TSpeedButton, b_exclui_dependente);
    // "Contatos", edited in the grid.
    ORLEX_COMPONENT(TDBGrid, DBGrid16);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton27);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton28);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton29);
    // "Dados pessoais": the owners and the attachments.
    ORLEX_COMPONENT(TDBGrid, DBGrid10);
    ORLEX_COMPONENT(TSpeedButton, B_ADICIONA2);
    ORLEX_COMPONENT(TSpeedButton, B_MODIFICA2);
    ORLEX_COMPONENT(TSpeedButton, B_EXCLUI2);
    ORLEX_COMPONENT(TSpeedButton, B_AnexarArquivo);

    TQuery *Q_Entidade2_Fornecedor = nullptr;
    TDataSource *DS_Entidade2_Fornecedor = nullptr;
    TQuery *Q_Entidade2_Informacao = nullptr;
    TUpdateSQL *Upd_Entidade2_Informacao = nullptr;
    TDataSource *DS_Entidade2_Informacao = nullptr;
    TQuery *Q_Secao = nullptr;
    TUpdateSQL *Upd_Secao = nullptr;
    TDataSource *DS_Secao = nullptr;
    TQuery *qryGrupoCliente = nullptr;
    TDataSource *dsGrupoCliente = nullptr;
    TQuery *qryDelGrupoCliente = nullptr;
    TQuery *Q_Propriedade = nullptr;
    TUpdateSQL *UPD_Propriedade = nullptr;
    TDataSource *DS_Propriedade = nullptr;
    TQuery *Q_Dependentes = nullptr;
    TUpdateSQL *Upd_Dependentes = nullptr;
    TDataSource *DS_Dependentes = nullptr;
    TQuery *qryContatoCliente = nullptr;
    TUpdateSQL *updtContatoCliente = nullptr;
    TDataSource *dsContatoCliente = nullptr;
    TQuery *Q_Entidade2_Proprietario = nullptr;
    TUpdateSQL *Upd_Entidade2_Proprietario = nullptr;
    TDataSource *DS_Entidade2_Proprietario = nullptr;

    // Reopens the family list for the customer and goes to the row of the three codes (the
    // last row when there is none).
    void AtualizaGridFamiliaGrupo(double CCliente, double CFamilia, double CGrupo);
    // The customer code the group's child rows take.
    double CodigoClienteAtual() const { return CodigoCliente(); }

    void B_Adiciona_Info_EspecificasClick(TObject *Sender);
    void B_modifica_Info_EspecificasClick(TObject *Sender);
    void B_Exclui_Info_EspecificasClick(TObject *Sender);
    void b_add_secaoClick(TObject *Sender);
    void b_del_secaoClick(TObject *Sender);
    void DBGrid17KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void DBGrid17ColEnter(TObject *Sender);
    void sbInsFamiliaGrupoClick(TObject *Sender);
    void sbEditFamiliaGrupoClick(TObject *Sender);
    void sbDelFamiliaGrupoClick(TObject *Sender);
    void dbgGrupoClienteDblClick(TObject *Sender);
    void b_add_propriedadeClick(TObject *Sender);
    void b_mod_propriedadeClick(TObject *Sender);
    void b_exclui_propriedadeClick(TObject *Sender);
    void b_adiciona_dependenteClick(TObject *Sender);
    void b_modifica_dependenteClick(TObject *Sender);
    void b_exclui_dependenteClick(TObject *Sender);
    void SpeedButton27Click(TObject *Sender);
    void SpeedButton28Click(TObject *Sender);
    void SpeedButton29Click(TObject *Sender);
    void DBGrid16KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_ADICIONA2Click(TObject *Sender);
    void B_MODIFICA2Click(TObject *Sender);
    void B_EXCLUI2Click(TObject *Sender);
    void B_AnexarArquivoClick(TObject *Sender);
    // The lists' double click (their "Modifica") and their pop-up menus: each item acts only
    // while its button is enabled.
    void ListaDblClick(TObject *Sender);
    void MenuListaPopup(TObject *Sender);
    void MenuListaClick(TObject *Sender);
    void DBGrid9GetCellColors(TObject *Sender, int RecNo, TColumn *Column, bool Selected,
                              TColor &Background, TColor &TextColor);
    // ==== end (e) ========================================================================

protected:
    explicit TF_Entidade2_Cliente(TComponent *owner);

private:
    // ==== The window's own ==============================================================
    void CriaConsultas();
    // Every group at one step of the window's life.
    void Passo(TPassoCliente passo);
    void qryClienteAfterOpen(TDataSet *);
    void qryClienteAfterInsert(TDataSet *);
    void qryClienteBeforePost(TDataSet *);
    void qryClienteUpdateError(TDataSet *, EDatabaseError &e, TUpdateKind, TUpdateAction &action);
    // The document label and the network grid's first title by the entity's legal form.
    void TitulosDocumento(bool comMascaras, const QString &outraForma);
    TField *Campo(const char *nome) const;
    bool EmEdicao() const;
    QVariant ValorEntidade(const char *campo) const;
    QString TextoConfiguracao(const char *coluna) const;
    int Configuracao(const char *coluna) const;
    bool WebServiceCep() const;
    bool Estrangeiro() const;
    double CodigoCliente() const;
    // A check that fails: its box, the focus (when it can take it), the post aborted.
    [[noreturn]] void Recusa(const QString &texto, TMsgDlgType tipo, TWinControl *foco = nullptr,
                             TTabSheet *aba = nullptr);
    // Focuses the control of that name when it can take the focus.
    void Foca(const QString &nome);
    // A code chosen in a search of "Dados pessoais" (Null when cancelled): the row into
    // editing, the code into its column, the edit's exit handler run.
    void EscolheCodigo(const QVariant &escolha, const char *campo,
                       void (TF_Entidade2_Cliente::*saida)(TObject *), TDBEdit *edit);
    void PreencheCobrancaDoServico(bool comCep);
    void AbreMapa(TDBEdit *latitude, TDBEdit *longitude);
    // GravaCliente and, when the credit-limit edit changed, the request: one piece of work.
    bool GravaComCredito();
    // The billing postal code is found (with its city, or by the service); false with the
    // message.
    bool CepCobrancaEncontrado();
    void VinculaPapelCliente();

    bool FSolicitouAlteracaoCredito = false;
    QString FGuardaValorCredito;
    // The saves in progress: only the outermost commits the cache once its work was kept.
    int FGravacoes = 0;
    std::vector<std::function<void()>> FGravarComCliente;
    // ==== end of the window's own =======================================================

    // ==== (a) ============================================================================
    // The delivery place's record window reads the customer and the entity as the register
    // does.
    friend class TF_Entidade2_Cliente_Local_Entrega;
    // Made with the window's members, before its layout binds to them.
    bool FEntregaCriada = CriaConsultasEntrega();
    bool CriaConsultasEntrega();
    // EXPORTAR_MODULO_PDV as the row holds it (refreshed on every change of the row): the
    // value before a change while the change is checked.
    int FExportaPdv = 0;
    // The customer is integrated at the point of sale (a live export): the warning, the
    // check box focused, true.
    bool ExportacaoIntegrada();
    // The child action of a list may go on: the customer row saved first when it is being
    // edited (false when that save did not write it).
    bool ClienteGravadoParaFilho();
    void qryLocalEntregaAfterInsert(TDataSet *);
    void qryCNDAfterInsert(TDataSet *);
    void qryCNDBeforePost(TDataSet *);
    // ==== end (a) ========================================================================
    // ==== (b) ============================================================================
    // The group's data sets, made while the window is constructed (before its layout names
    // their data sources); the member exists for its initializer.
    bool CriaConsultasPreferencias();
    bool FConsultasPreferencias = CriaConsultasPreferencias();
    void HabilitaLayoutExpedicao(bool habilita);
    void HabilitaMotivoAntecipacao(bool habilita);
    // The fixed-due-day rules: the group box by the check box, the two kinds by the choice.
    void RegraDiasFixos();
    // The week's check boxes from DIAS_SEMANA_PERMITIDOS.
    void MostraDiasSemana();
    void BotoesLimite(bool aoAbrir);
    void BotoesDocumento();
    void ReabreLimite();
    void ReabreDocumentacao();
    // A child list's action starts only for a customer that is written: a customer row in
    // editing is saved first (by the species' rule when especie); false when it was not.
    bool ClienteGravadoParaFilho(bool especie);
    bool FMostrandoDiasSemana = false;
    // ==== end (b) ========================================================================
    // ==== (c) ============================================================================
    // Makes the group's data sets and data sources while the window is constructed, before its
    // layout (which names the data sources) is read: this member is initialised after the
    // group's public pointers above, which it fills.
    bool CriaConsultasOcorrencias();
    bool FConsultasOcorrencias = CriaConsultasOcorrencias();
    // Before a child action: the customer saved when it is being edited (GravaCliente, when
    // `comVerificacao` also after its billing postal code and head-office checks pass); false
    // when the action must stop: the save failed, or the customer has no row written yet.
    bool ClienteGravadoParaLista(bool comVerificacao);
    // Reopens a list of the customer by its CODIGO_CLIENTE parameter.
    void ReabreDoCliente(TQuery *q);
    // A list's cached updates written at once inside the detail's transaction (a savepoint
    // piece of it, undone with the list's cache when it fails).
    void GravaLista(TQuery *q);
    void Q_OcorrenciaAfterInsert(TDataSet *);
    void Q_OcorrenciaBeforePost(TDataSet *);
    void Q_ClienteRepresentanteAfterInsert(TDataSet *);
    void Q_ClienteRepresentanteBeforePost(TDataSet *);
    void Q_CNAEClienteBeforePost(TDataSet *);
    void Q_TabelaPrecoBeforePost(TDataSet *);
    // The CNAE list reloaded, the final-consumer flag set, the customer row reloaded in editing
    // with what was typed and not saved kept.
    void RecarregaAposCNAE();
    void AtualizaConsumidorFinal();
    // ==== end (c) ========================================================================
    // ==== (d) ============================================================================
    void CriaConsultasContabilidade();
    // The customer row saved when it is being edited or inserted: false when it was not.
    bool GravaClienteSeEditando();
    // Counts the active last-level customer accounts (of the company unless 0); none: tells the
    // user and goes on.
    void VerificaContasCliente(double Empresa);
    bool EmpresaCriaContaAnalitica(double Empresa);
    bool PossuiContaCliente(double Empresa, double Cliente);
    bool PossuiContaVinculada(double Empresa, double Cliente);
    void IncluiContaAnalitica(double ContaSintetica, double Empresa, double Cliente);
    bool ValidaTipoContaSintetica(const QString &Tipo, double Empresa);
    void AtualizaContaCliente(double Cliente);
    void PreparaContaAnaliticaAutomatica();
    // The customer's price tables rebuilt for the type, and their list read again.
    void AtualizaTabelaPrecoTipoCliente(double Cliente, double SequencialTipoCliente);
    // The customer row is new (inserting, or inserted in the cache after a failed save).
    bool ClienteNovo() const;
    void TabelasComOCliente();
    void Q_ParametroContaBeforeInsert(TDataSet *);
    void Q_ParametroContaAfterInsert(TDataSet *);
    void Q_ParametroContaBeforePost(TDataSet *);
    void Q_CategoriaSaidaAfterInsert(TDataSet *);
    void Q_CategoriaSaidaBeforePost(TDataSet *);
    void Q_CategoriaSaidaUpdateError(TDataSet *, EDatabaseError &e, TUpdateKind,
                                     TUpdateAction &action);
    // The per-company row's company and account checks of a column left.
    void SaiColunaEmpresa();
    void SaiColunaConta();
    void RefrescaCanalVendas();
    // A code of the commercial information chosen in its search from the button.
    bool EscolheComercial(TDBEdit *edit, const char *chave, const QString &sql,
                          bool exigeAtendimento = false);
    // A class the service type allows (floor area, staff size): its search and its exit.
    bool EscolheClasseAtendimento(TDBEdit *edit, const char *tabela, const char *chave);
    void SaiClasseAtendimento(TDBEdit *edit, const char *tabela, const char *chave,
                              const char *descricao, const QString &naoCadastrada);
    // The column of the per-company grid last entered.
    QString FColunaParametro;
    // ==== end (d) ========================================================================
    // ==== (e) ============================================================================
    void CriaConsultasInformacoes();
    // GravaCliente when the customer row is being edited or inserted, the row back in
    // editing; false when it was not saved (the child action then stops).
    bool GravaClienteAntes();
    void ReabreFornecedores();
    void ReabreInformacoes();
    void ReabreLista(TQuery *lista);
    // The column left in the sections grid (its index among the visible columns).
    int FColunaSecao = 0;
    // ==== end (e) ========================================================================
};

extern TF_Entidade2_Cliente *F_Entidade2_Cliente;

namespace orlex::partners {

// The key filter of the latitude and longitude edits, given the edit's text: Ctrl+C, Ctrl+V,
// Ctrl+X, backspace, Enter, Ctrl+O, digits, '-' and '.' pass, every other key is dropped (the
// answer false); a '-' only into an empty edit, a '.' only when the text holds none.
bool TeclaCoordenadaAceita(QChar tecla, const QString &texto);
// The map search address of a point: the service's base address, the fixed path and query
// keys, the two coordinates (percent-encoded).
QString EnderecoMapa(const QString &latitude, const QString &longitude);

} // namespace orlex::partners
