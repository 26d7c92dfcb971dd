// The consult-screen base of the fifth generation: the single-screen base with search,
// detail, print and chart buttons, and the ordering of a grid's query by a clicked title.
#pragma once

#include "frame/C_Form5.h"
#include "frame/U_ClausulasSQL.h"
#include "platform/ui/DBGrids.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
    ORLEX_FORM(TF_Consult_Form5, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Localiza);
    ORLEX_COMPONENT(TSpeedButton, b_detalhe);
    ORLEX_COMPONENT(TSpeedButton, b_imprime);
    ORLEX_COMPONENT(TSpeedButton, b_grafico);

    // Takes the focus away from the current control (its exit handler runs); the
    // descendant's own search follows.
    void B_LocalizaClick(TObject *Sender);
    // Bound by descendants to a data grid's title click: orders the grid's query by the
    // column's field (always ascending) and opens it again.
    void CliqueTitulo(TColumn *Column);

protected:
    using inherited::inherited;
};
