// The tool-bar frame of the first-generation windows: a white tool-bar panel at the top of a
// fixed-size window centred on the screen.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

class TF_Global_Form : public TForm {
    ORLEX_FORM(TF_Global_Form, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);

    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};
