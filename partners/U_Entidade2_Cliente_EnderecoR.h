// The customers at the same address (TF_Entidade2_Cliente_EnderecoR): before a partner becomes
// a customer, the entity detail lists the other customers registered with the partner's postal
// code, street and number. "Confirmar" goes on to the customer register, "Cancelar" gives it up;
// the answer is the detail's cadastraEnderecoCliente (closing otherwise leaves it as it was).
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_EnderecoR : public TForm {
    ORLEX_FORM(TF_Entidade2_Cliente_EnderecoR, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TSpeedButton, B_Confirmar);
    ORLEX_COMPONENT(TSpeedButton, B_Cancelar);
    ORLEX_COMPONENT(TLabel, LabelAtencao);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);

    void FormShow(TObject *Sender);
    void B_ConfirmarClick(TObject *Sender);
    void B_CancelarClick(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_Entidade2_Cliente_EnderecoR *F_Entidade2_Cliente_EnderecoR;
