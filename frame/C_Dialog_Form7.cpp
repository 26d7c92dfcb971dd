/*
 * Answers through the modal result, which by itself ends a modal window; a non-modal one needs
 * Close.
 */
#include "frame/C_Dialog_Form7.h"

ORLEX_HANDLERS(TCF_Dialog_Form7, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick))

void TCF_Dialog_Form7::B_OKClick(TObject *)
{
    SetModalResult(mrOk);
    if (!Modal())
        Close();
}

void TCF_Dialog_Form7::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
    if (!Modal())
        Close();
}
