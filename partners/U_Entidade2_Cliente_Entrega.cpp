// The customer register's delivery places, network, Suframa, point-of-sale (ECF), debt
// certificates (CND) and observations: the group's tabs, their data sets at the steps of the
// window's life, their handlers.
#include "partners/U_Entidade2_Cliente.h"

void TF_Entidade2_Cliente::PassoEntrega(TPassoCliente passo)
{
    switch (passo) {
    default:
        // The group's tabs hold nothing to load yet.
        break;
    }
}

void TF_Entidade2_Cliente::habilitaDesabilitaECF(bool) {}

bool TF_Entidade2_Cliente::permiteDesabilitarECF()
{
    return true;
}
