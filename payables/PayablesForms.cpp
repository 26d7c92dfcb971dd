/*
 * Registers the TF_GerarParcelasContasPagar form class with the UI's form registry in one call.
 */
#include "payables/PayablesForms.h"

#include "payables/U_GerarParcelasContasPagar.h"
#include "platform/ui/FormClasses.h"

namespace orlex::payables {

void RegisterPayablesRegrasFormClasses()
{
    orlex::ui::RegisterFormClass<TF_GerarParcelasContasPagar>();
}

} // namespace orlex::payables
