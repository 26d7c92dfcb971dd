// "Observação Instrução": the remark of the title detail's current instruction, read-only,
// filling the window, with a vertical scroll bar only for a remark longer than 500 characters.
#pragma once

#include "frame/C_Filter.h"
#include "platform/ui/DBCtrls.h"

class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter {
    ORLEX_FORM(TF_Titulo_Receber_Novo_Observacao_Instrucao, TFilter)
public:
    ORLEX_COMPONENT(TDBMemo, DBMemo1);

    // The title detail's instruction list.
    TDataSource *DSQ_Instrucao_Titulo = nullptr;

    void FormShow(TObject *Sender);

protected:
    explicit TF_Titulo_Receber_Novo_Observacao_Instrucao(TComponent *owner);
};
