/*
 * Closes the window when the registered handler B_SairClick runs.
 */
#include "frame/C_Global_Form5.h"

ORLEX_HANDLERS(TF_Global_Form5, ORLEX_HANDLER(B_SairClick))

void TF_Global_Form5::B_SairClick(TObject *)
{
    Close();
}
