// The filter dialog base: OK and Cancel only close the window (a modal filter reports
// "cancel" unless the descendant sets a result); Enter moves to the next control.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TFilter : public TForm {
    ORLEX_FORM(TFilter, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);

protected:
    using inherited::inherited;
};
