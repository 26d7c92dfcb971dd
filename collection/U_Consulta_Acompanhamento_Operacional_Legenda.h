// The legend of the follow-up desk's row colours.
#pragma once

#include "frame/C_Form.h"
#include "platform/ui/StdCtrls.h"

// Declares a form with four status labels and no handlers of its own in the class body;
// construction goes through the constructors inherited from TF_Single_Form.
class TF_Consulta_Acompanhamento_Operacional_Legenda : public TF_Single_Form {
    ORLEX_FORM(TF_Consulta_Acompanhamento_Operacional_Legenda, TF_Single_Form)
public:
    ORLEX_COMPONENT(TLabel, lbLiberado);
    ORLEX_COMPONENT(TLabel, lbBloqueado);
    ORLEX_COMPONENT(TLabel, lbNegativado);
    ORLEX_COMPONENT(TLabel, lbDuvidoso);

protected:
    using inherited::inherited;
};
