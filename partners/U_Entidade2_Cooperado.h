// The cooperative member's register TF_Entidade2_Cooperado: the member record of the partner
// open in the entity detail (ORLEX_COOP.COOPERADO: admission and leaving, the way the member is
// paid with the bank details, the accounting account, the members' book and the share capital).
// Its save writes the member row and the partner's member role link inside the entity detail's
// open transaction, which the detail commits or rolls back.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cooperado : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cooperado, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBDateEdit, DBDataAdmissao);
    ORLEX_COMPONENT(TDBRadioGroup, AdrockDBRadioGroup1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, b_banco);
    ORLEX_COMPONENT(TDBEdit, DBNomeBanco);
    ORLEX_COMPONENT(TDBEdit, DBAgencia);
    ORLEX_COMPONENT(TDBEdit, DBCodigoAgencia);
    ORLEX_COMPONENT(TDBEdit, DBContaCorrente);
    ORLEX_COMPONENT(TLabel, lblBanco);
    ORLEX_COMPONENT(TLabel, lblAgencia);
    ORLEX_COMPONENT(TLabel, lblCodigoAgencia);
    ORLEX_COMPONENT(TLabel, lblContaCorrente);
    ORLEX_COMPONENT(TDBEdit, DBEdit19);
    ORLEX_COMPONENT(TSpeedButton, b_conta);
    TQuery *QryCooperado = nullptr;
    TUpdateSQL *UpdQryCooperado = nullptr;
    TDataSource *DsqryCooperado = nullptr;
    TQuery *qryRelacEntidade = nullptr;
    TQuery *qryInsRelacEntidade = nullptr;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void QryCooperadoAfterInsert(TDataSet *DataSet);
    void QryCooperadoBeforePost(TDataSet *DataSet);
    void DsqryCooperadoDataChange(TObject *Sender, TField *Field);
    void AdrockDBRadioGroup1Click(TObject *Sender);
    void b_bancoClick(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit2KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_contaClick(TObject *Sender);
    void DBEdit19Exit(TObject *Sender);
    void DBEdit19KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Entidade2_Cooperado(TComponent *owner);

private:
    // Writes the member row and makes sure of the member role link; raises on failure, the
    // row back in edit.
    void GravaCooperado();
    bool Editando() const;
};

extern TF_Entidade2_Cooperado *F_Entidade2_Cooperado;
