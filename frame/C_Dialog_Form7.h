// The OK/Cancel dialog base of the seventh generation: OK closes with the modal result OK,
// Cancel with Cancel.
#pragma once

#include "frame/C_Global_Form7.h"

class TCF_Dialog_Form7 : public TCF_Global_Form7 {
    ORLEX_FORM(TCF_Dialog_Form7, TCF_Global_Form7)
public:
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    using inherited::inherited;
};
