#include "services/edocs/EdocsBindings.h"

void RegisterEdocsBindings()
{
    RegisterInvoiceCareServices1();
    RegisterU_RoterizacaoVisilogWS();
    RegisterU_AverbacaoSeguroATM();
}
