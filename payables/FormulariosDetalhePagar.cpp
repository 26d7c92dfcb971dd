#include "payables/FormulariosDetalhePagar.h"

#include "payables/DetalheCustoPagar.h"
#include "platform/ui/FormClasses.h"

void RegisterPayablesDetalheFormClasses()
{
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Detalhe_Custo>();
}
