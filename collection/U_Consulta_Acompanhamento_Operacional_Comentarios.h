// The quick comment dialog of the follow-up desk: one new comment of the current row, typed
// in a memo of at most 1024 characters.
#pragma once

#include "frame/C_Filter.h"
#include "platform/ui/DBCtrls.h"

class TF_Consulta_Acompanhamento_Operacional_Comentarios : public TFilter {
    ORLEX_FORM(TF_Consulta_Acompanhamento_Operacional_Comentarios, TFilter)
public:
    ORLEX_COMPONENT(TDBMemo, DBMemo1);

    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    using inherited::inherited;
};
