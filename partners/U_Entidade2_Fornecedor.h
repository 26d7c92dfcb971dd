// The supplier register TF_Entidade2_Fornecedor ("Fornecedor"): the supplier role of the
// partner open in the entity detail, one ORLEX_MAT.FORNECEDOR row per partner over eleven
// tabs, with the partner's identity copied in on every save. It works inside the detail's
// open transaction: its save writes the row and the supplier role link as one piece of that
// work (a savepoint), never committing it; the detail commits after the register closes.
//
// The class is written in units by group: the window, its code fields and searches, the close
// (U_Entidade2_Fornecedor.cpp); the save, the checks of the post and the bank-data right
// (U_Entidade2_Fornecedor_Grava.cpp); the warehouse, bank-account and notification tabs
// (U_Entidade2_Fornecedor_Abas.cpp).
#pragma once

#include "frame/C_DetailGrid2.h"
#include "partners/PaginasFornecedor.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

class TF_Entidade2_Fornecedor : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Fornecedor, TF_DetailGrid2)
public:
    // ==== The window and its tabs ==========================================================
    // The partner's code, name and tax number, from the entity detail.
    ORLEX_COMPONENT(TDBText, DBT_Codigo);
    ORLEX_COMPONENT(TDBText, DBT_Nome);
    ORLEX_COMPONENT(TDBText, DBT_CPF);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, tsInformacoes);
    ORLEX_COMPONENT(TTabSheet, tbsRecebimento);
    ORLEX_COMPONENT(TTabSheet, TabFiscal);
    ORLEX_COMPONENT(TTabSheet, tsDesenpenho);
    ORLEX_COMPONENT(TTabSheet, tsFornecimento);
    ORLEX_COMPONENT(TTabSheet, tsContabilidade);
    ORLEX_COMPONENT(TTabSheet, tsHistBloqueio);
    ORLEX_COMPONENT(TTabSheet, tsOcorrencia);
    ORLEX_COMPONENT(TTabSheet, tsArmazem);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);
    ORLEX_COMPONENT(TTabSheet, tabNotificacoes);

    // "Informações"
    ORLEX_COMPONENT(TDBEdit, dbeVendedor);
    ORLEX_COMPONENT(TDBEdit, dbeCNPJMatriz);
    ORLEX_COMPONENT(TDBRadioGroup, rgSituacao);
    ORLEX_COMPONENT(TDBRadioGroup, rgTipoFornecedor);
    ORLEX_COMPONENT(TDBEdit, dbeTipo);
    ORLEX_COMPONENT(TSpeedButton, b_Tipo);
    ORLEX_COMPONENT(TDBText, dbtTipo);
    ORLEX_COMPONENT(TDBEdit, dbeLayout);
    ORLEX_COMPONENT(TSpeedButton, b_layout);
    ORLEX_COMPONENT(TDBText, dbtLayout);
    ORLEX_COMPONENT(TDBRadioGroup, rgFormaEnvioCotacao);
    ORLEX_COMPONENT(TPanel, pnlPessoaFisica);
    ORLEX_COMPONENT(TDBEdit, dbeOrgaoEmissorRG);
    ORLEX_COMPONENT(TDBEdit, dbeInscricaoINSS);
    ORLEX_COMPONENT(TGroupBox, gbSEFIP);
    ORLEX_COMPONENT(TDBEdit, dbeCBO);
    ORLEX_COMPONENT(TDBCheckBox, ckPrazoFixo);
    ORLEX_COMPONENT(TGroupBox, gbPagamento);
    ORLEX_COMPONENT(TDBRadioGroup, rgFormaLancamento);
    ORLEX_COMPONENT(TDBEdit, dbeBanco);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaBanco);
    ORLEX_COMPONENT(TDBText, dbtBanco);
    ORLEX_COMPONENT(TDBEdit, dbeAgencia);
    ORLEX_COMPONENT(TDBEdit, dbeDigitoAgencia);
    ORLEX_COMPONENT(TDBEdit, dbeContaCorrente);
    ORLEX_COMPONENT(TDBEdit, dbeDigitoConta);
    ORLEX_COMPONENT(TDBRadioGroup, rgTipoConta);
    ORLEX_COMPONENT(TDBRadioGroup, rgTipoChave);
    ORLEX_COMPONENT(TDBMemo, mmChavePix);
    // "Recebimento"
    ORLEX_COMPONENT(TDBComboBox, cbOrgaoSanitario);
    ORLEX_COMPONENT(TDBEdit, dbeSIF);
    ORLEX_COMPONENT(TComboBox, cbFormaRecepcao);
    ORLEX_COMPONENT(TDBEdit, dbeModeloArquivo);
    ORLEX_COMPONENT(TSpeedButton, Btn_RecModeloArquivo);
    ORLEX_COMPONENT(TDBText, dbtModeloArquivo);
    ORLEX_COMPONENT(TDBEdit, dbeModeloEtiqueta);
    ORLEX_COMPONENT(TSpeedButton, Btn_RecModeloEtiqueta);
    ORLEX_COMPONENT(TDBText, dbtModeloEtiqueta);
    // "Fiscal"
    ORLEX_COMPONENT(TDBRadioGroup, rgFormaCalculoDifal);
    ORLEX_COMPONENT(TDBCheckBox, ckRetencaoIVA);
    ORLEX_COMPONENT(TDBCheckBox, ckLiminarICMS);
    ORLEX_COMPONENT(TDBCheckBox, ckPrevidencia);
    ORLEX_COMPONENT(TComboBox, cbNaturezaEstabelecimento);
    // "Índices de desempenho"
    ORLEX_COMPONENT(TDBEdit, dbeIndiceTotal);
    // "Armazém"
    ORLEX_COMPONENT(TDBGrid, dbgArmazem);
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaArmazem);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaArmazem);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiArmazem);
    // "Dados Financeiros"
    ORLEX_COMPONENT(TDBGrid, dbgContaCorrente);
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaConta);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaConta);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiConta);
    // "Notificações"
    ORLEX_COMPONENT(TDBGrid, dbgNotificacoes);
    ORLEX_COMPONENT(TSpeedButton, B_ErroNotificacao);
    ORLEX_COMPONENT(TSpeedButton, B_ReenviaNotificacao);

    TQuery *qryFornecedor = nullptr;
    TUpdateSQL *usqlFornecedor = nullptr;
    TDataSource *dsFornecedor = nullptr;
    TQuery *qryOrgaoSanitario = nullptr;
    TQuery *qryRelacEntidade = nullptr;
    TQuery *qryInsRelacEntidade = nullptr;
    TQuery *qryArmazem = nullptr;
    TUpdateSQL *updtArmazem = nullptr;
    TDataSource *dsArmazem = nullptr;
    TQuery *Q_ContaCorrenteEntidade = nullptr;
    TUpdateSQL *UPD_ContaCorrenteEntidade = nullptr;
    TDataSource *DS_ContaCorrenteEntidade = nullptr;
    TQuery *Q_Notificacoes = nullptr;
    TUpdateSQL *UPD_Notificacoes = nullptr;
    TDataSource *DS_Notificacoes = nullptr;

    // The window's state.
    QString MASK_CNPJ;
    // Read by the material form.
    bool modifica = false;

    // Saves the supplier row (the row expected in insert or edit): true on success; a check
    // that refuses shows its message and aborts silently, a database error is shown and
    // aborts; in both cases nothing is written and the row stays in edit with its values.
    bool GravaFornecedor();
    // The save-first rule of the sub-record buttons: a missing row inserted with the defaults,
    // a row in insert or edit saved; true when the supplier is stored.
    bool GaranteFornecedor();
    // Whether the current database user may change the bank account and PIX key a supplier
    // is paid into (PERMITE_ALTERAR_CONTA_BANCARIO of the user's employee row).
    static bool PermiteAlterarContaBancaria();
    // The supplier's code (0 while the partner has no supplier row).
    double CodigoFornecedor() const;
    bool Editando() const;
    // A field of the partner open in the entity detail (Null while none is open).
    static QVariant DaEntidade(const char *campo);

    // The bank-data rule: the bank fields and the key type enabled by the payment form and
    // the key type (and the user's right).
    void HabilitaDadosBancarios();
    void HabilitaInspecaoSanitaria();
    void LimpaModelosRecepcao();
    // The PIX key's check on leaving it (also at the start of "&Grava").
    void VerificaChavePix();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    void rgFormaLancamentoClick(TObject *Sender);
    void rgTipoChaveClick(TObject *Sender);
    void rgTipoFornecedorClick(TObject *Sender);
    void mmChavePixKeyPress(TObject *Sender, QChar &Key);
    void mmChavePixExit(TObject *Sender);
    void cbFormaRecepcaoChange(TObject *Sender);
    void cbNaturezaEstabelecimentoChange(TObject *Sender);
    // Code fields and their searches.
    void sbPesquisaBancoClick(TObject *Sender);
    void dbeBancoExit(TObject *Sender);
    void b_layoutClick(TObject *Sender);
    void dbeLayoutExit(TObject *Sender);
    void b_TipoClick(TObject *Sender);
    void dbeTipoExit(TObject *Sender);
    void Btn_RecModeloArquivoClick(TObject *Sender);
    void dbeModeloArquivoExit(TObject *Sender);
    void Btn_RecModeloEtiquetaClick(TObject *Sender);
    void dbeModeloEtiquetaExit(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    // "Armazém"
    void B_AdicionaArmazemClick(TObject *Sender);
    void B_ModificaArmazemClick(TObject *Sender);
    void B_ExcluiArmazemClick(TObject *Sender);
    // "Dados Financeiros"
    void B_AdicionaContaClick(TObject *Sender);
    void B_ModificaContaClick(TObject *Sender);
    void B_ExcluiContaClick(TObject *Sender);
    // "Notificações"
    void B_ErroNotificacaoClick(TObject *Sender);
    void B_ReenviaNotificacaoClick(TObject *Sender);

    // The tabs of sub-records: "Fornecimento", "Contabilidade", "Histórico de bloqueio" and
    // "Ocorrência", made on their tab sheets at the window's creation.
    std::unique_ptr<TPaginaFornecimentoFornecedor> PaginaFornecimento;
    std::unique_ptr<TPaginaContabilidadeFornecedor> PaginaContabilidade;
    std::unique_ptr<TPaginaBloqueioFornecedor> PaginaBloqueio;
    std::unique_ptr<TPaginaOcorrenciaFornecedor> PaginaOcorrencia;

protected:
    explicit TF_Entidade2_Fornecedor(TComponent *owner);

private:
    // The pages of the tabs of sub-records: made, opened, entered, closed.
    void CriaPaginas();
    void AbrePaginas();
    void EntraPagina(TTabSheet *aba);
    void FechaPaginas();
    // Before the supplier row is saved from "&Grava" or the close's "Yes": the accounting
    // page's pending row of the per-company grid.
    void PostaPendentePaginas();
    // After the supplier row is stored: the block and occurrence lists for its code.
    void ReabrePaginas();
    void CriaConsultas();
    void CriaConsultasAbas();
    TField *Campo(const char *nome) const;
    void EditaSePreciso();
    void MostraAba(TTabSheet *aba);
    void Foca(TWinControl *controle);
    // The accounting tab's ledger-account edit (none while that tab has no page).
    TWinControl *ContaContabilEdit() const;
    // The checks of the post, in their order (see GravaFornecedor).
    void qryFornecedorBeforePost(TDataSet *DataSet);
    void qryFornecedorNewRecord(TDataSet *DataSet);
    void qryFornecedorAfterOpen(TDataSet *DataSet);
    void dsFornecedorDataChange(TObject *Sender, TField *Field);
    // Refuses (message, silent abort) a save that changes the supplier's payment data when
    // the user lacks the right.
    void ExigePermissaoDadosBancarios();
    // The search protocol of the five code fields.
    void PesquisaCodigo(TDBEdit *edit, const char *campo, const QString &sql, int coluna,
                        const QString &titulo, void (TF_Entidade2_Fornecedor::*saida)(TObject *));
    void MostraFormaRecepcao();
    void MostraNatureza();
    // The sub-record tabs.
    void AbreSubregistros();
    void AbreContas();
    void AbreNotificacoes();
    void AtualizaBotoesAbas();
    void Q_ContaCorrenteEntidadeAfterInsert(TDataSet *DataSet);
    void Q_ContaCorrenteEntidadeBeforePost(TDataSet *DataSet);
    void Q_ContaCorrenteEntidadeBeforeDelete(TDataSet *DataSet);
    void Q_NotificacoesAfterScroll(TDataSet *DataSet);
    void qryArmazemAfterInsert(TDataSet *DataSet);
    bool FMostrado = false;
    bool FEditavel = true;
};

extern TF_Entidade2_Fornecedor *F_Entidade2_Fornecedor;
