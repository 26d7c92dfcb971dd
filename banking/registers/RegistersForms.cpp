/*
 * Enters the bank register's window classes, from the bank list to the cheque detail windows, in
 * the form class registry, where they are found by name.
 */
#include "banking/registers/RegistersForms.h"

#include "banking/registers/U_Banco.h"
#include "banking/registers/U_Banco_Detalhe.h"
#include "banking/registers/U_Banco_Detalhe_Extrato_Bancario.h"
#include "banking/registers/U_Config_Boleto.h"
#include "banking/registers/U_Copia_Config_Boleto.h"
#include "banking/registers/U_Detalhe_Banco_Cheque.h"
#include "banking/registers/U_TipoCodBar.h"
#include "platform/ui/FormClasses.h"

namespace orlex::banking {

void RegisterRegistersFormClasses()
{
    using orlex::ui::RegisterFormClass;
    // A class added to the register needs its header included above and its own line here,
    // otherwise a lookup by name has no entry for it.
    RegisterFormClass<TF_Banco>();
    RegisterFormClass<TF_Banco_Detalhe>();
    RegisterFormClass<TF_TipoCodBar>();
    RegisterFormClass<TF_Config_Boleto>();
    RegisterFormClass<TF_Copia_Config_Boleto>();
    RegisterFormClass<TF_Banco_Detalhe_Extrato_Bancario>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Valores>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Extenso>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Extenso2>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Nominal>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Data>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Ano>();
    RegisterFormClass<TF_Detalhe_Banco_Cheque_Vencimento>();
}

} // namespace orlex::banking
