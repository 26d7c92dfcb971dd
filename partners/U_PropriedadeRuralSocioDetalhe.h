// A partner of the rural property ("Propriedade Rural"): name, document and share of the
// capital.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_PropriedadeRuralSocioDetalhe : public TF_DetailGrid5 {
    ORLEX_FORM(TF_PropriedadeRuralSocioDetalhe, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbeNome);
    ORLEX_COMPONENT(TDBEdit, dbeDocumento);
    ORLEX_COMPONENT(TDBEdit, dbePercentual);

    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_PropriedadeRuralSocioDetalhe *F_PropriedadeRuralSocioDetalhe;
