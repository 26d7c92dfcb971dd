/*
 * Makes the registration number the first tab field, set before the base form's show handler runs.
 */
#include "partners/U_PropriedadeRuralDetalheMatricula.h"

ORLEX_HANDLERS(TF_PropriedadeRuralDetalheMatricula, ORLEX_HANDLER(FormShow))

TF_PropriedadeRuralDetalheMatricula *F_PropriedadeRuralDetalheMatricula = nullptr;

void TF_PropriedadeRuralDetalheMatricula::FormShow(TObject *Sender)
{
    FirstTabField = dbeNumeroMatricula;
    TF_DetailGrid5::FormShow(Sender);
}
