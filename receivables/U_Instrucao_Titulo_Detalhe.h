// "Detalhes Instrução": the complement and remark of the instruction being added on the batch
// instruction screen. The date is the server's day, shown and not editable; the complement
// takes the form its catalogue row asks for and is checked on OK (a date that converts, a
// number not negative); Insert presses OK and Escape Cancel.
#pragma once

#include "frame/C_Filter.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/InstrucaoTitulo.h"

class TF_Instrucao_Titulo_Detalhe : public TFilter {
    ORLEX_FORM(TF_Instrucao_Titulo_Detalhe, TFilter)
public:
    ORLEX_COMPONENT(TMaskEdit, Edit_Data);
    ORLEX_COMPONENT(TMaskEdit, Edit_Complemento);
    ORLEX_COMPONENT(TMemo, Memo_Observacao);

    orlex::receivables::FormaComplemento Forma = orlex::receivables::FormaComplemento::Nenhum;

    // Shows the dialog for the row; on OK fills its date, complement and remark and answers true.
    bool Edita(orlex::receivables::InstrucaoPendente &linha,
               orlex::receivables::FormaComplemento forma);

    void FormShow(TObject *Sender);
    void FormKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    using inherited::inherited;
};
