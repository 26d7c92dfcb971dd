/*
 * Ends a filter window with SpeedButton2 as OK and SpeedButton1 as Cancel.
 */
#include "frame/C_Filter5.h"

#include "frame/BaseFormKeys.h"

ORLEX_HANDLERS(TFilter5, ORLEX_HANDLER(SpeedButton2Click), ORLEX_HANDLER(SpeedButton1Click),
               ORLEX_HANDLER(FormKeyPress))

void TFilter5::SpeedButton2Click(TObject *)
{
    // Must precede the result, or the caller could read a field without the value last typed.
    orlex::frame::TiraFoco(this);
    SetModalResult(mrOk);
    if (!Modal())
        Close();
}

void TFilter5::SpeedButton1Click(TObject *)
{
    orlex::frame::TiraFoco(this);
    SetModalResult(mrCancel);
    if (!Modal())
        Close();
}

void TFilter5::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {.IgnoraFalha = true, .ExigeFoco = true});
}
