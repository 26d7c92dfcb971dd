/*
 * Adds the boleto forms to the by-name form registry and runs the registration functions of the
 * divergence, print engine and boleto registration modules, so one call makes them all reachable.
 */
#include "banking/engine/EngineForms.h"

#include "banking/DivergenciaHomologacaoInterface.h"
#include "banking/ImpressaoBoletoInterface.h"
#include "banking/engine/U_EdocImpressaoBoleto.h"
#include "banking/engine/U_MensagemNossoNumero.h"
#include "banking/engine/U_Rel_DivergenciaHomologacao.h"
#include "banking/registration/U_PlugBoleto.h"
#include "platform/ui/FormClasses.h"

namespace orlex::banking {

void RegisterEngineFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_MensagemNossoNumero>();
    RegisterFormClass<TF_Rel_DivergenciaHomologacao>();
    RegistraDivergenciaHomologacao();
    RegisterFormClass<TF_eDocImpressaoBoleto>();
    // Installs the factory that builds a new TMotorBoleto per request.
    RegistraMotorBoleto();
    RegistraRegistroBoletoApi();
}

} // namespace orlex::banking
