// The credit-limit requests (ORLEX_FIN.LIMITE_SOLICITACAO): the list of a period's requests,
// TF_Solicita_Alteracao_Limite_Credito, and the request detail that edits the list's current
// row in place, TF_Solicita_Alteracao_Limite_Credito_Detalhe, with the customer's credit
// figures. DadosCliente opens the detail on a new request for one customer (the customer
// register's and the customer history's road). The decision on a request is only shown here.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "frame/C_EntryGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

class TF_Solicita_Alteracao_Limite_Credito_Detalhe;

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
    ORLEX_FORM(TF_Solicita_Alteracao_Limite_Credito, TF_EntryGrid5)
public:
    ORLEX_COMPONENT(TDateEdit, edtDataInicial);
    ORLEX_COMPONENT(TDateEdit, edtDataFinal);
    ORLEX_COMPONENT(TCurrencyEdit, edtCliente);
    ORLEX_COMPONENT(TSpeedButton, B_ClienteSolicitaLimite);
    ORLEX_COMPONENT(TLabel, lblCliente);
    ORLEX_COMPONENT(TDBGrid, gridManutencaoCredito);
    ORLEX_COMPONENT(TMenuItem, Localiza1);
    TQuery *Q_ValidaUsuario = nullptr;

    // The credit right of the current user in the current company: the error box of the
    // missing parameter or of the missing right, and false, when the user may not request.
    bool PermiteSolicitacao();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
    void Localiza1Click(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void B_ClienteSolicitaLimiteClick(TObject *Sender);
    void edtClienteExit(TObject *Sender);
    void edtClienteKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void MainTableAfterInsert(TDataSet *DataSet);
    void MainTableAfterOpen(TDataSet *DataSet);
    void gridManutencaoCreditoDBBandedTableView1CustomDrawCell(TObject *Sender, int RecNo,
                                                               TColumn *Column, bool Selected,
                                                               TColor &Background,
                                                               TColor &TextColor);
    void gridManutencaoCreditoDBBandedTableView1CellDblClick(TObject *Sender);

protected:
    explicit TF_Solicita_Alteracao_Limite_Credito(TComponent *owner);

private:
    void VerificaPermissaoSolicitacao();
    void AbreLista();
    void DaParametros();
    TF_Solicita_Alteracao_Limite_Credito_Detalhe *FDetalhe = nullptr;
};

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Solicita_Alteracao_Limite_Credito_Detalhe, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, DBE_Codigo);
    ORLEX_COMPONENT(TSpeedButton, B_ProcuraCliente);
    ORLEX_COMPONENT(TLabel, lblDocumento);
    ORLEX_COMPONENT(TDBEdit, DBE_CGC);
    ORLEX_COMPONENT(TLabel, lblNome);
    ORLEX_COMPONENT(TDBEdit, DBE_RazaoSocial);
    ORLEX_COMPONENT(TDBEdit, DBE_NomeFantasia);
    ORLEX_COMPONENT(TDBEdit, DBE_LimiteSolicitado);
    ORLEX_COMPONENT(TDBMemo, DBM_Motivo);
    ORLEX_COMPONENT(TDBText, DBT_Situacao);
    ORLEX_COMPONENT(TDBText, DBT_Usuario);
    ORLEX_COMPONENT(TDBText, DBT_DataSituacao);
    ORLEX_COMPONENT(TDBText, DBT_UsuarioAprovacao);
    ORLEX_COMPONENT(TDBText, DBT_Origem);
    ORLEX_COMPONENT(TGroupBox, gbSituacaoCliente);
    ORLEX_COMPONENT(TDBText, DBT_LimitePedido);
    ORLEX_COMPONENT(TDBText, DBT_LimitePedidoRede);
    ORLEX_COMPONENT(TDBText, DBT_CreditoTotal);
    ORLEX_COMPONENT(TDBText, DBT_CreditoTotalRede);
    ORLEX_COMPONENT(TDBText, DBT_Tolerancia);
    ORLEX_COMPONENT(TDBText, DBT_ToleranciaRede);
    ORLEX_COMPONENT(TDBText, DBT_Debito);
    ORLEX_COMPONENT(TDBText, DBT_DebitoRede);
    ORLEX_COMPONENT(TDBText, DBT_PedidosPendentes);
    ORLEX_COMPONENT(TDBText, DBT_PedidosPendentesRede);
    ORLEX_COMPONENT(TDBText, DBT_Saldo);
    ORLEX_COMPONENT(TDBText, DBT_SaldoRede);
    ORLEX_COMPONENT(TDBText, DBT_DescricaoSituacao);
    TQuery *Q_Situacao_Cliente = nullptr;
    TDataSource *DS_Situacao_Cliente = nullptr;

    // Opens the window modally on a new request of the customer with the origin given ("ES"
    // from the customer register, "FC" from the customer history); nothing is opened when the
    // user may not request credit. The list form must have been created.
    void DadosCliente(double ACodigoCliente, const QString &AOrigem);
    // The requested value, formatted "###,###,##0.00", as the text of its edit.
    void ConfiguraMascaraValorSolicitado();

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravaClick(TObject *Sender);
    void B_ProcuraClienteClick(TObject *Sender);
    void DBE_CodigoExit(TObject *Sender);
    void DBE_CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void Q_Situacao_ClienteAfterOpen(TDataSet *DataSet);

protected:
    explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent *owner);

private:
    void ExibeColunasRede();
    void ConfiguraTipoPessoa(const QString &tipoPessoa);
    void AjustaRotulosDocumento(const QString &documento, const QString &nome,
                                const QString &mascara);
};

extern TF_Solicita_Alteracao_Limite_Credito *F_Solicita_Alteracao_Limite_Credito;
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe *F_Solicita_Alteracao_Limite_Credito_Detalhe;

namespace orlex::partners {
// The texts of a request's situation code and of its origin code ("" for any other code).
QString TextoSituacaoSolicitacao(const QString &codigo);
QString TextoOrigemSolicitacao(const QString &codigo);
} // namespace orlex::partners
