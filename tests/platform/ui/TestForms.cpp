/*
 * Registers, for each test form, the handlers that its layout can name, TF_TesteFalta registering
 * none.
 */
#include "tests/platform/ui/TestForms.h"

ORLEX_HANDLERS(TF_TesteBase, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormKeyPress),
               ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(Sair1Click))

ORLEX_HANDLERS(TF_TesteDesc, ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(EditExit),
               ORLEX_HANDLER(Edit1Change))

ORLEX_HANDLERS(TF_TesteFalta)
