// The consult-screen base of the first generation: the single-screen base with legend,
// chart, detail and print buttons that each descendant binds.
#pragma once

#include "frame/C_Form.h"

class TF_Consult_Form : public TF_Single_Form {
    ORLEX_FORM(TF_Consult_Form, TF_Single_Form)
public:
    ORLEX_COMPONENT(TSpeedButton, b_legenda);
    ORLEX_COMPONENT(TSpeedButton, b_grafico);
    ORLEX_COMPONENT(TSpeedButton, b_detalhe);
    ORLEX_COMPONENT(TSpeedButton, b_imprime);

protected:
    using inherited::inherited;
};
