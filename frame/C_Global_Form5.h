// The tool-bar frame of the fifth-generation windows: a white tool-bar panel at the top of a
// fixed-size window centred on the screen, with a separator strip in the tool bar.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

class TF_Global_Form5 : public TForm {
    ORLEX_FORM(TF_Global_Form5, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TPanel, Panel_Separator_1);

    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};
