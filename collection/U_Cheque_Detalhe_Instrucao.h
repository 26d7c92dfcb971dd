// The dialog of a cheque's collection instruction (caption "Detalhes Instrução"): a new row of
// the cheque screen's instruction list with its date (the server's day, not editable), the
// catalogue instruction (only those meant for cheques and permitted to the user, with its
// search and F3), the complement the instruction asks for and a remark.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Cheque_Detalhe;

class TF_Cheque_Detalhe_Instrucao : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Cheque_Detalhe_Instrucao, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBDateEdit, E_Data);
    ORLEX_COMPONENT(TDBEdit, E_Instrucao);
    ORLEX_COMPONENT(TSpeedButton, B_Instrucao);
    ORLEX_COMPONENT(TDBEdit, E_Descricao);
    ORLEX_COMPONENT(TDBEdit, E_Complemento);
    ORLEX_COMPONENT(TDBMemo, M_Observacao);

    // The cheque screen's instruction list.
    TDataSource *DS_Instrucao = nullptr;

    // The letters of CAMPO_MODIFICACAO that an instruction on a cheque may carry.
    static bool InstrucaoDeCheque(const QString &campoModificacao);

    void FormShow(TObject *Sender);
    void B_InstrucaoClick(TObject *Sender);
    void E_InstrucaoExit(TObject *Sender);
    void E_InstrucaoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Cheque_Detalhe_Instrucao(TComponent *owner);

private:
    // The checks of the code (on exit and before the row is posted): only for a code of the
    // catalogue, the letter and the user's permission; on exit also the complement's rules and
    // the description.
    void VerificaInstrucao(bool saida);
    void Complemento(bool habilitado);
};
