// The record window of a customer's credit-limit request (caption "Solicitação de Crédito"):
// its date and user, the value and the customer situation asked for (only while the request
// is new), the remark, and the credit simulator's button for an agricultural company. It
// edits the customer register's request list in place; its save and delete are pieces of the
// register's open transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Solicitacao_Credito : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Solicitacao_Credito, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBText, dbtData);
    ORLEX_COMPONENT(TDBText, dbtUsuario);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBMemo, DBMemo1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaSituacao);
    ORLEX_COMPONENT(TLabel, lblDescricaoSituacao);
    ORLEX_COMPONENT(TButton, B_Simulador);

    // The register's request list.
    TDataSource *dsLimite = nullptr;

    void FormShow(TObject *Sender);
    void sbPesquisaSituacaoClick(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit2KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_SimuladorClick(TObject *Sender);

protected:
    explicit TF_Entidade2_Cliente_Solicitacao_Credito(TComponent *owner);
};

extern TF_Entidade2_Cliente_Solicitacao_Credito *F_Entidade2_Cliente_Solicitacao_Credito;
