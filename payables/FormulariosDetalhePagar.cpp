/*
 * Hands five dialog classes to the form registry, one template call per type. The function sits
 * outside the orlex::payables namespace; a further dialog needs its include and its own call here.
 */
#include "payables/FormulariosDetalhePagar.h"

#include "payables/DetalheCustoPagar.h"
#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/ObservacaoOcorrenciaPagar.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/ui/FormClasses.h"

void RegisterPayablesDetalheFormClasses()
{
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Detalhe_Custo>();
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Detalhe_Ocorrencia>();
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Detalhe_Anexos>();
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Ocorrencia>();
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>();
}
