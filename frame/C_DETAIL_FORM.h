// The detail dialog base: "&OK" for the descendant to bind, "&Cancela" closes the window.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TDetail_Form : public TForm {
    ORLEX_FORM(TDetail_Form, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);

    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};
