#include "services/logistics/LogisticsBindings.h"

#include "services/logistics/WSCargas.h"
#include "services/logistics/WSIntegracaoRavex.h"
#include "services/logistics/WSIntegracaoSafeTrace.h"

void RegisterLogisticsBindings()
{
    // Load order of the binding modules: where two modules register the same XML name in the
    // same namespace, a lookup finds the one registered first.
    RegisterWSIntegracaoRavex();
    RegisterWSIntegracaoSafeTrace();
    RegisterWSCargas();
    RegisterApisulLogProd();
    RegisterApisulLog();
}
