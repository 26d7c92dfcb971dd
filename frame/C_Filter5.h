// The filter dialog base of the fifth generation: OK and Cancel first take the focus away
// (the current control's value is posted), then close with the modal result OK or Cancel.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TFilter5 : public TForm {
    ORLEX_FORM(TFilter5, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);

    void SpeedButton2Click(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);

protected:
    using inherited::inherited;
};
