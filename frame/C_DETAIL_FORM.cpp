/*
 * Binds one handler, which closes the window and itself neither saves nor asks.
 */
#include "frame/C_DETAIL_FORM.h"

ORLEX_HANDLERS(TDetail_Form, ORLEX_HANDLER(B_SairClick))

void TDetail_Form::B_SairClick(TObject *)
{
    Close();
}
