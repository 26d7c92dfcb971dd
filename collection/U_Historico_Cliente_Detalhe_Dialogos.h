// The dialogs of the customer history's credit and block pages: the reason and evaluation
// date of a credit-limit change, the reason of a block or unblock, the manual unblock with
// its requested limit, and the block of one role of the customer's business partner. Each is
// made for one action by its Cria (the controls are built in code) and released at its end.
#pragma once

#include "collection/BloqueioCliente.h"
#include "frame/C_Filter.h"
#include "frame/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"


// "Motivo Alteração Limite Crédito": the reason (at least 10 characters) and the end of the
// evaluation period (not before today) of a credit-limit change; "&Confirmar" closes with OK.
class TF_Historico_Cliente_Detalhe_Motivo : public TF_Single_Form {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe_Motivo, TF_Single_Form)
public:
    static TF_Historico_Cliente_Detalhe_Motivo *Cria(TComponent *owner, TDateTime hoje);
    TMemo *edtMotivo = nullptr;
    TDateEdit *edtPrazoAvaliacao = nullptr;
    TSpeedButton *B_Confirmar = nullptr;
    void B_ConfirmarClick(TObject *Sender);
    TDateTime Prazo() const { return edtPrazoAvaliacao->Date(); }
    void SetPrazo(TDateTime prazo) { edtPrazoAvaliacao->SetDate(prazo); }

protected:
    using inherited::inherited;

private:
    void Monta();
    TDateTime FHoje = 0;
};

// "Informe o motivo...": the reason of a plain block or unblock.
class TF_Motivo_Bloqueio_Cliente : public TFilter {
    ORLEX_FORM(TF_Motivo_Bloqueio_Cliente, TFilter)
public:
    static TF_Motivo_Bloqueio_Cliente *Cria(TComponent *owner);
    TQuery *Q_Motivos = nullptr;
    TDataSource *DS_Motivos = nullptr;
    TDBLookupComboBox *cbBloqueioCliente = nullptr;
    TEdit *edit_motivo = nullptr;
    TEdit *edit_situacao = nullptr;
    TSpeedButton *b_situacao = nullptr;
    TLabel *L_situacao = nullptr;
    TMemo *edtObservacao = nullptr;
    TCheckBox *cxCheckBox1 = nullptr;
    QString v_tipo; // "B" to block, "D" to unblock

    void SetSituacaoAtual(const QVariant &codigoSituacao);
    // What the show does: the reason cleared, the list open on the preselected reason, the
    // network box as the preparation says.
    void Prepara(const orlex::collection::PreparoMotivo &preparo);
    orlex::collection::EscolhaMotivo Escolha() const;

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void b_situacaoClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    void Monta();
    void CopiaMotivo();
};

// "Desbloqueio Manual de Clientes": the unblock that leaves the customer without a limit until
// the requested one is approved.
class TF_Historico_Cliente_Detalhe_Desbloqueio_Manual : public TFilter {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe_Desbloqueio_Manual, TFilter)
public:
    static TF_Historico_Cliente_Detalhe_Desbloqueio_Manual *Cria(TComponent *owner);
    TQuery *Q_Motivos = nullptr;
    TDataSource *DS_Motivos = nullptr;
    TDBLookupComboBox *CbBloqueioCliente = nullptr;
    TEdit *Edt_Motivo = nullptr;
    TEdit *Edt_Situacao = nullptr;
    TSpeedButton *Sb_Situacao = nullptr;
    TLabel *Lbl_Situacao = nullptr;
    TMemo *edtObservacao = nullptr;
    TCurrencyEdit *Edt_LimiteSolicitado = nullptr;
    TLabel *Lbl_LimiteAguardandoAprovacao = nullptr;

    void Prepara(const orlex::collection::PreparoDesbloqueioManual &preparo);
    void SetSituacaoAtual(const QVariant &codigoSituacao);
    orlex::collection::EscolhaMotivo Escolha() const;

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void Sb_SituacaoClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    void Monta();
};

// "Detalhes Bloqueio": the role of the partner to block or unblock, and the reason.
class TF_Historico_Cliente_Detalhe_Bloqueio_Entidade : public TFilter {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe_Bloqueio_Entidade, TFilter)
public:
    static TF_Historico_Cliente_Detalhe_Bloqueio_Entidade *Cria(TComponent *owner,
                                                                double idEntidade);
    TQuery *Q_Papeis = nullptr;
    TDataSource *DS_Papeis = nullptr;
    TDBLookupComboBox *DBLookupComboBox1 = nullptr;
    TEdit *edMotivo = nullptr;
    TLabel *lbAcao = nullptr;

    // The role's current state read again: "Desbloquear" while blocked, else "Bloquear".
    void DBLookupComboBox1Exit(TObject *Sender);
    QVariant Papel() const { return DBLookupComboBox1->KeyValue(); }

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    void Monta(double idEntidade);
    double FIdEntidade = 0;
};
