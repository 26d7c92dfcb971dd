// A land registration of the rural property ("Detalhes Matrícula"): its number and its
// planted and total areas in hectares.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_PropriedadeRuralDetalheMatricula : public TF_DetailGrid5 {
    ORLEX_FORM(TF_PropriedadeRuralDetalheMatricula, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbeNumeroMatricula);
    ORLEX_COMPONENT(TDBEdit, dbeAreaPlantada);
    ORLEX_COMPONENT(TDBEdit, dbeAreaTotal);

    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_PropriedadeRuralDetalheMatricula *F_PropriedadeRuralDetalheMatricula;
