#include "banking/engine/EngineForms.h"

#include "banking/engine/U_MensagemNossoNumero.h"
#include "platform/ui/FormClasses.h"

namespace orlex::banking {

void RegisterEngineFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_MensagemNossoNumero>();
}

} // namespace orlex::banking
