#include "collection/ChequeForms.h"

#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "collection/U_Cheque_Detalhe_Instrucao.h"
#include "platform/ui/FormClasses.h"

namespace orlex::collection {

void RegisterChequeFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_Cheque>();
    RegisterFormClass<TF_Cheque_Detalhe>();
    RegisterFormClass<TF_Cheque_Detalhe_Instrucao>();
}

} // namespace orlex::collection
