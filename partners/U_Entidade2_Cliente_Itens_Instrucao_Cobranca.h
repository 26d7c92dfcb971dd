// The record window of one standing collection instruction of a customer (caption "Itens das
// Instruções de Cobrança"): the instruction by its code, with its search and F3, and its
// complement (not typed for an instruction given as a value), edited in place on the customer
// register's instruction list. Its save is a piece of the register's open transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Itens_Instrucao_Cobranca : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Itens_Instrucao_Cobranca, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TSpeedButton, b_familia);
    ORLEX_COMPONENT(TDBEdit, DBEdit4);
    ORLEX_COMPONENT(TDBEdit, DBEdit5);

    // The register's instruction list.
    TDataSource *dsInstrucao = nullptr;

    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void b_familiaClick(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit3KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(TComponent *owner);

private:
    void Complemento(bool habilitado);
};
