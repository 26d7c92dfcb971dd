// The record form of a collection comment of the follow-up desk: the comment's text and its
// next follow-up date.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_AcompanhamentoCobranca : public TF_DetailGrid5 {
    ORLEX_FORM(TF_AcompanhamentoCobranca, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBMemo, DBRichEdit1);
    ORLEX_COMPONENT(TCheckBox, cbProximoAcompanhamento);
    ORLEX_COMPONENT(TDBDateEdit, dtProximoAcompanhamento);

    void FormShow(TObject *Sender);
    void cbProximoAcompanhamentoClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    void HabilitaData(bool habilita);
};
