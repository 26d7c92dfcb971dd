// "Detalhes Instrução": the instruction line of a receivable title, edited in place on the
// title detail's instruction list (its date, the catalogue instruction with its search and F3,
// the complement in the form the instruction asks for, and a remark). Saving is the record
// base's, inside one transaction with the title read again.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe;

class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Titulo_Receber_Novo_Detalhe_Instrucao, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBDateEdit, AdrockDBDateTimeEdit1);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, b_instrucao);
    ORLEX_COMPONENT(TDBText, DBText3);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TDBMemo, DBMemo1);

    // The title detail's instruction list (its DSQ_Instrucao_Titulo).
    TDataSource *DSQ_Instrucao_Titulo = nullptr;
    TF_Titulo_Receber_Novo_Detalhe *Detalhe = nullptr;

    void FormShow(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void b_instrucaoClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Titulo_Receber_Novo_Detalhe_Instrucao(TComponent *owner);

private:
    void Complemento(bool habilitado);
};
