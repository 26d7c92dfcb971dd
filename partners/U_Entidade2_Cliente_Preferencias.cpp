// The customer register's preferences, collection species and instructions, fixed due days,
// freight, credit requests and documents: the group's tabs, their data sets at the steps of the
// window's life, their handlers.
#include "partners/U_Entidade2_Cliente.h"

void TF_Entidade2_Cliente::PassoPreferencias(TPassoCliente passo)
{
    switch (passo) {
    default:
        // The group's tabs hold nothing to load yet.
        break;
    }
}
