#include "frame/C_Global_Form7.h"

#include "frame/BaseFormKeys.h"

ORLEX_HANDLERS(TCF_Global_Form7, ORLEX_HANDLER(FormKeyPress))

void TCF_Global_Form7::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {});
}
