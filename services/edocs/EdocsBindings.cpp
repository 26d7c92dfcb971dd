/*
 * Calls the seven module registration routines one after another, without conditions.
 */
#include "services/edocs/EdocsBindings.h"

void RegisterEdocsBindings()
{
    RegisterWSNFe();
    RegisterWSCTe();
    RegisterWSMDFe();
    RegisterInvoiceCareServices1();
    RegisterWS_MDE();
    RegisterU_RoterizacaoVisilogWS();
    RegisterU_AverbacaoSeguroATM();
}
