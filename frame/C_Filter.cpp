/*
 * Closes the window from either button without setting a result, and passes key presses to the
 * shared Enter handling.
 */
#include "frame/C_Filter.h"

#include "frame/BaseFormKeys.h"

ORLEX_HANDLERS(TFilter, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(FormKeyPress))

void TFilter::B_OKClick(TObject *)
{
    Close();
}

void TFilter::B_CancelaClick(TObject *)
{
    Close();
}

void TFilter::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {.DeixaMemo = true});
}
