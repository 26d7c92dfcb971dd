// The frame of the seventh-generation windows: the tool bar with its separators, Enter
// moving to the next control (in a data grid to the next column).
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TCF_Global_Form7 : public TForm {
    ORLEX_FORM(TCF_Global_Form7, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TToolButton, Template_Separator1);
    ORLEX_COMPONENT(TPanel, Panel_Separator_1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);

    void FormKeyPress(TObject *Sender, QChar &Key);

protected:
    using inherited::inherited;
};
