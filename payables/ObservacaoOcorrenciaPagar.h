// "Observação": the viewer of an occurrence's long observation, one read-only memo, emptied when
// the viewer is created.
#pragma once

#include "frame/C_Form5.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
    ORLEX_FORM(TF_Titulo_Pagar_Ocorrencia, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TMemo, Memo1);

    // Shows the text modally.
    void Mostra(const QString &observacao);
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};
