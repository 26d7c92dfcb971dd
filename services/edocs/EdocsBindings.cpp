#include "services/edocs/EdocsBindings.h"

void RegisterEdocsBindings()
{
    RegisterWSNFe();
    RegisterInvoiceCareServices1();
    RegisterWS_MDE();
    RegisterU_RoterizacaoVisilogWS();
    RegisterU_AverbacaoSeguroATM();
}
