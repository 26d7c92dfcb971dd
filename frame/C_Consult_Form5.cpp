/*
 * Two thin handlers pass their work to shared frame helpers, one dropping the focus ahead of a
 * search, the other ordering a grid.
 */
#include "frame/C_Consult_Form5.h"

#include "frame/BaseFormKeys.h"
#include "frame/U_ClausulasSQL.h"

ORLEX_HANDLERS(TF_Consult_Form5, ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(CliqueTitulo))

void TF_Consult_Form5::B_LocalizaClick(TObject *)
{
    orlex::frame::TiraFoco(this);
}

void TF_Consult_Form5::CliqueTitulo(TColumn *Column)
{
    orlex::frame::OrdenaGradePorColuna(Column, orlex::frame::TMarcaWhere::SemOrdem);
}
