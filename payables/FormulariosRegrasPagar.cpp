/*
 * Puts three form classes into the form registry, one call per type; a class added later needs its
 * include and its own call here.
 */
#include "payables/FormulariosRegrasPagar.h"

#include "payables/ImpressaoTituloPagar.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/ui/FormClasses.h"

namespace orlex::payables {

void RegisterPayablesRegrasFormClasses()
{
    orlex::ui::RegisterFormClass<TF_GerarParcelasContasPagar>();
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_DataPagamento>();
    orlex::ui::RegisterFormClass<TF_Relatorio_Solicitacao_Cheque>();
}

} // namespace orlex::payables
