#include "collection/ChequeForms.h"

#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "platform/ui/FormClasses.h"

namespace orlex::collection {

void RegisterChequeFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_Cheque>();
    RegisterFormClass<TF_Cheque_Detalhe>();
}

} // namespace orlex::collection
