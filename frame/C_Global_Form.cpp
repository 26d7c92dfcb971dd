/*
 * Registers B_SairClick as a handler; it closes the window.
 */
#include "frame/C_Global_Form.h"

ORLEX_HANDLERS(TF_Global_Form, ORLEX_HANDLER(B_SairClick))

void TF_Global_Form::B_SairClick(TObject *)
{
    Close();
}
