/*
 * Sets the name edit as first tab field, then runs the base form's show handler.
 */
#include "partners/U_PropriedadeRuralSocioDetalhe.h"

ORLEX_HANDLERS(TF_PropriedadeRuralSocioDetalhe, ORLEX_HANDLER(FormShow))

TF_PropriedadeRuralSocioDetalhe *F_PropriedadeRuralSocioDetalhe = nullptr;

void TF_PropriedadeRuralSocioDetalhe::FormShow(TObject *Sender)
{
    FirstTabField = dbeNome;
    TF_DetailGrid5::FormShow(Sender);
}
