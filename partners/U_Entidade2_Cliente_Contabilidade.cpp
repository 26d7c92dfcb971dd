// The customer register's accounting and commercial information: the group's tabs, their data
// sets at the steps of the window's life, their handlers.
#include "partners/U_Entidade2_Cliente.h"

void TF_Entidade2_Cliente::PassoContabilidade(TPassoCliente passo)
{
    switch (passo) {
    default:
        // The group's tabs hold nothing to load yet.
        break;
    }
}
