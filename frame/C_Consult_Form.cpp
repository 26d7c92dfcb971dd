/*
 * Registers the form with an empty handler list, as it adds buttons but no behaviour.
 */
#include "frame/C_Consult_Form.h"

ORLEX_HANDLERS(TF_Consult_Form)
